// The screen as a PNG file: the screenshots of the game, the tests' golden
// pictures and the tools' renderings. The one place that uses libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_image.h"

namespace revovi {

// Writes an 8-bit indexed PNG (palette scaled to 8 bits). False and *error
// when the file cannot be written.
bool WriteIndexedPng(const std::string& path, const IndexedImage& image, std::string* error);
// Writes a 24-bit PNG of width x height pixels given as 0xRRGGBB.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint32_t>& xrgb, std::string* error);
// Writes a 32-bit PNG of width x height pixels, 4 bytes each: red, green,
// blue, alpha (not premultiplied).
bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error);
// Reads any PNG as such pixels (the program's icon, the tests' checks).
bool ReadRgbaPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string* error);

}  // namespace revovi
