// The program's icon: the card back and the joker, as the game draws them,
// fanned on the table's felt. Drawn once large and averaged down to each size.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace revovi::pictures {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // row-major, 8 bits a channel, not premultiplied
};

// The desktop's icon theme sizes, and 192 and 512 for the web page.
inline constexpr std::array<int, 10> kIconSizes = {16, 22, 24, 32, 48, 64, 128, 192, 256, 512};

// The icon at its drawing size (1024 x 1024).
RgbaImage MakeIconMaster();
// `master` averaged down to size x size (each target pixel the mean of the
// area it covers, weighted by alpha).
RgbaImage Shrink(const RgbaImage& master, int size);

}  // namespace revovi::pictures
