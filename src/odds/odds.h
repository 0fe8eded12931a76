// The machine's numbers, exactly: the worth of every hold of an ordered deal,
// and the return of a bet with the best hold of every deal, from the rules of
// the dealing, the draw, the joker, the evaluator, the pay table and the
// double-up. Needs only the card constants and the evaluator; builds the same
// for the browser (one thread there).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/cards.h"
#include "odds/counts.h"
#include "odds/model.h"

namespace revovi::odds {

// How the player plays: the bet (1..5), and whether a win goes on to the
// double-up with its best play or is collected at once.
struct Play {
  int bet = 1;
  bool doubleUp = false;
};

// A deal in the engine's own form: the card at each position 1..5 (index as
// in CardIndex), and the position (1..5) of a dealt joker, whose card is
// hidden, or 0. Made from the machine's cards by DealOf.
struct PackedDeal {
  std::array<uint8_t, 5> cards{};
  int joker = 0;
};

// A deal or a play the engine cannot value; what() says why.
struct BadDeal : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// The engine's form of the machine's deal; a card that is no card of the
// deck gets an index past the deck's.
PackedDeal DealOf(const revovi::Deal& cards);

// A deal as the engine counts it: its cards in position order (five, or four
// beside a dealt joker, which is then item 4), the position (0..4) each item
// lies on, and how many of the cards are aces.
struct DealItems {
  std::array<uint8_t, 5> items{};
  std::array<uint8_t, 5> positionOf{};
  int count = 0;
  int aces = 0;

  // The positions (bit p - 1 for position p) of a set of items (bit i for
  // items[i], bit 4 the joker beside four cards).
  unsigned PositionsOf(unsigned k) const {
    unsigned held = 0;
    for (int i = 0; i < 5; ++i)
      if (k >> i & 1) held |= 1u << positionOf[static_cast<std::size_t>(i)];
    return held;
  }
  // The way back: the set of items on a set of positions.
  unsigned ItemsAt(unsigned held) const {
    unsigned k = 0;
    for (int i = 0; i < 5; ++i)
      if (held >> positionOf[static_cast<std::size_t>(i)] & 1) k |= 1u << i;
    return k;
  }
};
DealItems ItemsOf(const PackedDeal& deal);

struct HoldValue {
  uint8_t held = 0;  // bit p - 1 for position p
  double value = 0;  // expected pay in markka, double-up included when played
};

// The final classes of one hold: the chance of each (0 = no win) and what it
// adds to the hold's value (the chance times what the class pays as played).
struct HoldClasses {
  uint8_t held = 0;
  std::array<double, kClasses> chance{}, adds{};
};

// Chances and return of one bet played one way.
struct Return {
  Play play;
  double perBet = 0;                       // expected pay per markka bet
  double pay = 0;                          // expected pay in markka
  std::array<double, kClasses> classes{};  // chance of each final class (0 = no win)
  double dealJoker = 0;                    // chance the deal brings the joker
  double drawJoker = 0;                    // chance the draw brings it into the hand
  double allChances = 0;                   // the chances of every deal, added up: 1
};

// The deals that differ only by a change of suits and by the order of their
// cards on the positions, as one: its cards (five, or four beside a dealt
// joker), their chance, and for each set of them held (bit i for cards[i],
// bit 4 the joker beside four cards) the expected pay times the chance,
// added up over the orders, each order holding the set at its own
// positions. `best` adds up the best hold of each order the same way.
struct DealClass {
  std::array<uint8_t, 5> cards{};
  int count = 5;
  double chance = 0;
  std::array<double, 32> held{};
  double best = 0;
};

class Odds {
 public:
  explicit Odds(const Deck& deck = {});

  const Deck& deck() const { return counts_.deck(); }

