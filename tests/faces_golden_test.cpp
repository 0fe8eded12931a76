// Golden pictures of card faces at every position and of the table after a
// deal. The goldens are indexed PNGs under tests/golden/;
// `make goldens` rewrites them after a look.
#include <gtest/gtest.h>

#include "cards/faces.h"
#include "display/catalogue.h"
#include "display/table_palette.h"
#include "game/main_loop.h"
#include "test_support.h"

namespace revovi {
namespace {

using test::TableFixture;

struct FaceRow {
  const char* name;
  std::array<std::pair<uint8_t, uint8_t>, 5> cards;  // (suit, rank) for positions 1..5
};

// Every rank, every suit, and each card whose place depends on the position
// (the "10" label, the jack's club, the court words, the joker) at all five.
const FaceRow kRows[] = {
    {"faces-aces-and-courts", {{{1, 1}, {2, 1}, {3, 11}, {4, 12}, {1, 13}}}},
    {"faces-numbers-low", {{{4, 2}, {3, 3}, {2, 4}, {1, 5}, {4, 6}}}},
    {"faces-numbers-high", {{{1, 7}, {2, 8}, {3, 9}, {4, 10}, {4, 1}}}},
    {"faces-tens", {{{1, 10}, {2, 10}, {3, 10}, {4, 10}, {1, 10}}}},
    {"faces-jacks-of-clubs", {{{4, 11}, {4, 11}, {4, 11}, {4, 11}, {4, 11}}}},
    {"faces-kings-queens", {{{2, 13}, {3, 13}, {4, 13}, {2, 12}, {3, 12}}}},
};

TEST(FacesGolden, EveryFaceAtEveryPosition) {
  for (const FaceRow& row : kRows) {
    TableFixture f;
    f.m.engine.SetPalette(kTablePalette);
    for (int p = 1; p <= 5; ++p) {
      const auto [suit, rank] = row.cards[static_cast<std::size_t>(p - 1)];
      DrawCardFace(f.m, p, suit, rank);
    }
    test::ExpectGolden(f.platform, row.name);
  }
  TableFixture f;
  f.m.engine.SetPalette(kTablePalette);
  for (int p = 1; p <= 5; ++p) DrawJokerFace(f.m, p);
  test::ExpectGolden(f.platform, "faces-jokers");
}

// Where an image lies whole on the screen, or (-1, -1).
std::pair<int, int> FindImage(const TableFixture& f, const Sprite& image) {
  for (int y = 0; y + image.Height <= 200; ++y)
    for (int x = 0; x + image.Width <= 320; ++x) {
      bool whole = true;
      for (int dy = 0; whole && dy < image.Height; ++dy)
        for (int dx = 0; whole && dx < image.Width; ++dx)
          whole = f.Pixel(x + dx, y + dy) == image.Pixels[dy * image.Width + dx];
      if (whole) return {x, y};
    }
  return {-1, -1};
}

TEST(FacesGolden, InEnglishOrSwedishACourtCardOrTheJokerDiffersOnlyInItsWord) {
  // The same face but for the word, the language's where the Finnish one is.
  const struct {
    const char* code;
    uint8_t rank;  // the joker's 100 too
    SpriteDefinition finnish, english;
  } kCourts[] = {
      {"en", 11, DefineJackLabel, DefineEnglishJackLabel}, {"en", 12, DefineQueenLabel, DefineEnglishQueenLabel},
      {"en", 13, DefineKingLabel, DefineEnglishKingLabel}, {"en", 100, DefineJokerPicture, DefineEnglishJokerPicture},
      {"sv", 11, DefineJackLabel, DefineSwedishJackLabel}, {"sv", 12, DefineQueenLabel, DefineSwedishQueenLabel},
      {"sv", 13, DefineKingLabel, DefineSwedishKingLabel}, {"sv", 100, DefineJokerPicture, DefineEnglishJokerPicture}};
  const auto draw = [](Machine& m, int p, uint8_t rank) {
    if (rank == 100)
      DrawJokerFace(m, p);
    else
      DrawCardFace(m, p, 4, rank);
  };
  for (const auto& c : kCourts)
    for (int p = 1; p <= 5; ++p) {
      SCOPED_TRACE(testing::Message() << c.code << ": rank " << int(c.rank) << " at " << p);
      TableFixture fi, en(0, Language::Of(c.code)), images;
      draw(fi.m, p, c.rank);
      draw(en.m, p, c.rank);
      c.finnish(images.m.engine, 1);
      c.english(images.m.engine, 2);
      const Sprite& word = images.m.engine.SpriteRecord(2);
      const auto at = FindImage(fi, images.m.engine.SpriteRecord(1));
      ASSERT_NE(at.first, -1) << "the Finnish word is on the Finnish card";
      ASSERT_EQ(FindImage(en, word), at) << "the English word is where the Finnish one is";
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
          const bool inside =
              x >= at.first && x < at.first + word.Width && y >= at.second && y < at.second + word.Height;
          if (!inside) {
            ASSERT_EQ(en.Pixel(x, y), fi.Pixel(x, y)) << x << "," << y;
          }
        }
    }
}

TEST(FacesGolden, NoFaceForRanksOutsideTheCards) {
  for (uint8_t rank : {0, 14, 99, 100, 101, 255}) {
    TableFixture f;
    f.m.engine.FillBox(0, 0, 319, 199, 42);
    DrawCardFace(f.m, 3, 1, rank);
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(f.platform.VideoWindow()[i], 42) << "rank " << int(rank);
  }
}

TEST(FacesGolden, TheTableAfterADeal) {
  test::ScriptedPlatform platform(31);
  platform.SetDataFolders({std::string(REVOVI_BINARY_DIR) + "/data"});
  Machine m(platform);
  platform.Keys(
      "xaf"
      "ppppj"
      "25");  // bet 5, deal, hold two
  test::ExpectExit([&] { RunMachine(m); });
  test::ExpectGolden(platform, "table-after-deal");
}

}  // namespace
}  // namespace revovi
