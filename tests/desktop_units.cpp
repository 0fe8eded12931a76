// The desktop backend's pure parts: the speaker synthesizer and its clock,
// the key translation and the sharp-bilinear scaler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/desktop/coin_pulses.h"
#include "platform/desktop/keymap.h"
#include "platform/desktop/pad_layout.h"
#include "platform/desktop/panel_image.h"
#include "platform/desktop/scaler.h"
#include "platform/desktop/setting_words.h"
#include "platform/desktop/synth.h"
#include "platform/keys.h"

namespace revovi {
namespace {

constexpr int kRate = 48000;

struct Run {
  int start, length;
};

// Runs of non-silent samples; a short zero inside a tone is not an end.
std::vector<Run> Runs(const std::vector<float>& s) {
  std::vector<Run> runs;
  int start = -1, last = -1;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    if (s[static_cast<std::size_t>(i)] != 0) {
      if (start < 0) start = i;
      last = i;
    } else if (start >= 0 && i - last > 2) {
      runs.push_back({start, last - start + 1});
      start = -1;
    }
  }
  if (start >= 0) runs.push_back({start, last - start + 1});
  return runs;
}

std::vector<float> Render(SquareSynth& synth, int total, int chunk) {
  std::vector<float> out(static_cast<std::size_t>(total));
  for (int at = 0; at < total; at += chunk) synth.Render(out.data() + at, std::min(chunk, total - at));
  return out;
}

TEST(SquareSynth, TonesLastTheirOwnLengthWhateverTheBuffer) {
  struct Case {
    int on, ms, chunk;
  };
  for (const Case c : {Case{1000, 5, 480}, Case{1234, 4, 480}, Case{470, 5, 64}, Case{100, 54, 1024}}) {
    SquareSynth synth(kRate);
    synth.Schedule(c.on, 700);
    synth.Schedule(c.on + c.ms * kRate / 1000, 0);
    const auto runs = Runs(Render(synth, 8000, c.chunk));
    ASSERT_EQ(runs.size(), 1u) << c.on;
    EXPECT_NEAR(runs[0].start, c.on, 1);
    EXPECT_NEAR(runs[0].length, c.ms * kRate / 1000, 5) << c.ms << " ms in chunks of " << c.chunk;
  }
}

TEST(SquareSynth, KeepsTheGapBetweenTonesAndFadesAtTheEdges) {
  SquareSynth synth(kRate);
  synth.Schedule(500, 700);
  synth.Schedule(740, 0);    // 5 ms
  synth.Schedule(980, 700);  // 5 ms later
  synth.Schedule(1172, 0);   // 4 ms
  const auto out = Render(synth, 4000, 480);
  const auto runs = Runs(out);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NEAR(runs[1].start - (runs[0].start + runs[0].length), 240, 2);
  EXPECT_NEAR(runs[1].length, 192, 5);
  // Ramps: the first and last samples of a tone are far below its peak.
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::abs(v));
  EXPECT_GT(peak, 0.05f);
  EXPECT_LT(peak, 0.5f);
  EXPECT_LT(std::abs(out[500]), peak * 0.2f);
  EXPECT_LT(std::abs(out[739]), peak * 0.2f);
}

TEST(SquareSynth, LateOffFadesOutAndMuteSilences) {
  SquareSynth synth(kRate);
  synth.Schedule(0, 700);
  auto first = Render(synth, 2000, 480);
  synth.Schedule(100, 0);  // already past: takes effect at once
  const auto after = Render(synth, 200, 200);
  EXPECT_NE(after[0], 0.0f);
  EXPECT_EQ(after[100], 0.0f);

  SquareSynth muted(kRate);
  muted.SetMuted(true);
  muted.Schedule(0, 700);
  const auto silent = Render(muted, 2000, 480);
  EXPECT_TRUE(Runs(std::vector<float>(silent.begin() + 50, silent.end())).empty());
}

