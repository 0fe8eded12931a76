/*
 * Keeps a grid of characters and a cursor, and scrolls when a new line passes the last row.
 */
#include "platform/text_screen.h"

#include <algorithm>

namespace revovi {

void TextScreen::Reset(int rowCount) {
  rows = std::clamp(rowCount, 1, kMaxRows);
  Clear();
}

void TextScreen::Clear() {
  cells.fill(' ');
  cursorX = 0;
  cursorY = 0;
}

void TextScreen::NewLine() {
  cursorX = 0;
  if (++cursorY < rows) return;
  // Copying forwards is valid for this overlap because the target lies before the source.
  std::copy(cells.begin() + kColumns, cells.begin() + rows * kColumns, cells.begin());
  std::fill(cells.begin() + (rows - 1) * kColumns, cells.begin() + rows * kColumns, ' ');
  cursorY = rows - 1;
}

void TextScreen::Write(std::string_view cp437) {
  for (char ch : cp437) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == '\n') {
      NewLine();
    } else if (c == '\r') {
      cursorX = 0;
    } else {
      cells[static_cast<std::size_t>(cursorY * kColumns + cursorX)] = c;
      // Wrapping happens at once, so 80 characters followed by '\n' leave an empty row.
      if (++cursorX == kColumns) NewLine();
    }
  }
}

}  // namespace revovi
