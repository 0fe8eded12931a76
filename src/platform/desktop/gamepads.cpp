/*
 * Turns SDL's device, button, trigger and key events into the keys, coins, pulses and quit
 * requests of a PadOutput, as the layout binds them. Handle and Key reduce an event to a PadInput
 * and pass it to Press or Release, which keep the set of held inputs and call Fire for the
 * bindings that act. A combination acts later: Press starts an SDL timer through Timing, and the
 * timer's event comes back through Handle, which fires the binding. Start has to succeed before
 * SDL delivers pad events, while keys need only the layout.
 */
#include "platform/desktop/gamepads.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace revovi {

namespace {

// Triggers are axes: pressed past half way, let go below a quarter.
constexpr int kTriggerDown = 16384, kTriggerUp = 8192;
// Stands in as the device id of the keyboard in held_. SDL's instance ids start at 0 and -1 means
// an invalid one, so no pad can share it.
constexpr SDL_JoystickID kKeyboard = -2;

// A PadInput as a plain pair, which the sets can order and compare.
std::pair<int, int> Id(PadInput in) { return {static_cast<int>(in.kind), in.index}; }

// SDL calls this on its timer thread, so it touches no member and only queues an event, leaving
// the work to Handle. Returning 0 makes the timer run once.
Uint32 TimerDone(Uint32, void* param) {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  e.user.code = kPadTimerCode;
  e.user.data1 = param;  // the timer's count, not a pointer
  SDL_PushEvent(&e);
  return 0;
}

// Returning the interval keeps the timer repeating until Timing or the destructor removes it.
Uint32 Tick(Uint32 interval, void*) {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  e.user.code = kPadTickCode;
  SDL_PushEvent(&e);
  return interval;
}

constexpr Uint32 kTickMs = 100;

// The money screen's letters a..f.
constexpr int kCoinOfLetter[] = {1, 5, 10, 20, 50, 100};

}  // namespace

// Timers go first, so that none queues events during the teardown, and devices are closed while
// their subsystem still runs. SDL counts subsystem starts, so the quit is made only if Start's own
// init succeeded.
Gamepads::~Gamepads() {
  if (timer_) SDL_RemoveTimer(timer_);
  if (ticker_) SDL_RemoveTimer(ticker_);
  for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
  for (auto& [id, j] : joysticks_) SDL_JoystickClose(j);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER);
}

// Only a failed SDL init gives false. Trouble with the mappings file is told in *why while the
// result stays true, so a caller has to look at *why on success too.
bool Gamepads::Start(const std::string& mappings, std::string* why) {
  // A pad is read whether or not the window has the focus: a cabinet's
  // window may never get it.
  SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1", SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER) != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  started_ = true;
  std::error_code ec;
  if (mappings.empty() || !std::filesystem::is_regular_file(mappings, ec)) return true;
  // SDL takes a file's mappings in a time that grows with the square of
  // their number: only the whole lines of its first kMaxMappingBytes.
  std::ifstream in(mappings, std::ios::binary);
  // One byte over the limit, so a full read shows that the file is larger than what is allowed.
  std::string text(kMaxMappingBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxMappingBytes) {
    text.resize(text.rfind('\n', kMaxMappingBytes - 1) + 1);  // npos + 1: nothing
    if (why)
      *why = mappings + ": larger than " + std::to_string(kMaxMappingBytes >> 10) + " KiB; only its first " +
             std::to_string(std::count(text.begin(), text.end(), '\n')) + " lines are read";
  }
  if (text.empty()) return true;
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  if ((!rw || SDL_GameControllerAddMappingsFromRW(rw, 1) < 0) && why) *why = mappings + ": " + SDL_GetError();
  // Pads already plugged in come as device events too.
  return true;
}

// True when at least one device holds the input: the same button on two pads counts as one input,
// down until both let go.
bool Gamepads::Held(PadInput input) const {
  const auto id = Id(input);
  return std::any_of(held_.begin(), held_.end(), [&](const auto& h) { return h.second == id; });
}

// Key 0 in a Key binding means quit, not a key to send. A coin letter is an index into the table:
// 'c' gives entry 2, a coin of 10; letters outside a..f give nothing.
void Gamepads::Fire(const PadBinding& b, PadOutput& out) {
  switch (b.does) {
    case PadBinding::Does::Key:
      if (b.key == 0)
        out.quit = true;
      else
        out.keys.push_back(b.key);
      break;
    case PadBinding::Does::Coin:
      if (b.key >= 'a' && b.key <= 'f') out.coins.push_back(kCoinOfLetter[b.key - 'a']);
      break;
    case PadBinding::Does::Pulse: ++out.pulses; break;
    case PadBinding::Does::Operator: out.operatorScreen = true; break;
  }
}

