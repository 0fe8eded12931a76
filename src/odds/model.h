// The machine's dealing as chances. There is no deck to shuffle: every card is
// a roll, the ace weighing 2 of 14 and every other rank 1, and a roll that
// repeats a card in play is rolled again, so the k-th card of a run of rolls
// is a card c with chance weight(c) / (weight of what may still come).
#pragma once

#include <array>
#include <cstdint>

namespace revovi::odds {

// A card as an index 0..51: 13 * (suit - 1) + rank - 1 (suit 1..4, rank 1..13).
constexpr int CardIndex(int suit, int rank) { return 13 * (suit - 1) + rank - 1; }
constexpr int SuitOf(int card) { return card / 13 + 1; }
constexpr int RankOf(int card) { return card % 13 + 1; }
constexpr bool IsAce(int card) { return card % 13 == 0; }
constexpr int Weight(int card) { return IsAce(card) ? 2 : 1; }

inline constexpr int kClasses = 8;    // hand classes 0 (no win) .. 7
inline constexpr int kAceCounts = 5;  // aces in a hand: 0..4

// The cards the rolls may give: every rank in the mask in every suit in the
// mask. The machine rolls all 52; smaller decks are for checks that enumerate
// every roll. A deck needs at least ten cards: four or five on the table and
// five replacements.
struct Deck {
  uint16_t ranks = 0x1FFF;  // bit r - 1 for rank r
  uint8_t suits = 0xF;      // bit s - 1 for suit s

  uint64_t Cards() const;
  bool Has(int card) const { return (Cards() >> card) & 1; }
  int Size() const;
  int Aces() const;
  int TotalWeight() const;
};

// The chance of one given ordered deal of five cards, from the positions of
// its aces (bit p - 1): the product over the positions of weight / weight left.
class DealChances {
 public:
  explicit DealChances(const Deck& deck);
  double OfAcesAt(unsigned aceMask) const { return chance_[aceMask & 31]; }

 private:
  std::array<double, 32> chance_{};
};

// The five replacements are rolled in position order, whatever is held, each
// differing from the cards on the table and the replacements before it. For a
// pool of `aces` aces and `others` other cards, Used(F, d) is the chance that
// the replacements at the positions in F (bit p - 1) are one given set of
// |F| cards holding d aces, the other positions' rolls being anything.
// WithJoker(F, d) is the same when the joker of the draw takes one of the
// positions of F, each equally likely, and that position's replacement is
// thrown away: the mean of Used(F without f, d) over f in F.
class DrawChances {
 public:
  DrawChances() = default;
  DrawChances(int aces, int others);
  double Used(unsigned positions, int aces) const { return used_[positions][aces]; }
  double WithJoker(unsigned positions, int aces) const { return withJoker_[positions][aces]; }
  // The least and the most of Used and WithJoker over the sets of `count`
  // positions.
  double LeastUsed(int count, int aces) const { return least_[count][aces]; }
  double MostUsed(int count, int aces) const { return most_[count][aces]; }
  double LeastWithJoker(int count, int aces) const { return leastJoker_[count][aces]; }
  double MostWithJoker(int count, int aces) const { return mostJoker_[count][aces]; }

 private:
  std::array<std::array<double, 6>, 32> used_{}, withJoker_{};
  std::array<std::array<double, 6>, 6> least_{}, most_{}, leastJoker_{}, mostJoker_{};
};

// Bets 3 to 5 bring the joker: 1 in 45 at the deal, 1 in 40 at the draw when
// the deal brought none, 1 in 50 as the double-up card.
inline constexpr double kDealJoker = 1.0 / 45;
inline constexpr double kDrawJoker = 1.0 / 40;
inline constexpr double kDoubleUpJoker = 1.0 / 50;
constexpr bool JokerAtBet(int bet) { return bet > 2; }

// The double-up: a win of at most 100 markka may be staked; it is doubled and
// the call wins on a low card (ace to 6) for 'p', a high one (8 to king) for
// 's', and on the joker for both; a 7 loses both. A call that is not taken is
// pressed again, which changes no chance.
inline constexpr int kDoublingLimit = 100;
double LowCallWins(int bet);
double HighCallWins(int bet);
// The worth of a win of `amount` with the best play from here on: collect, or
// double and call the better of low and high.
double DoubleUpValue(int amount, int bet);
// True when doubling `amount` is worth more than collecting it (not merely
// as much).
bool DoublingGains(int amount, int bet);

}  // namespace revovi::odds
