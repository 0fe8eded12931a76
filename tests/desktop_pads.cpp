// Pads and joysticks, driven by SDL's virtual joystick: the default layout's
// every button, a remapped one, a combination held and let go early, an
// arcade encoder's raw buttons, and a pad pulled out mid-press.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/run.h"
#include "cabinet/cabinet.h"
#include "coach/companion.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/desktop/gamepads.h"
#include "platform/desktop/pad_layout.h"
#include "platform/headless.h"
#include "platform/keys.h"

namespace revovi {
namespace {

TEST(PadLayout, DefaultButtonsEachSendOneKeyAndEscOnlyHeld) {
  const PadLayout l = DefaultPadLayout();
  struct Case {
    const char* input;
    uint8_t key;
  };
  for (const Case c : {Case{"leftshoulder", '1'},
                       {"x", '2'},
                       {"y", '3'},
                       {"b", '4'},
                       {"rightshoulder", '5'},
                       {"a", 'j'},
                       {"dpup", 's'},
                       {"dpdown", 'p'},
                       {"dpleft", 'v'},
                       {"dpright", 't'},
                       {"righttrigger", 'p'},
                       {"lefttrigger", kKeyBoss},
                       {"back", kKeyBackspace},
                       {"start", 'a'},
                       {"leftstick", 'k'},
                       {"rightstick", 'f'}}) {
    std::vector<uint8_t> singles;
    for (const PadBinding* b : BindingsWith(l, *ParsePadInput(c.input)))
      if (b->holdMs == 0) singles.push_back(b->key);
    EXPECT_EQ(singles, std::vector<uint8_t>{c.key}) << c.input;
  }
  for (const PadBinding& b : l.bindings) {
    if (b.key == kKeyEsc) {
      EXPECT_EQ(b.holdMs, kComboHoldMs) << "Esc from a single press";
    }
  }
}

TEST(PadLayout, SettingsRemapAndRefuseWhatIsNotThere) {
  PadLayout l = DefaultPadLayout();
  std::string error;
  ASSERT_TRUE(ApplyPadSetting(l, "deal", "x, 7", &error)) << error;
  // x deals now and no longer holds card 2; a raw button 7 deals too; A is free.
  ASSERT_EQ(BindingsWith(l, *ParsePadInput("x")).size(), 1u);
  EXPECT_EQ(BindingsWith(l, *ParsePadInput("x"))[0]->key, 'j');
  EXPECT_EQ(BindingsWith(l, PadInput{PadInput::Kind::Raw, 7})[0]->key, 'j');
  EXPECT_TRUE(BindingsWith(l, *ParsePadInput("a")).empty());
  ASSERT_TRUE(ApplyPadSetting(l, "esc", "guide", &error)) << error;
  EXPECT_EQ(BindingsWith(l, *ParsePadInput("guide"))[0]->holdMs, kComboHoldMs);  // still held
  ASSERT_TRUE(ApplyPadSetting(l, "mk20", "y+b", &error)) << error;
  EXPECT_EQ(BindingsWith(l, *ParsePadInput("b")).size(), 2u);  // card 4, and the combination
  // An input given twice in one line sends its key once a press.
  ASSERT_TRUE(ApplyPadSetting(l, "hold1", "3, 3 3", &error)) << error;
  EXPECT_EQ(BindingsWith(l, PadInput{PadInput::Kind::Raw, 3}).size(), 1u);

  struct Bad {
    const char* action;
    const char* value;
    const char* why;
  };
  for (const Bad c : {Bad{"draw", "a", "'draw' is not one of the machine's keys"},
                      {"deal", "z", "'z' is not a button or key"},
                      {"deal", "a+", "'' is not a button or key"},
                      {"deal", "128", "'128' is not a button or key"},
                      {"deal", "key:F1", "'key:F1' is not a button or key"}}) {  // no key names here
    PadLayout before = DefaultPadLayout();
    EXPECT_FALSE(ApplyPadSetting(before, c.action, c.value, &error)) << c.value;
    EXPECT_EQ(error, c.why);
    EXPECT_EQ(before.bindings.size(), DefaultPadLayout().bindings.size()) << "a bad line changed the layout";
  }
}

// SDL with only its joystick side: no window is needed for pads.
class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  void TearDown() override {
    pads_.reset();
    for (SDL_Joystick* j : opened_) SDL_JoystickClose(j);
    SDL_Quit();
  }
  void Start(PadLayout layout = DefaultPadLayout(), const std::string& mappings = "") {
    pads_ = std::make_unique<Gamepads>(std::move(layout));
    std::string why;
    ASSERT_TRUE(pads_->Start(mappings, &why)) << why;
    EXPECT_EQ(why, "");
  }
  // SDL started again, as by another run of the game.
  void Restart() {
    TearDown();
    opened_.clear();
    SetUp();
  }
  // A virtual device, plugged in; its index for SDL.
  int Attach(SDL_JoystickType type, int buttons) {
    const int index = SDL_JoystickAttachVirtual(type, SDL_CONTROLLER_AXIS_MAX, buttons, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    EXPECT_NE(j, nullptr) << SDL_GetError();
    opened_.push_back(j);
    // Its triggers at rest (see below).
    if (type == SDL_JOYSTICK_TYPE_GAMECONTROLLER)
      for (const int axis : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
        SDL_JoystickSetVirtualAxis(j, axis, SDL_JOYSTICK_AXIS_MIN);
    Pump();
    return index;
  }
  // Everything the pads send for the events SDL has now.
  PadOutput Pump() {
    SDL_JoystickUpdate();
    SDL_PumpEvents();
    PadOutput all;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      const PadOutput out = pads_->Handle(e);
      all.keys.insert(all.keys.end(), out.keys.begin(), out.keys.end());
      all.quit = all.quit || out.quit;
    }
    return all;
  }
  std::vector<uint8_t> Tap(SDL_Joystick* j, int button) {
    SDL_JoystickSetVirtualButton(j, button, SDL_PRESSED);
    std::vector<uint8_t> keys = Pump().keys;
    SDL_JoystickSetVirtualButton(j, button, SDL_RELEASED);
    const std::vector<uint8_t> more = Pump().keys;
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  }
  // Pumps for `ms`, or until something is sent when `untilSent` (then `ms`
  // only bounds a wait that would otherwise never end).
  PadOutput PumpFor(int ms, bool untilSent = false) {
    PadOutput all;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      const PadOutput out = Pump();
      all.keys.insert(all.keys.end(), out.keys.begin(), out.keys.end());
      all.quit = all.quit || out.quit;
      if (untilSent && (all.quit || !all.keys.empty())) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return all;
  }
  // The layout with every combination held `ms`: long ones to let go early
  // whatever the machine's load, short ones to see them act.
  static PadLayout Held(PadLayout l, int ms) {
    for (PadBinding& b : l.bindings)
      if (b.holdMs > 0) b.holdMs = ms;
    return l;
  }
  static constexpr int kLong = 600000, kShort = 50, kBound = 30000;

  std::unique_ptr<Gamepads> pads_;
  std::vector<SDL_Joystick*> opened_;
};

TEST_F(VirtualPad, EveryDefaultButtonSendsItsKey) {
  Start();
  Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_BUTTON_MAX);
  ASSERT_EQ(pads_->Connected(), 1);
  SDL_Joystick* j = opened_.back();
  struct Case {
    SDL_GameControllerButton button;
    uint8_t key;
  };
  for (const Case c : {Case{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, '1'},
                       {SDL_CONTROLLER_BUTTON_X, '2'},
                       {SDL_CONTROLLER_BUTTON_Y, '3'},
                       {SDL_CONTROLLER_BUTTON_B, '4'},
                       {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, '5'},
                       {SDL_CONTROLLER_BUTTON_A, 'j'},
                       {SDL_CONTROLLER_BUTTON_DPAD_UP, 's'},
                       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 'p'},
                       {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 'v'},
                       {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 't'},
                       {SDL_CONTROLLER_BUTTON_BACK, kKeyBackspace},
                       {SDL_CONTROLLER_BUTTON_START, 'a'},
                       {SDL_CONTROLLER_BUTTON_LEFTSTICK, 'k'},
                       {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 'f'},
                       {SDL_CONTROLLER_BUTTON_GUIDE, 0}})
    EXPECT_EQ(Tap(j, c.button), c.key ? std::vector<uint8_t>{c.key} : std::vector<uint8_t>{})
        << SDL_GameControllerGetStringForButton(c.button);
  // The triggers past half way, once each however far they go, and again
  // only after coming back below a quarter. A virtual pad's trigger rests at
  // the joystick axis' minimum: SDL maps -32768..32767 to 0..32767.
  for (const auto& [axis, key] : {std::pair{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, uint8_t{'p'}},
                                  std::pair{SDL_CONTROLLER_AXIS_TRIGGERLEFT, kKeyBoss}}) {
    std::vector<uint8_t> keys;
    for (Sint16 v : {Sint16{-32768}, Sint16{-20000}, Sint16{0}, Sint16{32767}, Sint16{-16000}, Sint16{0},
                     Sint16{-32768}, Sint16{32767}, Sint16{-32768}}) {
      SDL_JoystickSetVirtualAxis(j, axis, v);
      const std::vector<uint8_t> got = Pump().keys;
      keys.insert(keys.end(), got.begin(), got.end());
    }
    EXPECT_EQ(keys, (std::vector<uint8_t>{key, key})) << SDL_GameControllerGetStringForAxis(axis);
  }
}

