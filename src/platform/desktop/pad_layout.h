// Which pad button, trigger, joystick button or key sends which of the
// machine's keys: the default layout, and the player's remapping from
// settings.ini ("[pad] deal = a", "hold1 = 3" for an arcade encoder's raw
// button 3, "esc = back+start" for a combination held a second). Every
// binding sends exactly one key the machine reads, so the play stays the
// machine's. No SDL here: names and tables only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/desktop/coin_pulses.h"

namespace revovi {

// One input: a game controller's button (SDL's button numbering), one of its
// two triggers, a raw button of a joystick that has no controller mapping,
// or a keyboard key (SDL's scan code, written "key:F1").
struct PadInput {
  enum class Kind : uint8_t { Button, Trigger, Raw, Key };
  Kind kind = Kind::Button;
  int index = 0;
  bool operator==(const PadInput&) const = default;
};

// The name settings.ini uses: "a", "dpup", "lefttrigger", "7"; keys are
// named by the caller (SDL's key names).
std::string PadInputName(PadInput input);
std::optional<PadInput> ParsePadInput(std::string_view name);

// A binding: one input, or several held together (a combination, which
// sends its key once all of them have been held for holdMs).
struct PadBinding {
  std::vector<PadInput> inputs;
  uint8_t key = 0;     // the machine's key byte; 0 ends the program (a cabinet's quit)
  int holdMs = 0;      // 0: sent at the press
  std::string action;  // the settings name, "deal"
  // A cabinet's own inputs, which never reach the machine as they are: a
  // coin (the money screen's letter in `key`), a pulse of a coin acceptor,
  // the operator's screen.
  enum class Does : uint8_t { Key, Coin, Pulse, Operator };
  Does does = Does::Key;
  bool Quits() const { return does == Does::Key && key == 0; }
};

// The machine's keys a binding may send, by the names settings.ini uses.
struct PadAction {
  const char* name;
  uint8_t key;
  const char* meaning;  // for the guide's table and warnings
};
const std::vector<PadAction>& PadActions();
const PadAction* FindPadAction(std::string_view name);

// How long a combination is held before it acts.
inline constexpr int kComboHoldMs = 1000;

struct PadLayout {
  std::vector<PadBinding> bindings;
};

// The layout a player can guess: the five cards on the shoulder and face
// buttons from left to right, deal and draw on A, and so on (docs/guide.md).
PadLayout DefaultPadLayout();

// One "action = inputs" line of [pad]: alternatives separated by spaces or
// commas, a combination joined by '+'. It replaces the action's default
// inputs, and an input it names no longer sends what it sent before.
// With `replace` false the inputs are added beside the action's others.
// False and *error for an unknown action or input. `keyName` gives the scan
// code of a key's name after "key:" (null: no keys allowed).
using KeyNameParser = std::optional<int> (*)(std::string_view name);
bool ApplyPadSetting(PadLayout& layout, std::string_view action, std::string_view value, std::string* error,
                     KeyNameParser keyName = nullptr, bool replace = true);

// The cabinet's way out: "quit = ..." in [cabinet], only ever a combination
// held kQuitHoldMs. False and *error as above.
inline constexpr int kQuitHoldMs = 3000;
bool AddQuitBinding(PadLayout& layout, std::string_view value, std::string* error, KeyNameParser keyName);

// A cabinet's inputs: the [pad] layout without Esc, and its [cabinet] lines
// over it (coin doors "mk20 = key:F3", "quit = ...", "operator = ...", a
// pulse acceptor's "coin pulse = INPUT", "coin pulses = 1:mk1 5:mk5" and
// "coin gap = MS", "window keys = on"). Coin doors become coins when
// `coins` is true, else they send the money screen's letter. A line that
// cannot be taken gives one warning ("KEY: why") and is passed over; an
// "esc" line too, since a cabinet is left only by its quit combination.
// "on" and "meters" are read elsewhere.
struct CabinetInputs {
  PadLayout layout;
  bool windowKeys = false;
  std::optional<CoinPulses> pulses;  // with a "coin pulse" input
  int attractSeconds = 0;            // "attract = SECONDS" at the title; 0: off
  std::vector<std::string> warnings;
  bool HasQuit() const;
};
CabinetInputs ApplyCabinetLines(PadLayout layout, const std::vector<std::pair<std::string, std::string>>& lines,
                                KeyNameParser keyName, bool coins);

// The bindings in order with `input` among their inputs.
std::vector<const PadBinding*> BindingsWith(const PadLayout& layout, PadInput input);

}  // namespace revovi
