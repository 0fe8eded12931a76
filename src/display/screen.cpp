// Screen pages and primitives, and the engine's start-up and exit steps.
#include <cstring>

#include "display/engine.h"

namespace revovi {

Engine::Engine(Platform& platform) : platform_(platform) {}

void Engine::EngineStartUp() {
  for (int y = 0; y < 200; ++y) RowOffset[static_cast<std::size_t>(y)] = static_cast<uint16_t>(y * 320);
  OffscreenPage = platform_.Allocate(kVisibleBytes);  // not cleared, never drawn into
  SetActivePage(VideoMemory());
  SelectFont(kFont8x8);
  SavedVideoMode = GetVideoMode();
  // The second start-up copy's only trace is its zero-filled block; the
  // adapter probe's only visible effect is display page 0.
  SpareBuffer = platform_.Allocate(kVisibleBytes);
  std::memset(SpareBuffer.get(), 0, kVisibleBytes);
  platform_.SelectDisplayPage(0);
}

void Engine::EngineShutDown() {
  SpareBuffer.reset();
  OffscreenPage.reset();
}

namespace {

// The rows of a box: for narrow boxes (the count-up's number, a hold
// marker's strip) two fixed-size fills a row that may overlap, which the
// compiler turns into a few vector stores rather than a library call a row.
template <std::size_t Chunk>
void FillRows(uint8_t* to, uint8_t colour, std::size_t width, std::size_t rows) {
  for (std::size_t row = 0; row < rows; ++row, to += 320) {
    std::memset(to, colour, Chunk);
    std::memset(to + width - Chunk, colour, Chunk);
  }
}

void FillRows(uint8_t* to, uint8_t colour, std::size_t width, std::size_t rows) {
  if (width >= 32 && width <= 64) return FillRows<32>(to, colour, width, rows);
  if (width >= 16 && width < 32) return FillRows<16>(to, colour, width, rows);
  if (width >= 8 && width < 16) return FillRows<8>(to, colour, width, rows);
  for (std::size_t row = 0; row < rows; ++row, to += 320) std::memset(to, colour, width);
}

}  // namespace

void Engine::FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  // Corners inclusive and nothing clipped: FillBox(0, 0, 320, 200, c) writes
  // 321 bytes on each of 201 rows, the last row into the hidden part of the
  // window, as the machine does.
  const int width = x2 - x1 + 1;
  auto offset = static_cast<uint16_t>(y1 * 320 + x1);
  const int rows = y2 - y1 + 1;
  if (width > 0 && rows > 0 && offset + (rows - 1) * std::size_t{320} + width <= ActivePage.size) {
    // Every row lands inside the page, none wraps.
    FillRows(ActivePage.data + offset, colour, static_cast<std::size_t>(width), static_cast<std::size_t>(rows));
    return;
  }
  for (int y = y1; y <= y2; ++y) {
    if (width > 0 && offset + static_cast<std::size_t>(width) <= ActivePage.size) {
      std::memset(ActivePage.data + offset, colour, static_cast<std::size_t>(width));
    } else {
      for (int i = 0; i < width; ++i) Poke(static_cast<uint16_t>(offset + i), colour);
    }
    offset = static_cast<uint16_t>(offset + 320);
  }
}

void Engine::PutBlock(int16_t x, int16_t y, const uint8_t* source, int16_t width, int16_t height) {
  uint8_t* video = platform_.VideoWindow();  // always the visible screen
  auto offset = static_cast<uint16_t>(y * 320 + x);
  for (int row = 0; row < height; ++row) {
    for (int i = 0; i < width; ++i) video[static_cast<uint16_t>(offset + i)] = source[i];
    source += width;
    offset = static_cast<uint16_t>(offset + 320);
  }
}

}  // namespace revovi
