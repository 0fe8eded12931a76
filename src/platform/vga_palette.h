#pragma once

#include <array>
#include <cstdint>

namespace revovi {

// 256 colours of red, green, blue, 6 bits each: what the DAC holds.
using Palette = std::array<uint8_t, 768>;

// The colours a VGA loads when mode 19 is set: 16 EGA colours, 16 greys,
// nine 24-hue wheels and 8 blacks; 6-bit components.
Palette DefaultVgaPalette();

}  // namespace revovi