// Callbacks every 10 ms with jitter, on a sound card clock off by `drift`:
// tones keep their lengths and no event arrives after its sample is due.
TEST(StreamClock, PlacesEventsExactlyAndInTime) {
  for (const double drift : {0.0, 0.0005, -0.0005, 0.02}) {
    StreamClock clock(kRate, kRate * 45 / 1000, kRate * 15 / 1000);
    int64_t position = 0;
    uint32_t noise = 12345;
    int64_t nextEventNs = 200'000'000;
    bool on = false;
    int checked = 0;
    int64_t onSample = 0;
    for (int cb = 0; cb < 3000; ++cb) {
      noise = noise * 1103515245u + 12345u;
      const double jitterMs = static_cast<double>(noise >> 16 & 0xFFF) / 4096.0 * 3.0;  // 0..3 ms late
      const auto callbackNs = static_cast<int64_t>((cb * 10.0 / (1 + drift) + jitterMs) * 1e6);
      // Events up to this callback are known to it.
      clock.OnCallback(callbackNs, position);
      while (nextEventNs < callbackNs) {
        const int64_t s = clock.Place(nextEventNs, !on);
        EXPECT_GE(s, position) << "late event, drift " << drift;
        if (!on) onSample = s;
        if (on && cb >= 1000) {  // once the card's rate is learnt
          EXPECT_NEAR(s - onSample, 240, 1) << "5 ms tone, drift " << drift;
          ++checked;
        }
        on = !on;
        nextEventNs += on ? 5'000'000 : 37'000'000;
      }
      position += 480;
    }
    EXPECT_GT(checked, 100);
  }
}

// A card 1 % slow or fast, or a sound thread that stalls for 150 ms under
// load, through a minute of clicks (5 ms on, 5 ms off, 4 ms on, 120 ms off):
// every tone and every gap keeps its length to within a millisecond, and the
// stream stays in time with the clock (a stall may delay it, never cut it).
TEST(StreamClock, FollowsADriftingCardWithoutShorteningAGap) {
  constexpr int kMs = kRate / 1000;
  const int64_t pattern[] = {5, 5, 4, 120};  // on, off, on, off
  struct Case {
    double drift;
    int stallAt;  // the callback before which the thread stalls, or -1
  };
  for (const auto [drift, stallAt] : {Case{0.01, -1}, Case{-0.01, -1}, Case{0.0, 2500}}) {
    SCOPED_TRACE(testing::Message() << "drift " << drift << ", stall at " << stallAt);
    StreamClock clock(kRate, 45 * kMs, 20 * kMs);
    int64_t position = 0;
    uint32_t noise = 777;
    int64_t eventNs = 300'000'000;
    int step = 0;
    int64_t previous = -1;
    int checked = 0;
    double worstLag = 0;
    for (int cb = 0; cb < 6000; ++cb) {
      noise = noise * 1103515245u + 12345u;
      const double jitterMs = static_cast<double>(noise >> 16 & 0xFFF) / 4096.0 * 2.0;
      const double stallMs = stallAt >= 0 && cb >= stallAt ? 150 : 0;
      const auto callbackNs = static_cast<int64_t>((cb * 10.0 / (1 + drift) + jitterMs + stallMs) * 1e6);
      clock.OnCallback(callbackNs, position);
      while (eventNs < callbackNs) {
        const int64_t s = clock.Place(eventNs, step % 2 == 0);
        EXPECT_GE(s, position) << "an event placed after its sample was due";
        if (previous >= 0 && cb >= 1000) {
          const int64_t asked = pattern[(step + 3) % 4] * kMs;
          EXPECT_NEAR(s - previous, asked, kMs) << (step % 2 == 0 ? "gap" : "tone") << " at callback " << cb;
          ++checked;
        }
        // Where the card is when the event's time comes, plus the latency.
        const double due = static_cast<double>(eventNs) / 1e9 * kRate * (1 + drift) + 45 * kMs;
        if (stallAt < 0) worstLag = std::max(worstLag, std::abs(static_cast<double>(s) - due) / kMs);
        previous = s;
        eventNs += pattern[step % 4] * 1'000'000;
        ++step;
      }
      position += 480;
    }
    EXPECT_GT(checked, 1000);
    EXPECT_LT(worstLag, 25) << "ms away from the card's own time";
  }
}

