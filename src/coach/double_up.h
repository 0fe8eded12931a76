// The double-up as the coach shows it: the chance of each call and the value
// of each choice at an offer, from the engine's double-up.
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

}  // namespace revovi
