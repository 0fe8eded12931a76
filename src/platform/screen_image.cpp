/*
 * Turns the emulated screen into an indexed picture, and an indexed picture into RGBA bytes.
 * Graphics mode is a plain copy of page and palette; text mode is drawn glyph by glyph from a
 * font.
 */
#include "platform/screen_image.h"

#include <cstring>

#include "platform/pc.h"
#include "platform/rom_font.h"

namespace revovi {

void RgbaOf(const IndexedImage& image, std::vector<uint8_t>& rgba) {
  rgba.resize(image.pixels.size() * 4);
  // Each colour is expanded once here, so a pixel costs only a four-byte copy.
  std::array<uint8_t, 4 * 256> colours{};
  for (std::size_t i = 0; i < 256; ++i) {
    for (std::size_t k = 0; k < 3; ++k) colours[i * 4 + k] = ExpandComponent(image.palette[i * 3 + k]);
    colours[i * 4 + 3] = 0xFF;
  }
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    std::memcpy(&rgba[i * 4], &colours[image.pixels[i] * std::size_t{4}], 4);
}

IndexedImage CaptureScreen(const Pc& pc) {
  IndexedImage image;
  if (pc.InGraphicsMode()) {
    image.width = 320;
    image.height = 200;
    image.pixels.assign(pc.VideoWindow(), pc.VideoWindow() + kVisibleBytes);
    image.palette = pc.Dac();
    return image;
  }
  const TextScreen& text = pc.Text();
  // 25 rows of 16 lines and 50 rows of 8 both make a picture 400 lines high.
  const bool tall = text.rows <= 25;
  const int glyphRows = tall ? 16 : 8;
  const uint8_t* font = tall ? kRomFont8x16.data() : kRomFont8x8.data();
  image.width = TextScreen::kColumns * 8;
  image.height = text.rows * glyphRows;
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0);
  image.palette.fill(0);
  // Only indexes 0 and 7 are drawn in text mode, so the other entries can stay black.
  image.palette[7 * 3] = image.palette[7 * 3 + 1] = image.palette[7 * 3 + 2] = 42;  // light grey
  for (int row = 0; row < text.rows; ++row) {
    for (int col = 0; col < TextScreen::kColumns; ++col) {
      const uint8_t c = text.At(col, row);
      for (int j = 0; j < glyphRows; ++j) {
        // A glyph is one byte per line with the leftmost dot in bit 0x80; character 65 in the 8x16
        // font starts at byte 1040.
        const uint8_t bits = font[c * glyphRows + j];
        for (int k = 0; k < 8; ++k) {
          if (bits & (0x80 >> k))
            image.pixels[static_cast<std::size_t>((row * glyphRows + j) * image.width + col * 8 + k)] = 7;
        }
      }
    }
  }
  return image;
}

}  // namespace revovi