// After the device was held (no callbacks for a while), the next tone starts
// one latency after it is asked for, not where the old offset would put it.
TEST(StreamClock, ARestartedStreamPlacesTheNextToneInTime) {
  constexpr int kMs = kRate / 1000;
  for (const int heldMs : {60, 3000}) {
    SCOPED_TRACE(heldMs);
    StreamClock clock(kRate, 45 * kMs, 20 * kMs);
    int64_t position = 0;
    int64_t now = 0;
    for (int cb = 0; cb < 300; ++cb, now += 10'000'000, position += 480) clock.OnCallback(now, position);
    clock.Place(now - 5'000'000, true);
    clock.Place(now - 1'000'000, false);
    now += heldMs * 1'000'000LL;  // held: the stream did not move
    clock.Restart();
    clock.OnCallback(now, position);
    EXPECT_NEAR(clock.Place(now + 2'000'000, true), position + 47 * kMs, 2 * kMs);
  }
}

TEST(KeyMap, KeyPressesGiveControlCodesAndScanCodes) {
  struct Case {
    SDL_Keycode sym;
    SDL_Scancode scan;
    uint16_t mod;
    std::vector<uint8_t> bytes;
    WindowAction action;
  };
  const uint16_t num = KMOD_NUM;
  const std::vector<Case> cases = {
      {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, {8}, WindowAction::None},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, {13}, WindowAction::None},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, num, {13}, WindowAction::None},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, {27}, WindowAction::None},
      {SDLK_TAB, SDL_SCANCODE_TAB, 0, {9}, WindowAction::None},
      {SDLK_UP, SDL_SCANCODE_UP, 0, {0, 72}, WindowAction::None},
      {SDLK_DOWN, SDL_SCANCODE_DOWN, 0, {0, 80}, WindowAction::None},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, {0, 75}, WindowAction::None},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, {0, 77}, WindowAction::None},
      {SDLK_HOME, SDL_SCANCODE_HOME, 0, {0, 71}, WindowAction::None},
      {SDLK_END, SDL_SCANCODE_END, 0, {0, 79}, WindowAction::None},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, {0, 73}, WindowAction::None},
      {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, {0, 81}, WindowAction::None},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, 0, {0, 82}, WindowAction::None},
      {SDLK_DELETE, SDL_SCANCODE_DELETE, 0, {0, 83}, WindowAction::None},
      {SDLK_F1, SDL_SCANCODE_F1, 0, {0, 59}, WindowAction::None},
      {SDLK_F8, SDL_SCANCODE_F8, 0, {0, 66}, WindowAction::None},
      {SDLK_F9, SDL_SCANCODE_F9, 0, {}, WindowAction::ToggleCoach},
      {SDLK_F11, SDL_SCANCODE_F11, 0, {0, 133}, WindowAction::None},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, 0, {0, 72}, WindowAction::None},  // keypad without Num Lock
      {SDLK_KP_8, SDL_SCANCODE_KP_8, num, {}, WindowAction::None},     // the digit comes as text
      {SDLK_a, SDL_SCANCODE_A, 0, {}, WindowAction::None},             // as text only
      {SDLK_MINUS, SDL_SCANCODE_MINUS, 0, {}, WindowAction::None},
      {SDLK_x, SDL_SCANCODE_X, KMOD_LALT, {}, WindowAction::None},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_LALT, {}, WindowAction::None},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, {}, WindowAction::ToggleFullscreen},
      {SDLK_F10, SDL_SCANCODE_F10, 0, {}, WindowAction::ToggleSound},
      {SDLK_F12, SDL_SCANCODE_F12, 0, {}, WindowAction::Screenshot},
  };
  for (const Case& c : cases) {
    const KeyDownResult r = TranslateKeyDown(c.sym, c.scan, c.mod, false);
    EXPECT_EQ(r.bytes, c.bytes) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    EXPECT_EQ(r.action, c.action) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
  // A held window key acts once; the text of an Alt or Ctrl press is dropped.
  EXPECT_EQ(TranslateKeyDown(SDLK_F12, SDL_SCANCODE_F12, 0, true).action, WindowAction::None);
  EXPECT_TRUE(TranslateKeyDown(SDLK_x, SDL_SCANCODE_X, KMOD_LALT, false).dropText);
  EXPECT_TRUE(TranslateKeyDown(SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, false).dropText);
  EXPECT_FALSE(TranslateKeyDown(SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, false).dropText);
}

