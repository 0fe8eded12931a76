// What a sum of money can expect, exactly: the money's rules on small made-up
// pays where every path can be followed by hand, and the pays of a hand with
// the double-up's best play against its worth.
#include <gtest/gtest.h>

#include "analyze/bankroll.h"
#include "money/paytable.h"
#include "odds/model.h"

namespace revovi::analyze {
namespace {

TEST(Bankroll, TheMoneysRulesOnPaysFollowedByHand) {
  const PayChances never = {{0, 1.0}};
  struct Case {
    const char* name;
    int bet, money, hands;
    std::vector<PayChances> paysAt;  // by bet
    Outlook want;
  } cases[] = {
      // 2 mk at bet 1, a win of 30,000 half the time: two wins would make
      // 60,000 in the winnings, which stop at 32,767.
      {"the winnings' cap", 1, 2, 2, {{{0, 0.5}, {30000, 0.5}}}, {1, 1, 0.75, 0.25 * 32767 + 0.5 * 30000}},
      // 7 mk at bet 5: the second hand's bet is lowered to the 2 mk left and
      // played with the pays of bet 2.
      {"a bet lowered to the money", 5, 7, 2, {never, {{0, 0.5}, {10, 0.5}}, never, never, never}, {1, 0, 0.5, 5}},
      {"the money gone before the hands", 1, 1, 3, {never}, {0, 0, 0, 0}},
      {"one hand", 3, 3, 1, {never, never, {{0, 0.75}, {8, 0.25}}}, {1, 1, 0.25, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outlook o = PlayMoney(c.bet, c.money, c.hands, c.paysAt);
    EXPECT_NEAR(o.lasts, c.want.lasts, 1e-15);
    EXPECT_NEAR(o.lastsAtBet, c.want.lastsAtBet, 1e-15);
    EXPECT_NEAR(o.ahead, c.want.ahead, 1e-15);
    EXPECT_NEAR(o.expected, c.want.expected, 1e-9);
  }
}

// A win doubled up while that gains is worth what the engine's double-up
// says; a win above 100 is collected; the chances add up to one; fewer wins
// in proportion lower the expected pay by as much.
TEST(Bankroll, AHandsPaysWithTheDoubleUpAreItsWorth) {
  const std::array<double, 8> classes = {0.6, 0.25, 0.05, 0.04, 0.03, 0.02, 0.006, 0.004};
  for (int bet = 1; bet <= 5; ++bet)
    for (const bool doubleUp : {false, true}) {
      SCOPED_TRACE("bet " + std::to_string(bet) + (doubleUp ? ", doubling" : ""));
      const PayChances pays = PaysOf(classes, bet, doubleUp);
      double worth = 0, total = 0;
      for (int c = 1; c < 8; ++c) {
        const int amount = PayAmount(static_cast<uint8_t>(bet), static_cast<uint8_t>(c));
        worth += classes[static_cast<std::size_t>(c)] * (doubleUp ? odds::DoubleUpValue(amount, bet) : amount);
      }
      for (const auto& [amount, chance] : pays) {
        total += chance;
        EXPECT_LE(amount, 2 * odds::kDoublingLimit);
      }
      EXPECT_NEAR(total, 1, 1e-12);
      EXPECT_NEAR(Expected(pays), worth, 1e-12);
      EXPECT_NEAR(Expected(PaysOf(classes, bet, doubleUp, 0.9)), 0.9 * worth, 1e-12);
    }
}

}  // namespace
}  // namespace revovi::analyze