// With holdMs 3000, a start at 1000 and ticks now at 2500, held is 1500 and 1500 are left. The
// result stays 0 from the moment the time is up until the timer's event is handled.
int Gamepads::QuitMsLeft() const {
  if (!timing_ || !timing_->Quits()) return -1;
  const uint32_t held = SDL_GetTicks() - timingSince_;  // unsigned: right across the ticks' wrap
  return held >= static_cast<uint32_t>(timing_->holdMs) ? 0 : static_cast<int>(timing_->holdMs - held);
}

// Raising the count disowns any earlier hold timer: its event may already be queued, but Handle
// drops it because the number no longer matches. That is why a null `b` is enough to cancel a
// combination without removing timer_.
void Gamepads::Timing(const PadBinding* b) {
  timing_ = b;
  ++timerCount_;
  if (ticker_) SDL_RemoveTimer(ticker_);
  ticker_ = 0;
  if (!b) return;
  timingSince_ = SDL_GetTicks();
  if (b->Quits()) ticker_ = SDL_AddTimer(kTickMs, Tick, nullptr);
}

// Whether the input was already down must be read before it is inserted; repeats and a second
// device's press then do nothing more. Say A and B have keys of their own and also form a
// combination. A alone is deferred; when B follows, A's deferral is dropped and the timer starts,
// so neither sends its own key on release.
void Gamepads::Press(PadInput input, SDL_JoystickID from, PadOutput& out) {
  const bool already = Held(input);
  held_.insert({from, Id(input)});
  if (already) return;
  const std::vector<const PadBinding*> with = BindingsWith(layout_, input);
  bool inCombination = false;
  for (const PadBinding* b : with) {
    if (b->holdMs == 0) continue;
    inCombination = true;
    if (!std::all_of(b->inputs.begin(), b->inputs.end(), [&](PadInput i) { return Held(i); })) continue;
    // All of it is held: its buttons' own keys are not sent, and it acts
    // once held for its time.
    for (PadInput i : b->inputs) deferred_.erase(Id(i));
    Timing(b);
    if (timer_) SDL_RemoveTimer(timer_);
    // Must come after Timing, which sets the count this timer carries.
    timer_ = SDL_AddTimer(static_cast<Uint32>(b->holdMs), TimerDone,
                          reinterpret_cast<void*>(static_cast<uintptr_t>(timerCount_)));
    return;
  }
  if (inCombination) {
    deferred_.insert(Id(input));
    return;
  }
  for (const PadBinding* b : with)
    if (b->holdMs == 0) Fire(*b, out);
}

// Does nothing unless this device held the input and no other still does. A deferred input now
// sends its own key, and letting go of one input of the timed combination cancels it.
void Gamepads::Release(PadInput input, SDL_JoystickID from, PadOutput& out) {
  if (!held_.erase({from, Id(input)}) || Held(input)) return;
  if (deferred_.erase(Id(input)))
    for (const PadBinding* b : BindingsWith(layout_, input))
      if (b->holdMs == 0) Fire(*b, out);
  if (timing_ && std::find(timing_->inputs.begin(), timing_->inputs.end(), input) != timing_->inputs.end())
    Timing(nullptr);
}

void Gamepads::ReleaseAll(SDL_JoystickID from) {
  // A pad pulled out mid-press sends nothing more.
  PadOutput ignored;
  // Collected first, because Release erases from held_ and would upset a loop over it.
  std::vector<std::pair<int, int>> gone;
  for (const auto& h : held_)
    if (h.first == from) gone.push_back(h.second);
  for (const auto& [kind, index] : gone) {
    const PadInput in{static_cast<PadInput::Kind>(kind), index};
    deferred_.erase(Id(in));
    Release(in, from, ignored);
  }
  for (auto it = triggersDown_.begin(); it != triggersDown_.end();)
    it = it->first == from ? triggersDown_.erase(it) : std::next(it);
}

