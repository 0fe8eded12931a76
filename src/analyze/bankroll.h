// What a sum of money can expect over a number of hands at a bet, exactly,
// by the machine's money rules (bankroll; simulate --money plays it).
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "coach/holds.h"

namespace revovi::analyze {

// What one hand pays (the bet not taken off), as chances of amounts.
using PayChances = std::vector<std::pair<int, double>>;

struct Outlook {
  double lasts = 0;       // all the hands played (the last ones perhaps at a lowered bet)
  double lastsAtBet = 0;  // all of them at the bet asked
  double ahead = 0;       // more money at the end than at the start
  double expected = 0;    // the money at the end
};

// The pays of a hand at a bet from the chances of the final classes, every
// win doubled up while that gains when `doubleUp`, the chances of the wins
// times `winShare` (the rest no win).
PayChances PaysOf(const std::array<double, 8>& classes, int bet, bool doubleUp, double winShare = 1);
double Expected(const PayChances& pays);

// The pays of a hand at each bet 1..bet ([bet - 1]) with the best holds,
// every win doubled up while that gains when `doubleUp`; with a cost per
// markka bet, fewer wins in proportion, so that the expected pay is that
// much lower. Empty when the ranker has no final classes.
std::vector<PayChances> PaysAtBets(HoldRanker& ranker, int bet, bool doubleUp, double costPerMarkka = 0);

// `money` markka put in, `hands` hands at `bet`: the bet taken from the
// credits first and then the winnings, lowered to the money when less is
// left (and stepped back once there is enough), every win collected into
// the winnings, which stop at 32,767.
Outlook PlayMoney(int bet, int money, int hands, const std::vector<PayChances>& paysAt);

}  // namespace revovi::analyze
