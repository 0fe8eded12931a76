// Whole hands played through the real machine on the headless platform: the
// game's own key loop, dealing, hold phase, draw and win handling, with a
// player at the keyboard who presses the keys of the best hold and, when the
// double-up is played, the best calls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "odds/odds.h"
#include "odds/strategy.h"

namespace revovi::analyze {

struct Tally {
  uint64_t hands = 0;
  double pay = 0, paySquares = 0;  // markka collected per hand
  std::array<uint64_t, odds::kClasses> classes{};
  uint64_t dealJokers = 0, drawJokers = 0;

  void Add(const Tally& other);
};

// Plays `hands` hands at the play's bet; `seed` sets the machine's clock.
// `progress` (optional) is called now and then with the hands done so far.
// With `card`, the player holds as the strategy card says instead.
Tally PlayHands(const odds::Odds& odds, const odds::Play& play, uint64_t hands, uint32_t seed,
                const std::function<void(uint64_t)>& progress = {},
                const std::vector<std::vector<odds::Pattern>>* card = nullptr);

}  // namespace revovi::analyze
