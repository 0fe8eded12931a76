// Bitmap text from the adapter's character sets.
#include "display/engine.h"
#include "platform/rom_font.h"

namespace revovi {

void Engine::SelectFont(uint8_t id) {
  FontId = id;
  FontTable = id == kFont8x8 ? kRomFont8x8.data() : kRomFont8x16.data();
}

void Engine::DrawText(std::string_view cp437, int16_t x, int16_t y, uint8_t colour) {
  const int glyphRows = FontId == kFont8x8 ? 8 : 16;
  for (std::size_t i = 1; i <= cp437.size(); ++i) {
    const auto c = static_cast<uint8_t>(cp437[i - 1]);
    // Character i starts 8*i pixels right of x: the first one at x + 8.
    const int column = x + 8 * static_cast<int>(i);
    for (int j = 0; j < glyphRows; ++j) {
      const uint8_t bits = FontTable[c * glyphRows + j];
      for (int k = 0; k < 8; ++k)
        if (bits & (0x80 >> k)) Poke(static_cast<uint16_t>((y + j) * 320 + column + k), colour);
    }
  }
}

}  // namespace revovi
