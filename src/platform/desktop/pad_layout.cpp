/*
 * Turns the words of settings lines into bindings and keeps them in a PadLayout, an ordered list
 * of inputs with the key byte or cabinet duty each carries. Action names are looked up in one
 * table, and setting values go through one parser, which fills a separate list so that a bad value
 * leaves the layout as it was. A [pad] line then takes its inputs away from older single bindings,
 * while quit, operator and pulse bindings are simply appended. The cabinet pass starts from a
 * finished layout, applies its lines in order and checks the two halves of a pulse acceptor at the
 * end.
 */
#include "platform/desktop/pad_layout.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/desktop/setting_words.h"
#include "platform/keys.h"

namespace revovi {

namespace {

// SDL's names of a game controller's buttons, in its numbering.
// clang-format off
constexpr std::array<const char*, 21> kButtonNames = {
    "a",          "b",          "x",           "y",             "back",   "guide",   "start",
    "leftstick",  "rightstick", "leftshoulder", "rightshoulder", "dpup",   "dpdown",  "dpleft",
    "dpright",    "misc1",      "paddle1",     "paddle2",       "paddle3", "paddle4", "touchpad"};
constexpr std::array<const char*, 2> kTriggerNames = {"lefttrigger", "righttrigger"};
constexpr int kMaxRawButton = 127;

// The order must match kButtonNames, because Pad() stores these values as indexes into it: DpUp is
// 11, and kButtonNames[11] is "dpup".
enum Button { A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder, DpUp, DpDown,
              DpLeft, DpRight };
// clang-format on

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A binding sent at the press. The action must be a name from PadActions(), since the result of
// the lookup is dereferenced directly.
PadBinding Single(PadInput input, const char* action) {
  const PadAction* a = FindPadAction(action);
  return PadBinding{{input}, a->key, 0, action};
}

PadInput Pad(int button) { return {PadInput::Kind::Button, button}; }

}  // namespace

// Buttons, triggers and raw numbers come out in the form ParsePadInput reads back. A key gives
// "key 58", which is for display and does not parse. An index outside its table gives "?".
std::string PadInputName(PadInput input) {
  switch (input.kind) {
    case PadInput::Kind::Button:
      if (input.index >= 0 && input.index < static_cast<int>(kButtonNames.size()))
        return kButtonNames[static_cast<std::size_t>(input.index)];
      break;
    case PadInput::Kind::Trigger:
      if (input.index >= 0 && input.index < static_cast<int>(kTriggerNames.size()))
        return kTriggerNames[static_cast<std::size_t>(input.index)];
      break;
    case PadInput::Kind::Raw: return std::to_string(input.index);
    case PadInput::Kind::Key: return "key " + std::to_string(input.index);
  }
  return "?";
}

// Names must match exactly, case included. Anything else has to be a whole number from 0 to
// kMaxRawButton: "7" is raw button 7, while "7x", "-1", "128" and an empty name give nothing. The
// "key:" form is handled by ParseBindings before it gets here.
std::optional<PadInput> ParsePadInput(std::string_view name) {
  for (std::size_t i = 0; i < kButtonNames.size(); ++i)
    if (name == kButtonNames[i]) return PadInput{PadInput::Kind::Button, static_cast<int>(i)};
  for (std::size_t i = 0; i < kTriggerNames.size(); ++i)
    if (name == kTriggerNames[i]) return PadInput{PadInput::Kind::Trigger, static_cast<int>(i)};
  int n = -1;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  if (!name.empty() && ec == std::errc() && end == name.data() + name.size() && n >= 0 && n <= kMaxRawButton)
    return PadInput{PadInput::Kind::Raw, n};
  return std::nullopt;
}

// Names are unique but key bytes are not: "bet" and "low" both send 'p', "play" and "mk1" both
// send 'a'. Bindings therefore carry the action name, and replacing goes by name, so that
// remapping "bet" leaves "low" alone. The table is built at the first call and lives on, which
// keeps pointers into it valid.
const std::vector<PadAction>& PadActions() {
  static const std::vector<PadAction> actions = {
      {"hold1", '1', "hold or release card 1"},
      {"hold2", '2', "hold or release card 2"},
      {"hold3", '3', "hold or release card 3"},
      {"hold4", '4', "hold or release card 4"},
      {"hold5", '5', "hold or release card 5"},
      {"deal", 'j', "deal; draw"},
      {"bet", 'p', "step the bet"},
      {"low", 'p', "double-up: low"},
      {"high", 's', "double-up: high"},
      {"collect", 'v', "collect the win"},
      {"double", 't', "double the win"},
      {"back", kKeyBackspace, "back to the menu"},
      {"boss", kKeyBoss, "the boss key"},
      {"play", 'a', "menu: play; money screen: 1 mk"},
      {"help", 'b', "menu: instructions"},
      {"leave", 'q', "menu: quit"},
      {"yes", 'k', "play again: yes"},
      {"no", 'e', "play again: no; money screen: 50 mk"},
      {"mk1", 'a', "money screen: 1 mk"},
      {"mk5", 'b', "money screen: 5 mk"},
      {"mk10", 'c', "money screen: 10 mk"},
      {"mk20", 'd', "money screen: 20 mk"},
      {"mk50", 'e', "money screen: 50 mk"},
      {"mk100", 'f', "money screen: 100 mk"},
      {"esc", kKeyEsc, "quit (a held combination)"},
  };
  return actions;
}

const PadAction* FindPadAction(std::string_view name) {
  for (const PadAction& a : PadActions())
    if (name == a.name) return &a;
  return nullptr;
}

// Back and Start each appear twice, alone for "back" and "play" and together for "esc", so one
// input can belong to several bindings.
PadLayout DefaultPadLayout() {
  PadLayout l;
  // The cards from left to right across the pad: left shoulder, the three
  // outer face buttons, right shoulder; the bottom face button deals.
  // clang-format off
  l.bindings = {
      Single(Pad(LeftShoulder), "hold1"), Single(Pad(X), "hold2"),       Single(Pad(Y), "hold3"),
      Single(Pad(B), "hold4"),            Single(Pad(RightShoulder), "hold5"), Single(Pad(A), "deal"),
      Single(Pad(DpUp), "high"),          Single(Pad(DpDown), "low"),    Single(Pad(DpLeft), "collect"),
      Single(Pad(DpRight), "double"),     Single({PadInput::Kind::Trigger, 1}, "bet"),
      Single({PadInput::Kind::Trigger, 0}, "boss"), Single(Pad(Back), "back"), Single(Pad(Start), "play"),
      Single(Pad(LeftStick), "yes"),      Single(Pad(RightStick), "mk100"),
  };
  // clang-format on
  l.bindings.push_back(PadBinding{{Pad(Back), Pad(Start)}, kKeyEsc, kComboHoldMs, "esc"});
  return l;
}

namespace {

// The bindings of one value: alternatives apart, a combination joined by '+'.
bool ParseBindings(std::string_view action, uint8_t key, int holdMs, std::string_view value,
                   std::vector<PadBinding>& added, std::string* error, KeyNameParser keyName) {
  // A positive holdMs applies to every binding of the value, even one with a single input. With 0,
  // single inputs act at the press and only combinations get a hold time, further down.
  const bool held = holdMs > 0;
  // Words are split at blanks before '+' is looked at, so a combination has to be written without
  // blanks around its '+'.
  for (const std::string_view word : SettingWords(value)) {
    PadBinding b{{}, key, held ? holdMs : 0, std::string(action)};
    std::size_t from = 0;
    for (;;) {
      const std::size_t plus = word.find('+', from);
      // For "back+start" the first round finds '+' at 4 and takes "back", then goes on from 5. The
      // second finds none, and npos as the length takes the rest, "start".
      const std::string_view part = Trim(word.substr(from, plus == std::string_view::npos ? plus : plus - from));
      std::optional<PadInput> input;
      if (part.substr(0, 4) == "key:") {
        if (keyName)
          if (const std::optional<int> code = keyName(part.substr(4))) input = PadInput{PadInput::Kind::Key, *code};
      } else {
        input = ParsePadInput(part);
      }
      // This also catches a key name that keyName doesn't know, any "key:" word when no keyName
      // was given, and the empty part left by a stray '+'. Bindings of earlier words may already
      // be in `added`, so callers must ignore it on failure.
      if (!input) {
        if (error) *error = "'" + std::string(part) + "' is not a button or key";
        return false;
      }
      // A repeated input counts once: "a+a" ends up with one input and is then an ordinary press,
      // not a combination.
      if (std::find(b.inputs.begin(), b.inputs.end(), *input) == b.inputs.end()) b.inputs.push_back(*input);
      if (plus == std::string_view::npos) break;
      from = plus + 1;
    }
    if (b.inputs.size() > 1 && !held) b.holdMs = kComboHoldMs;
    // An alternative given twice ("3, 3") would send its key twice a press.
    if (std::none_of(added.begin(), added.end(), [&](const PadBinding& a) { return a.inputs == b.inputs; }))
      added.push_back(std::move(b));
  }
  // A value without words succeeds and adds nothing. With `replace` true, ApplyPadSetting then
  // leaves the action with no input at all.
  return true;
}

}  // namespace

bool ApplyPadSetting(PadLayout& layout, std::string_view action, std::string_view value, std::string* error,
                     KeyNameParser keyName, bool replace) {
  const PadAction* a = FindPadAction(action);
  if (!a) {
    if (error) *error = "'" + std::string(action) + "' is not one of the machine's keys";
    return false;
  }
  // Esc never comes from a single press.
  std::vector<PadBinding> added;
  // Parsing comes before any change to the layout, so an error leaves it untouched. The hold time
  // makes "esc = start" a press of one second instead of an immediate Esc.
  if (!ParseBindings(action, a->key, a->key == kKeyEsc ? kComboHoldMs : 0, value, added, error, keyName)) return false;
  auto& bs = layout.bindings;
  if (replace)
    bs.erase(std::remove_if(bs.begin(), bs.end(), [&](const PadBinding& b) { return b.action == action; }), bs.end());
  // An input given a new key sends only that.
  for (const PadBinding& n : added) {
    // Only single inputs displace others, and only other single bindings. After "deal = back",
    // Back alone deals, but back+start still sends Esc.
    if (n.inputs.size() != 1) continue;
    bs.erase(std::remove_if(bs.begin(), bs.end(),
                            [&](const PadBinding& b) { return b.inputs.size() == 1 && b.inputs[0] == n.inputs[0]; }),
             bs.end());
  }
  bs.insert(bs.end(), added.begin(), added.end());
  return true;
}

// Key 0 with the default Does::Key is what Quits() looks for. The hold time is passed in, so even
// a single input must be held for kQuitHoldMs. Existing bindings of the same inputs stay.
bool AddQuitBinding(PadLayout& layout, std::string_view value, std::string* error, KeyNameParser keyName) {
  std::vector<PadBinding> added;
  if (!ParseBindings("quit", 0, kQuitHoldMs, value, added, error, keyName)) return false;
  layout.bindings.insert(layout.bindings.end(), added.begin(), added.end());
  return true;
}

// Operator and pulse bindings have key 0 as well; Quits() tells them apart by `does`.
bool CabinetInputs::HasQuit() const {
  return std::any_of(layout.bindings.begin(), layout.bindings.end(), [](const PadBinding& b) { return b.Quits(); });
}

CabinetInputs ApplyCabinetLines(PadLayout layout, const std::vector<std::pair<std::string, std::string>>& lines,
                                KeyNameParser keyName, bool coins) {
  CabinetInputs c;
  auto& bs = layout.bindings;
  // With these gone and "esc" lines refused below, no binding in the result sends Esc.
  bs.erase(std::remove_if(bs.begin(), bs.end(), [](const PadBinding& b) { return b.key == kKeyEsc; }), bs.end());
  CoinPulses pulses;
  // The two pulse lines may come in either order, so whether both were taken is judged only after
  // the loop.
  bool pulseInput = false, pulseCoins = false;
  std::string why;
  const auto add = [&](const std::string& key, const std::string& value, PadBinding::Does does, int holdMs) {
    std::vector<PadBinding> added;
    if (!ParseBindings(key, 0, holdMs, value, added, &why, keyName)) return false;
    // "coin pulse =" with no input would leave an acceptor that never pulses.
    if (added.empty()) return why = "no input given", false;
    // This must be set before the bindings join the layout: key 0 with Does::Key would mean quit.
    for (PadBinding& b : added) b.does = does;
    bs.insert(bs.end(), added.begin(), added.end());
    return true;
  };
  for (const auto& [key, value] : lines) {
    bool ok = true;
    if (key == "on" || key == "meters") continue;
    if (key == "window keys") {
      // Any other value means off and gives no warning.
      c.windowKeys = value == "on" || value == "yes";
    } else if (key == "esc") {
      ok = false;
      why = "a cabinet is left only by its quit combination ([cabinet] quit = ...), never by Esc";
    } else if (key == "quit") {
      ok = AddQuitBinding(layout, value, &why, keyName);
    } else if (key == "operator") {
      ok = add(key, value, PadBinding::Does::Operator, kComboHoldMs);
    } else if (key == "coin pulse") {
      ok = pulseInput = add(key, value, PadBinding::Does::Pulse, 0);
    } else if (key == "coin pulses") {
      ok = pulseCoins = ParseCoinPulses(value, pulses, &why);
    } else if (key == "attract") {
      int seconds = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      // The whole value must be digits in range: "90" is taken, while "90s" stops early and is
      // refused.
      ok = ec == std::errc() && end == value.data() + value.size() && seconds >= 0 && seconds <= 86400;
      if (ok)
        c.attractSeconds = seconds;
      else
        why = "'" + value + "' is not a number of seconds from 0 (off) to 86400";
    } else if (key == "coin gap") {
      int ms = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
      ok = ec == std::errc() && end == value.data() + value.size() && ms >= 20 && ms <= 2000;
      if (ok)
        pulses.gapMs = ms;
      else
        why = "'" + value + "' is not a number of milliseconds from 20 to 2000";
    } else {
      const std::size_t before = bs.size();
      // Every other name is tried as a [pad] action, so a misspelt cabinet key ends in a warning.
      // `replace` is false to let "mk20 = key:F3" work beside the inputs mk20 already has.
      ok = ApplyPadSetting(layout, key, value, &why, keyName, false);
      if (ok && coins && key.size() > 2 && key.compare(0, 2, "mk") == 0)
        for (std::size_t i = before; i < bs.size(); ++i) bs[i].does = PadBinding::Does::Coin;
    }
    // `why` is shared by all lines and holds a reason only when the current one failed. The loop
    // goes on with the next line.
    if (!ok) c.warnings.push_back(key + ": " + why);
  }
  // A later line may have given the pulse input to something else.
  pulseInput = pulseInput &&
               std::any_of(bs.begin(), bs.end(), [](const PadBinding& b) { return b.does == PadBinding::Does::Pulse; });
  if (pulseInput && pulseCoins) {
    c.pulses = pulses;
  } else if (pulseInput || pulseCoins) {
    c.warnings.push_back(std::string(pulseInput ? "coin pulse" : "coin pulses") +
                         ": a pulse acceptor needs both 'coin pulse = INPUT' and 'coin pulses = 1:mk1 ...'");
    // Half an acceptor is dropped whole, since its pulses could not be turned into coins.
    bs.erase(
        std::remove_if(bs.begin(), bs.end(), [](const PadBinding& b) { return b.does == PadBinding::Does::Pulse; }),
        bs.end());
  }
  // `bs` refers to the vector moved away here and must not be used afterwards.
  c.layout = std::move(layout);
  return c;
}

// The pointers lead into layout.bindings and are valid only until that vector changes. For Back,
// the default layout gives the "back" binding first, then the "esc" combination.
std::vector<const PadBinding*> BindingsWith(const PadLayout& layout, PadInput input) {
  std::vector<const PadBinding*> out;
  for (const PadBinding& b : layout.bindings)
    if (std::find(b.inputs.begin(), b.inputs.end(), input) != b.inputs.end()) out.push_back(&b);
  return out;
}

}  // namespace revovi
