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

// Whole sessions: `money` put in, up to `hands` hands at the play's bet
// (lowered by the machine to the money left, stepped back up once there is
// enough), until the hands are played or the money is gone.
struct SessionTally {
  uint64_t sessions = 0;
  uint64_t lasted = 0;                 // every hand played
  uint64_t lastedAtBet = 0;            // every hand at the bet
  uint64_t ahead = 0;                  // more money at the end than put in
  double money = 0, moneySquares = 0;  // at the end
  uint64_t hands = 0;

  void Add(const SessionTally& other);
};

SessionTally PlaySessions(const odds::Odds& odds, const odds::Play& play, int money, int hands, uint64_t sessions,
                          uint32_t seed, const std::function<void(uint64_t)>& progress = {});

// Plays `hands` hands at the play's bet; `seed` sets the machine's clock.
// `progress` (optional) is called now and then with the hands done so far.
// With `card`, the player holds as the strategy card says instead.
Tally PlayHands(const odds::Odds& odds, const odds::Play& play, uint64_t hands, uint32_t seed,
                const std::function<void(uint64_t)>& progress = {},
                const std::vector<std::vector<odds::Pattern>>* card = nullptr);

}  // namespace revovi::analyze
