// What the coach asks of the exact engine: the 31 holds of an ordered deal
// ranked by expected pay, and the machine's return with the best holds.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "coach/card_text.h"

namespace revovi {

using Deal = std::array<CardCode, 5>;  // position 1 first

struct HoldValue {
  uint8_t mask = 0;    // bit p-1: position p held
  double value = 0.0;  // expected pay in markka
};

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
