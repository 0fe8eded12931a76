// Numbered sprites: a one-way stamp onto the active page, in copy,
// transparent or OR mode.
#include <cstring>

#include "display/engine.h"

namespace revovi {

namespace {

// The rows of a copy-mode sprite of `width` (at least `Chunk`) pixels: two
// fixed-size copies a row, overlapping in the middle, which the compiler
// turns into a few vector moves rather than a library call a row.
template <std::size_t Chunk>
void CopyRows(uint8_t* to, const uint8_t* from, std::size_t width, std::size_t height) {
  for (std::size_t row = 0; row < height; ++row, to += 320, from += width) {
    std::memcpy(to, from, Chunk);
    std::memcpy(to + width - Chunk, from + width - Chunk, Chunk);
  }
}

void CopyRows(uint8_t* to, const uint8_t* from, std::size_t width, std::size_t height) {
  if (width >= 32 && width <= 64) return CopyRows<32>(to, from, width, height);
  if (width >= 16 && width < 32) return CopyRows<16>(to, from, width, height);
  if (width >= 8 && width < 16) return CopyRows<8>(to, from, width, height);
  for (std::size_t row = 0; row < height; ++row, to += 320, from += width) std::memcpy(to, from, width);
}

}  // namespace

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
  const uint16_t rowStart =
      (s.Y >= 0 && s.Y < 200) ? RowOffset[static_cast<std::size_t>(s.Y)] : static_cast<uint16_t>(s.Y * 320);
  auto offset = static_cast<uint16_t>(rowStart + s.X);
  const uint8_t* src = s.Pixels;
  const bool orMode = s.OrMode != 0;
  const bool copyMode = !orMode && s.TransparentColour < 0;
  const auto transparent = static_cast<uint8_t>(s.TransparentColour & 0xFF);
  const std::size_t width = s.Width, height = s.Height;
  uint8_t* const page = ActivePage.data;
  if (copyMode && height > 0 && offset + (height - 1) * 320 + width <= ActivePage.size) {
    // Every row lands inside the page, none wraps: row after row at once.
    CopyRows(page + offset, src, width, height);
    return;
  }
  for (int row = 0; row < s.Height; ++row) {
    if (copyMode && offset + width <= ActivePage.size) {
      std::memcpy(page + offset, src, width);  // a whole row at once
      src += width;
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