TEST_F(VirtualPad, ARemappedButtonSendsItsNewKey) {
  PadLayout l = DefaultPadLayout();
  std::string error;
  ASSERT_TRUE(ApplyPadSetting(l, "deal", "y", &error)) << error;
  ASSERT_TRUE(ApplyPadSetting(l, "mk50", "a", &error)) << error;
  Start(std::move(l));
  Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_BUTTON_MAX);
  SDL_Joystick* j = opened_.back();
  EXPECT_EQ(Tap(j, SDL_CONTROLLER_BUTTON_Y), std::vector<uint8_t>{'j'});
  EXPECT_EQ(Tap(j, SDL_CONTROLLER_BUTTON_A), std::vector<uint8_t>{'e'});
  EXPECT_EQ(Tap(j, SDL_CONTROLLER_BUTTON_X), std::vector<uint8_t>{'2'});  // the rest as they were
}

TEST_F(VirtualPad, BackAndStartLetGoEarlySendNothingHeldSendEscOnce) {
  for (const int hold : {kLong, kShort}) {
    Start(Held(DefaultPadLayout(), hold));
    Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_BUTTON_MAX);
    SDL_Joystick* j = opened_.back();
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_BACK, SDL_PRESSED);
    EXPECT_TRUE(Pump().keys.empty()) << "Back acted before it was let go";
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    if (hold == kShort)
      EXPECT_EQ(PumpFor(kBound, true).keys, std::vector<uint8_t>{kKeyEsc});
    else
      EXPECT_TRUE(Pump().keys.empty());
    // Let go, early or after the Esc: nothing, not Backspace or 'a' either.
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_BACK, SDL_RELEASED);
    const std::vector<uint8_t> after = PumpFor(2 * kShort).keys;
    EXPECT_TRUE(after.empty()) << hold << ": " << std::string(after.begin(), after.end());
    pads_.reset();
    for (SDL_Joystick* o : opened_) SDL_JoystickClose(o);
    opened_.clear();
    SDL_JoystickDetachVirtual(0);
    Pump();
  }
}

