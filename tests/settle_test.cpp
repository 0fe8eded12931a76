// The end of a hand: collect, double-up won and lost, the double-up joker,
// the automatic collect above 100 markka, and the table reset.
#include <gtest/gtest.h>

#include "display/table_palette.h"
#include "payout/settle.h"
#include "platform/trace.h"
#include "test_support.h"

namespace revovi {
namespace {

using test::Hand;
using test::LayHand;
using test::TableFixture;

const Hand kNothing = {{{1, 2}, {2, 5}, {3, 9}, {4, 11}, {1, 13}}};
const Hand kFlush = {{{1, 2}, {1, 4}, {1, 6}, {1, 8}, {1, 10}}};         // class 3
const Hand kFullHouse = {{{1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}}};      // class 4
const Hand kFourOfAKind = {{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {1, 9}}};    // class 5
const Hand kStraightFlush = {{{2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}}};  // class 6

struct Settle : ::testing::Test {
  TableFixture f;
  Trace trace;
  GameState& s = f.m.state;

  void SetUp() override { f.platform.SetTrace(&trace); }

  void Play(const Hand& hand, uint8_t bet, std::string_view keys) {
    LayHand(s, hand);
    for (int p = 1; p <= 5; ++p) s.Held[p] = 1;
    s.Bet = bet;
    s.Credits = 10;
    s.Winnings = 20;
    s.LastKey = 'j';
    f.platform.Keys(keys);
    SettleHand(f.m);
  }
  int KeysRead() const {
    int n = 0;
    for (std::size_t at = 0; (at = trace.Lines().find(" key ", at)) != std::string::npos; ++at) ++n;
    return n;
  }
};

TEST_F(Settle, NoWinWaitsForNoKeyAndPausesBeforeTheReset) {
  Play(kNothing, 1, "v");
  EXPECT_EQ(s.Winnings, 20);
  EXPECT_EQ(KeysRead(), 0);
  EXPECT_EQ(f.platform.NowMs(), 1499u);
  EXPECT_EQ(f.platform.QueuedKeys(), 1u);
}

TEST_F(Settle, CollectAddsTheWinToWinningsAndIgnoresOtherKeys) {
  Play(kFullHouse, 1, "xTVv");
  EXPECT_EQ(s.Winnings, 30);
  EXPECT_EQ(s.Credits, 10);
  EXPECT_EQ(KeysRead(), 4);
  EXPECT_EQ(s.LastKey, 'v');
}

TEST_F(Settle, ADoubleUpWonOnHighThenCollected) {
  f.platform.randoms = {50, 1, 9};  // call accepted; the card: hearts, 9
  Play(kFlush, 1, "tsv");           // 5 markka doubled to 10
  EXPECT_EQ(s.DealtRank[3], 9);
  EXPECT_EQ(s.Winnings, 30);
}

TEST_F(Settle, ASevenLosesBothCalls) {
  for (const char* call : {"ts", "tp"}) {
    TableFixture g;
    g.platform.randoms = {50, 1, 7};
    GameState& t = g.m.state;
    LayHand(t, kFlush);
    t.Bet = 1;
    t.Winnings = 20;
    g.platform.Keys(call);
    g.platform.Keys("v");  // left for the table: the stake is gone
    SettleHand(g.m);
    EXPECT_EQ(t.Winnings, 20) << call;
    EXPECT_EQ(g.platform.QueuedKeys(), 1u) << call;
  }
}

TEST_F(Settle, LowWinsOnAceToSixAndARejectedCallNeedsAnotherPress) {
  f.platform.randoms = {10, 50, 60, 3, 0};  // 10 is not above 10: the first 'p' is ignored
  Play(kFlush, 2, "tpxpv");                 // 10 markka doubled to 20; the card: spades, ace
  EXPECT_EQ(s.DealtRank[3], 1);
  EXPECT_EQ(s.DealtSuit[3], 3);
  EXPECT_EQ(s.Winnings, 40);
  EXPECT_EQ(f.platform.randomCalls, 5);  // 'p', 'x', 'p', suit, rank
}

TEST_F(Settle, TheDoubleUpJokerFromBetThreeWinsBothCalls) {
  for (char call : {'s', 'p'}) {
    TableFixture g;
    g.platform.randoms = {50, 40};  // accepted; the joker chance hits
    GameState& t = g.m.state;
    LayHand(t, kFlush);
    t.Bet = 3;
    t.Winnings = 0;
    g.platform.Keys(std::string("t") + call + "v");
    SettleHand(g.m);
    EXPECT_EQ(t.DealtRank[3], kJokerRank) << call;
    EXPECT_EQ(t.Winnings, 30) << call;  // 15 doubled
    EXPECT_EQ(t.JokerInHand, 0) << call;
  }
}

TEST_F(Settle, AWinAbove100IsCollectedAtOnceThoughTheQuestionShows) {
  Play(kStraightFlush, 5, "t");  // 150 markka
  EXPECT_EQ(s.Winnings, 170);
  EXPECT_EQ(KeysRead(), 0);
  EXPECT_EQ(f.platform.QueuedKeys(), 1u);
}

TEST_F(Settle, FiftyDoubledTo100MayBeStakedAgain) {
  // Two accepted calls, each with a joker chance that misses (bet 5), and
  // two cards: a 5, then a queen.
  f.platform.randoms = {50, 0, 1, 5, 50, 0, 1, 12};
  Play(kFullHouse, 5, "tpts");  // 50 -> 100 -> 200, collected at once
  EXPECT_EQ(s.Winnings, 220);
  EXPECT_EQ(f.platform.QueuedKeys(), 0u);
}

TEST_F(Settle, SixtyDoubledTo120IsCollectedWithoutAsking) {
  f.platform.randoms = {50, 0, 1, 13};  // no joker; a king: high wins
  Play(kFourOfAKind, 4, "tst");         // 60 -> 120; the last 't' stays queued
  EXPECT_EQ(s.Winnings, 140);
  EXPECT_EQ(f.platform.QueuedKeys(), 1u);
}

// The doubled stake counted up past 99 with its own erase boxes, then the
// call asked for; the picture is taken while the game waits for it.
TEST_F(Settle, SixtyDoubledShowsTheStakeOf120AndTheCall) {
  f.m.engine.SetPalette(kTablePalette);
  test::ExpectExit([&] { Play(kFourOfAKind, 4, "t"); });
  EXPECT_EQ(s.WinAmount, 120);
  test::ExpectGolden(f.platform, "double-up-120");
}

TEST_F(Settle, WinningsStopAt32767) {
  s.Winnings = 32760;
  LayHand(s, kFullHouse);
  s.Bet = 1;
  f.platform.Keys("v");
  SettleHand(f.m);
  EXPECT_EQ(s.Winnings, 32767);
}

TEST_F(Settle, TheResetRedrawsTheTableAndClearsTheHand) {
  f.m.engine.FillBox(0, 0, 319, 199, 77);
  s.Replaced[2] = 1;
  s.DrawSuit[2] = 3;
  s.DrawRank[2] = 2;
  s.JokerFromDraw = 1;
  Play(kFullHouse, 2, "v");
  EXPECT_EQ(s.WinAmount, 0);
  EXPECT_EQ(s.WinPending, 0);
  EXPECT_EQ(s.JokerInHand, 0);
  EXPECT_EQ(s.JokerFromDraw, 0);
  EXPECT_EQ((std::array<uint8_t, 5>{}), s.Held.v);
  EXPECT_EQ((std::array<uint8_t, 5>{}), s.Replaced.v);
  EXPECT_EQ(s.FinalRank[2], 2);  // the replacement counted: still a full house of 2s and 3s
  EXPECT_EQ(s.Winnings, 40);
  EXPECT_EQ(f.Pixel(160, 120), 0);   // the card row cleared
  EXPECT_EQ(f.Pixel(319, 120), 77);  // x = 319 is never cleared
  EXPECT_EQ(f.Pixel(180, 15), 0);    // the pay-table panel redrawn
  EXPECT_EQ(f.m.engine.SpriteTable[1].X, 8);
  EXPECT_EQ(f.m.engine.SpriteTable[1].Y, 16);
  EXPECT_EQ(f.m.engine.SpriteTable[12].X, 90);  // the logo
  EXPECT_EQ(f.m.engine.SpriteTable[12].Width, 49);
  EXPECT_EQ(f.m.engine.SpriteTable[12].Height, 37);
}

}  // namespace
}  // namespace revovi