PadOutput Gamepads::Handle(const SDL_Event& event) {
  PadOutput out;
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // In the added events `which` is a device index, in the others an instance id, so the id is
      // asked from the opened device. Opening a device twice only raises SDL's reference count,
      // and the close below gives the extra one back.
      SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which);
      if (c) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (controllers_.count(id))
          SDL_GameControllerClose(c);
        else
          controllers_[id] = c;
      }
      break;
    }
    case SDL_JOYDEVICEADDED:
      // A joystick with a mapping comes as a controller as well.
      if (!SDL_IsGameController(event.jdevice.which)) {
        SDL_Joystick* j = SDL_JoystickOpen(event.jdevice.which);
        if (j) {
          const SDL_JoystickID id = SDL_JoystickInstanceID(j);
          if (joysticks_.count(id))
            SDL_JoystickClose(j);
          else
            joysticks_[id] = j;
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = controllers_.find(event.cdevice.which); it != controllers_.end()) {
        ReleaseAll(it->first);
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
      }
      break;
    case SDL_JOYDEVICEREMOVED:
      if (auto it = joysticks_.find(event.jdevice.which); it != joysticks_.end()) {
        ReleaseAll(it->first);
        SDL_JoystickClose(it->second);
        joysticks_.erase(it);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto it = controllers_.find(event.cbutton.which); it != controllers_.end()) {
        const PadInput in{PadInput::Kind::Button, event.cbutton.button};
        if (event.type == SDL_CONTROLLERBUTTONDOWN)
          Press(in, event.cbutton.which, out);
        else if (!SDL_GameControllerGetAttached(it->second))
          ReleaseAll(it->first);  // SDL lets go of a pulled-out pad's buttons: not the player
        else
          Release(in, event.cbutton.which, out);
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      const int axis = event.caxis.axis;
      if (!controllers_.count(event.caxis.which) ||
          (axis != SDL_CONTROLLER_AXIS_TRIGGERLEFT && axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT))
        break;
      const PadInput in{PadInput::Kind::Trigger, axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1};
      const auto key = std::make_pair(event.caxis.which, in.index);
      // The gap between the two thresholds keeps a trembling trigger from repeating: 20000
      // presses, 10000 changes nothing, 8000 releases.
      const bool down = triggersDown_.count(key) > 0;
      if (!SDL_GameControllerGetAttached(controllers_[event.caxis.which])) {
        ReleaseAll(event.caxis.which);
      } else if (!down && event.caxis.value >= kTriggerDown) {
        triggersDown_.insert(key);
        Press(in, event.caxis.which, out);
      } else if (down && event.caxis.value < kTriggerUp) {
        triggersDown_.erase(key);
        Release(in, event.caxis.which, out);
      }
      break;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (auto it = joysticks_.find(event.jbutton.which); it != joysticks_.end()) {
        const PadInput in{PadInput::Kind::Raw, event.jbutton.button};
        if (event.type == SDL_JOYBUTTONDOWN)
          Press(in, event.jbutton.which, out);
        else if (!SDL_JoystickGetAttached(it->second))
          ReleaseAll(it->first);
        else
          Release(in, event.jbutton.which, out);
      }
      break;
    case SDL_USEREVENT:
      if (event.user.code == kPadTimerCode &&
          reinterpret_cast<uintptr_t>(event.user.data1) == static_cast<uintptr_t>(timerCount_) && timing_) {
        // The one-shot timer has ended, so its id is forgotten. Clearing timing_ after Fire makes
        // the combination act once, however long it is held; it takes a release and a new press to
        // start it again.
        timer_ = 0;
        if (std::all_of(timing_->inputs.begin(), timing_->inputs.end(), [&](PadInput i) { return Held(i); }))
          Fire(*timing_, out);
        Timing(nullptr);
      }
      break;
    default: break;
  }
  return out;
}

// Judges the event by the layout alone, without looking at or changing what is held, so it can be
// asked before the event is handled.
bool Gamepads::Presses(const SDL_Event& event, PadBinding::Does does) const {
  PadInput in;
  switch (event.type) {
    case SDL_KEYDOWN: in = {PadInput::Kind::Key, static_cast<int>(event.key.keysym.scancode)}; break;
    case SDL_CONTROLLERBUTTONDOWN: in = {PadInput::Kind::Button, event.cbutton.button}; break;
    case SDL_JOYBUTTONDOWN: in = {PadInput::Kind::Raw, event.jbutton.button}; break;
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.value < kTriggerDown ||
          (event.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERLEFT && event.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERRIGHT))
        return false;
      in = {PadInput::Kind::Trigger, event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1};
      break;
    default: return false;
  }
  const std::vector<const PadBinding*> with = BindingsWith(layout_, in);
  return std::any_of(with.begin(), with.end(), [&](const PadBinding* b) { return b->does == does; });
}

// True means the layout uses the key, even when `out` stays empty, as for a deferred key or the
// keyboard's auto-repeat, which Press ignores.
bool Gamepads::Key(SDL_Scancode code, bool down, PadOutput& out) {
  const PadInput in{PadInput::Kind::Key, static_cast<int>(code)};
  if (BindingsWith(layout_, in).empty()) return false;
  if (down)
    Press(in, kKeyboard, out);
  else
    Release(in, kKeyboard, out);
  return true;
}

}  // namespace revovi
