// A frame on the window: the screen (or the text screen and its blinking
// cursor) through the palette, scaled sharp beside the coach's panel; F12's
// screenshot of it.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "platform/desktop/cabinet_text.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/desktop/panel_image.h"
#include "platform/png_file.h"

namespace revovi {

namespace {

constexpr auto kQuitting = ScreenText("cabinet.quitting", "Lopetetaan:");
constexpr auto kNoQuit = ScreenText("cabinet.no-quit", "Ei lopetusyhdistelmää ([cabinet] quit = ...)");

constexpr int kBlinkMs = 267;  // the text cursor's half period, as on a VGA
constexpr uint32_t kCursorColour = 0xAAAAAA;

// F12's picture: the screen at 4:3 as the window scales it, so every
// source row comes out the same height and the pixels stay sharp; with the
// coach, its panel beside it at the same scale, as the window shows it.
constexpr int kShotW = 960, kShotH = 720;
constexpr int kShotPanelW = kShotW * kPanelWidth / 320;

}  // namespace

std::string DesktopPlatform::StatusLine() const {
  if (!cabinet_) return {};
  if (const int left = pads_ ? pads_->QuitMsLeft() : -1; left >= 0)
    return std::string(language_->Get(kQuitting)) + " " + std::to_string((left + 999) / 1000);
  if (noQuitShown_) return std::string(language_->Get(kNoQuit));
  return link_.status ? link_.status() : std::string();
}

void DesktopPlatform::DrawStatus(SDL_Surface* surface, const Rect& all, const std::string& line) {
  if (line.empty()) return;
  const int textW = static_cast<int>(std::min<std::size_t>(line.size(), 80)) * 8;
  // Under the picture where there is room, else over its last rows.
  const int below = surface->h - all.y - all.h;
  const int scale = std::max(1, std::min(below >= 8 ? below / 8 : all.h / 200, all.w / std::max(320, textW)));
  std::vector<uint32_t> pixels = TextPixels({line}, textW, 8);
  SDL_Surface* text =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), textW, 8, 32, textW * 4, SDL_PIXELFORMAT_RGB888);
  if (!text) return;
  SDL_Rect to{all.x + (all.w - textW * scale) / 2,
              below >= 8 ? all.y + all.h + (below - 8 * scale) / 2 : all.y + all.h - 8 * scale, textW * scale,
              8 * scale};
  SDL_BlitScaled(text, nullptr, surface, &to);
  SDL_FreeSurface(text);
}

bool DesktopPlatform::CursorVisible() const {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
  return (ms / kBlinkMs) % 2 == 0;
}

int DesktopPlatform::MsToBlink() const {
  if (InGraphicsMode()) return -1;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
  return static_cast<int>(kBlinkMs - ms % kBlinkMs);
}

void DesktopPlatform::Present() {
  presentStart_ = Clock::now();
  presentPending_ = true;
  ShowTitle();
  Draw();
}

