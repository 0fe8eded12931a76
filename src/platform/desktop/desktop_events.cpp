// The window's events: keys and text into the machine, the window's own
// keys, resizes and exposes; the waits between them.
#include <algorithm>
#include <iostream>
#include <thread>

#include "platform/desktop/cabinet_text.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/desktop/keymap.h"
#include "platform/keys.h"

namespace revovi {

namespace {

constexpr int32_t kAttractCode = 0x7064;
// How long each of the attract loop's pictures shows.
constexpr Uint32 kAttractStepMs = 6000;

Uint32 AttractTimerDone(Uint32 interval, void* param) {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  e.user.code = kAttractCode;
  e.user.data1 = param;  // the count it was armed with
  SDL_PushEvent(&e);
  return interval == 0 ? 0 : kAttractStepMs;
}

Uint32 PulseTimerDone(Uint32, void*) {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  e.user.code = kPulseTimerCode;
  SDL_PushEvent(&e);
  return 0;
}

}  // namespace

void DesktopPlatform::TypePad(const PadOutput& out) {
  for (uint8_t b : out.keys) Type(std::span(&b, 1));
  for (int mk : out.coins) Coin(mk);
  // SDL stamps a pulse when it read it, late after a hold-up: only the
  // gap's timer ends a train.
  for (int i = 0; i < out.pulses && pulses_; ++i) {
    pulses_->PulseRead(eventMs_);
    ArmPulseTimer(pulses_->GapMs() + 1);
  }
  if (out.operatorScreen && link_.operatorPage && !operatorOpen_) {
    operatorOpen_ = true;
    dirty_ = true;
    Draw();
  }
  // A cabinet's quit combination ends the game as the close button does.
  if (out.quit) throw ProgramExit{0, false};
}

void DesktopPlatform::TitleWaits() {
  titleWaits_ = true;
  ArmAttract();
}

void DesktopPlatform::ArmAttract() {
  if (attractTimer_) SDL_RemoveTimer(attractTimer_);
  attractTimer_ = 0;
  ++attractArmed_;
  if (!titleWaits_ || attractMs_ <= 0) return;
  attractTimer_ = SDL_AddTimer(static_cast<Uint32>(attractMs_), AttractTimerDone,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(attractArmed_)));
}

void DesktopPlatform::StopAttract() {
  attracting_ = -1;
  dirty_ = true;
  ArmAttract();
  Draw();
}

bool DesktopPlatform::TakenByAttract(const SDL_Event& event) {
  const bool input = event.type == SDL_KEYDOWN || event.type == SDL_TEXTINPUT ||
                     event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_JOYBUTTONDOWN ||
                     event.type == SDL_MOUSEBUTTONDOWN ||
                     (event.type == SDL_CONTROLLERAXISMOTION && event.caxis.value > 16384);
  if (!input) return false;
  if (attracting_ < 0) {
    if (titleWaits_) ArmAttract();  // the title's quiet starts again
    return false;
  }
  // A coin ends the loop too, but it is the cabinet's, held as at the table.
  if (pads_ && (pads_->Presses(event, PadBinding::Does::Coin) || pads_->Presses(event, PadBinding::Does::Pulse))) {
    StopAttract();
    return false;
  }
  // The input that ends the loop is not the machine's.
  if (event.type == SDL_KEYDOWN) dropText_ = true;
  if (event.type == SDL_TEXTINPUT) return true;
  StopAttract();
  return true;
}

void DesktopPlatform::Type(std::span<const uint8_t> bytes) {
  if (!operatorOpen_) {
    // The title has its key: the attract loop waits for the next title.
    if (TypeKey(bytes) && titleWaits_) {
      titleWaits_ = false;
      ArmAttract();
    }
    return;
  }
  for (uint8_t b : bytes) {
    if (b == 0) break;  // a key without a character: nothing on this screen
    if (!link_.operatorKey || !link_.operatorKey(b)) {
      operatorOpen_ = false;
      break;
    }
  }
  dirty_ = true;
  Draw();
}

void DesktopPlatform::Coin(int mk) {
  if (link_.coin) link_.coin(mk);
  Draw();  // the held coins' line, while the machine waits
}

void DesktopPlatform::PulseEnded(const PulseTrain::Coin& coin) {
  if (coin.amount > 0)
    Coin(coin.amount);
  else if (link_.rejected)
    link_.rejected();
}

void DesktopPlatform::ArmPulseTimer(int ms) {
  if (pulseTimer_) SDL_RemoveTimer(pulseTimer_);
  pulseTimer_ = SDL_AddTimer(static_cast<Uint32>(std::max(ms, 1)), PulseTimerDone, nullptr);
}

bool DesktopPlatform::PulseWaiting() {
  if (!pads_) return false;
  SDL_PumpEvents();
  std::vector<SDL_Event> queued(64);
  for (;;) {
    const int n = SDL_PeepEvents(queued.data(), static_cast<int>(queued.size()), SDL_PEEKEVENT, SDL_KEYDOWN,
                                 SDL_CONTROLLERBUTTONDOWN);
    if (n <= 0) return false;
    if (std::any_of(queued.begin(), queued.begin() + n,
                    [&](const SDL_Event& e) { return pads_->Presses(e, PadBinding::Does::Pulse); }))
      return true;
    if (n < static_cast<int>(queued.size())) return false;
    queued.resize(queued.size() * 2);
  }
}

