// The sprite catalogue: what each definition puts in a record, where the
// images lie, and the colours and layouts the game's drawing relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "display/catalogue.h"
#include "display/catalogue_images.h"
#include "engine_fixture.h"
#include "platform/language.h"

namespace revovi {
namespace {

// Runs sprite definitions on an engine and reads back the records they fill, checking sizes,
// places and pixels of the machine's images and of the English and Swedish word images. One table
// of expected sizes and positions drives the record and tiling tests. The tests on colours and
// shapes go through Image(), which loads a definition into record 13 and hands back a copy of its
// pixels, indexed as y * width + x. The language test also uses records 7 and 8, so that a Finnish
// image and its translation can be compared side by side.
struct Definition {
  const char* name;
  void (*define)(Engine&, uint8_t);
  int width, height, x, y;
};

// The numbers are width, height, x and y, written out by hand so that a changed image or position
// fails against them. The products of width and height add up to the 9802 bytes the tiling test
// expects, so a resized image means changing both.
constexpr Definition kDefinitions[] = {
    {"card back", DefineCardBack, 49, 70, 5, 13},
    {"heart", DefineHeartPip, 9, 8, 0, 0},
    {"diamond", DefineDiamondPip, 9, 9, 0, 0},
    {"spade", DefineSpadePip, 9, 8, 15, 90},
    {"club", DefineClubPip, 7, 9, 0, 0},
    {"ace emblem", DefineAceEmblem, 45, 19, 0, 0},
    {"hold marker", DefineHoldMarker, 43, 8, 0, 0},
    {"joker", DefineJokerPicture, 31, 66, 5, 13},
    {"jack word", DefineJackLabel, 33, 13, 0, 0},
    {"queen word", DefineQueenLabel, 31, 10, 0, 0},
    {"king word", DefineKingLabel, 41, 7, 0, 0},
    {"logo", DefineLogo, 49, 37, 90, 20},
};

struct CatalogueTest : test::EngineFixture {
  // The image a definition loads, one byte per pixel.
  std::vector<uint8_t> Image(void (*define)(Engine&, uint8_t)) {
    // Record 13 is overwritten on each call, so a test that also keeps a record of its own for
    // later must use another number.
    define(e, 13);
    const Sprite& s = e.SpriteRecord(13);
    // Two pointers in braces pick the vector's range constructor, which copies the pixels. The
    // result therefore stays valid when record 13 is next redefined, and two images can be held at
    // once.
    return {s.Pixels, s.Pixels + s.Width * s.Height};
  }
};

TEST_F(CatalogueTest, EachDefinitionFillsSizePositionAndCopyModeAndKeepsOldPosition) {
  for (const Definition& d : kDefinitions) {
    SCOPED_TRACE(d.name);
    Sprite& s = e.SpriteRecord(9);
    // The record is reset and then filled with values that differ from every expected one, so a
    // field the definition forgets to set shows up. The old position is the opposite case: -77 and
    // 123 must still be there afterwards.
    s = Sprite{};
    s.OldX = -77;
    s.OldY = 123;
    s.X = 300;
    s.Y = 199;
    s.TransparentColour = 5;
    s.OrMode = 1;
    d.define(e, 9);
    EXPECT_EQ(s.Width, d.width);
    EXPECT_EQ(s.Height, d.height);
    EXPECT_EQ(s.X, d.x);
    EXPECT_EQ(s.Y, d.y);
    // -1 lies outside the 0 to 255 a pixel byte can hold, so it matches no colour in an image.
    EXPECT_EQ(s.TransparentColour, -1);
    EXPECT_EQ(s.OrMode, 0);
    EXPECT_EQ(s.OldX, -77);
    EXPECT_EQ(s.OldY, 123);
    // The neighbours on both sides must still be blank, which shows that the write went to the
    // numbered record alone.
    EXPECT_EQ(e.SpriteRecord(8), Sprite{});
    EXPECT_EQ(e.SpriteRecord(10), Sprite{});
  }
}

TEST_F(CatalogueTest, TheTwelveImagesTileOneBlockOf9802Bytes) {
  const auto* block = reinterpret_cast<const uint8_t*>(&kCatalogueImages);
  std::vector<std::pair<const uint8_t*, int>> spans;
  for (const Definition& d : kDefinitions) {
    // Record 1 is reused for each image. Only the pixel pointer is kept, and it points into the
    // image block, not into the record, so the next definition does not disturb it.
    d.define(e, 1);
    spans.emplace_back(e.SpriteRecord(1).Pixels, d.width * d.height);
  }
  // Sorting by start address lets the walk below follow memory order, whatever the order of the
  // table.
  std::sort(spans.begin(), spans.end());
  const uint8_t* next = block;
  for (const auto& [start, size] : spans) {
    EXPECT_EQ(start, next) << "images must lie one after another, without gaps or overlaps";
    // The end of one image is where the next must start: a 9 x 8 pip moves the expected address on
    // by 72 bytes.
    next = start + size;
  }
  EXPECT_EQ(next - block, 9802);
}

TEST_F(CatalogueTest, DefineRangeFillsFromFirstUpTo13Only) {
  // Starting at 10, records 10, 11, 12 and 13 get the heart, recognised by its width of 9, while 9
  // and 14 on either side stay blank.
  DefineRange(e, DefineHeartPip, 10);
  EXPECT_EQ(e.SpriteRecord(9), Sprite{});
  for (int n = 10; n <= 13; ++n) EXPECT_EQ(e.SpriteRecord(static_cast<uint8_t>(n)).Width, 9) << n;
  EXPECT_EQ(e.SpriteRecord(14), Sprite{});
}

TEST_F(CatalogueTest, LogoCoversItsBoxExactlyAndKingWordReplacesIt) {
  constexpr uint8_t kUnused = 255;  // no image has it
  // With the whole page in a colour the logo lacks, any pixel that changed must have been drawn by
  // the logo.
  e.FillBox(0, 0, 319, 199, kUnused);
  DefineLogo(e, 12);
  e.DrawSprite(12);
  const uint8_t* page = p.VideoWindow();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // The box follows from position and size: 90 + 49 - 1 = 138 across and 20 + 37 - 1 = 56
      // down, both ends included.
      const bool inside = x >= 90 && x <= 138 && y >= 20 && y <= 56;
      // The comparison works both ways: a gap inside the box fails as much as a stray pixel
      // outside it. ASSERT stops at the first one instead of reporting up to 64000.
      ASSERT_EQ(page[y * 320 + x] != kUnused, inside) << x << "," << y;
    }
  // Taken before record 12 is redefined below, since the record then holds the king word's
  // pointer.
  const uint8_t* logo = e.SpriteRecord(12).Pixels;