TEST_F(VirtualPad, AnArcadeEncoderWithoutAMappingGivesRawButtons) {
  PadLayout l = DefaultPadLayout();
  std::string error;
  ASSERT_TRUE(ApplyPadSetting(l, "deal", "0", &error)) << error;
  ASSERT_TRUE(ApplyPadSetting(l, "hold3", "5", &error)) << error;
  ASSERT_TRUE(AddQuitBinding(l, "8+9", &error, nullptr)) << error;
  Start(Held(std::move(l), kShort));
  // A joystick SDL knows no mapping for: its buttons by number.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES, "");
  const int index = Attach(SDL_JOYSTICK_TYPE_ARCADE_STICK, 10);
  if (SDL_IsGameController(index)) {
    GTEST_SKIP() << "SDL maps its virtual arcade stick as a controller here";
  }
  ASSERT_EQ(pads_->Connected(), 1);
  SDL_Joystick* j = opened_.back();
  EXPECT_EQ(Tap(j, 0), std::vector<uint8_t>{'j'});
  EXPECT_EQ(Tap(j, 5), std::vector<uint8_t>{'3'});
  EXPECT_TRUE(Tap(j, 1).empty());
  SDL_JoystickSetVirtualButton(j, 8, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(j, 9, SDL_PRESSED);
  EXPECT_TRUE(PumpFor(kBound, true).quit);
}

TEST_F(VirtualPad, AMappingFromTheFileOrSdlGameControllerConfigMakesAController) {
  // The encoder's GUID, as SDL's mapping database names the device.
  Start();
  const int first = Attach(SDL_JOYSTICK_TYPE_ARCADE_STICK, 10);
  if (SDL_IsGameController(first)) {
    GTEST_SKIP() << "SDL maps its virtual arcade stick as a controller here";
  }
  // Mappings name a device without the CRC of its name, bytes 2 and 3.
  SDL_JoystickGUID id = SDL_JoystickGetDeviceGUID(first);
  id.data[2] = id.data[3] = 0;
  char guid[64];
  SDL_JoystickGetGUIDString(id, guid, sizeof guid);
  const std::string mapping = std::string(guid) + ",Cabinet encoder,a:b3,b:b1,x:b2,y:b4,";
  // gamecontrollerdb.txt beside the settings: its button 3 is A, which deals.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("revovi-pads-" + std::to_string(getpid()) + ".txt");
  std::ofstream(file) << "# more pads\n" << mapping << "platform:Linux,\n";
  Restart();
  Start(DefaultPadLayout(), file.string());
  int index = Attach(SDL_JOYSTICK_TYPE_ARCADE_STICK, 10);
  std::filesystem::remove(file);
  ASSERT_TRUE(SDL_IsGameController(index)) << "the file's mapping was not read";
  EXPECT_EQ(Tap(opened_.back(), 3), std::vector<uint8_t>{'j'});
  // SDL_GAMECONTROLLERCONFIG, read as SDL starts: button 1 is B, card 4.
  Restart();
  setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
  Start();
  unsetenv("SDL_GAMECONTROLLERCONFIG");
  index = Attach(SDL_JOYSTICK_TYPE_ARCADE_STICK, 10);
  ASSERT_TRUE(SDL_IsGameController(index)) << "SDL_GAMECONTROLLERCONFIG was not read";
  EXPECT_EQ(Tap(opened_.back(), 1), std::vector<uint8_t>{'4'});
  // A folder where the file would be is passed over; the pads still start.
  Restart();
  const std::filesystem::path bad = std::filesystem::temp_directory_path() / "revovi-pads-bad";
  std::filesystem::create_directories(bad);
  pads_ = std::make_unique<Gamepads>(DefaultPadLayout());
  std::string why;
  EXPECT_TRUE(pads_->Start(bad.string(), &why));
  std::filesystem::remove_all(bad);
}

// A gamecontrollerdb.txt past the bound (SDL would take seconds over it):
// the mappings of its first whole lines are read, and the start says so.
TEST_F(VirtualPad, AHugeMappingsFileIsReadOnlyToItsBound) {
  const std::string first = "03000000aaaa0000bbbb000000000000,First pad,a:b0,platform:Linux,\n";
  const std::string last = "03000000cccc0000dddd000000000000,Last pad,a:b0,platform:Linux,\n";
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("revovi-pads-huge-" + std::to_string(getpid()) + ".txt");
  {
    std::ofstream out(file);
    out << first;
    for (std::size_t n = first.size(); n <= Gamepads::kMaxMappingBytes; n += 64)
      out << '#' << std::string(62, '-') << '\n';
    out << last;
  }
  pads_ = std::make_unique<Gamepads>(DefaultPadLayout());
  std::string why;
  ASSERT_TRUE(pads_->Start(file.string(), &why));
  std::filesystem::remove(file);
  EXPECT_NE(why.find("larger than 1024 KiB; only its first 16384 lines are read"), std::string::npos) << why;
  auto mapped = [](const char* guid) {
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    SDL_free(mapping);
    return mapping != nullptr;
  };
  EXPECT_TRUE(mapped("03000000aaaa0000bbbb000000000000"));
  EXPECT_FALSE(mapped("03000000cccc0000dddd000000000000"));
}

TEST_F(VirtualPad, APadPulledOutMidPressLeavesTheRestPlaying) {
  // Held two seconds: the pad is gone long before.
  Start(Held(DefaultPadLayout(), 2000));
  // Back held alone waits for its release; pulled out, it sends no Backspace.
  int index = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_BUTTON_MAX);
  SDL_JoystickSetVirtualButton(opened_.back(), SDL_CONTROLLER_BUTTON_BACK, SDL_PRESSED);
  EXPECT_TRUE(Pump().keys.empty());
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  EXPECT_TRUE(Pump().keys.empty()) << "a pulled-out pad's Back went back to the menu";
  for (SDL_Joystick* o : opened_) SDL_JoystickClose(o);
  opened_.clear();
  EXPECT_EQ(pads_->Connected(), 0);

  const int first = Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_BUTTON_MAX);
  SDL_Joystick* j = opened_.back();
  // Back and Start held, then the pad goes: no Esc and no Backspace later.
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_BACK, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
  EXPECT_TRUE(Pump().keys.empty());
  SDL_JoystickClose(j);
  opened_.clear();
  ASSERT_EQ(SDL_JoystickDetachVirtual(first), 0) << SDL_GetError();
  EXPECT_TRUE(PumpFor(2500).keys.empty());
  EXPECT_EQ(pads_->Connected(), 0);
  // Another one plugged in plays.
  Attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_BUTTON_MAX);
  EXPECT_EQ(pads_->Connected(), 1);
  EXPECT_EQ(Tap(opened_.back(), SDL_CONTROLLER_BUTTON_A), std::vector<uint8_t>{'j'});
}

