#include "pcx_writer.h"

#include <stdexcept>

namespace revovi::pictures {

void EncodePcxRow(std::span<const uint8_t> row, std::vector<uint8_t>& out) {
  std::size_t i = 0;
  while (i < row.size()) {
    const uint8_t value = row[i];
    std::size_t run = 1;
    while (i + run < row.size() && run < 63 && row[i + run] == value) ++run;
    // A lone byte below 192 is its own code; anything else needs a count.
    if (run > 1 || value >= 192) out.push_back(static_cast<uint8_t>(192 + run));
    out.push_back(value);
    i += run;
  }
}

std::vector<uint8_t> EncodePcx(int width, int height, std::span<const uint8_t> pixels,
                               const std::array<uint8_t, 768>& palette) {
  if (width < 1 || height < 1 || width > 65535 || height > 65535 ||
      pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw std::invalid_argument("EncodePcx: the pixels do not match the size");
  const int bytesPerLine = width + (width & 1);

  std::vector<uint8_t> out(128, 0);
  auto word = [&](std::size_t at, int v) {
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  };
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version 3.0 and later: 256-colour palette at the end
  out[2] = 1;   // run-length encoding
  out[3] = 8;   // bits per pixel
  word(4, 0);
  word(6, 0);
  word(8, width - 1);
  word(10, height - 1);
  word(12, 320);  // resolution, as a screen capture would give
  word(14, 200);
  out[65] = 1;  // planes
  word(66, bytesPerLine);
  word(68, 1);  // palette type: colour
  word(70, width);
  word(72, height);

  std::vector<uint8_t> row(static_cast<std::size_t>(bytesPerLine), 0);
  for (int y = 0; y < height; ++y) {
    const auto from = pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
    std::copy(from, from + width, row.begin());
    EncodePcxRow(row, out);
  }

  out.push_back(12);  // the palette's marker
  for (uint8_t v : palette) {
    if (v > 63) throw std::invalid_argument("EncodePcx: a palette component above 63");
    out.push_back(static_cast<uint8_t>((v << 2) | (v >> 4)));
  }
  return out;
}

}  // namespace revovi::pictures
