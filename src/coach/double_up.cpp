#include "coach/double_up.h"

#include <algorithm>

#include "odds/model.h"

namespace revovi {

DoubleUpChances DoubleUpChancesAt(int bet) { return {odds::HighCallWins(bet), odds::LowCallWins(bet)}; }

double DoubleUpValues::Best() const { return std::max({collect, high, low}); }

DoubleUpValues DoubleUpValuesAt(int stake, int bet) {
  // A call wins the doubled stake, worth what the best play makes of it.
  const double next = odds::DoubleUpValue(2 * stake, bet);
  return {static_cast<double>(stake), odds::HighCallWins(bet) * next, odds::LowCallWins(bet) * next};
}

}  // namespace revovi
