// The desktop backend's window: opening it on the desktop, its size and
// title, the clocks and the speaker, closing it. Its events are in
// desktop_events.cpp, a frame's picture in desktop_present.cpp, the coach's
// panel in desktop_panel.cpp.
#include "platform/desktop/desktop_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string_view>

#include "platform/desktop/panel_image.h"
#include "platform/keys.h"
#include "platform/png_file.h"

namespace revovi {

namespace {

// Whether the user named this video driver in SDL_VIDEODRIVER.
bool DriverAskedFor(std::string_view driver) {
  const char* env = std::getenv("SDL_VIDEODRIVER");
  if (!env) return false;
  std::string_view list(env);
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (name.size() == driver.size() && std::equal(name.begin(), name.end(), driver.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == b;
        }))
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

// The window's title. The boss screen is the only text screen the game
// waits on, and there the title must not give the game away either.
constexpr PlainTextId kTitle = PlainText("window.title", "REVOVI");
constexpr PlainTextId kTitleMuted = PlainText("window.title-muted", "REVOVI (ääni pois)");
constexpr PlainTextId kTitleNeutral = PlainText("window.title-boss", "Komentokehote");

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
    return fail(std::string("cannot open a window (") + SDL_GetError() + "); run with --headless to play without one");
  sdlStarted_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  for (const char* invisible : {"offscreen", "dummy"}) {
    if (driver && std::strcmp(driver, invisible) == 0 && !DriverAskedFor(invisible))
      return fail(std::string("no display to open a window on (SDL fell back to its invisible '") + invisible +
                  "' video driver); run with --headless to play without a window, or set SDL_VIDEODRIVER=" + invisible +
                  " to run unseen anyway");
  }

  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = options.scale;
  // The coach's panel stands beside the screen: the window grows by its
  // width, which may be less than the screen's where the desktop is narrow.
  const int logicalW = options.panel ? 320 + kPanelWidth : 320;
  const int fits = std::clamp(std::min(usable.w / logicalW, usable.h / 240), 1, 16);
  if (scale <= 0) {
    scale = options.panel ? WholeScaleWithPanel(usable.w, usable.h, kPanelWidth)
                          : std::clamp(std::min(usable.w * 9 / 10 / 320, usable.h * 9 / 10 / 240), 1, 16);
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
  cabinet_ = options.cabinet;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen || cabinet_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  SDL_Rect whole{0, 0, width, height};
  if (cabinet_ && SDL_GetDisplayBounds(0, &whole) == 0) {
    // The whole screen even where no window manager carries out fullscreen,
    // as on a cabinet that starts the game alone.
    flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    x = whole.x;
    y = whole.y;
    width = whole.w;
    height = whole.h;
  }
  language_ = options.language ? options.language : &Language::Finnish();
  window_ = SDL_CreateWindow(std::string(language_->Get(kTitle)).c_str(), x, y, width, height, flags);
  if (!window_)
    return fail(std::string("cannot open a window (") + SDL_GetError() + "); run with --headless to play without one");
  SDL_SetWindowMinimumSize(window_, logicalW, 240);
  minW_ = logicalW;
  x11_.Attach(window_);
  FitToWindow();
  SetIcon(window_, options.iconPath);
  SDL_StartTextInput();
  if (cabinet_) SDL_ShowCursor(SDL_DISABLE);

  link_ = options.link;
  pads_ = std::make_unique<Gamepads>(LayoutFor(options));
  std::string padWhy;
  if (!pads_->Start(options.padMappings, &padWhy)) pads_.reset();
  if (!padWhy.empty()) std::cerr << "revovi: game controllers: " << padWhy << '\n';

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

PadLayout DesktopPlatform::LayoutFor(const DesktopOptions& options) {
  PadLayout layout = DefaultPadLayout();
  const KeyNameParser keyName = [](std::string_view name) -> std::optional<int> {
    std::string spaced(name);
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    const SDL_Scancode code = SDL_GetScancodeFromName(spaced.c_str());
    if (code == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    return static_cast<int>(code);
  };
  auto warn = [](const char* section, const std::string& key, const std::string& why) {
    std::cerr << "revovi: settings.ini [" << section << "] " << key << ": " << why << "; the line is passed over\n";
  };
  std::string why;
  for (const auto& [key, value] : options.pad)
    if (!ApplyPadSetting(layout, key, value, &why, keyName)) warn("pad", key, why);
  if (!cabinet_) return layout;
  // A cabinet is left only by its own combination.
  CabinetInputs c = ApplyCabinetLines(std::move(layout), options.cabinetLines, keyName, bool(link_.coin));
  windowKeys_ = c.windowKeys;
  for (const std::string& w : c.warnings)
    std::cerr << "revovi: settings.ini [cabinet] " << w << "; the line is passed over\n";
  if (c.pulses) pulses_.emplace(*c.pulses);
  if (link_.attractPictures) attractMs_ = c.attractSeconds * 1000;
  if (!c.HasQuit()) {
    std::cerr << "revovi: the cabinet has no quit combination ([cabinet] quit = ...); it stops only when ended\n";
    noQuitShown_ = true;
  }
  return std::move(c.layout);
}

DesktopPlatform::~DesktopPlatform() {
  if (pulseTimer_) SDL_RemoveTimer(pulseTimer_);
  if (attractTimer_) SDL_RemoveTimer(attractTimer_);
  pads_.reset();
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
  // A cabinet's fullscreen is its own, not the window the player keeps.
  if (cabinet_ && (change.what == WindowChange::What::Size || change.what == WindowChange::What::Fullscreen)) return;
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

void DesktopPlatform::ShowTitle() {
  const std::string title(language_->Get(!InGraphicsMode() ? kTitleNeutral : muted_ ? kTitleMuted : kTitle));
  if (!window_ || title == shownTitle_) return;
  SDL_SetWindowTitle(window_, title.c_str());
  shownTitle_ = title;
}

}  // namespace revovi