TEST(KeyMap, TextBecomesCodePage437) {
  struct Case {
    std::string utf8;
    std::vector<uint8_t> bytes;
  };
  const std::vector<Case> cases = {
      {"Z", {90}},
      {"z", {122}},
      {"-", {45}},
      {"\xC3\xA4", {132}},   // ä
      {"\xC3\x96", {153}},   // Ö
      {"\xE2\x82\xAC", {}},  // € has no byte
      {"a\xE2\x82\xAC"
       "b",
       {97, 98}},
      {"\r", {}},  // control keys come from key presses only
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateText(c.utf8), c.bytes) << c.utf8;
}

// How much of each source row lands in the output, in output rows.
std::vector<double> Coverage(const std::vector<SharpScaler::Tap>& taps, int sources) {
  std::vector<double> cover(static_cast<std::size_t>(sources), 0);
  for (const auto& t : taps) {
    cover[static_cast<std::size_t>(t.a)] += (256 - t.wb) / 256.0;
    cover[static_cast<std::size_t>(t.b)] += t.wb / 256.0;
  }
  return cover;
}

TEST(SharpScaler, EverySourceRowComesOutTheSameHeight) {
  struct Case {
    int src, dst;
  };
  for (const Case c :
       {Case{200, 480}, Case{200, 720}, Case{200, 1080}, Case{400, 480}, Case{320, 1440}, Case{200, 250}}) {
    SharpScaler s;
    s.Configure(c.src, c.src, c.dst, c.dst);
    const auto cover = Coverage(s.Rows(), c.src);
    const double each = static_cast<double>(c.dst) / c.src;
    for (int r = 0; r < c.src; ++r)
      ASSERT_NEAR(cover[static_cast<std::size_t>(r)], each, 0.02) << c.src << " to " << c.dst << ", row " << r;
    // At most one blended output row between two source rows.
    int blended = 0;
    for (const auto& t : s.Rows()) blended += t.wb != 0;
    EXPECT_LE(blended, c.src);
  }
}

TEST(SharpScaler, WholeFactorsCopyPixelsUnblended) {
  const int w = 4, h = 2;
  const std::vector<uint32_t> src = {0x000000, 0xFFFFFF, 0x112233, 0x808080, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456};
  SharpScaler s;
  s.Configure(w, h, w * 3, h * 2);
  std::vector<uint32_t> dst(static_cast<std::size_t>(w * 3 * h * 2), 0xDEAD);
  s.Scale(src.data(), dst.data(), w * 3);
  for (int y = 0; y < h * 2; ++y)
    for (int x = 0; x < w * 3; ++x)
      ASSERT_EQ(dst[static_cast<std::size_t>(y * w * 3 + x)], src[static_cast<std::size_t>(y / 2 * w + x / 3)]);
}

