/*
 * Walks the mask's five low bits in order and ignores higher ones: 0x12 gives "2,5".
 */
#include "coach/card_text.h"

namespace revovi {

std::string HoldPositions(uint8_t mask) {
  std::string out;
  for (int p = 1; p <= 5; ++p) {
    if (!(mask & (1u << (p - 1)))) continue;
    if (!out.empty()) out += ',';
    out += static_cast<char>('0' + p);
  }
  return out.empty() ? "-" : out;
}

}  // namespace revovi
