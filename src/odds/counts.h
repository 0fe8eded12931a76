// How many final hands of each class and number of aces contain a given set
// of cards: counted for every set of up to four cards of the deck, so that
// the final hands of a hold follow by inclusion and exclusion. Sets of the
// same ranks, of one suit or not alike, are held by the same counts (a change
// of suits, and the cards of other suits taking each other's places), so the
// counts are kept by that alone: a few thousand sets instead of 300,000.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "odds/model.h"

namespace revovi::odds {

// Counts by aces in the final hand and class.
using ClassCounts = std::array<std::array<int32_t, kClasses>, kAceCounts>;

// For the cards on the table (five, or the four real ones beside a dealt
// joker), by subset K (bit i for cards[i]): the final hands that keep K and
// take the rest from the cards not on the table. `plain` counts hands of five
// real cards, `joker` hands of four real cards and the joker.
struct Completions {
  std::array<ClassCounts, 32> plain, joker;
};

class PayCounts;

class HandCounts {
 public:
  explicit HandCounts(const Deck& deck);

  const Deck& deck() const { return deck_; }
  // cards: 4 or 5 different cards of the deck.
  void Complete(std::span<const uint8_t> cards, Completions& out) const;
  // The final hands that hold `cards` (up to five different cards of the
  // deck, or up to four beside the joker), by aces in the final hand and
  // class: of five real cards, or of four real cards and the joker.
  void Holding(std::span<const uint8_t> cards, bool joker, ClassCounts& out) const;
  // The class of five real cards, or of four and the joker.
  static int Classify(std::span<const uint8_t> cards, bool joker);

 private:
  // Counts for the sets of one size, by the sets' ranks and whether they
  // have one suit (SetKey), then by aces beyond the set's own and class.
  struct Level {
    int extraAces = 0;  // how many aces the rest of a hand may bring
    std::vector<uint32_t> counts;
    uint32_t* At(uint32_t key) { return &counts[key * static_cast<std::size_t>(extraAces * kClasses)]; }
    const uint32_t* At(uint32_t key) const { return &counts[key * static_cast<std::size_t>(extraAces * kClasses)]; }
  };
  friend class PayCounts;

  Deck deck_;
  // Five real cards: sets of 0..4 cards. Four real cards and the joker: sets
  // of 0..3 cards.
  std::array<Level, 5> plain_;
  std::array<Level, 4> joker_;
};

// What the final hands of each hold pay, by aces in the final hand; by
// subset as in Completions.
using PaySums = std::array<std::array<double, kAceCounts>, 32>;
struct PayCompletions {
  PaySums plain, joker;
};

// The counts weighed once by what each class pays: one sum where there were
// eight counts, so the holds of one deal come quicker.
class PayCounts {
 public:
  PayCounts(const HandCounts& counts, const std::array<double, kClasses>& pay);
  void Complete(std::span<const uint8_t> cards, PayCompletions& out) const;

 private:
  struct Level {
    int extraAces = 0;
    std::vector<double> sums;
    const double* At(uint32_t index) const { return &sums[index * static_cast<std::size_t>(extraAces)]; }
  };
  static Level Weigh(const HandCounts::Level& level, const std::array<double, kClasses>& pay);
  void Fill(const uint8_t* sorted, int n, unsigned subset, bool joker, std::array<double, kAceCounts>& out) const;

  std::array<double, kClasses> pay_;
  std::array<Level, 5> plain_;  // sets of 0..4 cards
  std::array<Level, 4> joker_;  // sets of 0..3 cards
};

}  // namespace revovi::odds
