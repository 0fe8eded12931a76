// The pay table by bet, its panel, and the count-up of a win.
#include <gtest/gtest.h>

#include "display/table_palette.h"
#include "money/paytable.h"
#include "payout/evaluator.h"
#include "platform/cp437.h"
#include "platform/trace.h"
#include "test_support.h"

namespace revovi {
namespace {

using test::TableFixture;

// From bet 3 up, each amount is a fixed figure times the bet: 2, 2, 10, 5, 4, 30, 15 and 40. At
// bets 1 and 2 the first two columns pay 3 times the bet instead, so bets 2 and 3 both give 6, and
// the last column pays nothing.
TEST(PayTable, AmountsByBetInThePanelsOrder) {
  // Kolmoset, 2 paria, Täyskäsi, Väri, Suora, Värisuora, Neloset, Vitoset.
  const std::array<std::array<uint8_t, 8>, 6> expected = {{
      {},
      {3, 3, 10, 5, 4, 30, 15, 0},
      {6, 6, 20, 10, 8, 60, 30, 0},
      {6, 6, 30, 15, 12, 90, 45, 120},
      {8, 8, 40, 20, 16, 120, 60, 160},
      {10, 10, 50, 25, 20, 150, 75, 200},
  }};
  for (uint8_t bet = 1; bet <= 5; ++bet) {
    // A fresh table for each bet, because SetPayTable leaves the last byte alone at bets 1 and 2;
    // the 0 expected there is the starting value.
    TableFixture f;
    f.m.state.Bet = bet;
    SetPayTable(f.m);
    EXPECT_EQ(f.m.state.PayTable, expected[bet]) << "bet " << int(bet);
  }
  EXPECT_EQ(PayAmount(3, 1), 6);  // the same as at bet 2
  EXPECT_EQ(PayAmount(5, 7), 200);
  EXPECT_EQ(PayAmount(2, 7), 0);
}

TEST(PayTable, BelowBetThreeTheVitosetByteKeepsItsValue) {
  TableFixture f;
  f.m.state.Bet = 4;
  SetPayTable(f.m);
  // Bet 4 stored 4 * 40 = 160; dropping to bet 1 must not overwrite it.
  f.m.state.Bet = 1;
  SetPayTable(f.m);
  EXPECT_EQ(f.m.state.PayTable[kRowFiveOfAKind], 160);
}

TEST(PayTable, TheVitosetRowShowsFromBetThreeOnly) {
  // Counts the pixels of colour 31 in one eight-row line of the panel.
  auto inkIn = [](TableFixture& f, int y0) {
    int ink = 0;
    for (int y = y0; y < y0 + 8; ++y)
      for (int x = 188; x < 318; ++x) ink += f.Pixel(x, y) == 31;
    return ink;
  };
  for (uint8_t bet = 1; bet <= 5; ++bet) {
    TableFixture f;
    // Colour 5 goes down first, so a 0 read back at the corner can only come from SetPayTable
    // clearing the panel.
    f.m.engine.FillBox(180, 15, 318, 100, 5);
    f.m.state.Bet = bet;
    SetPayTable(f.m);
    EXPECT_EQ(f.Pixel(180, 15), 0) << "the panel is cleared";
    EXPECT_EQ(inkIn(f, 18) > 0, bet >= 3) << "Vitoset at bet " << int(bet);
    EXPECT_GT(inkIn(f, 87), 0) << "2 paria at bet " << int(bet);
  }
}

TEST(PayTable, TheNamesAreDrawnFromCodePage437) {
  TableFixture f, g;
  f.m.state.Bet = 1;
  ShowPayTable(f.m);
  // Byte 0x84 is ä in code page 437. Only ink or no ink is compared, so the two backgrounds need
  // not match.
  g.m.engine.DrawText(std::string("T\x84ysk\x84si"), 180, 47, 31);
  for (int x = 180; x < 260; ++x)
    for (int y = 47; y < 55; ++y) ASSERT_EQ(f.Pixel(x, y) == 31, g.Pixel(x, y) == 31) << x << "," << y;
}

TEST(CountUpWin, ABetThreeThreeOfAKindCountsSixBeepsThenShowsTheAmount) {
  TableFixture f;
  Trace trace;
  f.platform.SetTrace(&trace);
  f.m.state.WinPending = 1;
  // WinAmount goes in as the hand's class, 1, and comes out as the amount paid, 6.
  f.m.state.WinAmount = 1;
  CountUpWin(f.m, 3);
  EXPECT_EQ(f.m.state.WinAmount, 6);
  EXPECT_EQ(f.m.state.CountUpCounter, 6);
  EXPECT_EQ(f.m.state.ShownAmount, 6);
  std::string expected;
  // Steps are 9 ms apart on the headless clock: beeps at 0, 9, 18, 27, 36 and 45.
  for (int i = 0; i < 6; ++i) expected += std::to_string(i * 9) + " tone 700 4\n";
  EXPECT_EQ(trace.Lines(), expected);
  EXPECT_EQ(f.Pixel(0, 151), 109);
  EXPECT_EQ(f.Pixel(318, 160), 109);
  // "6" drawn once more after the loop at x 63..70.
  TableFixture g;
  // The reference strip holds a single 6, so remains of the counts 1 to 5 would show as
  // differences.
  g.m.engine.FillBox(0, 151, 318, 160, 109);
  g.m.engine.DrawText("6", 55, 152, 100);
  test::ExpectSameBox(f, g, 57, 152, 78, 159);
}

// The strip as the count-up leaves it, where a three-digit amount shows
// whether each step's erase box and the last one cover every digit.
TEST(CountUpWin, AThreeDigitWinLeavesItsPicture) {
  TableFixture f;
  f.m.engine.SetPalette(kTablePalette);
  f.m.state.WinPending = 1;
  f.m.state.WinAmount = kStraightFlush;
  CountUpWin(f.m, 5);
  EXPECT_EQ(f.m.state.WinAmount, 150);
  test::ExpectGolden(f.platform, "count-up-150");
}

TEST(CountUpWin, NoWinChangesNothing) {
  TableFixture f;
  f.m.engine.FillBox(0, 151, 318, 160, 5);
  f.m.state.WinPending = 0;
  CountUpWin(f.m, 5);
  EXPECT_EQ(f.Pixel(0, 151), 5);
  EXPECT_EQ(f.m.state.WinAmount, 0);
  // The clock still at 0 shows that no counting step was waited for.
  EXPECT_EQ(f.platform.NowMs(), 0u);
}

}  // namespace
}  // namespace revovi
