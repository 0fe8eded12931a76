// The text console of modes 3 (80x25) and 3 with the 8x8 set (80x50):
// code page 437 characters and a cursor. Writing past the last row scrolls.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace revovi {

struct TextScreen {
  static constexpr int kColumns = 80;
  static constexpr int kMaxRows = 50;

  int rows = 25;
  int cursorX = 0;
  int cursorY = 0;
  std::array<uint8_t, kColumns * kMaxRows> cells{};

  void Reset(int rowCount);
  void Clear();
  void Write(std::string_view cp437);
  void NewLine();
  uint8_t At(int x, int y) const { return cells[static_cast<std::size_t>(y * kColumns + x)]; }
};

}  // namespace revovi
