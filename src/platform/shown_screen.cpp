/*
 * Keeps a copy of the last screen taken and compares the machine's present one with it, looking
 * only at the state of the current mode.
 */
#include "platform/shown_screen.h"

#include <cstring>

#include "platform/pc.h"

namespace revovi {

bool ShownScreen::Matches(const Pc& pc) const {
  // Nothing matches before the first Take, so the first screen always counts as changed.
  if (!taken_ || graphics_ != pc.InGraphicsMode()) return false;
  if (graphics_) return std::memcmp(page_.data(), pc.VideoWindow(), kVisibleBytes) == 0 && dac_ == pc.Dac();
  const TextScreen& t = pc.Text();
  return t.rows == text_.rows && t.cursorX == text_.cursorX && t.cursorY == text_.cursorY && t.cells == text_.cells;
}

void ShownScreen::Take(const Pc& pc) {
  taken_ = true;
  graphics_ = pc.InGraphicsMode();
  if (graphics_) {
    page_.assign(pc.VideoWindow(), pc.VideoWindow() + kVisibleBytes);
    dac_ = pc.Dac();
  } else {
    text_ = pc.Text();
  }
}

}  // namespace revovi