// A blink of the cursor redraws a band of rows: the same pixels a full
// redraw gives there, and nothing outside it.
TEST(SharpScaler, ABandOfRowsMatchesTheFullPicture) {
  const int w = 64, h = 40, dw = 150, dh = 113;
  std::vector<uint32_t> src(static_cast<std::size_t>(w * h));
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
  SharpScaler s;
  s.Configure(w, h, dw, dh);
  std::vector<uint32_t> full(static_cast<std::size_t>(dw * dh));
  s.Scale(src.data(), full.data(), dw);
  for (const auto& [begin, end] : {std::pair{0, 5}, std::pair{50, 61}, std::pair{100, 113}}) {
    std::vector<uint32_t> band(full.size(), 0x1000000);
    s.Scale(src.data(), band.data(), dw, begin, end);
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * dw + x);
        ASSERT_EQ(band[i], y >= begin && y < end ? full[i] : 0x1000000u) << "row " << y << " of band " << begin;
      }
  }
}

TEST(SharpScaler, FitsFourByThreeCentred) {
  struct Case {
    int w, h;
    Rect r;
  };
  for (const Case c : {Case{640, 480, {0, 0, 640, 480}}, Case{1280, 1024, {0, 32, 1280, 960}},
                       Case{1920, 1080, {240, 0, 1440, 1080}}, Case{321, 240, {0, 0, 320, 240}}}) {
    const Rect r = FitFourByThree(c.w, c.h);
    EXPECT_EQ(r.w, c.r.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.r.h) << c.w << "x" << c.h;
    EXPECT_EQ(r.x, c.r.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.r.y) << c.w << "x" << c.h;
  }
}

// The screen and the coach's panel side by side: as wide a window as the
// screen twice keeps both at one scale; a narrower one keeps the screen
// larger and the panel as tall with its 320 columns, cells up to 1:2.
TEST(SharpScaler, FitsTheScreenWithThePanelBeside) {
  struct Case {
    int w, h;
    Rect screen, panel;
  };
  for (const Case c :
       {Case{640, 240, {0, 0, 320, 240}, {320, 0, 320, 240}}, Case{1280, 480, {0, 0, 640, 480}, {640, 0, 640, 480}},
        Case{960, 480, {0, 0, 640, 480}, {640, 0, 320, 480}}, Case{1280, 720, {0, 40, 853, 640}, {853, 40, 427, 640}},
        Case{800, 600, {0, 120, 480, 360}, {480, 120, 320, 360}},
        Case{2560, 480, {640, 0, 640, 480}, {1280, 0, 640, 480}}}) {
    const PanelFit f = FitWithPanel(c.w, c.h, 320);
    for (const auto& [got, want] : {std::pair{f.screen, c.screen}, std::pair{f.panel, c.panel}}) {
      EXPECT_EQ(got.x, want.x) << c.w << "x" << c.h;
      EXPECT_EQ(got.y, want.y) << c.w << "x" << c.h;
      EXPECT_EQ(got.w, want.w) << c.w << "x" << c.h;
      EXPECT_EQ(got.h, want.h) << c.w << "x" << c.h;
    }
  }
  // The window's first scale: the screen at 2 on a 960x720 desktop, the
  // panel beside it; 1 where even that does not fit.
  for (const auto& [w, h, scale] : {std::tuple{960, 720, 2}, std::tuple{1280, 1024, 2}, std::tuple{1920, 1080, 4},
                                    std::tuple{800, 600, 1}, std::tuple{3840, 2160, 8}})
    EXPECT_EQ(WholeScaleWithPanel(w, h, 320), scale) << w << "x" << h;
}