// The whole game in a window SDL keeps off screen, played from a virtual pad
// as the quit-in-hold-phase replay plays it from the keyboard: the machine
// reads the same keys and ends the same way. Half way the pad is pulled out
// and another plugged in, which plays on.
TEST(PadPlays, TheGameFromTitleToEscInTheHoldPhase) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::filesystem::path trace =
      std::filesystem::temp_directory_path() / ("revovi-pad-" + std::to_string(getpid()) + ".trace");
  std::string error;
  DesktopOptions desktop;
  desktop.scale = 1;
  auto platform = CreateDesktopPlatform(desktop, &error);
  ASSERT_TRUE(platform) << error;
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);

  // Each button held and let go long enough for the game to see it whatever
  // the load; the keys queue until the machine reads them.
  std::atomic<bool> done{false};
  std::atomic<int> stop{0};
  platform->SetStopSignal(&stop);
  Platform* game = platform.get();
  std::thread player([&] {
    const auto wait = [&](int ms) {
      for (int i = 0; i < ms / 10 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    wait(300);
    constexpr int kTrigger = -1, kReplug = -2;
    for (const int b : std::vector<int>{
             SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_RIGHTSTICK, kTrigger,
             kTrigger, kReplug, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_Y}) {
      if (b == kReplug) {
        SDL_JoystickClose(pad);
        SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
        wait(300);
        const int again = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        pad = SDL_JoystickOpen(again);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
        wait(300);
        continue;
      }
      if (b == kTrigger) {  // the bet
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
        wait(400);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
      } else {
        SDL_JoystickSetVirtualButton(pad, b, SDL_PRESSED);
        wait(400);
        SDL_JoystickSetVirtualButton(pad, b, SDL_RELEASED);
      }
      wait(400);
    }
    // Esc: Back and Start held until the game has ended.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_BACK, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    // A game that never saw its Esc is stopped as by SIGTERM, not waited on.
    wait(30000);
    if (!done) {
      stop = 15;
      game->WakeForStop();
    }
  });
  Options options;
  options.tracePath = trace.string();
  options.dataDir = REVOVI_BINARY_DIR "/data";
  platform->SetDataFolders({options.dataDir});
  const int code = RunOnPlatform(*platform, options);
  done = true;
  player.join();
  SDL_JoystickClose(pad);
  platform.reset();

  EXPECT_EQ(code, 0);
  std::ifstream in(trace);
  std::vector<int> keys;
  std::string line, text;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string ms, what;
    int code = 0;
    words >> ms >> what;
    if (what == "key" && words >> code) keys.push_back(code);
    if (what == "text") text += line;
  }
  EXPECT_EQ(keys, (std::vector<int>{'a', 'a', 'f', 'p', 'p', 'j', '1', '3', kKeyEsc}));
  EXPECT_NE(text.find("kiitos"), std::string::npos) << "no closing text";
  std::filesystem::remove(trace);
}

