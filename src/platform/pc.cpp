#include "platform/pc.h"

namespace revovi {

void Pc::SetVideoMode(uint16_t newMode) {
  if (newMode < 256) {
    mode = static_cast<uint8_t>(newMode);
    if (mode == kGraphicsMode) {
      window.fill(0);
      dac = DefaultVgaPalette();
      dacIndex = 0;
    } else {
      text.Reset(25);
    }
    return;
  }
  // A saved mode of 256 and more: text mode 3 with the adapter's 8x8 set
  // loaded, which gives 50 rows on a VGA.
  mode = kTextMode;
  text.Reset(50);
}

uint16_t Pc::GetVideoMode() const {
  const int rowsMinusOne = text.rows - 1;
  const uint16_t high = (mode == kTextMode && rowsMinusOne >= 43) ? rowsMinusOne : 0;
  return static_cast<uint16_t>(high << 8 | mode);
}

void Pc::WritePaletteData(std::span<const uint8_t> bytes) {
  for (uint8_t b : bytes) {
    dac[dacIndex] = b & 63;
    dacIndex = static_cast<uint16_t>((dacIndex + 1) % dac.size());
  }
}

}  // namespace revovi
