// What the coach asks of the exact engine: the 31 holds of an ordered deal
// ranked by expected pay, and the machine's return with the best holds.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/cards.h"
#include "odds/odds.h"

namespace revovi {

// A hold and its worth: the odds engine's own.
using odds::HoldValue;

// The final classes 0 (no win) .. 7, as the review and rtp --json name them.
inline constexpr const char* kClassNames[8] = {"no win",         "three of a kind or two pairs",
                                               "straight",       "flush",
                                               "full house",     "four of a kind",
                                               "straight flush", "five of a kind"};

// Values that differ only by the rounding of their sums are the same value:
// four of a kind held with or without the fifth card comes out 30 and
// 29.999999999999996, and both holds are the best.
inline bool SameValue(double a, double b) {
  return std::abs(a - b) <= 1e-9 * std::max({1.0, std::abs(a), std::abs(b)});
}
// A hold (or a call) worth `value` is as good as the best, worth `best`.
inline bool IsBest(double value, double best) { return value >= best || SameValue(value, best); }

class HoldRanker {
 public:
  virtual ~HoldRanker() = default;
  // The 31 holds, best first; with `doubleUp` the pay includes the best
  // play of the double-up.
  virtual std::vector<HoldValue> Rank(const Deal& deal, int bet, bool doubleUp) = 0;
  // Of those, the best and the hold `held`; nothing when `held` is none of
  // them.
  virtual std::optional<std::array<HoldValue, 2>> BestAnd(const Deal& deal, int bet, bool doubleUp, uint8_t held) {
    const std::vector<HoldValue> ranking = Rank(deal, bet, doubleUp);
    for (const HoldValue& h : ranking)
      if (h.held == held) return std::array<HoldValue, 2>{ranking.front(), h};
    return std::nullopt;
  }
  // The expected return per markka bet with the best hold of every deal.
  virtual double Return(int bet, bool doubleUp) = 0;
  // The same when it is at hand; otherwise nothing, and it is worked out
  // beside the game for a later ask. The game never waits for it.
  virtual std::optional<double> ReturnIfReady(int bet, bool doubleUp) { return Return(bet, doubleUp); }
  // The chance of each final class (0 no win .. 7) with the best holds;
  // nothing where the ranker has none.
  virtual std::optional<std::array<double, 8>> Classes(int, bool) { return std::nullopt; }
  // Why each hold is worth what it is: the chance of each final class of
  // the 31 holds and what it adds (by position mask, [held - 1]); nothing
  // where the ranker has none.
  virtual std::optional<std::array<odds::HoldClasses, 31>> Why(const Deal&, int, bool) { return std::nullopt; }
};

}  // namespace revovi