// The coach's panel: a long line goes on in the next instead of running off
// the panel's edge, and in a text mode (the boss screen) the panel is black.
TEST(PanelImage, LongLinesWrapAndTheBossScreenGetsABlackPanel) {
  const auto inked = [](const std::vector<uint32_t>& px, int y0) {
    int n = 0;
    for (int y = y0; y < y0 + 8; ++y)
      for (int x = 0; x < kPanelWidth; ++x) n += px[static_cast<std::size_t>(y * kPanelWidth + x)] == 0xAAAAAA;
    return n;
  };
  Panel panel;
  panel.lines.push_back({"Jaa kortit: paras pito näkyy tässä, ja vielä pitkä jatko sen perään.", PanelStyle::kPlain});
  panel.lines.push_back({"toinen", PanelStyle::kPlain});
  const std::vector<uint32_t> px = PanelImage(panel, true);
  ASSERT_EQ(px.size(), static_cast<std::size_t>(kPanelWidth * kPanelHeight));
  EXPECT_GT(inked(px, 6), 0);
  EXPECT_GT(inked(px, 16), 0) << "the rest of the long line";
  EXPECT_GT(inked(px, 26), 0) << "the next line, moved down";
  EXPECT_EQ(inked(px, 36), 0);
  // Nothing in the last column's margin: the text stays inside.
  for (int y = 0; y < kPanelHeight; ++y)
    for (int x = 4 + 39 * 8; x < kPanelWidth; ++x)
      EXPECT_NE(px[static_cast<std::size_t>(y * kPanelWidth + x)], 0xAAAAAAu);
  const std::vector<uint32_t> blank = PanelImage(panel, false);
  EXPECT_TRUE(std::all_of(blank.begin(), blank.end(), [](uint32_t p) { return p == 0; }));
}

// A setting's words, however an operator spaces them: the pads' bindings and
// the pulse acceptor's coins are both read from these.
TEST(SettingWords, BlanksTabsAndCommasInAnyRunSeparateWords) {
  using Words = std::vector<std::string_view>;
  const std::pair<std::string_view, Words> cases[] = {{"", {}},
                                                      {" ,\t, ", {}},
                                                      {"x", {"x"}},
                                                      {"x, 7", {"x", "7"}},
                                                      {",x,,\t7\t", {"x", "7"}},
                                                      {"key:F1+key:F2  1:mk5", {"key:F1+key:F2", "1:mk5"}}};
  for (const auto& [value, words] : cases) EXPECT_EQ(SettingWords(value), words) << '"' << value << '"';
}

// A pulse acceptor's trains with the pulses' spacing anywhere within its
// timing (up to a millisecond short of the gap) and the gaps between coins
// from exactly the gap up, the end of each found by a late timer or by the
// next train's first pulse: every coin is credited once, in order, and
// every train of another length is rejected.
TEST(PulseTrain, TenThousandJitteredTrainsGiveEveryCoinOnce) {
  CoinPulses config;
  std::string error;
  ASSERT_TRUE(ParseCoinPulses("1:mk1 5:mk5 10:mk10", config, &error)) << error;
  const int gap = config.gapMs;
  PulseTrain train(config);
  std::mt19937 random(36);
  const auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  constexpr int kLengths[] = {1, 5, 10, 1, 5, 10, 2, 4, 6, 9, 11};
  std::vector<int> given, credited;
  int rejectedGiven = 0, rejected = 0;
  const auto take = [&](const std::optional<PulseTrain::Coin>& c) {
    if (!c) return;
    if (c->amount > 0)
      credited.push_back(c->amount);
    else
      ++rejected;
  };
  uint32_t t = 1000;
  for (int n = 0; n < 10000; ++n) {
    const int length = kLengths[between(0, std::size(kLengths) - 1)];
    if (length == 1 || length == 5 || length == 10)
      given.push_back(length);
    else
      ++rejectedGiven;
    for (int p = 0; p < length; ++p) {
      if (p > 0) {
        const int spacing = between(1, 4) == 1 ? gap - 1 : between(20, gap - 1);
        // A poll inside the train (another event) ends nothing.
        EXPECT_FALSE(train.Poll(t + static_cast<uint32_t>(between(0, spacing - 1))).has_value()) << n;
        t += static_cast<uint32_t>(spacing);
      }
      take(train.Pulse(t));
    }
    EXPECT_EQ(train.MsToEnd(t), gap);
    const int pause = between(1, 4) == 1 ? gap : between(gap, 4 * gap);
    // The timer wakes a little late, or not before the next coin.
    const int timer = gap + between(0, 60);
    if (timer <= pause) take(train.Poll(t + static_cast<uint32_t>(timer)));
    t += static_cast<uint32_t>(pause);
  }
  take(train.Poll(t + static_cast<uint32_t>(gap)));
  EXPECT_EQ(credited, given);
  EXPECT_EQ(rejected, rejectedGiven);
  EXPECT_EQ(train.MsToEnd(t + static_cast<uint32_t>(gap)), -1);
}