void DesktopPlatform::HoldWhileOperator() {
  SDL_Event event;
  while (operatorOpen_ && window_ && !StopAsked())
    if (SDL_WaitEvent(&event)) Handle(event);
  if (!operatorOpen_) {
    dirty_ = true;
    Draw();
  }
}

void DesktopPlatform::Handle(const SDL_Event& event) {
  eventMs_ = event.common.timestamp;
  if (TakenByAttract(event)) return;
  if (pads_) TypePad(pads_->Handle(event));
  if (noQuitShown_ &&
      (event.type == SDL_KEYDOWN || event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_JOYBUTTONDOWN)) {
    noQuitShown_ = false;
    dirty_ = true;
  }
  switch (event.type) {
    case SDL_USEREVENT:
      if (event.user.code == kPulseTimerCode && pulses_) {
        // A pulse read after the timer fired (the game was held up) waits
        // behind it: the train goes on. It ends on a gap seen empty.
        const uint32_t now = SDL_GetTicks();
        if (PulseWaiting())
          ArmPulseTimer(pulses_->GapMs() + 1);
        else if (const auto ended = pulses_->Poll(now))
          PulseEnded(*ended);
        else if (pulses_->MsToEnd(now) >= 0)
          ArmPulseTimer(pulses_->MsToEnd(now) + 1);  // a timer of an earlier pulse
        Draw();
      } else if (event.user.code == kPadTickCode) {
        Draw();
      } else if (event.user.code == kAttractCode &&
                 reinterpret_cast<uintptr_t>(event.user.data1) == static_cast<uintptr_t>(attractArmed_) &&
                 titleWaits_ && !operatorOpen_) {
        if (attractPictures_.empty() && link_.attractPictures)
          for (const IndexedImage& picture : link_.attractPictures()) attractPictures_.push_back(ToXrgb(picture));
        if (!attractPictures_.empty()) {
          // From the picture after the title, the title coming round in turn.
          attracting_ = (attracting_ < 0 ? 1 : attracting_ + 1) % static_cast<int>(attractPictures_.size());
          dirty_ = true;
          Draw();
        }
      }
      break;
    case SDL_QUIT:
      // Closing the window ends the game as Esc at the table does; a
      // cabinet has no close button to press by mistake.
      if (cabinet_) break;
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
        default: break;
      }
      break;
    case SDL_KEYUP:
      if (pads_) {
        PadOutput out;
        if (pads_->Key(event.key.keysym.scancode, false, out)) TypePad(out);
      }
      break;
    case SDL_KEYDOWN: {
      TellSize();
      const SDL_Keysym& k = event.key.keysym;
      if (PadOutput out; pads_ && pads_->Key(k.scancode, true, out)) {
        // A key the settings give a machine's key (a coin door) sends that.
        dropText_ = true;
        TypePad(out);
        break;
      }
      KeyDownResult r = TranslateKeyDown(k.sym, k.scancode, k.mod, event.key.repeat != 0);
      dropText_ = r.dropText;
      if (cabinet_ && r.bytes.size() == 1 && r.bytes[0] == kKeyEsc) r.bytes.clear();
      if (!windowKeys_) r.action = WindowAction::None;
      Type(r.bytes);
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
        case WindowAction::ToggleCoach: ToggleCoach(); break;
        case WindowAction::Screenshot: SaveScreenshot(); break;
        case WindowAction::None: break;
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (dropText_) {
        dropText_ = false;
        break;
      }
      for (uint8_t b : TranslateText(event.text.text)) Type(std::span(&b, 1));
      break;
    default: break;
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
  HoldWhileOperator();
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
      HoldWhileOperator();
      return;
    }
    if (MsToBlink() >= 0) Draw();
  }
}

void DesktopPlatform::Sleep(uint16_t ms) {
  // The delay counts from the picture's present, which belongs to it.
  const Clock::time_point begin = presentPending_ ? presentStart_ : Clock::now();
  presentPending_ = false;
  Clock::time_point deadline = begin + std::chrono::milliseconds(ms);
  SDL_Event event;
  // The operator's screen stops the machine's clock: the delay goes on after.
  const auto hold = [&] {
    if (!operatorOpen_) return;
    const Clock::time_point from = Clock::now();
    HoldWhileOperator();
    deadline += Clock::now() - from;
  };
  while (SDL_PollEvent(&event)) Handle(event);
  hold();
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
        hold();
      } else if (blink >= 0) {
        Draw();
      }
    } else if (remaining > 300us) {
      std::this_thread::sleep_for(std::min<Clock::duration>(remaining - 250us, 1ms));
      while (SDL_PollEvent(&event)) Handle(event);
      hold();
    } else {
      std::this_thread::yield();  // the last fraction of a millisecond
    }
  }
}

}  // namespace revovi