// The keys the machine read, from a trace file.
std::vector<int> KeysRead(const std::filesystem::path& trace) {
  std::ifstream in(trace);
  std::vector<int> keys;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string ms, what;
    int code = 0;
    words >> ms >> what;
    if (what == "key" && words >> code) keys.push_back(code);
  }
  return keys;
}

// A headless run that keeps every time of day the machine read: each deal
// and draw reseeds the cards from one.
class ClockKept : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  std::vector<uint32_t> read;

 protected:
  uint32_t TimeOfDayMs() override { return read.emplace_back(HeadlessPlatform::TimeOfDayMs()); }
};

// The golden full session as its headless replay plays it.
struct GoldenSession {
  std::vector<int> keys;
  std::vector<uint32_t> clock;  // the times of day read
  std::vector<HandLog> hands;
  int code = -1;
};

GoldenSession ReplayGoldenSession() {
  const std::filesystem::path dir = std::filesystem::path(REVOVI_SOURCE_DIR) / "tests/replays/full-session";
  GoldenSession g;
  g.keys = KeysRead(dir / "expected.trace");
  uint32_t seed = 0;
  std::ifstream(dir / "seed") >> seed;
  ClockKept platform(seed, std::vector<uint8_t>(g.keys.begin(), g.keys.end()));
  Companion companion;
  companion.SetHandSink([&](const HandLog& h) { g.hands.push_back(h); });
  Options options;
  options.dataDir = REVOVI_BINARY_DIR "/data";
  platform.SetDataFolders({options.dataDir});
  g.code = RunOnPlatform(platform, options, [&](Trace*, const Language&) { return &companion; });
  g.clock = std::move(platform.read);
  return g;
}

// A window whose time of day is given, one reading after another: the cards
// are those of the run the readings came from, however long the window's
// real pauses take.
class ClockGivenWindow : public DesktopPlatform {
 public:
  explicit ClockGivenWindow(std::vector<uint32_t> clock) : clock_(std::move(clock)) {}
  std::size_t ReadingsLeft() const { return clock_.size() - next_; }
  bool ranOut = false;

 protected:
  uint32_t TimeOfDayMs() override {
    if (next_ == clock_.size()) {
      ranOut = true;
      return 0;
    }
    return clock_[next_++];
  }

 private:
  std::vector<uint32_t> clock_;
  std::size_t next_ = 0;
};

// A player at a cabinet's keyboard and coin doors: each group of keys typed
// as SDL's events when the machine comes to it, as a person waits for the
// screen. It watches between the cabinet and the companion.
class CabinetPlayer : public HandObserver {
 public:
  explicit CabinetPlayer(HandObserver* next) : next_(next) {}

