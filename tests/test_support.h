// Small helpers shared by the tests: a fresh machine on a headless platform,
// scripted random numbers, and golden pictures.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "platform/headless.h"
#include "platform/png_file.h"

namespace revovi::test {

// A headless platform whose random numbers can be scripted: queued values are
// returned first, then the seeded generator takes over.
class ScriptedPlatform : public HeadlessPlatform {
 public:
  explicit ScriptedPlatform(uint32_t seed = 0, const std::vector<uint8_t>& keys = {}) : HeadlessPlatform(seed, keys) {
    ScriptRandom([this](uint16_t n) -> std::optional<uint16_t> {
      ++randomCalls;
      if (randoms.empty()) return std::nullopt;
      const uint16_t v = randoms.front();
      randoms.pop_front();
      EXPECT_LT(v, n) << "a scripted random number out of range";
      return static_cast<uint16_t>(v % n);
    });
  }

  void Keys(std::string_view keys) {
    for (char c : keys) PushKey(static_cast<uint8_t>(c));
  }

  std::deque<uint16_t> randoms;
  int randomCalls = 0;
};

// Five cards as (suit, rank), positions 1..5.
using Hand = std::array<std::pair<uint8_t, uint8_t>, 5>;

// The hand laid as dealt cards; nothing replaced, so the draw keeps them.
inline void LayHand(GameState& s, const Hand& hand) {
  for (int p = 1; p <= 5; ++p) {
    s.DealtSuit[p] = hand[static_cast<std::size_t>(p - 1)].first;
    s.DealtRank[p] = hand[static_cast<std::size_t>(p - 1)].second;
  }
}

// A machine with its engine started, in graphics mode, with the table's
// money: what the table set-up expects after the money screen.
struct TableFixture {
  explicit TableFixture(uint32_t seed = 0, const Language& language = Language::Finnish())
      : platform(seed), m(platform, language) {
    platform.SetDataFolders({std::string(REVOVI_BINARY_DIR) + "/data"});
    m.engine.EngineStartUp();
    m.engine.SetVideoMode(kGraphicsMode);
  }
  ~TableFixture() { m.engine.EngineShutDown(); }

  uint8_t Pixel(int x, int y) const { return platform.VideoWindow()[y * 320 + x]; }

  ScriptedPlatform platform;
  Machine m;
};

// The box (x1, y1)-(x2, y2), corners included, is the same on both screens.
inline void ExpectSameBox(const TableFixture& actual, const TableFixture& expected, int x1, int y1, int x2, int y2) {
  for (int x = x1; x <= x2; ++x)
    for (int y = y1; y <= y2; ++y) ASSERT_EQ(actual.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
}

// Runs `body`, which must end the program; returns the exit code.
template <typename F>
ProgramExit ExpectExit(F&& body) {
  try {
    body();
  } catch (const ProgramExit& e) {
    return e;
  }
  ADD_FAILURE() << "the program did not end";
  return ProgramExit{-1, false};
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// REVOVI_UPDATE_GOLDENS=1 (`make goldens`): the golden pictures and the
// replays' expected files are rewritten instead of compared (look first).
inline bool UpdatingGoldens() {
  const char* update = std::getenv("REVOVI_UPDATE_GOLDENS");
  return update && std::string(update) == "1";
}

// Compares the screen with a committed indexed PNG under tests/golden/.
inline void ExpectGolden(const Platform& platform, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path golden = fs::path(REVOVI_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
  const fs::path actual = fs::path(REVOVI_BINARY_DIR) / "golden-actual" / (name + ".png");
  fs::create_directories(actual.parent_path());
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(actual.string(), CaptureScreen(platform), &error)) << error;
  if (UpdatingGoldens()) {
    fs::create_directories(golden.parent_path());
    fs::copy_file(actual, golden, fs::copy_options::overwrite_existing);
    return;
  }
  ASSERT_TRUE(fs::exists(golden)) << "no golden " << golden << "; run make goldens after a look at " << actual;
  EXPECT_TRUE(ReadFile(golden) == ReadFile(actual)) << "the screen differs from " << golden << "; see " << actual;
}

}  // namespace revovi::test
