// Card faces at the five card positions of the table.
#pragma once

#include <cstdint>

namespace revovi {

struct Machine;

// Left edge of card position p (1..5); a card covers x L..L+48, y 80..149.
constexpr int CardLeft(int p) { return 5 + 54 * (p - 1); }
constexpr int kCardWidth = 49;
constexpr int kCardTop = 80;
constexpr int kCardBottom = 149;

void DrawCardFace(Machine& m, int p, uint8_t suit, uint8_t rank);
void DrawJokerFace(Machine& m, int p);

}  // namespace revovi