  static void Push(Uint32 type, SDL_Keycode sym, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }
  // Letters and '-' as typed: the key, its text, the key let go.
  static void Type(std::string_view text) {
    for (char c : text) {
      const SDL_Keycode sym = c == '\b' ? SDLK_BACKSPACE : static_cast<SDL_Keycode>(c);
      Push(SDL_KEYDOWN, sym, SDL_GetScancodeFromKey(sym));
      if (c != '\b') {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        t.text.text[0] = c;
        SDL_PushEvent(&t);
      }
      Push(SDL_KEYUP, sym, SDL_GetScancodeFromKey(sym));
    }
  }
  // A coin door's switch, or a pulse acceptor's train of `pulses` on one
  // input, as SDL's events read at `readAt`.
  static std::vector<SDL_Event> Presses(SDL_Scancode door, int pulses, Uint32 readAt) {
    std::vector<SDL_Event> train;
    for (int p = 0; p < pulses; ++p)
      for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.timestamp = readAt;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDL_GetKeyFromScancode(door);
        e.key.keysym.scancode = door;
        train.push_back(e);
      }
    return train;
  }
  // Those all at one moment (within any acceptor's timing however busy the
  // machine is), into SDL's queue at once.
  static void Coin(SDL_Scancode door, int pulses = 1) {
    std::vector<SDL_Event> train = Presses(door, pulses, SDL_GetTicks());
    SDL_PeepEvents(train.data(), static_cast<int>(train.size()), SDL_ADDEVENT, 0, 0);
  }
  // The quit combination pressed and held.
  static void HoldQuit() {
    Push(SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1);
    Push(SDL_KEYDOWN, SDLK_F2, SDL_SCANCODE_F2);
  }

  void TitleShown(const GameState& s) override {
    Type("bxxa");
    next_->TitleShown(s);
  }
  void MoneyScreenWaits(const GameState& s) override {
    if (++moneyScreens_ == 1) Coin(SDL_SCANCODE_F3);  // 50 mk at the money screen
    next_->MoneyScreenWaits(s);
  }
  void MoneyInserted(const GameState& s) override {
    Type(++credits_ == 1 ? "ppj12345jv" : "-x-");  // the second: the boss screen and back
    next_->MoneyInserted(s);
  }
  void HoldPhaseStarts(const GameState& s) override { next_->HoldPhaseStarts(s); }
  void HoldToggled(const GameState& s, int p) override { next_->HoldToggled(s, p); }
  void CardsDrawn(const GameState& s) override { next_->CardsDrawn(s); }
  void HandEvaluated(const GameState& s) override { next_->HandEvaluated(s); }
  void DoubleUpOffered(const GameState& s) override { next_->DoubleUpOffered(s); }
  void DoubleUpCalled(const GameState& s, bool won) override { next_->DoubleUpCalled(s, won); }
  void HandEnded(const GameState& s) override {
    next_->HandEnded(s);
    switch (++hands_) {
      case 1:
        // 5 mk at the table from the pulse acceptor, held for the next money screen.
        Coin(SDL_SCANCODE_F5, 5);
        Type("j12345j");
        break;
      case 2:
        Coin(SDL_SCANCODE_F5, 2);  // a train of two pulses: no coin's
        Type("j12345jtsv");
        break;
      case 3: Type("j12345j"); break;
      case 4: Type("j12345jts"); break;
      default: Type("\ba"); break;  // to the menu and the money screen
    }
  }

 private:
  HandObserver* next_;
  int moneyScreens_ = 0, credits_ = 0, hands_ = 0;
};

