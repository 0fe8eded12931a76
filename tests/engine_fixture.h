// The display engine on a headless platform, started and in graphics mode:
// the fixture of the engine's and the catalogue's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/engine.h"
#include "platform/headless.h"

namespace revovi::test {

struct EngineFixture : testing::Test {
  EngineFixture() {
    e.EngineStartUp();
    e.SetVideoMode(kGraphicsMode);
  }
  ~EngineFixture() override { e.EngineShutDown(); }

  // Every byte of the video window set to `value`, to show what drawing wrote.
  void FillWindow(uint8_t value) { std::fill_n(p.VideoWindow(), kVideoWindowSize, value); }
  uint8_t At(int x, int y) const { return p.VideoWindow()[y * kScreenWidth + x]; }
  std::vector<uint8_t> Window() const { return {p.VideoWindow(), p.VideoWindow() + kVideoWindowSize}; }

  HeadlessPlatform p;
  Engine e{p};
};

}  // namespace revovi::test
