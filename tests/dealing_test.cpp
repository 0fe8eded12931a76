// Dealing: five different cards, replacements different from every dealt
// card and from each other, the ace twice as likely, and the joker chances.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "cards/dealing.h"
#include "test_support.h"

namespace revovi {
namespace {

using test::TableFixture;

using CardSet = std::set<std::pair<int, int>>;

TEST(Dealing, ManySeededDealsKeepEveryCardDifferent) {
  TableFixture f;
  GameState& s = f.m.state;
  for (uint32_t hand = 0; hand < 20000; ++hand) {
    s.Bet = static_cast<uint8_t>(1 + hand % 5);
    s.JokerInHand = s.JokerFromDraw = 0;
    f.platform.DelayMs(static_cast<uint16_t>(1 + hand % 7));  // a new time of day for the reseed
    DealHand(f.m);
    CardSet dealt;
    for (int p = 1; p <= 5; ++p) {
      ASSERT_GE(s.DealtSuit[p], 1);
      ASSERT_LE(s.DealtSuit[p], 4);
      ASSERT_GE(s.DealtRank[p], 1);
      ASSERT_LE(s.DealtRank[p], 13);
      dealt.insert({s.DealtSuit[p], s.DealtRank[p]});
    }
    ASSERT_EQ(dealt.size(), 5u) << "hand " << hand;
    if (s.JokerInHand) {
      // The joker is written over one position when the cards are turned.
      s.JokerPosition = static_cast<uint8_t>(hand % 5);
      s.DealtRank[s.JokerPosition + 1] = kJokerRank;
    }
    CardSet stored;  // as the draw compares them: a joker hides its card
    for (int p = 1; p <= 5; ++p) stored.insert({s.DealtSuit[p], s.DealtRank[p]});
    f.platform.DelayMs(3);
    DrawReplacements(f.m);
    CardSet drawn;
    for (int p = 1; p <= 5; ++p) {
      const std::pair<int, int> card{s.DrawSuit[p], s.DrawRank[p]};
      ASSERT_EQ(stored.count(card), 0u) << "a replacement repeats a dealt card, hand " << hand;
      drawn.insert(card);
    }
    ASSERT_EQ(drawn.size(), 5u) << "hand " << hand;
  }
}

TEST(Dealing, ADealtJokerHidesItsCardWhichTheDrawMayBringAgain) {
  TableFixture f;
  GameState& s = f.m.state;
  // Deal: the joker roll (10 wins), then five cards; the joker covers the ace
  // of hearts at position 1; the draw's first replacement is that very card.
  s.Bet = 3;
  f.platform.randoms = {10, 1, 1, 1, 2, 1, 3, 1, 4, 1, 5};
  DealHand(f.m);
  ASSERT_EQ(s.JokerInHand, 1);
  s.DealtRank[1] = kJokerRank;
  f.platform.randoms = {1, 1, 2, 2, 2, 3, 2, 4, 2, 5};  // no joker roll: the deal brought one
  DrawReplacements(f.m);
  EXPECT_EQ(s.DrawSuit[1], 1);
  EXPECT_EQ(s.DrawRank[1], 1);
  EXPECT_EQ(s.JokerFromDraw, 0);
}

TEST(Dealing, ARepeatedCardIsRolledAgainSuitFirstThenRank) {
  TableFixture f;
  GameState& s = f.m.state;
  s.Bet = 1;
  // Card 2 repeats card 1 (suit 0 -> 4, rank 0 -> 1: the ace of clubs) once.
  f.platform.randoms = {0, 0, 0, 1, 3, 12, 1, 5, 2, 6, 2, 7};
  DealHand(f.m);
  EXPECT_EQ(s.DealtSuit[1], 4);
  EXPECT_EQ(s.DealtRank[1], 1);
  EXPECT_EQ(s.DealtSuit[2], 3);
  EXPECT_EQ(s.DealtRank[2], 12);
  EXPECT_TRUE(f.platform.randoms.empty());
}

TEST(Dealing, NoJokerRollAtBetsOneAndTwo) {
  for (uint8_t bet = 1; bet <= 5; ++bet) {
    TableFixture f;
    GameState& s = f.m.state;
    s.Bet = bet;
    s.JokerRoll = 77;
    DealHand(f.m);
    const int dealCalls = f.platform.randomCalls;
    DrawReplacements(f.m);
    const int drawCalls = f.platform.randomCalls - dealCalls;
    if (bet <= 2) {
      EXPECT_EQ(s.JokerRoll, 77) << int(bet);
      EXPECT_EQ(dealCalls % 2, 0) << "only suit and rank rolls at bet " << int(bet);
      EXPECT_EQ(drawCalls % 2, 0) << "only suit and rank rolls at bet " << int(bet);
    } else {
      EXPECT_NE(s.JokerRoll, 77) << int(bet);
      EXPECT_EQ(dealCalls % 2, 1) << int(bet);
    }
  }
}

TEST(Dealing, AcesComeTwiceAsOftenAsKingsAndTheJokerOnceIn45Deals) {
  TableFixture f(2024);
  GameState& s = f.m.state;
  s.Bet = 3;
  int aces = 0, kings = 0, jokers = 0;
  const int deals = 45000;
  for (int i = 0; i < deals; ++i) {
    s.JokerInHand = 0;
    f.platform.DelayMs(1);
    DealHand(f.m);
    jokers += s.JokerInHand;
    for (int p = 1; p <= 5; ++p) {
      aces += s.DealtRank[p] == 1;
      kings += s.DealtRank[p] == 13;
    }
  }
  const double ratio = static_cast<double>(aces) / kings;
  EXPECT_NEAR(ratio, 2.0, 0.1) << aces << " aces, " << kings << " kings";
  EXPECT_NEAR(jokers, deals / 45.0, 6 * std::sqrt(deals / 45.0)) << jokers << " jokers";
}

TEST(Dealing, TheJokerOfTheDrawGoesOnlyWhereNoCardIsHeld) {
  TableFixture f;
  GameState& s = f.m.state;
  s.Held[1] = s.Held[2] = s.Held[4] = s.Held[5] = 1;
  f.platform.randoms = {0, 1, 3, 4, 2};  // held positions are rolled again
  ChooseFreeJokerPosition(f.m);
  EXPECT_EQ(s.JokerPosition, 2);
}

}  // namespace
}  // namespace revovi