  DefineKingLabel(e, 12);
  const Sprite& king = e.SpriteRecord(12);
  EXPECT_EQ(king.Width, 41);
  EXPECT_EQ(king.Height, 7);
  EXPECT_NE(king.Pixels, logo);
  // The record points at the catalogue's own bytes, not at a copy of them.
  EXPECT_EQ(king.Pixels, kCatalogueImages.KingLabel.data());
}

// Both ends are included, so Range(101, 151) holds 51 colours; a first above last gives an empty
// set.
std::set<int> Range(int first, int last) {
  std::set<int> s;
  for (int i = first; i <= last; ++i) s.insert(i);
  return s;
}

// A colour named in several parts is kept once, so overlapping ranges do no harm.
std::set<int> Union(std::initializer_list<std::set<int>> sets) {
  std::set<int> s;
  for (const auto& part : sets) s.insert(part.begin(), part.end());
  return s;
}

TEST_F(CatalogueTest, EveryImageUsesOnlyTheColoursOfItsRoles) {
  const struct {
    const char* name;
    void (*define)(Engine&, uint8_t);
    // The upper limit: a colour outside this set fails, but one inside it may be absent from the
    // image.
    std::set<int> allowed;
    // The lower limit: each of these must occur at least once.
    std::set<int> required;
  } kCases[] = {
      {"card back", DefineCardBack, Union({{0, 93, 99, 144, 247}, Range(101, 151)}), {0, 93, 99, 144, 247}},
      {"heart", DefineHeartPip, {31, 94}, {31, 94}},
      {"diamond", DefineDiamondPip, {31, 94}, {31, 94}},
      {"spade", DefineSpadePip, {31, 0}, {31, 0}},
      {"club", DefineClubPip, {31, 0}, {31, 0}},
      {"ace emblem", DefineAceEmblem, Union({{29, 247, 63, 64, 228, 229, 250}, Range(112, 123)}), {29, 247}},
      {"hold marker", DefineHoldMarker, {109, 110, 113}, {109, 110, 113}},
      {"joker", DefineJokerPicture, Union({{247, 40, 19, 20, 38, 42, 51, 70, 221, 230}, Range(106, 123)}), {247, 40}},
      {"jack word", DefineJackLabel, Union({{247}, Range(107, 118)}), {247}},
      {"queen word", DefineQueenLabel, Union({{247}, Range(107, 118)}), {247}},
      {"king word", DefineKingLabel, Union({{247}, Range(107, 118)}), {247}},
      {"logo", DefineLogo, Union({{0, 31, 247}, Range(46, 89)}), {0, 31, 247}},
      {"English hold marker", DefineEnglishHoldMarker, {109, 110, 113}, {109, 110, 113}},
      {"English jack word", DefineEnglishJackLabel, Union({{247}, Range(107, 118)}), {247}},
      {"English queen word", DefineEnglishQueenLabel, Union({{247}, Range(107, 118)}), {247}},
      {"English king word", DefineEnglishKingLabel, Union({{247}, Range(107, 118)}), {247}},
      {"Swedish hold marker", DefineSwedishHoldMarker, {109, 110, 113}, {109, 110, 113}},
      {"Swedish jack word", DefineSwedishJackLabel, Union({{247}, Range(107, 118)}), {247}},
      {"Swedish queen word", DefineSwedishQueenLabel, Union({{247}, Range(107, 118)}), {247}},
      {"Swedish king word", DefineSwedishKingLabel, Union({{247}, Range(107, 118)}), {247}},
      {"English joker",
       DefineEnglishJokerPicture,
       Union({{247, 40, 19, 20, 38, 42, 51, 70, 221, 230}, Range(106, 123)}),
       {247, 40}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> image = Image(c.define);
    const std::set<int> used(image.begin(), image.end());
    for (int colour : used) EXPECT_TRUE(c.allowed.count(colour)) << "colour " << colour;
    for (int colour : c.required) EXPECT_TRUE(used.count(colour)) << "missing colour " << colour;
    // The word images require only 247, so a solid block of it would pass both loops above. A
    // second colour rules that out.
    EXPECT_GE(used.size(), 2u);
  }
}

// Distance from the nearest edge of a w x h image.
int Ring(int x, int y, int w, int h) { return std::min({x, y, w - 1 - x, h - 1 - y}); }

TEST_F(CatalogueTest, CardBackHasCutCornersBandsAndPanel) {
  const auto back = Image(DefineCardBack);
  for (int y = 0; y < 70; ++y)
    for (int x = 0; x < 49; ++x) {
      const uint8_t c = back[static_cast<std::size_t>(y * 49 + x)];
      // The ring number decides the colour, but corners are also ring 0 and so must be tested
      // first. Ring 0 is taken before the r <= 2 branch, which leaves rings 1 and 2 there. For
      // example, x = 5, y = 30 is in ring 5 and must be 93. The panel starts at ring 7, leaving 49
      // - 14 = 35 by 70 - 14 = 56 pixels.
      const int r = Ring(x, y, 49, 70);
      const bool corner = (x == 0 || x == 48) && (y == 0 || y == 69);
      if (corner)
        EXPECT_EQ(c, 0) << x << "," << y;
      else if (r == 0 || (r >= 3 && r <= 6))
        EXPECT_EQ(c, 93) << x << "," << y;
      else if (r <= 2)
        EXPECT_EQ(c, 247) << x << "," << y;
      else  // the 35 x 56 panel: its ground, cells, lines and lettering
        EXPECT_TRUE(c == 144 || c == 99 || (c >= 101 && c <= 151)) << x << "," << y;
    }
}

TEST_F(CatalogueTest, PipsHaveTheirShapes) {
  // The club is a plain cross: column 3 and row 3 are black, 9 + 7 - 1 = 15 pixels, and the rest
  // is ground.
  const auto club = Image(DefineClubPip);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(club[static_cast<std::size_t>(y * 7 + x)], (x == 3 || y == 3) ? 0 : 31) << x << "," << y;

  const auto diamond = Image(DefineDiamondPip);
  const auto at = [&](int x, int y) { return diamond[static_cast<std::size_t>(y * 9 + x)]; };
  // The middle of each side must be a red tip; the four corners, checked next, must be ground.
  for (auto [x, y] : {std::pair{4, 0}, {0, 4}, {8, 4}, {4, 8}}) EXPECT_EQ(at(x, y), 94) << x << "," << y;
  for (auto [x, y] : {std::pair{0, 0}, {8, 0}, {0, 8}, {8, 8}}) EXPECT_EQ(at(x, y), 31) << x << "," << y;

  const auto heart = Image(DefineHeartPip);
  // Two lobes in the top row, the point alone at the bottom centre.
  int runs = 0;
  // Counts the starts of red runs: a red pixel at column 0 or with no red to its left. A row of
  // ground, red, red, ground, red, ground counts 2. The test for x == 0 keeps the index from going
  // below the row.
  for (int x = 0; x < 9; ++x) runs += heart[x] == 94 && (x == 0 || heart[x - 1] != 94);
  EXPECT_EQ(runs, 2);
  for (int x = 0; x < 9; ++x) EXPECT_EQ(heart[static_cast<std::size_t>(7 * 9 + x)], x == 4 ? 94 : 31) << x;

  const auto spade = Image(DefineSpadePip);
  for (int x = 0; x < 9; ++x) EXPECT_EQ(spade[x], x == 4 ? 0 : 31) << "the point at the top, column " << x;
}

// Both markers, the machine's "Valittu" and the English "HELD", with the
// least ink a word of theirs has.
constexpr struct {
  const char* name;
  SpriteDefinition define;
  // The count must be above this number, so with 40 the least that passes is 41 pixels.
  int leastInk;
} kHoldMarkers[] = {{"Valittu", DefineHoldMarker, 40}, {"HELD", DefineEnglishHoldMarker, 40}};

TEST_F(CatalogueTest, HoldMarkerIsLitAtTopAndLeftWithItsWordOnTheGround) {
  for (const auto& h : kHoldMarkers) {
    SCOPED_TRACE(h.name);
    h.define(e, 13);
    EXPECT_EQ(e.SpriteRecord(13).Width, 43);
    EXPECT_EQ(e.SpriteRecord(13).Height, 8);
    const auto marker = Image(h.define);
    // Counts the pixels of colour 113, the word's ink, away from the lit top row and left column.
    int word = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 43; ++x) {
        const uint8_t c = marker[static_cast<std::size_t>(y * 43 + x)];
        if (y == 0 || x == 0)
          EXPECT_EQ(c, 110) << x << "," << y;
        else
          word += c == 113;
      }
    EXPECT_GT(word, h.leastInk);  // a word, not a speck
  }
}

TEST_F(CatalogueTest, HoldMarkerWordKeepsAMarginOfGround) {
  // The word must not run into the marker's bottom row or its right end, or
  // it looks cut off under the card.
  for (const auto& h : kHoldMarkers) {
    SCOPED_TRACE(h.name);
    const auto marker = Image(h.define);
    const auto at = [&](int x, int y) { return marker[static_cast<std::size_t>(y * 43 + x)]; };
    // Row 0 and column 0 are the lit edge, so the margin is checked from 1 on. Together the two
    // loops leave columns 3 to 39 and rows 2 to 6, 37 by 5 pixels, for the word.
    for (int x = 1; x < 43; ++x) {
      EXPECT_EQ(at(x, 1), 109) << "row under the lit edge, column " << x;
      EXPECT_EQ(at(x, 7), 109) << "bottom row, column " << x;
    }
    for (int y = 1; y < 8; ++y)
      for (int x : {1, 2, 40, 41, 42}) EXPECT_EQ(at(x, y), 109) << "end column " << x << ", row " << y;
  }
}

TEST_F(CatalogueTest, EnglishAndSwedishHaveTheirOwnWordsAndEveryOtherLanguageTheMachines) {
  // Lists the functions in a fixed order that the expected vectors below must share. The joker
  // comes last so that a language borrowing it can leave it out by a shorter count.
  const auto ofs = [](const WordSprites& w) {
    return std::vector<SpriteDefinition>{w.holdMarker, w.jackWord, w.queenWord, w.kingWord, w.jokerPicture};
  };
  const std::vector<SpriteDefinition> machines{DefineHoldMarker, DefineJackLabel, DefineQueenLabel, DefineKingLabel,
                                               DefineJokerPicture};
  const std::vector<SpriteDefinition> english{DefineEnglishHoldMarker, DefineEnglishJackLabel, DefineEnglishQueenLabel,
                                              DefineEnglishKingLabel, DefineEnglishJokerPicture};
  EXPECT_EQ(ofs(WordSpritesOf(Language::Finnish())), machines);
  EXPECT_EQ(ofs(WordSpritesOf(Language::Of("fi"))), machines);
  // A language code with no words of its own falls back to the machine's Finnish images.
  EXPECT_EQ(ofs(WordSpritesOf(Language::Of("xx"))), machines);
  EXPECT_EQ(ofs(WordSpritesOf(Language::Of("en"))), english);
  // Swedish has its own words; its joker is English's, the word the same.
  const std::vector<SpriteDefinition> swedish{DefineSwedishHoldMarker, DefineSwedishJackLabel, DefineSwedishQueenLabel,
                                              DefineSwedishKingLabel, DefineEnglishJokerPicture};
  EXPECT_EQ(ofs(WordSpritesOf(Language::Of("sv"))), swedish);
  // Each image is its Finnish one's size with another word, and lies in its
  // language's block.
  const struct {
    const std::vector<SpriteDefinition>& definitions;
    const uint8_t* block;
    std::size_t size;
    // Counted from the front of the list: Swedish has 4, which skips its joker, as that image
    // belongs to the English one's definition and not to the Swedish block.
    std::size_t own;  // how many of the images are the language's own
  } kLanguages[] = {{english, reinterpret_cast<const uint8_t*>(&kEnglishImages), sizeof kEnglishImages, 5},
                    {swedish, reinterpret_cast<const uint8_t*>(&kSwedishImages), sizeof kSwedishImages, 4}};
  for (const auto& l : kLanguages)
    for (std::size_t i = 0; i < l.own; ++i) {
      SCOPED_TRACE(i);
      // Two records are needed because both are read together below. Image() uses record 13, so it
      // leaves these two alone.
      machines[i](e, 7);
      l.definitions[i](e, 8);
      const Sprite &fi = e.SpriteRecord(7), &other = e.SpriteRecord(8);
      EXPECT_EQ(other.Width, fi.Width);
      EXPECT_EQ(other.Height, fi.Height);
      EXPECT_EQ(other.X, fi.X);
      EXPECT_EQ(other.Y, fi.Y);
      EXPECT_GE(other.Pixels, l.block);
      // The end is one past the last pixel, so it may equal the end of the block.
      EXPECT_LE(other.Pixels + other.Width * other.Height, l.block + l.size);
      // Compares the pixels themselves, so a translation that merely copied the Finnish image
      // would fail.
      EXPECT_NE(Image(machines[i]), Image(l.definitions[i]));
    }
}

TEST_F(CatalogueTest, LogoBaseIsOneCurveUnderBothPillars) {
  // Under the pillars (rows 32..36) every column has base shades from the
  // top row down with no hole, as deep at the left as anywhere and never
  // deeper further right, the steps no longer as it rises: a curve, not a
  // stair, and it reaches the right pillar.
  const auto logo = Image(DefineLogo);
  // Shades 78 to 89 count as base; any other colour ends it.
  const auto base = [&](int x, int y) {
    const uint8_t c = logo[static_cast<std::size_t>(y * 49 + x)];
    return c >= 78 && c <= 89;
  };
  // For each column, the number of unbroken base pixels from row 32 down, 0 to 5, since the logo's
  // last row is 36.
  std::vector<int> depth(49, 0);
  for (int x = 0; x < 49; ++x) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(base(x, 32)) << "the base's top row";
    while (32 + depth[static_cast<std::size_t>(x)] < 37 && base(x, 32 + depth[static_cast<std::size_t>(x)]))
      ++depth[static_cast<std::size_t>(x)];
    // Starts one row further on, as row 32 + depth is the pixel that ended the count. With a depth
    // of 2, rows 32 and 33 are base, row 34 is not, and rows 35 and 36 must not be either.
    for (int y = 32 + depth[static_cast<std::size_t>(x)] + 1; y < 37; ++y)
      EXPECT_FALSE(base(x, y)) << "a hole at " << y;
  }
  // Holds the widths of the stretches of equal depth, the first already counting column 1. Depths
  // of 5, 5, 5, 4, 4, 3 from there on would give 3, 2, 1.
  std::vector<int> steps{1};
  for (int x = 2; x < 49; ++x) {  // column 0 is the rounded end
    EXPECT_LE(depth[static_cast<std::size_t>(x)], depth[static_cast<std::size_t>(x - 1)]) << x;
    if (depth[static_cast<std::size_t>(x)] == depth[static_cast<std::size_t>(x - 1)])
      ++steps.back();
    else
      steps.push_back(1);
  }
  EXPECT_GE(steps.size(), 4u) << "a slope, not a slab";
  // The last step is left out of the comparison, because the image's right edge ends it and not
  // the curve.
  for (std::size_t i = 1; i + 1 < steps.size(); ++i) EXPECT_LE(steps[i], steps[i - 1]) << "step " << i;
  for (int x = 42; x < 48; ++x) EXPECT_GE(depth[static_cast<std::size_t>(x)], 1) << "under the right pillar, " << x;
}

