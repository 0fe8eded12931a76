// Numbered sprites: a one-way stamp onto the active page, in copy,
// transparent or OR mode.
#include <cstring>

#include "display/engine.h"

namespace revovi {

void Engine::SetSpritePos(uint8_t n, int16_t x, int16_t y) {
  Sprite& s = SpriteTable[n];
  s.OldX = s.X;
  s.OldY = s.Y;
  s.X = x;
  s.Y = y;
}

void Engine::MoveSprite(uint8_t n, int16_t dx, int16_t dy) {
  Sprite& s = SpriteTable[n];
  s.OldX = s.X;
  s.OldY = s.Y;
  s.X = static_cast<int16_t>(s.X + dx);
  s.Y = static_cast<int16_t>(s.Y + dy);
}

void Engine::DrawSprite(uint8_t n) {
  const Sprite& s = SpriteTable[n];
  if (!s.Pixels) return;  // never defined: the game never draws one
  const uint16_t rowStart = (s.Y >= 0 && s.Y < 200) ? RowOffset[static_cast<std::size_t>(s.Y)]
                                                    : static_cast<uint16_t>(s.Y * 320);
  auto offset = static_cast<uint16_t>(rowStart + s.X);
  const uint8_t* src = s.Pixels;
  const bool orMode = s.OrMode != 0;
  const bool copyMode = !orMode && s.TransparentColour < 0;
  const auto transparent = static_cast<uint8_t>(s.TransparentColour & 0xFF);
  for (int row = 0; row < s.Height; ++row) {
    if (copyMode && offset + std::size_t{s.Width} <= ActivePage.size) {
      std::memcpy(ActivePage.data + offset, src, s.Width);  // a whole row at once
      src += s.Width;
      offset = static_cast<uint16_t>(offset + 320);
      continue;
    }
    for (int i = 0; i < s.Width; ++i, ++src) {
      const auto at = static_cast<uint16_t>(offset + i);
      if (at >= ActivePage.size) continue;
      if (orMode)
        ActivePage.data[at] |= *src;
      else if (copyMode || *src != transparent)
        ActivePage.data[at] = *src;
    }
    offset = static_cast<uint16_t>(offset + 320);
  }
}

}  // namespace revovi
