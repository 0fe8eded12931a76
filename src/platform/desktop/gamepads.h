// Game controllers and joysticks through SDL: plugged in and out while the
// game runs, named by SDL's mapping database (and SDL_GAMECONTROLLERCONFIG,
// and a gamecontrollerdb.txt beside settings.ini), each press turned into
// one of the machine's keys by a PadLayout. Joysticks SDL has no mapping
// for (arcade encoders) give their raw button numbers. Combinations held
// long enough act once; a button that is part of one sends its own key when
// it is let go, so the combination's first button does nothing early.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/pad_layout.h"

namespace revovi {

struct PadOutput {
  std::vector<uint8_t> keys;    // for the game's key queue, in order
  bool quit = false;            // a cabinet's quit combination was held
  std::vector<int> coins;       // a cabinet's coin doors, mk
  int pulses = 0;               // of a cabinet's pulse coin acceptor
  bool operatorScreen = false;  // the operator's combination was held
};

class Gamepads {
 public:
  explicit Gamepads(PadLayout layout) : layout_(std::move(layout)) {}
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // Starts SDL's game controller subsystem and reads `mappings` (a
  // gamecontrollerdb.txt) when it exists, at most its first
  // kMaxMappingBytes (*why says so). False and *why when there are no pads
  // to be had; the game plays on with the keyboard.
  bool Start(const std::string& mappings, std::string* why);
  // Some times the mappings any pad has; SDL reads this many in a moment.
  static constexpr std::size_t kMaxMappingBytes = std::size_t{1} << 20;

  // A device, button, trigger or timer event: what it sends. Other events
  // give nothing.
  PadOutput Handle(const SDL_Event& event);
  // A keyboard key named in the layout (a cabinet's coin door or quit
  // combination): true when the layout takes it, and what it sends.
  bool Key(SDL_Scancode code, bool down, PadOutput& out);

  // Whether `event` presses an input bound to `does` (a cabinet's coin
  // door, its pulse acceptor).
  bool Presses(const SDL_Event& event, PadBinding::Does does) const;

  // While the quit combination is held: the milliseconds left until it
  // acts (SDL's ticks); else -1. A held quit ticks a user event of
  // kPadTickCode every tenth of a second, for a countdown to be drawn.
  int QuitMsLeft() const;

  int Connected() const { return static_cast<int>(controllers_.size() + joysticks_.size()); }

 private:
  void Press(PadInput input, SDL_JoystickID from, PadOutput& out);
  void Release(PadInput input, SDL_JoystickID from, PadOutput& out);
  void ReleaseAll(SDL_JoystickID from);
  bool Held(PadInput input) const;
  void Fire(const PadBinding& b, PadOutput& out);
  // The combination now being held (null: none), its timer and ticker.
  void Timing(const PadBinding* b);

  PadLayout layout_;
  bool started_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::map<SDL_JoystickID, SDL_Joystick*> joysticks_;  // without a mapping: raw buttons
  std::set<std::pair<SDL_JoystickID, int>> triggersDown_;
  // Held inputs by device (keys under a device of their own), and the inputs
  // whose own key waits for their release.
  std::set<std::pair<SDL_JoystickID, std::pair<int, int>>> held_;
  std::set<std::pair<int, int>> deferred_;
  // The combination being held and the timer's count that may fire it.
  const PadBinding* timing_ = nullptr;
  uint32_t timerCount_ = 0;
  SDL_TimerID timer_ = 0;
  uint32_t timingSince_ = 0;
  SDL_TimerID ticker_ = 0;
};

// The user event a combination's timer sends.
inline constexpr int32_t kPadTimerCode = 0x7061;
inline constexpr int32_t kPadTickCode = 0x7062;

}  // namespace revovi