  // What makes the deal one the machine cannot deal at this play (a card
  // outside the deck or twice, a joker below bet 3 or a bet outside 1..5);
  // empty when there is nothing.
  std::string DealFault(const PackedDeal& deal, const Play& play) const;
  // The 31 holds of the deal, best first (equal values by position mask).
  // A deal with a DealFault throws BadDeal with it.
  std::array<HoldValue, 31> RankHolds(const PackedDeal& deal, const Play& play) const;
  // The best of them, a little faster.
  HoldValue BestHold(const PackedDeal& deal, const Play& play) const;
  // The best and the hold `held` (bit p - 1 for position p) without ranking
  // the rest; held and value 0 for a mask that is no hold.
  std::array<HoldValue, 2> BestAnd(const PackedDeal& deal, const Play& play, uint8_t held) const;
  // Why each hold is worth what it is: the chance of each final class and
  // what it adds to the value, by position mask (holds[held - 1]). The adds
  // of a hold make its HoldValue. A deal with a DealFault throws BadDeal.
  std::array<HoldClasses, 31> Classes(const PackedDeal& deal, const Play& play) const;

  // The return of each way of playing, with the best hold of every ordered
  // deal. `progress` (optional) is called now and then with the share done.
  // A bet outside 1..5 throws BadDeal.
  std::vector<Return> Returns(const std::vector<Play>& plays, int threads,
                              const std::function<void(double)>& progress = {}) const;

  // Every deal class of a way of playing; the pays, added up, make the
  // return of Returns. `ties` (optional) says, for the class at `index` of
  // the result and its cards, which holds' held[] it reads (bit k for hold
  // k; the others are left 0), and names sets of holds among which the
  // player takes the one at the earliest positions (the smallest position
  // mask): held[] of each set's first member then adds up that choice,
  // order by order.
  struct ClassAsk {
    uint32_t wanted = ~0u;
    std::array<uint32_t, 16> ties{};
    int tied = 0;
  };
  using Ties = std::function<void(std::size_t index, const uint8_t* cards, int count, ClassAsk& ask)>;
  std::vector<DealClass> DealClasses(const Play& play, int threads, const Ties& ties = {}) const;
  // The same for several ways of playing in one pass over the deals (each
  // class's completions and ties made once), by play; `ties` is asked once
  // a class, by its index in the result of a play with the joker.
  std::vector<std::vector<DealClass>> DealClasses(const std::vector<Play>& plays, int threads,
                                                  const Ties& ties = {}) const;
  // The return of a way of playing with every deal held as `holds` says:
  // for the class at `index` of DealClasses and its cards, the holds (bit k
  // for hold k, as there) among which the player takes the one at the
  // earliest positions. Its classes are exact, as those of Returns.
  using HoldsOf = std::function<uint32_t(std::size_t index, const uint8_t* cards, int count)>;
  Return ReturnHeldBy(const Play& play, int threads, const HoldsOf& holds) const;
  // How many DealClasses gives.
  std::size_t DealClassCount(const Play& play) const;

  // What the final class pays, as the player plays it.
  double PayValue(const Play& play, int handClass) const;

 private:
  struct Worth;
  const DrawChances& Draw(int aces, int others) const;
  std::array<HoldValue, 31> Holds(const PackedDeal& deal, const Play& play) const;  // by position mask
  // The counts weighed by the pay of one way of playing, made on first use.
  const PayCounts& PaysFor(const Play& play) const;

  HandCounts counts_;
  DealChances deal_;
  int deckAces_, deckOthers_;
  // By aces left in the pool; the pool holds the deck less 5 or less 4 cards.
  std::array<DrawChances, 5> drawAfter5_, drawAfter4_;
  mutable std::array<std::once_flag, 10> paysMade_;
  mutable std::array<std::unique_ptr<PayCounts>, 10> pays_;
};

// The deck's sets of `size` cards (4 or 5, by card index, lowest first), one
// for each family of sets that differ only by a change of suits.
std::vector<std::array<uint8_t, 5>> CardSetsUpToSuits(const Deck& deck, int size);

// The machine's card of a card index (kJokerCard the joker): DealOf's way
// back, for the card's one text, CardText.
inline constexpr int kJokerCard = 100;
Card CardOfIndex(int card);

}  // namespace revovi::odds