// The golden full session played on a cabinet in a window SDL keeps off
// screen, with the golden cards (the window's time of day is the replay's),
// its two money screens' amounts given as coins, one from a coin door at the
// money screen and one from a pulse acceptor at the table (and a train of
// pulses of no coin's length): the machine reads the golden keys (but the
// last Esc, which a cabinet has not: it ends by its quit combination), plays
// the golden hands, and the meters end as the session's own sums.
TEST(CabinetPlays, TheGoldenSessionWithCoinsAtTheTableAndTheMoneyScreen) {
  const GoldenSession golden = ReplayGoldenSession();
  ASSERT_EQ(golden.code, 0);
  ASSERT_EQ(golden.keys.back(), kKeyEsc);
  const std::vector<int> goldenKeys(golden.keys.begin(), golden.keys.end() - 1);

  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  namespace fs = std::filesystem;
  const char* data = std::getenv("XDG_DATA_HOME");
  const fs::path dir = fs::path(data ? data : ::testing::TempDir()) / "cabinet-plays";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string meters = (dir / "meters.json").string();
  std::unique_ptr<Cabinet> cabinet;
  DesktopOptions desktop;
  desktop.scale = 1;
  desktop.cabinet = true;
  desktop.cabinetLines = {
      {"quit", "key:F1+key:F2"}, {"mk50", "key:F3"}, {"coin pulse", "key:F5"}, {"coin pulses", "1:mk1 5:mk5"}};
  desktop.link.coin = [&](int mk) { cabinet->Coin(mk); };
  desktop.link.rejected = [&] { cabinet->Rejected(); };
  desktop.link.status = [&] { return cabinet->StatusLine(Language::Finnish()); };
  std::string error;
  auto platform = std::make_unique<ClockGivenWindow>(golden.clock);
  ASSERT_TRUE(platform->Open(desktop, &error)) << error;
  cabinet = std::make_unique<Cabinet>(*platform, meters, [](const std::string& w) { ADD_FAILURE() << w; });
  cabinet->PowerUp();
  Companion companion;
  std::vector<HandLog> hands;
  companion.SetHandSink([&](const HandLog& h) { hands.push_back(h); });
  CabinetPlayer player(&companion);
  cabinet->PassOn(&player);
  // The quit combination is held once the machine has its last golden key,
  // however long the machine took to come to it.
  platform->SetKeyFilter([&, keys = std::size_t{0}](uint8_t) mutable {
    if (++keys == goldenKeys.size()) CabinetPlayer::HoldQuit();
    return true;
  });

  // A game that never ends is stopped as by SIGTERM, not waited on.
  std::atomic<bool> done{false};
  std::atomic<int> stop{0};
  platform->SetStopSignal(&stop);
  Platform* game = platform.get();
  std::thread watchdog([&] {
    for (int i = 0; i < 1200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!done) {
      stop = 15;
      game->WakeForStop();
    }
  });
  Options options;
  options.tracePath = (dir / "trace").string();
  options.dataDir = REVOVI_BINARY_DIR "/data";
  platform->SetDataFolders({options.dataDir});
  const int code = RunOnPlatform(*platform, options, [&](Trace*, const Language&) { return cabinet.get(); });
  done = true;
  watchdog.join();
  EXPECT_FALSE(platform->ranOut) << "the machine read the time of day more often than the golden session";
  EXPECT_EQ(platform->ReadingsLeft(), 0u) << "the machine read the time of day less often than the golden session";
  platform.reset();

  EXPECT_EQ(code, 0) << "the quit combination did not end it";
  const std::vector<int> read = KeysRead(dir / "trace");
  EXPECT_EQ(read, goldenKeys) << "the last keys read: "
                              << std::string(read.end() - std::min<std::ptrdiff_t>(12, std::ssize(read)), read.end());
  EXPECT_EQ(hands, golden.hands) << "the cabinet's hands are not the golden session's";

  MetersFile f;
  ASSERT_TRUE(LoadMetersFile(meters, &f, &error)) << error;
  Meters sums;
  sums.powerUps = 1;
  sums.coins = {0, 1, 0, 0, 1, 0};
  sums.moneyIn = 55;
  sums.games = 2;
  sums.rejected = 1;
  for (const HandLog& h : hands) {
    ++sums.hands;
    sums.moneyBet += h.bet;
    if (h.Paid() > 0) sums.paid[static_cast<std::size_t>(h.handClass - 1)] += h.Paid();
    for (const DoubleCall& d : h.doubles) ++(d.won ? sums.doubleUpsWon : sums.doubleUpsLost);
  }
  sums.playMs = f.meters.playMs;
  MetersFile expected;
  expected.meters = sums;
  EXPECT_TRUE(f.meters == sums) << "the meters:\n"
                                << FormatMetersFile(f) << "the session's sums:\n"
                                << FormatMetersFile(expected);
  EXPECT_EQ(sums.hands, 5);
  EXPECT_GT(f.meters.Paid(), 0);
  EXPECT_GT(f.meters.doubleUpsWon + f.meters.doubleUpsLost, 0);
  EXPECT_GT(f.meters.playMs, 0);
  fs::remove_all(dir);
}

