// What a cabinet draws outside the machine's picture: text in the machine's
// own 8x8 font (the line under the picture, the operator's screen), and the
// machine's pictures of the attract loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_image.h"

namespace revovi {

inline constexpr uint32_t kCabinetInk = 0xFFFF55, kCabinetPaper = 0x0000AA;

// Lines of code page 437 at 8x8 pixels a character from the top left,
// w x h XRGB pixels; what does not fit is cut.
std::vector<uint32_t> TextPixels(const std::vector<std::string>& lines, int w, int h, uint32_t ink = kCabinetInk,
                                 uint32_t paper = kCabinetPaper);

// An indexed picture through its palette, as the window shows it.
std::vector<uint32_t> ToXrgb(const IndexedImage& image);

}  // namespace revovi
