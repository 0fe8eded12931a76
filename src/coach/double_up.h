// The double-up's numbers: the chance of each call and the value of each
// choice, as the machine plays it (a 7 loses both calls, the joker from bet 3
// wins both, a win above 100 is collected at once).
#pragma once

namespace revovi {

struct DoubleUpChances {
  double high = 0.0;  // 's'
  double low = 0.0;   // 'p'
};

DoubleUpChances DoubleUpChancesAt(int bet);

struct DoubleUpValues {
  double collect = 0.0;  // the stake, into the winnings
  double high = 0.0;     // calling 's', then playing on at best
  double low = 0.0;      // calling 'p', then playing on at best
  double Best() const;
};

// The values at the offer of a stake (at most 100) at a bet.
DoubleUpValues DoubleUpValuesAt(int stake, int bet);

// The expected amount collected from a win of `win` with the best play.
double DoubleUpBestValue(int win, int bet);

}  // namespace revovi
