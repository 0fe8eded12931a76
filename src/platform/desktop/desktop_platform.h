// The SDL window behind the desktop backend.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/desktop/audio.h"
#include "platform/desktop/coin_pulses.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/gamepads.h"
#include "platform/desktop/scaler.h"
#include "platform/desktop/x11_window.h"
#include "platform/platform.h"
#include "platform/shown_screen.h"

namespace revovi {

// The user event of a pulse train's gap timer.
inline constexpr int32_t kPulseTimerCode = 0x7063;

class DesktopPlatform : public Platform {
 public:
  // Call Open next; false and *error when no window can be had.
  DesktopPlatform() = default;
  ~DesktopPlatform() override;
  bool Open(const DesktopOptions& options, std::string* error);

  uint64_t NowMs() override;
  void ShowPanel(const Panel& panel) override;
  bool ShowsPanel() const override { return true; }
  void WakeForStop() override;
  void TitleWaits() override;
  DataFile ReadDataFile(std::string_view name, std::uintmax_t limit) override { return ReadFromFolders(name, limit); }

 protected:
  void Present() override;
  void PumpEvents(bool block) override;
  void Sleep(uint16_t ms) override;
  void SpeakerChanged(uint16_t hz) override;
  uint32_t TimeOfDayMs() override;
  void OnExit(int code) override;

 private:
  using Clock = std::chrono::steady_clock;

  // desktop_events.cpp
  void Handle(const SDL_Event& event);
  // The pads' and cabinet keys' layout from the settings; warnings on stderr.
  PadLayout LayoutFor(const DesktopOptions& options);
  void TypePad(const PadOutput& out);
  // Bytes for the machine, or for the operator's screen while it shows.
  void Type(std::span<const uint8_t> bytes);
  void Coin(int mk);
  void PulseEnded(const PulseTrain::Coin& coin);
  // The pulse train's gap timer, due in `ms`.
  void ArmPulseTimer(int ms);
  // Whether a pulse waits in SDL's queue, SDL having read the devices first.
  bool PulseWaiting();
  // While the operator's screen shows, the machine waits here.
  void HoldWhileOperator();
  // The attract loop: armed at the title, shown after attractMs_ with no
  // input, ended by any input, which it takes.
  void ArmAttract();
  void StopAttract();
  bool TakenByAttract(const SDL_Event& event);

  // desktop_present.cpp
  void Draw();
  // Scales `source` into `to` on the window's surface, the rows [rowBegin,
  // rowEnd) of it: straight in when the surface is XRGB, else through
  // `canvas`, kept for the next frame. False when no canvas can be had.
  static bool ScaleInto(SDL_Surface* surface, SharpScaler& scaler, const uint32_t* source, const Rect& to, int rowBegin,
                        int rowEnd, SDL_Surface*& canvas);
  bool CursorVisible() const;
  // The line under the machine's picture, code page 437; empty: none.
  std::string StatusLine() const;
  void DrawStatus(SDL_Surface* surface, const Rect& all, const std::string& line);
  // Milliseconds to the cursor's next blink in text mode, else -1.
  int MsToBlink() const;
  void SaveScreenshot();

  // desktop_panel.cpp
  // The window's width with the coach's panel beside a screen of w x h, at
  // the screen's scale, within the desktop's width.
  static int WidthWithPanel(int w, int h, int usableW);

  void DrawPanel(SDL_Surface* surface, const Rect& to, bool graphics);
  // F9: the coach's panel shown or hidden, the window grown or shrunk for it.
  void ToggleCoach();

  // desktop_platform.cpp
  // Sets the title for the screen shown and the sound's state.
  void ShowTitle();
  void CloseWindow();
  // The window's size as it really is, kept at least 320x240 when windowed.
  void FitToWindow();
  void Tell(const WindowChange& change);
  // A resize the player made, told once the size has settled.
  void TellSize();

  Clock::time_point start_ = Clock::now();
  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  X11Window x11_;
  int realW_ = 0, realH_ = 0;  // the window's size on the screen; 0 until known
  int minW_ = 320;             // the narrowest it may be (wider with the panel)
  std::unique_ptr<SpeakerOutput> speaker_;
  bool muted_ = false;
  std::string shownTitle_;
  const Language* language_ = &Language::Finnish();
  std::function<void(const WindowChange&)> changed_;
  int windowW_ = 0, windowH_ = 0;  // the size out of fullscreen last told
  int screenW_ = 0, screenH_ = 0;  // the screen's own, without the panel
  static constexpr int kNowhere = -1 << 20;
  int screenX_ = kNowhere, screenY_ = 0;  // where the window was before F9 grew it
  bool sizePending_ = false;
  bool dropText_ = false;  // the next text input came with a window key
  bool presentPending_ = false;
  Clock::time_point presentStart_{};

  // What the window shows now, to redraw only when something changed.
  bool dirty_ = true;
  ShownScreen shown_;
  bool shownCursor_ = false;
  int shownW_ = 0, shownH_ = 0;

  std::unique_ptr<Gamepads> pads_;
  bool cabinet_ = false;
  bool windowKeys_ = true;  // F9, F10, F12 and Alt+Enter
  CabinetLink link_;
  std::optional<PulseTrain> pulses_;
  SDL_TimerID pulseTimer_ = 0;
  uint32_t eventMs_ = 0;  // SDL's time of the event being handled
  bool operatorOpen_ = false;
  bool noQuitShown_ = false;  // said on the screen until the first input
  int attractMs_ = 0;
  bool titleWaits_ = false;
  SDL_TimerID attractTimer_ = 0;
  uint32_t attractArmed_ = 0;  // the count of the timer that may start it
  int attracting_ = -1;        // the picture shown; -1: none
  std::vector<std::vector<uint32_t>> attractPictures_;
  std::string shownStatus_;

  SharpScaler scaler_;
  std::vector<uint32_t> source_;  // the page or text screen as XRGB
  std::vector<uint32_t> plain_;   // the text screen without its cursor
  int sourceW_ = 0, sourceH_ = 0;
  SDL_Surface* canvas_ = nullptr;  // when the window's format is not XRGB

  // The coach's panel to the right of the screen, while it shows.
  bool panelOn_ = false;
  Panel panel_;
  SharpScaler panelScaler_;
  SDL_Surface* panelCanvas_ = nullptr;
};

}  // namespace revovi
