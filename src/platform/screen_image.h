// The screen as a picture: in graphics mode the 320x200 page with its palette
// indexes; in text mode the text screen drawn with the adapter's font (8x16
// for 25 rows, 8x8 for 50), grey on black.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace revovi {

struct Pc;

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;        // palette indexes, row-major
  std::array<uint8_t, 768> palette{};  // 6-bit components
};

IndexedImage CaptureScreen(const Pc& pc);

// 6-bit VGA component to 8 bits.
inline uint8_t ExpandComponent(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

// Writes an 8-bit indexed PNG (palette scaled to 8 bits). False and *error
// when the file cannot be written.
bool WriteIndexedPng(const std::string& path, const IndexedImage& image, std::string* error);
// Writes a 24-bit PNG of width x height pixels given as 0xRRGGBB.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint32_t>& xrgb,
                 std::string* error);

}  // namespace revovi
