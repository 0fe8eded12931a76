// Sprites: the three drawing modes, positions and the deck pile.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine_fixture.h"

namespace revovi {
namespace {

// Checks how sprite records turn into window bytes and how their positions change. Each test fills
// a record through Define, then calls DrawSprite, MoveSprite or SetSpritePos and looks at the
// record, the window or both. The window starts out as kPage, so an untouched pixel can be told
// from one drawn as 0.
constexpr uint8_t kPage = 0x30;  // 0011 0000: OR shows which bits were there

// 3 x 2 image with colour 255 in it.
constexpr std::array<uint8_t, 6> kImage = {255, 0x01, 0x42, 0x0C, 255, 0x00};

struct SpriteFixture : test::EngineFixture {
  SpriteFixture() { FillWindow(kPage); }

  // Resets the whole record before filling it, so nothing carries over from an earlier case. The
  // position is set last, through the engine: after Define(3, 10, 20, ...) X is 10 and OldX is
  // still the 0 of the fresh record. The reference returned is to the engine's own record.
  Sprite& Define(uint8_t n, int16_t x, int16_t y, int16_t transparent, uint8_t orMode,
                 const uint8_t* pixels = kImage.data(), uint16_t w = 3, uint16_t h = 2) {
    Sprite& s = e.SpriteRecord(n);
    s = Sprite{};
    s.Width = w;
    s.Height = h;
    s.Pixels = pixels;
    s.TransparentColour = transparent;
    s.OrMode = orMode;
    e.SetSpritePos(n, x, y);
    return s;
  }
};

TEST_F(SpriteFixture, CopyTransparentAndOrModes) {
  auto mixed = [](auto f) {
    std::array<uint8_t, 6> out{};
    for (std::size_t i = 0; i < 6; ++i) out[i] = f(kImage[i]);
    return out;
  };
  const auto copy = kImage;
  const auto skip255 = mixed([](uint8_t s) { return s == 255 ? kPage : s; });
  const auto skip0 = mixed([](uint8_t s) { return s == 0 ? kPage : s; });
  // For the page 0x30, 0x01 becomes 0x31 and 0x42 becomes 0x72, while 0 leaves 0x30 and 255 stays
  // 255.
  const auto ored = mixed([](uint8_t s) { return static_cast<uint8_t>(s | kPage); });
  struct Case {
    const char* what;
    // -1 means no transparent colour. Its low byte is 255 as well, so it must be told apart before
    // the value is cut to 8 bits; 0x1FF is cut to 255 and does skip.
    int16_t transparent;
    uint8_t orMode;
    int draws;
    std::array<uint8_t, 6> want;
  } cases[] = {
      {"copy mode draws colour 255 too", -1, 0, 1, copy},
      {"transparent colour 255 is skipped", 255, 0, 1, skip255},
      {"only the low 8 bits of the transparent colour count", 0x1FF, 0, 1, skip255},
      {"transparent colour 0", 0, 0, 1, skip0},
      {"OR mode", -1, 1, 1, ored},
      {"OR mode ignores the transparent colour", 255, 1, 1, ored},
      {"OR twice is OR once", -1, 1, 2, ored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::fill_n(p.VideoWindow(), kVideoWindowSize, kPage);
    // A copy, not a reference, so the record can be compared after drawing.
    const Sprite before = Define(7, 318, 20, c.transparent, c.orMode);
    for (int i = 0; i < c.draws; ++i) e.DrawSprite(7);
    EXPECT_EQ(e.SpriteRecord(7), before) << "drawing changed the record";

    // At x = 318 a 3-wide row runs on into the next screen row.
    std::vector<uint8_t> want(kVideoWindowSize, kPage);
    // Row 0 starts at 20 * 320 + 318 = 6718, so its third pixel is 6720, column 0 of row 21.
    for (std::size_t row = 0; row < 2; ++row)
      for (std::size_t i = 0; i < 3; ++i) want[(20 + row) * 320 + 318 + i] = c.want[row * 3 + i];
    EXPECT_TRUE(Window() == want);
  }
}

TEST_F(SpriteFixture, PositionsKeepTheirPreviousValues) {
  Define(3, 10, 20, -1, 0);
  Sprite& s = e.SpriteRecord(3);
  EXPECT_EQ(s.OldX, 0);
  EXPECT_EQ(s.OldY, 0);
  // A move by nothing still copies the position to OldX and OldY, which go from 0, 0 to 10, 20.
  e.MoveSprite(3, 0, 0);
  EXPECT_EQ(s.X, 10);
  EXPECT_EQ(s.Y, 20);
  EXPECT_EQ(s.OldX, 10);
  EXPECT_EQ(s.OldY, 20);
  e.MoveSprite(3, -4, 5);
  EXPECT_EQ(s.X, 6);
  EXPECT_EQ(s.Y, 25);
  EXPECT_EQ(s.OldX, 10);
  EXPECT_EQ(s.OldY, 20);
  e.SetSpritePos(3, 100, 150);
  EXPECT_EQ(s.OldX, 6);
  EXPECT_EQ(s.OldY, 25);
  EXPECT_TRUE(Window() == std::vector<uint8_t>(kVideoWindowSize, kPage)) << "placing a sprite drew it";
}

TEST_F(SpriteFixture, TheDeckPileStampsThreeBacksAndEndsAtEightSixteen) {
  // 2 x 3 so each stamp leaves a visible edge of the one before.
  static constexpr std::array<uint8_t, 6> back = {1, 2, 3, 4, 5, 6};
  Define(1, 5, 13, -1, 0, back.data(), 2, 3);
  std::vector<uint8_t> want(kVideoWindowSize, kPage);
  // Drawing comes before moving, so the stamps lie at (5, 13), (6, 14) and (7, 15) and the last
  // move ends at (8, 16). Later stamps overwrite earlier ones in the same order as on the screen:
  // pixel (6, 14) is first 4, then 1.
  for (int k = 0; k < 3; ++k) {
    e.DrawSprite(1);
    e.MoveSprite(1, 1, 1);
    for (int row = 0; row < 3; ++row)
      for (int i = 0; i < 2; ++i) want[static_cast<std::size_t>((13 + k + row) * 320 + 5 + k + i)] = back[row * 2u + i];
  }
  EXPECT_EQ(e.SpriteRecord(1).X, 8);
  EXPECT_EQ(e.SpriteRecord(1).Y, 16);
  EXPECT_TRUE(Window() == want);
}

}  // namespace
}  // namespace revovi
