// The screen as a picture: in graphics mode the 320x200 page with its palette
// indexes; in text mode the text screen drawn with the adapter's font (8x16
// for 25 rows, 8x8 for 50), grey on black.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace revovi {

struct Pc;

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;         // palette indexes, row-major
  std::array<uint8_t, 768> palette{};  // 6-bit components
};

IndexedImage CaptureScreen(const Pc& pc);

// 6-bit VGA component to 8 bits.
inline uint8_t ExpandComponent(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// The picture as a canvas takes it: four bytes a pixel, red, green, blue and
// an opaque alpha, into `rgba` (resized).
void RgbaOf(const IndexedImage& image, std::vector<uint8_t>& rgba);

}  // namespace revovi
