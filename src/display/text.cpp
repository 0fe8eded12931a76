// Bitmap text from the adapter's character sets.
#include <array>
#include <bit>
#include <cstring>

#include "display/engine.h"
#include "platform/rom_font.h"

namespace revovi {

void Engine::SelectFont(uint8_t id) {
  FontId = id;
  FontTable = id == kFont8x8 ? kRomFont8x8.data() : kRomFont8x16.data();
}

namespace {

// For each row of glyph bits, the eight bytes it covers: 0xFF under a set
// bit, the leftmost pixel (bit 0x80) in the first byte.
constexpr std::array<uint64_t, 256> kGlyphMasks = [] {
  std::array<uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits)
    for (int k = 0; k < 8; ++k)
      if (bits & (0x80 >> k)) masks[bits] |= uint64_t{0xFF} << (8 * k);
  return masks;
}();

}  // namespace

void Engine::DrawText(std::string_view cp437, int16_t x, int16_t y, uint8_t colour) {
  const int glyphRows = FontId == kFont8x8 ? 8 : 16;
  const uint64_t ink = 0x0101010101010101ull * colour;
  for (std::size_t i = 1; i <= cp437.size(); ++i) {
    const auto c = static_cast<uint8_t>(cp437[i - 1]);
    // Character i starts 8*i pixels right of x: the first one at x + 8.
    const int column = x + 8 * static_cast<int>(i);
    const uint8_t* glyph = FontTable + c * glyphRows;
    const int first = y * 320 + column, last = first + (glyphRows - 1) * 320 + 7;
    if (first >= 0 && static_cast<std::size_t>(last) < ActivePage.size && std::endian::native == std::endian::little) {
      // The whole glyph lands inside the page: eight pixels a row at once.
      uint8_t* row = ActivePage.data + first;
      for (int j = 0; j < glyphRows; ++j, row += 320) {
        const uint64_t mask = kGlyphMasks[glyph[j]];
        if (!mask) continue;
        uint64_t pixels;
        std::memcpy(&pixels, row, 8);
        pixels = (pixels & ~mask) | (ink & mask);
        std::memcpy(row, &pixels, 8);
      }
      continue;
    }
    for (int j = 0; j < glyphRows; ++j) {
      const uint8_t bits = glyph[j];
      for (int k = 0; k < 8; ++k)
        if (bits & (0x80 >> k)) Poke(static_cast<uint16_t>((y + j) * 320 + column + k), colour);
    }
  }
}

}  // namespace revovi