// A pulse acceptor whose machine is held up in the middle of a train (the
// meters' fsync): SDL stamps the pulses when it reads them, so those after
// the hold-up come late and behind the gap timer's event, which fired in
// the hold-up. The train ends only on a gap seen with no pulse waiting: a
// coin held up is one coin; a train that may be two coins (a whole coin
// before the hold-up, or one within the pulses read after it) is rejected,
// never credited as a bigger coin.
TEST(PulseAcceptor, AHoldUpInATrainNeitherSplitsACoinNorCreditsTwoAsOne) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  constexpr Uint32 kGap = 50;
  std::vector<int> coins;
  int rejected = 0;
  DesktopOptions desktop;
  desktop.scale = 1;
  desktop.cabinet = true;
  desktop.cabinetLines = {{"quit", "key:F1+key:F2"},
                          {"coin pulse", "key:F5"},
                          {"coin pulses", "1:mk1 5:mk5 10:mk10"},
                          {"coin gap", std::to_string(kGap)}};
  desktop.link.coin = [&](int mk) { coins.push_back(mk); };
  desktop.link.rejected = [&] { ++rejected; };
  DesktopPlatform platform;
  std::string error;
  ASSERT_TRUE(platform.Open(desktop, &error)) << error;

  struct Case {
    int before, after;  // pulses read before the hold-up and after it
    std::vector<int> coins;
    int rejected;
  };
  for (const Case& c : {Case{2, 3, {5}, 0}, Case{5, 5, {}, 1}, Case{3, 7, {}, 1}}) {
    coins.clear();
    rejected = 0;
    // The pulses read before the hold-up, the timer that fired in it, and
    // the pulses read after it, as SDL's queue has them.
    // SDL's stamps are times it read the events, never ahead of now.
    while (SDL_GetTicks() < 2 * kGap) SDL_Delay(5);
    const Uint32 readAfter = SDL_GetTicks(), readBefore = readAfter - kGap - 10;
    std::vector<SDL_Event> queue = CabinetPlayer::Presses(SDL_SCANCODE_F5, c.before, readBefore);
    SDL_Event timer{};
    timer.type = SDL_USEREVENT;
    timer.user.timestamp = readBefore + kGap + 1;
    timer.user.code = kPulseTimerCode;
    queue.push_back(timer);
    const std::vector<SDL_Event> after = CabinetPlayer::Presses(SDL_SCANCODE_F5, c.after, readAfter);
    queue.insert(queue.end(), after.begin(), after.end());
    SDL_PeepEvents(queue.data(), static_cast<int>(queue.size()), SDL_ADDEVENT, 0, 0);
    // Until the train has ended (its timer comes a gap after the last pulse),
    // and a gap more for a second train.
    for (int i = 0; i < 200 && coins.size() + static_cast<std::size_t>(rejected) == 0; ++i) platform.DelayMs(kGap);
    platform.DelayMs(3 * kGap);
    EXPECT_EQ(coins, c.coins) << c.before << " pulses, a hold-up, " << c.after << " more";
    EXPECT_EQ(rejected, c.rejected) << c.before << " pulses, a hold-up, " << c.after << " more";
  }
}

// A coin put in while the attract loop shows: the loop ends, as at any
// input, but the coin is the cabinet's, never the machine's key, so it is
// not taken with it: a coin door's coin, and a pulse train's first pulse.
TEST(PulseAcceptor, ACoinEndingTheAttractLoopIsCreditedWhole) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<int> coins;
  int rejected = 0;
  bool attracting = false;
  DesktopOptions desktop;
  desktop.scale = 1;
  desktop.cabinet = true;
  desktop.cabinetLines = {{"quit", "key:F1+key:F2"},      {"mk50", "key:F3"}, {"coin pulse", "key:F5"},
                          {"coin pulses", "1:mk1 5:mk5"}, {"coin gap", "50"}, {"attract", "1"}};
  desktop.link.coin = [&](int mk) { coins.push_back(mk); };
  desktop.link.rejected = [&] { ++rejected; };
  desktop.link.attractPictures = [&] {
    attracting = true;
    IndexedImage picture{320, 200, std::vector<uint8_t>(320 * 200), {}};
    return std::vector<IndexedImage>{picture, picture};
  };
  for (const auto& [door, pulses, mk] : {std::tuple{SDL_SCANCODE_F3, 1, 50}, std::tuple{SDL_SCANCODE_F5, 5, 5}}) {
    coins.clear();
    rejected = 0;
    attracting = false;
    DesktopPlatform platform;  // the loop's pictures are asked for once
    std::string error;
    ASSERT_TRUE(platform.Open(desktop, &error)) << error;
    platform.TitleWaits();
    for (int i = 0; i < 300 && !attracting; ++i) platform.DelayMs(50);
    ASSERT_TRUE(attracting) << "no attract loop";
    std::vector<SDL_Event> coin = CabinetPlayer::Presses(door, pulses, SDL_GetTicks());
    SDL_PeepEvents(coin.data(), static_cast<int>(coin.size()), SDL_ADDEVENT, 0, 0);
    for (int i = 0; i < 200 && coins.empty() && rejected == 0; ++i) platform.DelayMs(50);
    EXPECT_EQ(coins, std::vector<int>{mk}) << pulses << " presses of " << SDL_GetScancodeName(door);
    EXPECT_EQ(rejected, 0) << pulses << " presses of " << SDL_GetScancodeName(door);
  }
}

}  // namespace
}  // namespace revovi