// A pulse acceptor read around the wrap of SDL's ticks, the wrap falling
// at each millisecond of the train: the train ends a gap after its last
// pulse as anywhere, a coin held up stays one coin, and a whole coin with
// pulses read late after it is rejected, never credited as a bigger one.
TEST(PulseTrain, TrainsReadAcrossTheTicksWrapEndAsAnywhere) {
  CoinPulses config;
  std::string error;
  ASSERT_TRUE(ParseCoinPulses("1:mk1 5:mk5 10:mk10", config, &error)) << error;
  const int gap = config.gapMs;
  struct Case {
    int before, after;  // pulses read 20 ms apart, and then in one late read
    int amount;         // 0: rejected
  };
  for (const Case c : {Case{5, 0, 5}, {1, 0, 1}, {2, 3, 5}, {5, 5, 0}, {3, 7, 0}}) {
    const int span = 20 * (c.before - 1) + (c.after ? gap + 10 : 0) + gap;
    for (int wrapAt = -1; wrapAt <= span + 1; ++wrapAt) {
      const uint32_t start = 0u - static_cast<uint32_t>(wrapAt);  // the ticks wrap `wrapAt` ms in
      PulseTrain train(config);
      uint32_t t = start;
      for (int p = 0; p < c.before; ++p, t += 20) train.PulseRead(t);
      t -= 20;
      if (c.after) t += static_cast<uint32_t>(gap + 10);
      for (int p = 0; p < c.after; ++p) train.PulseRead(t);
      const std::string where = std::to_string(c.before) + "+" + std::to_string(c.after) + " pulses, the wrap " +
                                std::to_string(wrapAt) + " ms in";
      EXPECT_EQ(train.MsToEnd(t), gap) << where;
      EXPECT_FALSE(train.Poll(t + static_cast<uint32_t>(gap - 1)).has_value()) << where;
      const std::optional<PulseTrain::Coin> coin = train.Poll(t + static_cast<uint32_t>(gap));
      ASSERT_TRUE(coin.has_value()) << where << ": the train never ended";
      EXPECT_EQ(coin->amount, c.amount) << where;
      EXPECT_EQ(coin->pulses, c.before + c.after) << where;
    }
  }
}

TEST(PulseTrain, BadCoinListsAreRefused) {
  struct Bad {
    const char* value;
    const char* why;
  };
  for (const Bad c : {Bad{"", "no coins"},
                      {"5", "'5' is not PULSES:mkAMOUNT"},
                      {"5:mk", "'5:mk' is not PULSES:mkAMOUNT"},
                      {"x:mk5", "'x:mk5' is not PULSES:mkAMOUNT"},
                      {"0:mk1", "'0:mk1' has a count of pulses not from 1 to 100"},
                      {"3:mk3", "'3:mk3' is not a coin of the money screen (1, 5, 10, 20, 50, 100 mk)"},
                      {"1:mk1 1:mk5", "'1:mk5' gives a count of pulses a second coin"}}) {
    CoinPulses p;
    std::string error;
    EXPECT_FALSE(ParseCoinPulses(c.value, p, &error)) << c.value;
    EXPECT_EQ(error, c.why);
  }
}

