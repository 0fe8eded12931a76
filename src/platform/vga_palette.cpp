/*
 * Builds the 256-colour table in index order: fixed colours and greys first, then hue wheels
 * computed from five levels each, then black up to the end.
 */
#include "platform/vga_palette.h"

namespace revovi {

Palette DefaultVgaPalette() {
  Palette p{};
  int i = 0;
  // Appends at the next free index, so the order of the calls decides each colour's number.
  auto put = [&](int r, int g, int b) {
    p[static_cast<std::size_t>(i * 3)] = static_cast<uint8_t>(r);
    p[static_cast<std::size_t>(i * 3 + 1)] = static_cast<uint8_t>(g);
    p[static_cast<std::size_t>(i * 3 + 2)] = static_cast<uint8_t>(b);
    ++i;
  };
  static constexpr int kEga[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
      {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (const auto& c : kEga) put(c[0], c[1], c[2]);
  static constexpr int kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int g : kGreys) put(g, g, g);
  static constexpr int kWheels[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // Each row holds rising levels from lowest to highest. The hues run from blue through magenta,
  // red, yellow, green and cyan back towards blue, in six legs of four steps. The first wheel
  // starts at index 32 with (0, 0, 63), followed by (16, 0, 63).
  for (const auto& w : kWheels) {
    const int lo = w[0], a = w[1], b = w[2], c = w[3], hi = w[4];
    const int hues[24][3] = {{lo, lo, hi}, {a, lo, hi}, {b, lo, hi},  {c, lo, hi}, {hi, lo, hi}, {hi, lo, c},
                             {hi, lo, b},  {hi, lo, a}, {hi, lo, lo}, {hi, a, lo}, {hi, b, lo},  {hi, c, lo},
                             {hi, hi, lo}, {c, hi, lo}, {b, hi, lo},  {a, hi, lo}, {lo, hi, lo}, {lo, hi, a},
                             {lo, hi, b},  {lo, hi, c}, {lo, hi, hi}, {lo, c, hi}, {lo, b, hi},  {lo, a, hi}};
    for (const auto& h : hues) put(h[0], h[1], h[2]);
  }
  while (i < 256) put(0, 0, 0);
  return p;
}

}  // namespace revovi
