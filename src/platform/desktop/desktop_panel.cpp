// The coach's panel to the right of the screen: what it shows, F9 showing
// or hiding it with the window grown or shrunk for it, its part of a frame.
#include <algorithm>

#include "platform/desktop/desktop_platform.h"
#include "platform/desktop/panel_image.h"

namespace revovi {

int DesktopPlatform::WidthWithPanel(int w, int h, int usableW) {
  return std::max(w + 1, std::min(w + h * kPanelWidth / 240, std::max(usableW, 320 + kPanelWidth)));
}

void DesktopPlatform::ShowPanel(const Panel& panel) {
  if (!panelOn_ || panel == panel_) return;
  panel_ = panel;
  dirty_ = true;
}

void DesktopPlatform::DrawPanel(SDL_Surface* surface, const Rect& to, bool graphics) {
  const std::vector<uint32_t> panel = PanelImage(panel_, graphics);
  panelScaler_.Configure(kPanelWidth, kPanelHeight, to.w, to.h);
  ScaleInto(surface, panelScaler_, panel.data(), to, 0, to.h, panelCanvas_);
}

void DesktopPlatform::ToggleCoach() {
  TellSize();
  panelOn_ = !panelOn_;
  WindowChange c;
  c.what = WindowChange::What::Coach;
  c.coachOn = panelOn_;
  Tell(c);  // the coach shows its panel before the window is drawn with it
  // Out of fullscreen the window grows by the panel at the screen's scale,
  // and shrinks back to the screen's own size; in fullscreen that is the
  // size it comes back to.
  // Grown, it moves left as far as it must to keep the panel on the
  // desktop; shrunk back, it returns to where it was.
  const bool windowed = !(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
  if (panelOn_) {
    screenW_ = windowW_;
    screenH_ = windowH_;
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable);
    windowW_ = WidthWithPanel(screenW_, screenH_, usable.w);
    SDL_SetWindowMinimumSize(window_, 320 + kPanelWidth, 240);
    SDL_GetWindowPosition(window_, &screenX_, &screenY_);
    SDL_SetWindowSize(window_, windowW_, windowH_);
    const int right = usable.x + usable.w;
    if (windowed && screenX_ + windowW_ > right)
      SDL_SetWindowPosition(window_, std::max(usable.x, right - windowW_), screenY_);
  } else {
    windowW_ = screenW_;
    windowH_ = screenH_;
    SDL_SetWindowMinimumSize(window_, 320, 240);
    SDL_SetWindowSize(window_, windowW_, windowH_);
    if (windowed && screenX_ != kNowhere) SDL_SetWindowPosition(window_, screenX_, screenY_);
  }
  dirty_ = true;
  Draw();
}

}  // namespace revovi
