#include "platform/shown_screen.h"

#include <cstring>

#include "platform/platform.h"

namespace revovi {

bool ShownScreen::Matches(const Platform& platform) const {
  if (!taken_ || graphics_ != platform.InGraphicsMode()) return false;
  if (graphics_)
    return std::memcmp(page_.data(), platform.VideoWindow(), kVisibleBytes) == 0 && dac_ == platform.Dac();
  const TextScreen& t = platform.Text();
  return t.rows == text_.rows && t.cursorX == text_.cursorX && t.cursorY == text_.cursorY && t.cells == text_.cells;
}

void ShownScreen::Take(const Platform& platform) {
  taken_ = true;
  graphics_ = platform.InGraphicsMode();
  if (graphics_) {
    page_.assign(platform.VideoWindow(), platform.VideoWindow() + kVisibleBytes);
    dac_ = platform.Dac();
  } else {
    text_ = platform.Text();
  }
}

}  // namespace revovi
