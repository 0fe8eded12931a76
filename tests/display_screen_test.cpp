// Screen primitives: FillBox over the 65,536-byte window, PutBlock to the
// visible screen, and the video modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine_fixture.h"

namespace revovi {
namespace {

// Checks what the engine draws byte for byte. The window is first filled with a marker, a vector
// of the same size is built beside it with the bytes that should change, and the two are compared
// whole, so a stray write fails as surely as a missing one. The first two tests draw through the
// fixture's engine and platform. The last builds its own pair, so it calls EngineStartUp and
// EngineShutDown itself.
constexpr uint8_t kBefore = 0x11;

using Primitives = test::EngineFixture;

TEST_F(Primitives, FillBoxWritesExactlyTheBytesOfItsRowsAndNothingElse) {
  struct Range {
    std::size_t first, last;  // window bytes, inclusive
  };
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
    // One range may cover several rows. In the first case each row's 321st byte is also the next
    // row's first, so the rows join up to 200 * 320 + 320 = 64320.
    std::vector<Range> written;
  } cases[] = {
      // 321 bytes on each of 201 rows: the last row lands in the hidden part.
      {"the whole-screen clear", 0, 0, 320, 200, {{0, 64320}}},
      {"one pixel", 5, 6, 5, 6, {{6 * 320 + 5, 6 * 320 + 5}}},
      {"a row past x = 319 goes on at the next row",
       318,
       10,
       321,
       11,
       {{10 * 320 + 318, 10 * 320 + 321}, {11 * 320 + 318, 11 * 320 + 321}}},
      {"a box", 2, 3, 4, 5, {{3 * 320 + 2, 3 * 320 + 4}, {4 * 320 + 2, 4 * 320 + 4}, {5 * 320 + 2, 5 * 320 + 4}}},
      {"the last visible pixel", 319, 199, 319, 199, {{63999, 63999}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill_n(p.VideoWindow(), kVideoWindowSize, kBefore);
    std::vector<uint8_t> want(kVideoWindowSize, kBefore);
    // The end of std::fill is exclusive, hence the + 1: 3518 to 3521 makes four bytes.
    for (const Range& r : c.written) std::fill(want.begin() + r.first, want.begin() + r.last + 1, 7);
    e.FillBox(c.x1, c.y1, c.x2, c.y2, 7);
    EXPECT_TRUE(Window() == want);
  }
}

TEST_F(Primitives, PutBlockWritesTheVisibleScreenWhateverTheActivePage) {
  std::vector<uint8_t> other(kVisibleBytes, kBefore);
  e.SetActivePage({other.data(), other.size()});
  std::fill_n(p.VideoWindow(), kVideoWindowSize, kBefore);

  const std::vector<uint8_t> block = {1, 2, 3, 4, 5, 6};  // 3 wide, 2 high
  e.PutBlock(318, 4, block.data(), 3, 2);
  std::vector<uint8_t> want(kVideoWindowSize, kBefore);
  for (std::size_t i = 0; i < 3; ++i) {
    want[4 * 320 + 318 + i] = block[i];  // the third byte falls on the next row
    want[5 * 320 + 318 + i] = block[3 + i];
  }
  EXPECT_TRUE(Window() == want);
  EXPECT_TRUE(std::all_of(other.begin(), other.end(), [](uint8_t b) { return b == kBefore; }));

  e.FillBox(0, 0, 0, 0, 9);  // drawing does follow the active page
  EXPECT_EQ(other[0], 9);
  EXPECT_EQ(p.VideoWindow()[0], kBefore);
}

TEST(VideoModes, GraphicsClearsTheScreenAndSavedTextModesComeBack) {
  HeadlessPlatform p;
  Engine e(p);
  e.EngineStartUp();
  EXPECT_EQ(e.SavedVideoMode, kTextMode);

  // A nonzero fill, so that the zeros below can only come from the mode change.
  std::fill_n(p.VideoWindow(), kVideoWindowSize, 0xEE);
  e.SetVideoMode(19);
  EXPECT_TRUE(std::all_of(p.VideoWindow(), p.VideoWindow() + kVideoWindowSize, [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(p.InGraphicsMode());

  struct Case {
    uint16_t mode;
    int rows;
    uint16_t reported;
  } cases[] = {{12547, 50, 12547}, {3, 25, 3}, {256, 50, 12547}};
  // Going through graphics first makes each text mode a real change. Mode 256 reads back as 12547,
  // so the mode set and the mode reported may differ.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    e.SetVideoMode(kGraphicsMode);
    e.SetVideoMode(c.mode);
    EXPECT_FALSE(p.InGraphicsMode());
    EXPECT_EQ(p.Text().rows, c.rows);
    EXPECT_EQ(e.GetVideoMode(), c.reported);
  }
  e.EngineShutDown();
}

}  // namespace
}  // namespace revovi
