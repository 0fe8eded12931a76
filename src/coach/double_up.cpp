#include "coach/double_up.h"

#include <algorithm>

namespace revovi {

namespace {

constexpr int kDoublingLimit = 100;  // a win above this is collected at once

}  // namespace

DoubleUpChances DoubleUpChancesAt(int bet) {
  // The joker comes 1 time in 50 from bet 3; otherwise the rank is ace (2
  // in 14) or 2..king (1 in 14 each): ace..6 is 7 in 14, 8..king 6 in 14.
  const double joker = bet > 2 ? 1.0 / 50.0 : 0.0;
  return {joker + (1.0 - joker) * 6.0 / 14.0, joker + (1.0 - joker) * 7.0 / 14.0};
}

double DoubleUpValues::Best() const { return std::max({collect, high, low}); }

DoubleUpValues DoubleUpValuesAt(int stake, int bet) {
  const DoubleUpChances c = DoubleUpChancesAt(bet);
  const double next = DoubleUpBestValue(2 * stake, bet);
  return {static_cast<double>(stake), c.high * next, c.low * next};
}

double DoubleUpBestValue(int win, int bet) {
  if (win <= 0 || win > kDoublingLimit) return win;
  return DoubleUpValuesAt(win, bet).Best();
}

}  // namespace revovi
