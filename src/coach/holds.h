// What the coach asks of the exact engine: the 31 holds of an ordered deal
// ranked by expected pay, and the machine's return with the best holds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/cards.h"
#include "odds/odds.h"

namespace revovi {

// A hold and its worth: the odds engine's own.
using odds::HoldValue;

class HoldRanker {
 public:
  virtual ~HoldRanker() = default;
  // The 31 holds, best first; with `doubleUp` the pay includes the best
  // play of the double-up.
  virtual std::vector<HoldValue> Rank(const Deal& deal, int bet, bool doubleUp) = 0;
  // The expected return per markka bet with the best hold of every deal.
  virtual double Return(int bet, bool doubleUp) = 0;
};

}  // namespace revovi
