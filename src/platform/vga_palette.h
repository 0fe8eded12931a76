#pragma once

#include <array>
#include <cstdint>

namespace revovi {

// The colours a VGA loads when mode 19 is set: 16 EGA colours, 16 greys,
// nine 24-hue wheels and 8 blacks; 6-bit components.
std::array<uint8_t, 768> DefaultVgaPalette();

}  // namespace revovi