// The cabinet's lines: coin doors, the operator's and the quit
// combinations, a pulse acceptor; an Esc binding is refused, said once, so
// the cabinet is left only by its quit combination.
TEST(CabinetLines, CoinsOperatorAndPulsesTakenAndEscRefused) {
  const KeyNameParser keys = [](std::string_view name) -> std::optional<int> {
    if (name.size() >= 2 && name[0] == 'F') return 100 + std::stoi(std::string(name.substr(1)));
    return std::nullopt;
  };
  const std::vector<std::pair<std::string, std::string>> lines = {{"esc", "key:F5"},
                                                                  {"quit", "key:F1+key:F2"},
                                                                  {"mk20", "key:F3"},
                                                                  {"operator", "key:F7+key:F8"},
                                                                  {"coin pulse", "key:F9"},
                                                                  {"coin pulses", "1:mk1 5:mk5"},
                                                                  {"coin gap", "90"},
                                                                  {"coin gap", "5"},
                                                                  {"meters", "/var/lib/x"},
                                                                  {"attract", "60"},
                                                                  {"on", "yes"}};
  const CabinetInputs c = ApplyCabinetLines(DefaultPadLayout(), lines, keys, true);
  EXPECT_EQ(c.warnings, (std::vector<std::string>{
                            "esc: a cabinet is left only by its quit combination ([cabinet] quit = ...), never by Esc",
                            "coin gap: '5' is not a number of milliseconds from 20 to 2000"}));
  for (const PadBinding& b : c.layout.bindings) EXPECT_NE(b.key, kKeyEsc) << b.action << " sends Esc in a cabinet";
  EXPECT_TRUE(c.HasQuit());
  const auto with = [&](int code) { return BindingsWith(c.layout, PadInput{PadInput::Kind::Key, code}); };
  ASSERT_EQ(with(105).size(), 0u);
  ASSERT_EQ(with(103).size(), 1u);
  EXPECT_EQ(with(103)[0]->does, PadBinding::Does::Coin);
  EXPECT_EQ(with(103)[0]->key, 'd');
  ASSERT_EQ(with(107).size(), 1u);
  EXPECT_EQ(with(107)[0]->does, PadBinding::Does::Operator);
  EXPECT_EQ(with(107)[0]->holdMs, kComboHoldMs);
  ASSERT_EQ(with(109).size(), 1u);
  EXPECT_EQ(with(109)[0]->does, PadBinding::Does::Pulse);
  ASSERT_TRUE(c.pulses.has_value());
  EXPECT_EQ(c.pulses->gapMs, 90);
  EXPECT_EQ(c.pulses->coins, (std::vector<std::pair<int, int>>{{1, 1}, {5, 5}}));
  EXPECT_EQ(c.attractSeconds, 60);

  // Half an acceptor is said and takes nothing; without a coin box a coin
  // door sends its letter as before.
  const CabinetInputs half =
      ApplyCabinetLines(DefaultPadLayout(), {{"coin pulse", "key:F9"}, {"mk20", "key:F3"}}, keys, false);
  EXPECT_EQ(half.warnings.size(), 1u);
  EXPECT_FALSE(half.pulses.has_value());
  EXPECT_TRUE(BindingsWith(half.layout, PadInput{PadInput::Kind::Key, 109}).empty());
  EXPECT_EQ(BindingsWith(half.layout, PadInput{PadInput::Kind::Key, 103})[0]->does, PadBinding::Does::Key);
  EXPECT_FALSE(half.HasQuit());
  // An acceptor's input line that names none is said, and the acceptor is not made.
  const CabinetInputs none =
      ApplyCabinetLines(DefaultPadLayout(), {{"coin pulse", ""}, {"coin pulses", "1:mk1"}}, keys, true);
  EXPECT_EQ(none.warnings.front(), "coin pulse: no input given");
  EXPECT_FALSE(none.pulses.has_value());
  // Nor when a later line gives its input to a coin door.
  const CabinetInputs taken = ApplyCabinetLines(
      DefaultPadLayout(), {{"coin pulse", "key:F9"}, {"mk1", "key:F9"}, {"coin pulses", "1:mk1"}}, keys, true);
  EXPECT_FALSE(taken.pulses.has_value());
  EXPECT_EQ(taken.warnings.size(), 1u);
}

}  // namespace
}  // namespace revovi
