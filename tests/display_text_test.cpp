// Bitmap text and the code-page-437 texts it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/cp437.h"
#include "platform/rom_font.h"

namespace revovi {
namespace {

// Checks which pixels DrawText sets, and the conversion between UTF-8 and the code page 437 bytes
// it is given. The drawing tests fill the window with kPage and compare the result with a picture,
// either written out by hand or made by Glyphs from the font table. Ink turns a box of the window
// into such a picture and counts the changed pixels outside it. The last two tests need no engine.
constexpr uint8_t kPage = 0x22;

// Any colour passed to DrawText here must differ from kPage, or Ink could not tell ink from
// background.
struct TextFixture : test::EngineFixture {
  TextFixture() { FillWindow(kPage); }

  // Every pixel that is not kPage, as a picture of '#' (the colour) and '.'
  // over the box x0..x1, y0..y1; anything drawn outside the box is counted.
  std::vector<std::string> Ink(int x0, int y0, int x1, int y1, uint8_t colour, int* outside) const {
    std::vector<std::string> rows(static_cast<std::size_t>(y1 - y0 + 1));
    *outside = 0;
    // Walks the window in offset order, so each row string grows from left to right. The hidden
    // bytes after row 199 are visited too and count as outside. A '?' marks a pixel that is
    // neither the colour nor the page.
    for (std::size_t i = 0; i < kVideoWindowSize; ++i) {
      const int x = static_cast<int>(i % 320), y = static_cast<int>(i / 320);
      const uint8_t v = p.VideoWindow()[i];
      if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
        rows[static_cast<std::size_t>(y - y0)] += v == colour ? '#' : v == kPage ? '.' : '?';
      else
        *outside += v != kPage;
    }
    return rows;
  }
};

TEST_F(TextFixture, TheFirstCharacterStartsEightPixelsRightOfX) {
  e.DrawText("A", 0, 80, 31);
  int outside = 0;
  const std::vector<std::string> want = {
      "..##....",  //
      ".####...",  //
      "##..##..",  //
      "##..##..",  //
      "######..",  //
      "##..##..",  //
      "##..##..",  //
      "........",
  };
  EXPECT_EQ(Ink(8, 80, 15, 87, 31, &outside), want);
  EXPECT_EQ(outside, 0);
}

TEST_F(TextFixture, ASpaceDrawsNothingAndEmptyTextNothingAtAll) {
  e.DrawText(" ", 0, 80, 31);
  e.DrawText("", 40, 80, 31);
  e.DrawText("   ", 100, 100, 31);
  EXPECT_TRUE(std::all_of(p.VideoWindow(), p.VideoWindow() + kVideoWindowSize, [](uint8_t b) { return b == kPage; }));
}

// Draws the glyphs straight from the table into a picture, cell by cell.
std::vector<std::string> Glyphs(std::initializer_list<uint8_t> codes) {
  std::vector<std::string> rows(8);
  // A glyph is 8 bytes, one for each row, with the leftmost pixel in the top bit: 'A' (65) takes
  // bytes 520..527. Each further code is appended to the right of the one before.
  for (uint8_t c : codes)
    for (int j = 0; j < 8; ++j)
      for (int k = 0; k < 8; ++k) rows[j] += (kRomFont8x8[c * 8u + j] & (0x80 >> k)) ? '#' : '.';
  return rows;
}

TEST_F(TextFixture, MarkkaAtTheRightEdgeAndTheFinnishLetters) {
  struct Case {
    std::string text;
    int x, y;
    std::initializer_list<uint8_t> glyphs;
  } cases[] = {
      {"mk", 294, 30, {'m', 'k'}},  // columns 302..317
      {std::string(Cp437("äö")), 100, 152, {132, 148}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::fill_n(p.VideoWindow(), kVideoWindowSize, kPage);
    e.DrawText(c.text, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 100);
    int outside = 0;
    // The size is in bytes, which equals the number of cells only because the text is already in
    // code page 437. For "mk" at 294 the last column is 294 + 8 + 16 - 1 = 317.
    const int last = c.x + 8 + 8 * static_cast<int>(c.text.size()) - 1;
    EXPECT_EQ(Ink(c.x + 8, c.y, last, c.y + 7, 100, &outside), Glyphs(c.glyphs));
    EXPECT_EQ(outside, 0);
  }
  // The loop takes its expected picture from the font table itself, so it would not notice a table
  // with plain letters at these codes.
  EXPECT_NE(Glyphs({132}), Glyphs({'a'}));  // the dots are there
  EXPECT_NE(Glyphs({148}), Glyphs({'o'}));
}

TEST_F(TextFixture, TheSameTextTwiceShowsOnlyTheSecondColour) {
  e.DrawText("Voitto", 0, 152, 100);
  int outside = 0;
  const auto first = Ink(8, 152, 55, 159, 100, &outside);
  e.DrawText("Voitto", 0, 152, 109);
  // A pixel left in the first colour, 100, would show as '?' and break the match. The box is six
  // cells wide, columns 8..55.
  EXPECT_EQ(Ink(8, 152, 55, 159, 109, &outside), first);
  EXPECT_EQ(outside, 0);
}

TEST_F(TextFixture, APixelPastColumn319LandsOnTheNextRow) {
  e.DrawText("W", 308, 40, 5);  // the cell is columns 316..323
  const auto w = Glyphs({'W'});
  for (int j = 0; j < 8; ++j)
    for (int k = 0; k < 8; ++k) {
      const int x = 316 + k;
      // Bits 4..7 of each glyph row fall on columns 0..3, one row further down.
      const uint8_t got = x < 320 ? At(x, 40 + j) : At(x - 320, 41 + j);
      EXPECT_EQ(got, w[j][k] == '#' ? 5 : kPage) << "row " << j << " bit " << k;
    }
}

TEST(Cp437Text, FinnishLettersBecomeTheirCodePage437Bytes) {
  // Checked at compile time, so Cp437 must stay usable in constant expressions.
  static_assert(Cp437("Täyskäsi").view() == std::string_view("T\x84ysk\x84si"));
  static_assert(Cp437("Öö ÄÅ").view() == std::string_view("\x99\x94 \x8E\x8F"));
  EXPECT_EQ(Utf8ToCp437("Täyskäsi"), "T\x84ysk\x84si");
  EXPECT_EQ(Utf8ToCp437("C:\\DOS>"), "C:\\DOS>");
  // The euro sign has no code page 437 byte; the others are a lead byte without its continuation,
  // a byte never valid in UTF-8, and a stray continuation byte after a good letter.
  for (const char* bad : {"€", "price 5 €", "\xC3", "\xFF", "ä\x80"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Utf8ToCp437(bad), std::invalid_argument);
  }
}

TEST(Cp437Text, EveryByteComesBackThroughUnicode) {
  // A code point listed twice, or one the decoder gets wrong, breaks this.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(static_cast<uint8_t>(b))), one) << "byte " << b;
  }
}

}  // namespace
}  // namespace revovi
