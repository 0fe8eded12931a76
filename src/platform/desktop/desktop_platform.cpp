#include "platform/desktop/desktop_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <thread>

#include "platform/desktop/keymap.h"
#include "platform/desktop/panel_image.h"
#include "platform/png_file.h"

namespace revovi {

namespace {

constexpr int kBlinkMs = 267;  // the text cursor's half period, as on a VGA
constexpr uint32_t kCursorColour = 0xAAAAAA;

// Whether the user named this video driver in SDL_VIDEODRIVER.
bool DriverAskedFor(std::string_view driver) {
  const char* env = std::getenv("SDL_VIDEODRIVER");
  if (!env) return false;
  std::string_view list(env);
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (name.size() == driver.size() &&
        std::equal(name.begin(), name.end(), driver.begin(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
      return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// The window's icon for the window manager's task list; without one the
// window just has none.
void SetIcon(SDL_Window* window, const std::string& path) {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  if (path.empty() || !ReadRgbaPng(path, w, h, pixels, nullptr)) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// F12's picture: the screen at 4:3 as the window scales it, so every
// source row comes out the same height and the pixels stay sharp.
constexpr int kShotW = 960, kShotH = 720;

std::vector<uint32_t> ToXrgb(const IndexedImage& image) {
  std::array<uint32_t, 256> colours;
  for (int i = 0; i < 256; ++i) {
    const auto c = [&](int k) {
      return static_cast<uint32_t>(ExpandComponent(image.palette[static_cast<std::size_t>(i * 3 + k)]));
    };
    colours[static_cast<std::size_t>(i)] = c(0) << 16 | c(1) << 8 | c(2);
  }
  std::vector<uint32_t> xrgb(image.pixels.size());
  std::transform(image.pixels.begin(), image.pixels.end(), xrgb.begin(), [&](uint8_t p) { return colours[p]; });
  return xrgb;
}

// The window's title. The boss screen is the only text screen the game
// waits on, and there the title must not give the game away either.
constexpr const char* kTitle = "REVOVI";
constexpr const char* kTitleMuted = "REVOVI (\u00e4\u00e4ni pois)";
constexpr const char* kTitleNeutral = "Komentokehote";

// Wayland's client library prints a line of its own when there is no
// runtime folder to find a compositor in, and then cannot connect anyway:
// SDL is asked to try its other drivers, so only our message is seen.
void SkipUnreachableWayland() {
  if (std::getenv("SDL_VIDEODRIVER") || std::getenv("WAYLAND_SOCKET")) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if ((runtime && *runtime) || (display && display[0] == '/')) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (!name || std::strcmp(name, "wayland") == 0) continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
}

// The window's width with the coach's panel beside a screen of w x h, at
// the screen's scale, within the desktop's width.
int WidthWithPanel(int w, int h, int usableW) {
  return std::max(w + 1, std::min(w + h * kPanelWidth / 240, std::max(usableW, 320 + kPanelWidth)));
}

}  // namespace

std::unique_ptr<Platform> CreateDesktopPlatform(const DesktopOptions& options, std::string* error) {
  auto platform = std::make_unique<DesktopPlatform>();
  if (!platform->Open(options, error)) return nullptr;
  return platform;
}

bool DesktopPlatform::Open(const DesktopOptions& options, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // A plain framebuffer keeps a window near 11 MiB where a GL context takes
  // ten times that; SDL's own variables still override these.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SkipUnreachableWayland();
  // SIGINT and SIGTERM are the game's own (a stop with 128 + the signal).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  X11Window::InstallErrorHandlers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    return fail(std::string("cannot open a window (") + SDL_GetError() +
                "); run with --headless to play without one");
  sdlStarted_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  for (const char* invisible : {"offscreen", "dummy"}) {
    if (driver && std::strcmp(driver, invisible) == 0 && !DriverAskedFor(invisible))
      return fail(std::string("no display to open a window on (SDL fell back to its invisible '") + invisible +
                  "' video driver); run with --headless to play without a window, or set SDL_VIDEODRIVER=" +
                  invisible + " to run unseen anyway");
  }

  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = options.scale;
  // The coach's panel stands beside the screen: the window grows by its width.
  const int logicalW = options.panel ? 320 + kPanelWidth : 320;
  const int fits = std::clamp(std::min(usable.w / logicalW, usable.h / 240), 1, 16);
  if (scale <= 0) {
    scale = std::clamp(std::min(usable.w * 9 / 10 / logicalW, usable.h * 9 / 10 / 240), 1, 16);
  } else if (scale > fits) {
    std::cerr << "revovi: --scale " << scale << " does not fit the desktop (" << usable.w << "x" << usable.h
              << "); starting at --scale " << fits << '\n';
    scale = fits;
  }
  int width = 320 * scale, height = 240 * scale;
  if (options.scale <= 0 && options.width > 0 && options.height > 0) {
    // A remembered size, kept within the desktop it now opens on.
    width = std::clamp(options.width, 320, std::max(320, usable.w));
    height = std::clamp(options.height, 240, std::max(240, usable.h));
  }
  // The remembered size is the screen's alone; the panel's window is not kept.
  screenW_ = width;
  screenH_ = height;
  panelOn_ = options.panel;
  if (panelOn_) width = WidthWithPanel(width, height, usable.w);
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_)
    return fail(std::string("cannot open a window (") + SDL_GetError() +
                "); run with --headless to play without one");
  SDL_SetWindowMinimumSize(window_, logicalW, 240);
  minW_ = logicalW;
  x11_.Attach(window_);
  FitToWindow();
  SetIcon(window_, options.iconPath);
  SDL_StartTextInput();

  windowW_ = width;
  windowH_ = height;
  changed_ = options.changed;

  std::string why;
  speaker_ = SpeakerOutput::Open(&why);
  if (!speaker_) std::cerr << "revovi: no sound device (" << why << "); playing silently\n";
  muted_ = !options.soundOn;
  if (speaker_) speaker_->SetMuted(muted_);
  return true;
}

DesktopPlatform::~DesktopPlatform() {
  speaker_.reset();
  CloseWindow();
  if (sdlStarted_) SDL_Quit();
}

void DesktopPlatform::FitToWindow() {
  if (!window_) return;
  int w = 0, h = 0;
  if (!x11_.RealSize(&w, &h)) SDL_GetWindowSize(window_, &w, &h);
  // A window manager keeps the minimum size; without one it is kept here.
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0 && w > 0 && h > 0 && (w < minW_ || h < 240)) {
    w = std::max(w, minW_);
    h = std::max(h, 240);
    SDL_SetWindowSize(window_, w, h);
  }
  realW_ = w;
  realH_ = h;
  dirty_ = true;
}

void DesktopPlatform::Tell(const WindowChange& change) {
  if (changed_) changed_(change);
}

void DesktopPlatform::TellSize() {
  if (!sizePending_) return;
  sizePending_ = false;
  if (panelOn_) return;  // a size with the panel is no size for the screen alone
  WindowChange c;
  c.what = WindowChange::What::Size;
  c.width = windowW_;
  c.height = windowH_;
  Tell(c);
}

void DesktopPlatform::CloseWindow() {
  TellSize();
  if (canvas_) SDL_FreeSurface(canvas_);
  canvas_ = nullptr;
  if (panelCanvas_) SDL_FreeSurface(panelCanvas_);
  panelCanvas_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

uint64_t DesktopPlatform::NowMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
}

uint32_t DesktopPlatform::TimeOfDayMs() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return static_cast<uint32_t>(((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms);
}

void DesktopPlatform::SpeakerChanged(uint16_t hz) {
  if (speaker_) speaker_->Tone(SteadyNowNs(), hz);
}

void DesktopPlatform::WakeForStop() {
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

void DesktopPlatform::OnExit(int) {
  // Gone before a run-time error's message is printed.
  CloseWindow();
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

// ---- the picture ----

void DesktopPlatform::ShowPanel(const Panel& panel) {
  if (!panelOn_ || panel == panel_) return;
  panel_ = panel;
  dirty_ = true;
}

void DesktopPlatform::Present() {
  presentStart_ = Clock::now();
  presentPending_ = true;
  ShowTitle();
  Draw();
}

void DesktopPlatform::ShowTitle() {
  const char* title = !InGraphicsMode() ? kTitleNeutral : muted_ ? kTitleMuted : kTitle;
  if (!window_ || title == shownTitle_) return;
  SDL_SetWindowTitle(window_, title);
  shownTitle_ = title;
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
  const bool cursor = !graphics && CursorVisible();
  const TextScreen& text = Text();
  bool same = !dirty_ && areaW == shownW_ && areaH == shownH_ && shown_.Matches(*this);
  bool blinkOnly = false;
  if (same && !graphics) {
    blinkOnly = cursor != shownCursor_;
    same = !blinkOnly;
  }
  if (same) return;

  if (!blinkOnly) {
    // The same picture a screenshot gets, through the palette.
    const IndexedImage image = CaptureScreen(*this);
    plain_ = ToXrgb(image);
    sourceW_ = image.width;
    sourceH_ = image.height;
  }
  source_ = plain_;
  const bool cursorShown = !graphics && text.cursorX >= 0 && text.cursorX < TextScreen::kColumns &&
                           text.cursorY >= 0 && text.cursorY < text.rows;
  const int cell = graphics ? 0 : sourceH_ / text.rows;
  if (cursor && cursorShown) {
    // An underline on the cell's last two scan lines, as DOS leaves it.
    for (int line = cell - 2; line < cell; ++line) {
      uint32_t* row =
          source_.data() + static_cast<std::size_t>((text.cursorY * cell + line) * sourceW_ + text.cursorX * 8);
      std::fill(row, row + 8, kCursorColour);
    }
  }

  // With the panel, screen and panel share one rectangle of 8:3, the panel
  // on the right at the same scale.
  const Rect all = panelOn_ ? FitAspect(areaW, areaH, 320 + kPanelWidth, 240) : FitFourByThree(areaW, areaH);
  const Rect r = panelOn_ ? Rect{all.x, all.y, all.w * 320 / (320 + kPanelWidth), all.h} : all;
  const Rect p{r.x + r.w, all.y, all.w - r.w, all.h};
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

  const bool xrgb = surface->format->BytesPerPixel == 4 && surface->format->Rmask == 0xFF0000 &&
                    surface->format->Gmask == 0xFF00 && surface->format->Bmask == 0xFF;
  if (xrgb) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    scaler_.Scale(source_.data(), pixels + static_cast<std::ptrdiff_t>(r.y) * pitch + r.x, pitch, rowBegin, rowEnd);
    if (panelOn_ && !blinkOnly && p.w > 0) {
      const std::vector<uint32_t> panel = PanelImage(panel_, graphics);
      panelScaler_.Configure(kPanelWidth, kPanelHeight, p.w, p.h);
      panelScaler_.Scale(panel.data(), pixels + static_cast<std::ptrdiff_t>(p.y) * pitch + p.x, pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else {
    if (!canvas_ || canvas_->w != r.w || canvas_->h != r.h) {
      if (canvas_) SDL_FreeSurface(canvas_);
      canvas_ = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGB888);
      if (!canvas_) return;
    }
    scaler_.Scale(source_.data(), static_cast<uint32_t*>(canvas_->pixels), canvas_->pitch / 4, rowBegin, rowEnd);
    SDL_Rect from{0, rowBegin, r.w, rowEnd - rowBegin};
    SDL_Rect dest{r.x, r.y + rowBegin, r.w, rowEnd - rowBegin};
    SDL_BlitSurface(canvas_, &from, surface, &dest);
    if (panelOn_ && !blinkOnly && p.w > 0) {
      if (!panelCanvas_ || panelCanvas_->w != p.w || panelCanvas_->h != p.h) {
        if (panelCanvas_) SDL_FreeSurface(panelCanvas_);
        panelCanvas_ = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, SDL_PIXELFORMAT_RGB888);
      }
      if (panelCanvas_) {
        const std::vector<uint32_t> panel = PanelImage(panel_, graphics);
        panelScaler_.Configure(kPanelWidth, kPanelHeight, p.w, p.h);
        panelScaler_.Scale(panel.data(), static_cast<uint32_t*>(panelCanvas_->pixels), panelCanvas_->pitch / 4);
        SDL_Rect to{p.x, p.y, p.w, p.h};
        SDL_BlitSurface(panelCanvas_, nullptr, surface, &to);
      }
    }
  }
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

// ---- events ----

void DesktopPlatform::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window ends the game as Esc at the table does.
      throw ProgramExit{0, false};
    case SDL_SYSWMEVENT:
      if (x11_.Destroyed(event)) {
        std::cerr << "revovi: the window was destroyed by another program\n";
        throw ProgramExit{1, false};
      }
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) &&
              (event.window.data1 != windowW_ || event.window.data2 != windowH_)) {
            windowW_ = event.window.data1;
            windowH_ = event.window.data2;
            sizePending_ = true;
          }
          FitToWindow();
          [[fallthrough]];
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          dirty_ = true;
          Draw();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      TellSize();
      const SDL_Keysym& k = event.key.keysym;
      const KeyDownResult r = TranslateKeyDown(k.sym, k.scancode, k.mod, event.key.repeat != 0);
      dropText_ = r.dropText;
      TypeKey(r.bytes);
      switch (r.action) {
        case WindowAction::ToggleFullscreen: {
          const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          FitToWindow();
          Draw();
          WindowChange c;
          c.what = WindowChange::What::Fullscreen;
          c.fullscreen = !full;
          Tell(c);
          break;
        }
        case WindowAction::ToggleSound: {
          muted_ = !muted_;
          if (speaker_) speaker_->SetMuted(muted_);
          WindowChange c;
          c.what = WindowChange::What::Sound;
          c.soundOn = !muted_;
          Tell(c);
          ShowTitle();
          break;
        }
        case WindowAction::ToggleCoach:
          ToggleCoach();
          break;
        case WindowAction::Screenshot:
          SaveScreenshot();
          break;
        case WindowAction::None:
          break;
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (dropText_) {
        dropText_ = false;
        break;
      }
      for (uint8_t b : TranslateText(event.text.text)) TypeKey(std::span(&b, 1));
      break;
    default:
      break;
  }
}

void DesktopPlatform::PumpEvents(bool block) {
  presentPending_ = false;
  if (!window_) {
    if (block) throw ProgramExit{0, false};
    return;
  }
  SDL_Event event;
  bool any = false;
  while (SDL_PollEvent(&event)) {
    Handle(event);
    any = true;
  }
  if (!block || any) return;
  // Wait for the next event; in text mode wake for each blink of the cursor.
  // Once the last tone has been rendered the sound thread is held until the
  // wait ends, so a key wait costs nothing.
  struct HeldSpeaker {
    SpeakerOutput* speaker;
    ~HeldSpeaker() {
      if (speaker) speaker->Release();
    }
  } held{nullptr};
  for (;;) {
    int wait = MsToBlink();
    if (speaker_ && !held.speaker) {
      const int quiet = speaker_->MsUntilQuiet(SteadyNowNs());
      if (quiet == 0) {
        speaker_->Hold();
        held.speaker = speaker_.get();
      } else if (quiet > 0) {
        wait = wait < 0 ? quiet : std::min(wait, quiet);
      }
    }
    const int got = wait < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, wait);
    if (got) {
      Handle(event);
      while (SDL_PollEvent(&event)) Handle(event);
      return;
    }
    if (MsToBlink() >= 0) Draw();
  }
}

void DesktopPlatform::Sleep(uint16_t ms) {
  // The delay counts from the picture's present, which belongs to it.
  const Clock::time_point begin = presentPending_ ? presentStart_ : Clock::now();
  presentPending_ = false;
  const Clock::time_point deadline = begin + std::chrono::milliseconds(ms);
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
  using namespace std::chrono_literals;
  for (;;) {
    const auto remaining = deadline - Clock::now();
    if (remaining <= 0ns || StopAsked()) break;
    if (remaining > 10ms) {
      // Wait on events until 8 ms remain, so keys are queued at once; an
      // event wait may come back a few ms late, a short sleep does not.
      int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(remaining - 8ms).count());
      const int blink = MsToBlink();
      if (blink >= 0) wait = std::min(wait, blink);
      if (SDL_WaitEventTimeout(&event, std::max(1, wait))) {
        Handle(event);
        while (SDL_PollEvent(&event)) Handle(event);
      } else if (blink >= 0) {
        Draw();
      }
    } else if (remaining > 300us) {
      std::this_thread::sleep_for(std::min<Clock::duration>(remaining - 250us, 1ms));
      while (SDL_PollEvent(&event)) Handle(event);
    } else {
      std::this_thread::yield();  // the last fraction of a millisecond
    }
  }
}

// ---- window keys ----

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
  if (panelOn_) {
    screenW_ = windowW_;
    screenH_ = windowH_;
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &usable);
    windowW_ = WidthWithPanel(screenW_, screenH_, usable.w);
    SDL_SetWindowMinimumSize(window_, 320 + kPanelWidth, 240);
  } else {
    windowW_ = screenW_;
    windowH_ = screenH_;
    SDL_SetWindowMinimumSize(window_, 320, 240);
  }
  SDL_SetWindowSize(window_, windowW_, windowH_);
  dirty_ = true;
  Draw();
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
  SharpScaler scaler;
  scaler.Configure(image.width, image.height, kShotW, kShotH);
  std::vector<uint32_t> shot(static_cast<std::size_t>(kShotW * kShotH));
  scaler.Scale(ToXrgb(image).data(), shot.data(), kShotW);
  std::string error;
  if (WriteRgbPng(name, kShotW, kShotH, shot, &error))
    std::cerr << "revovi: screenshot " << name << '\n';
  else
    std::cerr << "revovi: " << error << '\n';
}

}  // namespace revovi