TEST_F(CatalogueTest, LogoPillarShadesRunDownwardOneRowEach) {
  const auto logo = Image(DefineLogo);
  // Starts above the image, so that the first shade may lie in any row, even row 0.
  int lastRow = -1;
  for (int colour = 50; colour <= 77; ++colour) {
    SCOPED_TRACE(colour);
    std::set<int> rows, columns;
    for (int y = 0; y < 37; ++y)
      for (int x = 0; x < 49; ++x)
        if (logo[static_cast<std::size_t>(y * 49 + x)] == colour) {
          rows.insert(y);
          columns.insert(x);
        }
    // Must be an ASSERT: a missing shade leaves the set empty, and reading its first element below
    // would then be undefined.
    ASSERT_EQ(rows.size(), 1u);
    // With one row per shade and each row below the one before, the 28 shades take 28 different
    // rows, in order from top to bottom.
    EXPECT_GT(*rows.begin(), lastRow);
    lastRow = *rows.begin();
    EXPECT_EQ(columns.size(), 12u);  // two pillars six pixels wide
  }
  // The top bar sits above the pillars and the base below them.
  for (int x = 0; x < 49; ++x) EXPECT_GE(logo[static_cast<std::size_t>(x)], 46) << x;
  // Each base shade must occur somewhere from row 25 down; the search skips the first 25 rows of
  // 49 pixels.
  for (int colour = 78; colour <= 89; ++colour)
    EXPECT_NE(std::find(logo.begin() + 25 * 49, logo.end(), colour), logo.end()) << colour;
}

}  // namespace
}  // namespace revovi
