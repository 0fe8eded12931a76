#include "odds/model.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace revovi::odds {

uint64_t Deck::Cards() const {
  uint64_t cards = 0;
  for (int s = 1; s <= 4; ++s)
    if (suits >> (s - 1) & 1)
      for (int r = 1; r <= 13; ++r)
        if (ranks >> (r - 1) & 1) cards |= uint64_t{1} << CardIndex(s, r);
  return cards;
}

int Deck::Size() const { return std::popcount(Cards()); }

int Deck::Aces() const { return (ranks & 1) ? std::popcount(unsigned{suits}) : 0; }

int Deck::TotalWeight() const { return Size() + Aces(); }

DealChances::DealChances(const Deck& deck) {
  const double total = deck.TotalWeight();
  for (unsigned mask = 0; mask < 32; ++mask) {
    double chance = 1, gone = 0;
    for (int p = 0; p < 5; ++p) {
      const int w = (mask >> p & 1) ? 2 : 1;
      chance *= w / (total - gone);
      gone += w;
    }
    chance_[mask] = chance;
  }
}

namespace {

double Falling(int n, int k) {
  double f = 1;
  for (int i = 0; i < k; ++i) f *= n - i;
  return n < k ? 0 : f;
}

}  // namespace

DrawChances::DrawChances(int aces, int others) {
  const double total = 2.0 * aces + others;
  // The chance of one given run of five rolled cards depends only on where
  // its aces are.
  std::array<double, 32> run{};
  for (unsigned pattern = 0; pattern < 32; ++pattern) {
    double chance = 1, gone = 0;
    for (int p = 0; p < 5; ++p) {
      const int w = (pattern >> p & 1) ? 2 : 1;
      chance *= total - gone > 0 ? w / (total - gone) : 0;
      gone += w;
    }
    run[pattern] = chance;
  }
  for (unsigned used = 0; used < 32; ++used) {
    const int m = std::popcount(used);
    for (unsigned pattern = 0; pattern < 32; ++pattern) {
      const int d = std::popcount(pattern & used);
      const int acesElsewhere = std::popcount(pattern & ~used & 31u);
      const int othersElsewhere = 5 - m - acesElsewhere;
      // The given set may lie over its positions in d! (m - d)! ways that put
      // its aces where the run has aces; the other positions take any cards
      // left, aces where the run has them.
      const double ways = Falling(d, d) * Falling(m - d, m - d) * Falling(aces - d, acesElsewhere) *
                          Falling(others - (m - d), othersElsewhere);
      used_[used][d] += ways * run[pattern];
    }
  }
  used_[0] = {1};  // nothing used: certain, without the rounding of the sum
  withJoker_[0] = used_[0];
  for (unsigned used = 1; used < 32; ++used) {
    const int m = std::popcount(used);
    for (int d = 0; d < m; ++d) {
      double sum = 0;
      for (unsigned f = used; f; f &= f - 1) sum += used_[used & ~(f & -f)][d];
      withJoker_[used][d] = sum / m;
    }
  }
  for (auto* t : {&least_, &leastJoker_})
    for (auto& row : *t) row.fill(std::numeric_limits<double>::infinity());
  for (unsigned used = 0; used < 32; ++used) {
    const int m = std::popcount(used);
    for (int d = 0; d <= m; ++d) {
      least_[m][d] = std::min(least_[m][d], used_[used][d]);
      most_[m][d] = std::max(most_[m][d], used_[used][d]);
      leastJoker_[m][d] = std::min(leastJoker_[m][d], withJoker_[used][d]);
      mostJoker_[m][d] = std::max(mostJoker_[m][d], withJoker_[used][d]);
    }
  }
}

double LowCallWins(int bet) {
  const double joker = JokerAtBet(bet) ? kDoubleUpJoker : 0;
  return joker + (1 - joker) * 7 / 14;  // ace (2 of 14) and 2..6
}

double HighCallWins(int bet) {
  const double joker = JokerAtBet(bet) ? kDoubleUpJoker : 0;
  return joker + (1 - joker) * 6 / 14;  // 8..king
}

double DoubleUpValue(int amount, int bet) {
  if (amount <= 0 || amount > kDoublingLimit) return amount;  // nothing to stake, or collected at once
  const double doubled = std::max(LowCallWins(bet), HighCallWins(bet)) * DoubleUpValue(2 * amount, bet);
  return std::max<double>(amount, doubled);
}

bool DoublingGains(int amount, int bet) {
  if (amount <= 0 || amount > kDoublingLimit) return false;
  const double doubled = std::max(LowCallWins(bet), HighCallWins(bet)) * DoubleUpValue(2 * amount, bet);
  return doubled > amount * (1 + 1e-12);
}

}  // namespace revovi::odds