void DesktopPlatform::Draw() {
  if (!window_) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface || surface->w <= 0 || surface->h <= 0) return;
  // Laid out for the window as it is: with no window manager to carry out a
  // fullscreen switch the surface is the screen's size, the window not.
  const int areaW = realW_ > 0 ? std::min(realW_, surface->w) : surface->w;
  const int areaH = realH_ > 0 ? std::min(realH_, surface->h) : surface->h;

  const bool graphics = InGraphicsMode();
  const bool cursor = !graphics && !operatorOpen_ && attracting_ < 0 && CursorVisible();
  const TextScreen& text = Text();
  const std::string status = StatusLine();
  bool same = !dirty_ && !operatorOpen_ && attracting_ < 0 && status == shownStatus_ && areaW == shownW_ &&
              areaH == shownH_ && shown_.Matches(*this);
  bool blinkOnly = false;
  if (same && !graphics) {
    blinkOnly = cursor != shownCursor_;
    same = !blinkOnly;
  }
  if (same) return;

  if (operatorOpen_) {
    // The operator's screen over the machine's, which waits behind it.
    plain_ = TextPixels(link_.operatorPage(), 320, 200);
    sourceW_ = 320;
    sourceH_ = 200;
  } else if (attracting_ >= 0) {
    plain_ = attractPictures_[static_cast<std::size_t>(attracting_)];
    sourceW_ = 320;
    sourceH_ = 200;
  } else if (!blinkOnly) {
    // The same picture a screenshot gets, through the palette.
    const IndexedImage image = CaptureScreen(*this);
    plain_ = ToXrgb(image);
    sourceW_ = image.width;
    sourceH_ = image.height;
  }
  source_ = plain_;
  const bool cursorShown = !graphics && text.cursorX >= 0 && text.cursorX < TextScreen::kColumns && text.cursorY >= 0 &&
                           text.cursorY < text.rows;
  const int cell = graphics ? 0 : sourceH_ / text.rows;
  if (cursor && cursorShown) {
    // An underline on the cell's last two scan lines, as DOS leaves it.
    for (int line = cell - 2; line < cell; ++line) {
      uint32_t* row =
          source_.data() + static_cast<std::size_t>((text.cursorY * cell + line) * sourceW_ + text.cursorX * 8);
      std::fill(row, row + 8, kCursorColour);
    }
  }

  // With the panel, the panel on the right of the screen, as tall.
  const PanelFit layout = FitWithPanel(areaW, areaH, kPanelWidth);
  const Rect all = panelOn_   ? layout.all
                   : cabinet_ ? FitWholeScale(areaW, areaH, 320, 240)
                              : FitFourByThree(areaW, areaH);
  const Rect r = panelOn_ ? layout.screen : all;
  const Rect p = layout.panel;
  scaler_.Configure(sourceW_, sourceH_, r.w, r.h);
  // A blink redraws only the rows of the cursor's cell.
  int rowBegin = 0, rowEnd = r.h;
  if (blinkOnly) {
    rowBegin = std::max(0, (text.cursorY * cell + cell - 3) * r.h / sourceH_ - 1);
    rowEnd = std::min(r.h, ((text.cursorY + 1) * cell) * r.h / sourceH_ + 2);
  }
  const SDL_Rect borders[4] = {{0, 0, surface->w, all.y},
                               {0, all.y + all.h, surface->w, surface->h - all.y - all.h},
                               {0, all.y, all.x, all.h},
                               {all.x + all.w, all.y, surface->w - all.x - all.w, all.h}};
  for (const SDL_Rect& b : borders)
    if (!blinkOnly && b.w > 0 && b.h > 0) SDL_FillRect(surface, &b, SDL_MapRGB(surface->format, 0, 0, 0));

  if (!ScaleInto(surface, scaler_, source_.data(), r, rowBegin, rowEnd, canvas_)) return;
  if (panelOn_ && !blinkOnly && p.w > 0) DrawPanel(surface, p, graphics);
  if (!blinkOnly) DrawStatus(surface, all, status);
  shownStatus_ = status;
  if (blinkOnly) {
    const SDL_Rect band{r.x, r.y + rowBegin, r.w, rowEnd - rowBegin};
    SDL_UpdateWindowSurfaceRects(window_, &band, 1);
  } else {
    SDL_UpdateWindowSurface(window_);
  }

  dirty_ = false;
  shownW_ = areaW;
  shownH_ = areaH;
  shownCursor_ = cursor;
  shown_.Take(*this);
}

bool DesktopPlatform::ScaleInto(SDL_Surface* surface, SharpScaler& scaler, const uint32_t* source, const Rect& to,
                                int rowBegin, int rowEnd, SDL_Surface*& canvas) {
  const bool xrgb = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
                    surface->format->Gmask == 0xFF00 && surface->format->Bmask == 0xFF;
  if (xrgb) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int pitch = surface->pitch / 4;
    scaler.Scale(source, static_cast<uint32_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(to.y) * pitch + to.x,
                 pitch, rowBegin, rowEnd);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
  }
  if (!canvas || canvas->w != to.w || canvas->h != to.h) {
    if (canvas) SDL_FreeSurface(canvas);
    canvas = SDL_CreateRGBSurfaceWithFormat(0, to.w, to.h, 32, SDL_PIXELFORMAT_RGB888);
    if (!canvas) return false;
  }
  scaler.Scale(source, static_cast<uint32_t*>(canvas->pixels), canvas->pitch / 4, rowBegin, rowEnd);
  SDL_Rect from{0, rowBegin, to.w, rowEnd - rowBegin};
  SDL_Rect dest{to.x, to.y + rowBegin, to.w, rowEnd - rowBegin};
  SDL_BlitSurface(canvas, &from, surface, &dest);
  return true;
}

void DesktopPlatform::SaveScreenshot() {
  namespace fs = std::filesystem;
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("revovi-") + stamp + ".png";
  std::error_code ec;
  for (int n = 2; fs::exists(name, ec); ++n) name = std::string("revovi-") + stamp + "-" + std::to_string(n) + ".png";
  const IndexedImage image = CaptureScreen(*this);
  const int width = kShotW + (panelOn_ ? kShotPanelW : 0);
  SharpScaler scaler;
  scaler.Configure(image.width, image.height, kShotW, kShotH);
  std::vector<uint32_t> shot(static_cast<std::size_t>(width * kShotH));
  scaler.Scale(ToXrgb(image).data(), shot.data(), width);
  if (panelOn_) {
    scaler.Configure(kPanelWidth, kPanelHeight, kShotPanelW, kShotH);
    scaler.Scale(PanelImage(panel_, InGraphicsMode()).data(), shot.data() + kShotW, width);
  }
  std::string error;
  if (WriteRgbPng(name, width, kShotH, shot, &error))
    std::cerr << "revovi: screenshot " << name << '\n';
  else
    std::cerr << "revovi: " << error << '\n';
}

}  // namespace revovi
