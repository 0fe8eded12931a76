/*
 * Turns lines of text, drawn in an 8 by 8 font, and palette pictures into flat arrays of 32-bit
 * pixels.
 */
#include "platform/desktop/cabinet_text.h"

#include <algorithm>
#include <array>

#include "platform/rom_font.h"

namespace revovi {

std::vector<uint32_t> TextPixels(const std::vector<std::string>& lines, int w, int h, uint32_t ink, uint32_t paper) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(w * h), paper);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const std::string& line = lines[row];
    for (std::size_t col = 0; col < line.size(); ++col) {
      const int x0 = static_cast<int>(col) * 8, y0 = static_cast<int>(row) * 8;
      // A character that does not fit whole is dropped with the rest of its line: at w = 20,
      // column 1 ends at 16 and is drawn, column 2 would end at 24.
      if (x0 + 8 > w || y0 + 8 > h) break;
      // Made unsigned first, since a code above 127 can be a negative char and would index before
      // the table.
      const uint8_t* glyph = &kRomFont8x8[static_cast<uint8_t>(line[col]) * 8u];
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          if (glyph[y] & (0x80 >> x)) pixels[static_cast<std::size_t>((y0 + y) * w + x0 + x)] = ink;
    }
  }
  return pixels;
}

std::vector<uint32_t> ToXrgb(const IndexedImage& image) {
  std::array<uint32_t, 256> colours;
  for (int i = 0; i < 256; ++i) {
    const auto c = [&](int k) {
      return static_cast<uint32_t>(ExpandComponent(image.palette[static_cast<std::size_t>(i * 3 + k)]));
    };
    colours[static_cast<std::size_t>(i)] = c(0) << 16 | c(1) << 8 | c(2);
  }
  std::vector<uint32_t> xrgb(image.pixels.size());
  std::transform(image.pixels.begin(), image.pixels.end(), xrgb.begin(), [&](uint8_t p) { return colours[p]; });
  return xrgb;
}

}  // namespace revovi
