// Money and bet: the bet key within the money, the charge at the deal, the
// top bar, and the money screen's amounts.
#include <gtest/gtest.h>

#include "money/money.h"
#include "money/paytable.h"
#include "platform/trace.h"
#include "test_support.h"

namespace revovi {
namespace {

using test::TableFixture;

// The bet after one press of 'p', for every bet and every amount of money
// from 0 to 7 (credits and winnings count alike).
TEST(CycleBet, StepsWhileTheMoneyExceedsTheBetAndFallsBackToOne) {
  //                        money: 0  1  2  3  4  5  6  7
  const int expected[6][8] = {{0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 2, 2, 2, 2, 2, 2},  // bet 1
                              {2, 2, 1, 3, 3, 3, 3, 3},                            // bet 2
                              {3, 3, 3, 1, 4, 4, 4, 4},                            // bet 3
                              {4, 4, 4, 4, 1, 5, 5, 5},                            // bet 4
                              {1, 1, 1, 1, 1, 1, 1, 1}};                           // bet 5
  for (int bet = 1; bet <= 5; ++bet) {
    for (int money = 0; money <= 7; ++money) {
      for (int fromWinnings : {0, money}) {
        TableFixture f;
        f.m.state.Bet = static_cast<uint8_t>(bet);
        f.m.state.Credits = static_cast<int16_t>(money - fromWinnings);
        f.m.state.Winnings = static_cast<int16_t>(fromWinnings);
        CycleBet(f.m);
        EXPECT_EQ(f.m.state.Bet, expected[bet][money]) << "bet " << bet << " money " << money;
      }
    }
  }
}

TEST(CycleBet, StepsOnWhenCreditsAndWinningsTogetherPass32767) {
  TableFixture f;
  f.m.state.Bet = 2;
  f.m.state.Credits = 100;
  f.m.state.Winnings = 32700;
  CycleBet(f.m);
  EXPECT_EQ(f.m.state.Bet, 3);
}

TEST(CycleBet, EveryPressBeepsAtTheBetsPitchEvenWhenTheBetStays) {
  TableFixture f;
  Trace trace;
  f.platform.SetTrace(&trace);
  f.m.state.Credits = 1;
  f.m.state.Bet = 1;
  CycleBet(f.m);  // 1 markka: stays at 1
  f.m.state.Credits = 5;
  CycleBet(f.m);
  CycleBet(f.m);
  EXPECT_EQ(trace.Lines(), "0 tone 400 50\n50 tone 500 50\n100 tone 600 50\n");
}

TEST(CycleBet, TheOldDigitIsErasedInTheBarColourAndTheNewOneDrawn) {
  TableFixture f;
  f.m.engine.FillBox(0, 0, 319, 10, 111);
  f.m.state.Credits = 5;
  f.m.state.Bet = 1;
  ShowMoney(f.m);
  CycleBet(f.m);
  // The bet field starts at x 51: only the new digit's pixels are 31.
  TableFixture g;
  g.m.engine.FillBox(0, 0, 319, 10, 111);
  g.m.engine.DrawText("2", 43, 2, 31);
  test::ExpectSameBox(f, g, 43, 0, 60, 10);
}

TEST(ChargeBet, TakesTheBetFromCreditsFirstThenFromWinnings) {
  struct Case {
    int16_t credits, winnings;
    uint8_t bet;
    int16_t creditsAfter, winningsAfter;
  };
  const Case cases[] = {
      {10, 0, 5, 5, 0}, {5, 7, 5, 0, 7},  // a bet equal to the credits leaves the winnings
      {3, 10, 5, 0, 8}, {1, 1, 2, 0, 0}, {0, 7, 5, 0, 2}, {0, 1, 1, 0, 0}, {100, 32767, 5, 95, 32767},
  };
  for (const Case& c : cases) {
    TableFixture f;
    f.m.state.Credits = c.credits;
    f.m.state.Winnings = c.winnings;
    f.m.state.Bet = c.bet;
    ChargeBet(f.m);
    EXPECT_EQ(f.m.state.Credits, c.creditsAfter) << c.credits << "/" << c.winnings << "/" << int(c.bet);
    EXPECT_EQ(f.m.state.Winnings, c.winningsAfter) << c.credits << "/" << c.winnings << "/" << int(c.bet);
  }
}

TEST(ChargeBet, RedrawsOnlyTheFieldsThatChanged) {
  auto charge = [](int16_t credits, int16_t winnings, uint8_t bet, TableFixture& f) {
    f.m.engine.FillBox(0, 0, 319, 10, 7);  // not the bar colour: erasing shows as 111
    f.m.state.Credits = credits;
    f.m.state.Winnings = winnings;
    f.m.state.Bet = bet;
    ChargeBet(f.m);
  };
  TableFixture onlyWinnings, both;
  charge(0, 7, 5, onlyWinnings);
  charge(3, 10, 5, both);
  EXPECT_EQ(onlyWinnings.Pixel(150, 1), 7);    // credits field untouched
  EXPECT_EQ(onlyWinnings.Pixel(262, 1), 111);  // winnings erased and redrawn
  EXPECT_EQ(both.Pixel(150, 1), 111);
  EXPECT_EQ(both.Pixel(262, 1), 111);
}

TEST(ShowMoney, LowersTheBetToTheMoneyAndShowsZeroWhenNothingIsLeft) {
  struct Case {
    int16_t credits, winnings;
    uint8_t bet, betAfter;
  };
  // Credits and winnings together may pass 32,767: the bet stays.
  for (const Case& c :
       {Case{0, 2, 5, 2}, Case{1, 1, 5, 2}, Case{0, 0, 3, 0}, Case{50, 0, 5, 5}, Case{100, 32700, 5, 5}}) {
    TableFixture f;
    f.m.state.Credits = c.credits;
    f.m.state.Winnings = c.winnings;
    f.m.state.Bet = c.bet;
    ShowMoney(f.m);
    EXPECT_EQ(f.m.state.Bet, c.betAfter);
    EXPECT_EQ(f.m.state.CreditsText, FormatNumber(c.betAfter, 0));  // it carries the bet digit
  }
}

TEST(ShowMoney, FiveDigitWinningsRunIntoTheMkLabel) {
  TableFixture f;
  f.m.state.Winnings = 10000;
  f.m.state.Bet = 1;
  ShowMoney(f.m);
  bool inkPast301 = false;
  for (int y = 2; y < 10; ++y)
    for (int x = 302; x <= 307; ++x) inkPast301 |= f.Pixel(x, y) == 31;
  EXPECT_TRUE(inkPast301);
}

TEST(InsertMoney, KeysAToFAndNothingElse) {
  const std::pair<uint8_t, int16_t> amounts[] = {{'a', 1},   {'b', 5}, {'c', 10}, {'d', 20}, {'e', 50},
                                                 {'f', 100}, {'g', 0}, {'A', 0},  {'1', 0}};
  for (auto [key, amount] : amounts) EXPECT_EQ(InsertedAmount(key), amount) << key;
}

}  // namespace
}  // namespace revovi
