/*
 * Values the holds of a deal and adds up what a way of playing returns over all deals. A deal
 * becomes a set of items; HandCounts or PayCounts gives the final hands for each subset kept, and
 * DrawChances weighs those by the positions left free. The long sums run over suit classes, and
 * within a class over the 120 layouts of its items on the positions, so the hand counting is done
 * once for a class. Worker threads share the tables built by the constructor without locks, while
 * the pay tables of PaysFor are made on first use. Item sets and position sets are both five-bit
 * masks and must not be mixed up.
 */
#include "odds/odds.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cctype>
#include <cstring>
#include <optional>
#include <thread>

#include "money/paytable.h"
#include "odds/bit_counts.h"

namespace revovi::odds {

namespace {

// Every item or every position. Holding all of them leaves nothing to draw, so tests against it
// also switch off the joker of the draw.
constexpr unsigned kAll = 31;

// A sum of many small terms with the rounding error of each step kept aside
// (Neumaier's summation).
struct Sum {
  // The total is split over both fields until Value() joins them, so sum alone must not be read as
  // the result.
  double sum = 0, carry = 0;
  void Add(double x) {
    const double t = sum + x;
    // The rounding error is recovered from the larger operand. With sum 1e16 and x 1, t stays 1e16
    // and (sum - t) + x puts the lost 1 into carry.
    carry += std::abs(sum) >= std::abs(x) ? (sum - t) + x : (x - t) + sum;
    sum = t;
  }
  // Merges a partial total, for instance a thread's. Its carry goes in as a term of its own, or
  // the errors it saved would be lost.
  void Add(const Sum& other) {
    Add(other.sum);
    Add(other.carry);
  }
  double Value() const { return sum + carry; }
};

// Sums of two plays side by side in one vector. Each step keeps the
// rounding error of the addition as Sum does; the error is exact either
// way, so this form without a choice gives the same figures bit for bit.
using Two = double __attribute__((vector_size(16)));
using TwoBits = long long __attribute__((vector_size(16)));

struct TwoSums {
  Two sum{}, carry{};
  void Add(Two x) {
    const Two t = sum + x, z = t - sum;
    // z is the part of x that reached t, and t - z the part of sum, so the two differences are
    // what rounding dropped. Compiler options that let floating-point terms be regrouped would
    // cancel this to zero.
    carry += (sum - (t - z)) + (x - z);
    sum = t;
  }
  Two Value() const { return sum + carry; }
};

// std::max, lane by lane.
inline Two Larger(Two top, Two v) {
  // A vector comparison gives all ones or all zeros for each lane, which then serves as a mask to
  // pick v or top without a branch. On equality top stays.
  const TwoBits less = (TwoBits)(top < v);
  return (Two)((less & (TwoBits)v) | (~less & (TwoBits)top));
}

// Every way to lay five items (cards, or four cards and the joker as item 4)
// on the five positions: where each item lies, and for each set of items the
// set of positions they take.
struct Layouts {
  std::array<std::array<uint8_t, 32>, 120> positions{};
  Layouts() {
    // The 120 orders in lexicographic order: every five digits 0..4 in
    // counting order, kept when each digit comes once.
    std::size_t n = 0;
    // Of the 3125 codes 120 pass. The first is 194, digits 0 1 2 3 4, so layout 0 puts each item
    // at the position of its own number.
    for (unsigned code = 0; code < 5 * 5 * 5 * 5 * 5; ++code) {
      std::array<unsigned, 5> at{};
      unsigned used = 0;
      for (unsigned i = 0, rest = code; i < 5; ++i, rest /= 5) {
        // The lowest digit goes to the last item; that makes counting order the same as
        // lexicographic order.
        at[4 - i] = rest % 5;
        used |= 1u << (rest % 5);
      }
      // Five digits set all five bits just when none repeats.
      if (used != 0x1f) continue;
      for (unsigned items = 0; items < 32; ++items) {
        unsigned p = 0;
        for (int i = 0; i < 5; ++i)
          if (items >> i & 1) p |= 1u << at[i];
        // In layout 1 (digits 0 1 2 4 3) item 3 lies at position 4, so items 0b01000 map to
        // positions 0b10000.
        positions.at(n)[items] = static_cast<uint8_t>(p);
      }
      ++n;
    }
  }
};
// Must stay defined above kSlots, whose constructor reads it: objects at namespace scope in one
// source file are initialized in the order of their definitions.
const Layouts kLayouts;

// The holds' values of a deal, one slot for each set of items and set of
// as many positions: each layout's slot of every set of items.
struct Slots {
  // Pairs of unequal size keep 0, which is also the slot of a real pair, so look up only sets of
  // the same size.
  std::array<std::array<uint8_t, 32>, 32> of{};   // items, positions
  std::array<std::array<uint8_t, 32>, 120> at{};  // layout, items
  int count = 0;
  Slots() {
    // Starts at 1 because holding nothing is not among the holds. The last number given is 250,
    // which still fits a uint8_t.
    for (unsigned k = 1; k < 32; ++k)
      for (unsigned held = 1; held < 32; ++held)
        if (std::popcount(k) == std::popcount(held)) of[k][held] = static_cast<uint8_t>(count++);
    for (std::size_t l = 0; l < 120; ++l)
      for (unsigned k = 1; k < 32; ++k) at[l][k] = of[k][kLayouts.positions[l][k]];
  }
};
const Slots kSlots;
// The pairs of equal size: 5*5 + 10*10 + 10*10 + 5*5 + 1*1 = 251. It has to agree with
// kSlots.count, as it sizes the value table in DealClasses.
constexpr int kSlotCount = 251;

// Visits each combination of `size` pool cards once, by rising pool index. The pool must hold at
// least `size` cards and size may be at most 5; entries of `cards` past `size` stay 0.
template <typename Visit>
void ForEachSet(const std::vector<uint8_t>& pool, int size, Visit&& visit) {
  const int n = static_cast<int>(pool.size());
  std::array<int, 5> at{};
  std::array<uint8_t, 5> cards{};
  for (int i = 0; i < size; ++i) at[i] = i;
  for (;;) {
    for (int i = 0; i < size; ++i) cards[i] = pool[at[i]];
    visit(cards);
    int i = size - 1;
    while (i >= 0 && at[i] == n - size + i) --i;
    // Each index already stands at its highest place, so the last combination has been visited.
    if (i < 0) return;
    ++at[i];
    // The indices after the raised one restart right behind it. With 5 cards taken 3 at a time, 0
    // 3 4 is followed by 1 2 3.
    for (int j = i + 1; j < size; ++j) at[j] = at[j - 1] + 1;
  }
}

// One set of cards standing for all the sets that differ from it only by a
// change of suits.
struct SuitClass {
  // Entries past the set's size are 0, which is also the index of a real card, so the size has to
  // travel along with the array.
  std::array<uint8_t, 5> cards;
  double sets;  // how many sets it stands for
};

// The deck's sets of `size` cards up to a change of suits: each set whose
// suits' rank masks do not grow from suit to suit, with the number of suit
// changes that give different sets.
std::vector<SuitClass> SuitClasses(const Deck& deck, int size) {
  std::vector<uint8_t> pool;
  for (int c = 0; c < 52; ++c)
    if (deck.Has(c)) pool.push_back(static_cast<uint8_t>(c));
  std::vector<int> suits;
  for (int s = 1; s <= 4; ++s)
    if (deck.suits >> (s - 1) & 1) suits.push_back(s);
  const auto factorial = [](int n) {
    double f = 1;
    for (int i = 2; i <= n; ++i) f *= i;
    return f;
  };
  std::vector<SuitClass> classes;
  ForEachSet(pool, size, [&](const std::array<uint8_t, 5>& cards) {
    // Indexed by suit 1 to 4; entry 0 is unused.
    std::array<unsigned, 5> mask{};
    for (int i = 0; i < size; ++i) mask[SuitOf(cards[i])] |= 1u << (RankOf(cards[i]) - 1);
    // Of all the ways to rename the suits of a set, just one orders the masks from largest to
    // smallest, so one member of each class gets through.
    for (std::size_t i = 1; i < suits.size(); ++i)
      if (mask[suits[i]] > mask[suits[i - 1]]) return;
    // The number of suit renamings, divided below by those that swap suits with equal masks. Five
    // cards of one suit in four suits: 4! / 3! = 4 sets, the three empty suits being alike. Two
    // suits with different masks: 4! / 2! = 12.
    double sets = factorial(static_cast<int>(suits.size()));
    for (std::size_t i = 0; i < suits.size();) {
      std::size_t j = i;
      while (j < suits.size() && mask[suits[j]] == mask[suits[i]]) ++j;
      sets /= factorial(static_cast<int>(j - i));
      i = j;
    }
    classes.push_back({cards, sets});
  });
  return classes;
}

// A top-level job's suit class: five real cards, or four beside a dealt
// joker (the jobs of the joker's classes follow those of the five).
struct ClassJob {
  bool dealtJoker;
  // Refers into the vectors of ClassJobs, which must outlive the job.
  const SuitClass& sc;
  int cards;
  unsigned aceItems;  // the class's aces by position
};

// The top-level jobs of a way of playing: the suit classes of five real
// cards, then, where the joker may be dealt, of four beside it.
struct ClassJobs {
  // The fives come first, so a job number below fives.size() means the same class whether or not
  // the fours were made. DealClasses counts on this when it mixes bets with and without the joker.
  std::vector<SuitClass> fives, fours;
  ClassJobs(const Deck& deck, bool joker)
      : fives(SuitClasses(deck, 5)), fours(joker ? SuitClasses(deck, 4) : std::vector<SuitClass>{}) {}
  std::size_t size() const { return fives.size() + fours.size(); }
  ClassJob operator[](std::size_t job) const {
    const bool dealtJoker = job >= fives.size();
    const SuitClass& sc = dealtJoker ? fours[job - fives.size()] : fives[job];
    const int cards = dealtJoker ? 4 : 5;
    unsigned aceItems = 0;
    for (int i = 0; i < cards; ++i)
      if (IsAce(sc.cards[i])) aceItems |= 1u << i;
    return {dealtJoker, sc, cards, aceItems};
  }
};

// The chance of each layout of a job's cards on the positions, before the
// joker's chance at the deal.
std::array<double, 120> LayoutChances(const ClassJob& j, const DealChances& deal, int deckAces, int deckOthers) {
  // Different layouts of one class can differ in chance, because an ace weighs 2 and what is left
  // to roll shrinks from position to position.
  const int aces = std::popcount(j.aceItems);
  std::array<double, 120> chance;
  for (int l = 0; l < 120; ++l) {
    const auto& at = kLayouts.positions[l];
    if (!j.dealtJoker) {
      chance[l] = j.sc.sets * deal.OfAcesAt(at[j.aceItems]);
    } else {
      // The joker hides a card, any card of the deck not among the four.
      const double hiddenAces = deckAces - aces, hiddenOthers = deckOthers - (4 - aces);
      // The joker is equally likely at each of the five positions, hence the fifth. at[16] is the
      // joker's position, marked as an ace for the hidden aces. With one ace among the four of a
      // full deck, 3 aces and 45 others may be hidden.
      chance[l] = j.sc.sets / 5 *
                  (hiddenAces * deal.OfAcesAt(at[j.aceItems] | at[16]) + hiddenOthers * deal.OfAcesAt(at[j.aceItems]));
    }
  }
  return chance;
}

// The chance of each final class (add(h, chance), the nonzero ones) when
// holding the items k, `aces` of them aces, at the positions `held`; items
// as in Worth. drawJoker is 0 after a dealt joker.
template <typename Add>
void ClassesOfHold(const Completions& c, bool dealtJoker, unsigned k, unsigned held, int aces, const DrawChances& draw,
                   double drawJoker, Add&& add) {
  // The joker's bit is taken off, since the completions are indexed by real cards. A held joker
  // shows instead in reading the joker counts on the next line.
  const unsigned real = dealtJoker ? k & 15 : k;
  const ClassCounts& p = dealtJoker && (k & 16) ? c.joker[real] : c.plain[real];
  const unsigned free = ~held & kAll;
  const int m = std::popcount(free);
  const bool joker = drawJoker > 0 && k != kAll;
  const double plainShare = joker ? 1 - drawJoker : 1;
  for (int h = 0; h < kClasses; ++h) {
    double v = 0;
    // The rows of p go by aces in the whole final hand, so d drawn aces are found at aces + d.
    // With one ace among three held cards, d = 0, 1, 2 reads rows 1, 2 and 3.
    for (int d = 0; d <= m && aces + d < kAceCounts; ++d) v += draw.Used(free, d) * p[aces + d][h];
    v *= plainShare;
    // The joker fills one of the m free positions, which leaves m - 1 real cards to draw; d
    // therefore stops below m.
    if (joker)
      for (int d = 0; d < m && aces + d < kAceCounts; ++d)
        v += drawJoker * draw.WithJoker(free, d) * c.joker[real][aces + d][h];
    if (v != 0) add(h, v);
  }
}

}  // namespace

std::vector<std::array<uint8_t, 5>> CardSetsUpToSuits(const Deck& deck, int size) {
  std::vector<std::array<uint8_t, 5>> out;
  for (const SuitClass& sc : SuitClasses(deck, size)) out.push_back(sc.cards);
  return out;
}

// The worth of the holds of one deal for one way of playing, from the
// completions of its cards. Items are the cards in the order given, and with
// a dealt joker (four cards) the joker as item 4.
struct Odds::Worth {
  // Expected pay of the final hands of each hold, by aces in the final hand:
  // without the joker of the draw, and with it.
  std::array<std::array<double, kAceCounts>, 32> plain{}, joker{};
  // Real aces among the items of each hold; a held joker adds none.
  std::array<uint8_t, 32> heldAces{};
  // Not owned: the tables must outlive this object.
  const DrawChances* draw = nullptr;
  double drawJoker = 0;  // chance the draw brings the joker (none after a dealt one)

  Worth(const PayCompletions& pc, int cards, const uint8_t* items, const DrawChances& chances, double drawJokerChance) {
    draw = &chances;
    const bool dealtJoker = cards == 4;
    // A deal that brought the joker gets no second one at the draw.
    drawJoker = dealtJoker ? 0 : drawJokerChance;
    for (unsigned k = 1; k < 32; ++k) {
      int aces = 0;
      for (int i = 0; i < cards; ++i)
        if (k >> i & 1) aces += IsAce(items[i]);
      heldAces[k] = static_cast<uint8_t>(aces);
      const unsigned real = dealtJoker ? k & 15 : k;
      plain[k] = dealtJoker && (k & 16) ? pc.joker[real] : pc.plain[real];
      // Left at zero for the other holds; Value and Bounds return before they would read it.
      if (drawJoker > 0 && k != kAll) joker[k] = pc.joker[real];
    }
  }

  // What the completions pay, from their counts by class.
  static PayCompletions Weigh(const Completions& c, const std::array<double, kClasses>& pay) {
    // Used where several plays share the same completions: the hands are counted once for a class
    // and weighed again for each play's pays.
    PayCompletions pc;
    for (unsigned k = 0; k < 32; ++k)
      for (int a = 0; a < kAceCounts; ++a) {
        double p = 0, j = 0;
        for (int h = 0; h < kClasses; ++h) {
          p += c.plain[k][a][h] * pay[h];
          j += c.joker[k][a][h] * pay[h];
        }
        pc.plain[k][a] = p;
        pc.joker[k][a] = j;
      }
    return pc;
  }

  // Holding the items `k` at the positions `held`.
  double Value(unsigned k, unsigned held) const {
    // k and held must have the same number of bits, as the rows of `plain` and `joker` are counts
    // for exactly the cards that fill the free positions.
    const unsigned free = ~held & kAll;
    const int m = std::popcount(free), a = heldAces[k];
    double v = 0;
    for (int d = 0; d <= m && a + d < kAceCounts; ++d) v += draw->Used(free, d) * plain[k][a + d];
    if (drawJoker == 0 || k == kAll) return v;
    double j = 0;
    for (int d = 0; d < m && a + d < kAceCounts; ++d) j += draw->WithJoker(free, d) * joker[k][a + d];
    // The two cases of the draw, weighed 39/40 and 1/40 at the bets that bring the joker.
    return (1 - drawJoker) * v + drawJoker * j;
  }

  // The least and the most Value(k, held) over the position sets of k's size.
  std::pair<double, double> Bounds(unsigned k) const {
    // Each term takes its own least or most, and those may come from different position sets. The
    // bounds can thus lie outside the values really reached, but hold them all as long as no pay
    // is negative.
    const int m = 5 - std::popcount(k), a = heldAces[k];
    double lo = 0, hi = 0, jlo = 0, jhi = 0;
    for (int d = 0; d <= m && a + d < kAceCounts; ++d) {
      lo += draw->LeastUsed(m, d) * plain[k][a + d];
      hi += draw->MostUsed(m, d) * plain[k][a + d];
    }
    if (drawJoker == 0 || k == kAll) return {lo, hi};
    for (int d = 0; d < m && a + d < kAceCounts; ++d) {
      jlo += draw->LeastWithJoker(m, d) * joker[k][a + d];
      jhi += draw->MostWithJoker(m, d) * joker[k][a + d];
    }
    return {(1 - drawJoker) * lo + drawJoker * jlo, (1 - drawJoker) * hi + drawJoker * jhi};
  }

  // The chance of each final class when holding k at `held`.
  void Classes(const Completions& c, int cards, unsigned k, unsigned held, double weight,
               std::array<Sum, kClasses>& out) const {
    ClassesOfHold(c, cards == 4, k, held, heldAces[k], *draw, drawJoker,
                  [&](int h, double v) { out[h].Add(weight * v); });
  }
};

// Builds a draw table for each number of aces a that can be left in the pool, after five cards on
// the table and after four. In a full deck a = 2 means two aces are out: 48 - 3 = 45 others after
// five cards, 48 - 2 = 46 after four.
Odds::Odds(const Deck& deck) : counts_(deck), deal_(deck) {
  deckAces_ = deck.Aces();
  deckOthers_ = deck.Size() - deckAces_;
  for (int a = 0; a <= std::min(4, deckAces_); ++a) {
    drawAfter5_[a] = DrawChances(a, deckOthers_ - (5 - (deckAces_ - a)));
    drawAfter4_[a] = DrawChances(a, deckOthers_ - (4 - (deckAces_ - a)));
  }
}

// The arguments are the aces and other cards left in the pool, not those dealt. They must describe
// a table of four or five cards: 2 aces and 45 others of a full deck give (4 - 2) + (48 - 45) = 5.
const DrawChances& Odds::Draw(int aces, int others) const {
  // The pool is the deck less the cards on the table.
  const int onTable = (deckAces_ - aces) + (deckOthers_ - others);
  return onTable == 4 ? drawAfter4_[aces] : drawAfter5_[aces];
}

// With double-up the win counts for what the best doubling play makes of it, so each later sum of
// chance times pay already includes the doubling.
double Odds::PayValue(const Play& play, int handClass) const {
  const int amount = PayAmount(static_cast<uint8_t>(play.bet), static_cast<uint8_t>(handClass));
  return play.doubleUp ? DoubleUpValue(amount, play.bet) : amount;
}

namespace {

// An empty result means no fault; the callers turn anything else into a BadDeal.
std::string PlayFault(const Play& play) {
  if (play.bet < 1 || play.bet > 5) return "the bet " + std::to_string(play.bet) + " is not 1 to 5";
  return {};
}

}  // namespace

// Gives the first fault in words, or an empty string. Positions are numbered from 1 here, and
// joker 0 means none was dealt.
std::string Odds::DealFault(const PackedDeal& deal, const Play& play) const {
  if (std::string fault = PlayFault(play); !fault.empty()) return fault;
  if (deal.joker < 0 || deal.joker > 5) return "the joker's position " + std::to_string(deal.joker) + " is not 0 to 5";
  if (deal.joker && !JokerAtBet(play.bet)) return "the joker comes only at bets 3 to 5";
  uint64_t seen = 0;
  for (int p = 0; p < 5; ++p) {
    // The joker's own slot is skipped: whatever stands there is not looked at.
    if (p + 1 == deal.joker) continue;
    const int card = deal.cards[p];
    // Has to come before Has() and the test of `seen`: both shift by the card's index, and the
    // 0xFF that DealOf writes for an unusable card would be too large a shift.
    if (card >= 52) return "position " + std::to_string(p + 1) + " holds no card (" + std::to_string(card) + ")";
    if (!deck().Has(card))
      return "position " + std::to_string(p + 1) + " holds " + CardText(CardOfIndex(card)) + ", not in the deck";
    if (seen >> card & 1) return "the card " + CardText(CardOfIndex(card)) + " is dealt twice";
    seen |= uint64_t{1} << card;
  }
  return {};
}

// Values all 31 holds. The result is ordered by item set, entry k - 1 for items k, which after a
// dealt joker differs from the order by positions; use the `held` field to find a hold.
std::array<HoldValue, 31> Odds::Holds(const PackedDeal& deal, const Play& play) const {
  if (std::string fault = DealFault(deal, play); !fault.empty()) throw BadDeal(fault);
  const DealItems d = ItemsOf(deal);
  PayCompletions pc;
  PaysFor(play).Complete({d.items.data(), static_cast<std::size_t>(d.count)}, pc);
  const Worth worth(pc, d.count, d.items.data(), Draw(deckAces_ - d.aces, deckOthers_ - (d.count - d.aces)),
                    JokerAtBet(play.bet) ? kDrawJoker : 0);
  return WithBitCounts([&]() REVOVI_INLINED {
    std::array<HoldValue, 31> holds;
    for (unsigned k = 1; k < 32; ++k) {
      const unsigned held = d.PositionsOf(k);
      holds[k - 1] = {static_cast<uint8_t>(held), worth.Value(k, held)};
    }
    return holds;
  });
}

namespace {

// Equal values go to the smaller position mask. As no two holds of a deal share a mask, the order
// does not depend on the algorithm that sorts.
bool Better(const HoldValue& a, const HoldValue& b) {
  return a.value > b.value || (a.value == b.value && a.held < b.held);
}

}  // namespace

std::array<HoldValue, 31> Odds::RankHolds(const PackedDeal& deal, const Play& play) const {
  std::array<HoldValue, 31> holds = Holds(deal, play);
  std::sort(holds.begin(), holds.end(), Better);
  return holds;
}

HoldValue Odds::BestHold(const PackedDeal& deal, const Play& play) const {
  const std::array<HoldValue, 31> holds = Holds(deal, play);
  // Better puts the better hold first, so the least element is the best hold.
  return *std::min_element(holds.begin(), holds.end(), Better);
}

std::array<HoldValue, 2> Odds::BestAnd(const PackedDeal& deal, const Play& play, uint8_t held) const {
  const std::array<HoldValue, 31> holds = Holds(deal, play);
  // The second entry stays a default HoldValue when `held` matches no hold, as with 0.
  std::array<HoldValue, 2> out = {*std::min_element(holds.begin(), holds.end(), Better), HoldValue{}};
  for (const HoldValue& h : holds)
    if (h.held == held) out[1] = h;
  return out;
}

// Splits each hold's worth into its final classes: adds[h] is chance[h] times the pay of class h.
// Classes that cannot come keep 0.
std::array<HoldClasses, 31> Odds::Classes(const PackedDeal& deal, const Play& play) const {
  if (std::string fault = DealFault(deal, play); !fault.empty()) throw BadDeal(fault);
  const DealItems d = ItemsOf(deal);
  Completions c;
  counts_.Complete({d.items.data(), static_cast<std::size_t>(d.count)}, c);
  const DrawChances& draw = Draw(deckAces_ - d.aces, deckOthers_ - (d.count - d.aces));
  const double drawJoker = JokerAtBet(play.bet) && d.count == 5 ? kDrawJoker : 0;
  std::array<double, kClasses> pay{};
  for (int h = 0; h < kClasses; ++h) pay[h] = PayValue(play, h);
  std::array<HoldClasses, 31> out{};
  for (unsigned k = 1; k < 32; ++k) {
    const unsigned held = d.PositionsOf(k);
    int heldAces = 0;
    for (int i = 0; i < d.count; ++i) heldAces += (k >> i & 1) && IsAce(d.items[static_cast<std::size_t>(i)]);
    // Stored by position mask, unlike Holds, which stores by item set.
    HoldClasses& h = out[held - 1];
    h.held = static_cast<uint8_t>(held);
    ClassesOfHold(c, d.count == 4, k, held, heldAces, draw, drawJoker, [&](int cls, double chance) {
      h.chance[cls] = chance;
      h.adds[cls] = chance * pay[cls];
    });
  }
  return out;
}

const PayCounts& Odds::PaysFor(const Play& play) const {
  // Two slots for each bet, without and with double-up: bet 3 with double-up is slot 5. The clamp
  // just keeps the index in range.
  const std::size_t slot = static_cast<std::size_t>(std::clamp(play.bet, 1, 5) - 1) * 2 + (play.doubleUp ? 1 : 0);
  // Several threads may ask at once: one builds the table while the others wait for it. The table
  // is not replaced afterwards, so the returned reference lasts as long as this object.
  std::call_once(paysMade_[slot], [&] {
    std::array<double, kClasses> pay{};
    for (int h = 0; h < kClasses; ++h) pay[h] = PayValue(play, h);
    pays_[slot] = std::make_unique<PayCounts>(counts_, pay);
  });
  return *pays_[slot];
}

std::vector<Return> Odds::Returns(const std::vector<Play>& plays, int threads,
                                  const std::function<void(double)>& progress) const {
  for (const Play& play : plays)
    if (std::string fault = PlayFault(play); !fault.empty()) throw BadDeal(fault);
  // One play with the joker is enough to add the four-card jobs; the plays at lower bets skip
  // those in `work`.
  const bool anyJoker = std::any_of(plays.begin(), plays.end(), [](const Play& p) { return JokerAtBet(p.bet); });
  const ClassJobs classJobs(deck(), anyJoker);
  const std::size_t jobs = classJobs.size();

  struct Tally {
    Sum pay, drawJoker, all;
    std::array<Sum, kClasses> classes;
  };
  using Tallies = std::vector<Tally>;

  std::vector<std::array<double, kClasses>> pays(plays.size());
  for (std::size_t i = 0; i < plays.size(); ++i)
    for (int h = 0; h < kClasses; ++h) pays[i][h] = PayValue(plays[i], h);

  // One suit class: every layout of its cards on the positions, the best
  // hold of each.
  const auto work = [&](std::size_t job, Tallies& tallies) REVOVI_INLINED {
    const ClassJob j = classJobs[job];
    const bool dealtJoker = j.dealtJoker;
    const SuitClass& sc = j.sc;
    const int cards = j.cards;
    const int aces = std::popcount(j.aceItems);
    Completions c;
    counts_.Complete({sc.cards.data(), static_cast<std::size_t>(cards)}, c);
    const DrawChances& draw = Draw(deckAces_ - aces, deckOthers_ - (cards - aces));
    const std::array<double, 120> layoutChance = LayoutChances(j, deal_, deckAces_, deckOthers_);

    for (std::size_t pi = 0; pi < plays.size(); ++pi) {
      const Play& play = plays[pi];
      if (dealtJoker && !JokerAtBet(play.bet)) continue;
      // The two kinds of deal share the whole chance at bets with the joker, 1/45 and 44/45; at
      // the other bets the five-card deals have all of it.
      const double dealShare = !JokerAtBet(play.bet) ? 1 : dealtJoker ? kDealJoker : 1 - kDealJoker;
      const Worth worth(Worth::Weigh(c, pays[pi]), cards, sc.cards.data(), draw, JokerAtBet(play.bet) ? kDrawJoker : 0);
      // Holds that may be best for some layout: those whose most is not
      // below the greatest least.
      std::array<std::pair<double, double>, 32> bounds;
      // The greatest value some hold is sure to reach in every layout. A hold whose most lies
      // below it cannot be best anywhere.
      double floor = 0;
      for (unsigned k = 1; k < 32; ++k) {
        bounds[k] = worth.Bounds(k);
        floor = std::max(floor, bounds[k].first);
      }
      std::array<uint8_t, 31> candidates;
      int n = 0;
      for (unsigned k = 1; k < 32; ++k)
        if (bounds[k].second >= floor * (1 - 1e-12)) candidates[n++] = static_cast<uint8_t>(k);
      std::array<std::array<double, 32>, 32> value;
      // The chance that each hold is the best one at each set of positions. Many layouts share a
      // pair, since a two-card hold has 10 position sets against 120 layouts, so the class chances
      // below are worked out once for each pair.
      std::array<std::array<double, 32>, 32> weight{};
      for (int i = 0; i < n; ++i) {
        const unsigned k = candidates[i];
        for (unsigned held = 1; held < 32; ++held)
          if (std::popcount(held) == std::popcount(k)) value[k][held] = worth.Value(k, held);
      }
      Tally& t = tallies[pi];
      for (int l = 0; l < 120; ++l) {
        const auto& at = kLayouts.positions[l];
        unsigned bestK = candidates[0];
        double best = value[bestK][at[bestK]];
        for (int i = 1; i < n; ++i) {
          const unsigned k = candidates[i];
          const double v = value[k][at[k]];
          // On a tie the hold with the lower item mask stays. This does not change the pay, but it
          // decides which classes the chance is booked under.
          if (v > best) best = v, bestK = k;
        }
        const double chance = layoutChance[l] * dealShare;
        t.pay.Add(chance * best);
        t.all.Add(chance);
        weight[bestK][at[bestK]] += chance;
      }
      for (int i = 0; i < n; ++i) {
        const unsigned k = candidates[i];
        for (unsigned held = 1; held < 32; ++held) {
          if (weight[k][held] == 0) continue;
          worth.Classes(c, cards, k, held, weight[k][held], t.classes);
          // With all five held no card is drawn, so the joker cannot come then.
          if (k != kAll) t.drawJoker.Add(weight[k][held] * worth.drawJoker);
        }
      }
    }
  };

  threads = std::max(1, threads);
  // Each thread adds into its own tallies, so the sums need no lock. Which jobs a thread gets can
  // vary between runs, and with it the last bits of the result.
  std::vector<Tallies> perThread(static_cast<std::size_t>(threads), Tallies(plays.size()));
  std::atomic<std::size_t> next{0}, done{0};
  constexpr std::size_t kChunk = 64;
  const auto run = [&](int id, bool reports) {
    WithBitCounts([&]() REVOVI_INLINED {
      for (;;) {
        // Hands out ranges that do not overlap. The counter runs past the end by design, once for
        // each thread that finds nothing left.
        const std::size_t from = next.fetch_add(kChunk);
        if (from >= jobs) return;
        const std::size_t to = std::min(jobs, from + kChunk);
        for (std::size_t j = from; j < to; ++j) work(j, perThread[static_cast<std::size_t>(id)]);
        // fetch_add returns the count before the addition, so this thread's share is added again.
        const std::size_t finished = done.fetch_add(to - from) + (to - from);
        // Runs on the calling thread alone, so the callback need not guard against overlapping
        // calls. The last share reported can be below 1 when helper threads finish later.
        if (reports && progress) progress(static_cast<double>(finished) / static_cast<double>(jobs));
      }
    });
  };
  if (threads == 1) {
    run(0, true);
  } else {
    std::vector<std::thread> pool;
    for (int id = 1; id < threads; ++id) pool.emplace_back(run, id, false);
    run(0, true);
    // The tallies may be read only after the joins.
    for (auto& th : pool) th.join();
  }

  std::vector<Return> returns(plays.size());
  for (std::size_t pi = 0; pi < plays.size(); ++pi) {
    Tally total;
    for (const Tallies& t : perThread) {
      total.pay.Add(t[pi].pay);
      total.drawJoker.Add(t[pi].drawJoker);
      total.all.Add(t[pi].all);
      for (int h = 0; h < kClasses; ++h) total.classes[h].Add(t[pi].classes[h]);
    }
    Return& r = returns[pi];
    r.play = plays[pi];
    r.pay = total.pay.Value();
    r.perBet = r.pay / plays[pi].bet;
    // Comes to 1, up to rounding, when every deal has been counted.
    r.allChances = total.all.Value();
    r.drawJoker = total.drawJoker.Value();
    r.dealJoker = JokerAtBet(plays[pi].bet) ? kDealJoker : 0;
    for (int h = 0; h < kClasses; ++h) r.classes[h] = total.classes[h].Value();
  }
  return returns;
}

// Builds the full list of classes just to count it, so keep the result rather than ask in a loop.
// It is the number of jobs ReturnHeldBy runs through.
std::size_t Odds::DealClassCount(const Play& play) const { return ClassJobs(deck(), JokerAtBet(play.bet)).size(); }

// The return when `holds` decides instead of the best value. Its answer is a set of item sets, bit
// k standing for items k; where it names more than one, the layout decides among them.
Return Odds::ReturnHeldBy(const Play& play, int threads, const HoldsOf& holds) const {
  if (std::string fault = PlayFault(play); !fault.empty()) throw BadDeal(fault);
  const ClassJobs classJobs(deck(), JokerAtBet(play.bet));
  struct Tally {
    Sum drawJoker, all;
    std::array<Sum, kClasses> classes;
  };
  const auto work = [&](std::size_t job, Tally& t) REVOVI_INLINED {
    const ClassJob j = classJobs[job];
    const int cards = j.cards;
    const int aces = std::popcount(j.aceItems);
    // Called from all the worker threads when there are several, so the callback must allow calls
    // at the same time.
    const uint32_t set = holds(job, j.sc.cards.data(), cards);
    if (set == 0) return;  // a deal left out: allChances says so
    Completions c;
    counts_.Complete({j.sc.cards.data(), static_cast<std::size_t>(cards)}, c);
    const DrawChances& draw = Draw(deckAces_ - aces, deckOthers_ - (cards - aces));
    const double drawJoker = JokerAtBet(play.bet) && !j.dealtJoker ? kDrawJoker : 0;
    const double dealShare = !JokerAtBet(play.bet) ? 1 : j.dealtJoker ? kDealJoker : 1 - kDealJoker;
    const std::array<double, 120> layoutChance = LayoutChances(j, deal_, deckAces_, deckOthers_);
    std::array<std::array<double, 32>, 32> weight{};  // by the items held and their positions
    for (int l = 0; l < 120; ++l) {
      const auto& at = kLayouts.positions[l];
      unsigned first = static_cast<unsigned>(std::countr_zero(set));
      for (uint32_t rest = set; rest; rest &= rest - 1) {
        const auto k = static_cast<unsigned>(std::countr_zero(rest));
        // The hold on the lowest position mask is taken, the same rule by which Better settles
        // ties. For k = 1 and k = 2 with item 0 at position 3 and item 1 at position 1, the masks
        // are 8 and 2, so k = 2 is held.
        if (at[k] < at[first]) first = k;
      }
      const double chance = layoutChance[l] * dealShare;
      t.all.Add(chance);
      weight[first][at[first]] += chance;
    }
    for (uint32_t rest = set; rest; rest &= rest - 1) {
      const auto k = static_cast<unsigned>(std::countr_zero(rest));
      for (unsigned held = 1; held < 32; ++held) {
        const double w = weight[k][held];
        if (w == 0) continue;
        ClassesOfHold(c, j.dealtJoker, k, held, std::popcount(k & j.aceItems), draw, drawJoker,
                      [&](int h, double v) { t.classes[h].Add(w * v); });
        if (k != kAll) t.drawJoker.Add(w * drawJoker);
      }
    }
  };
  threads = std::max(1, threads);
  std::vector<Tally> perThread(static_cast<std::size_t>(threads));
  std::atomic<std::size_t> next{0};
  const auto run = [&](Tally& t) {
    WithBitCounts([&]() REVOVI_INLINED {
      for (std::size_t j; (j = next.fetch_add(1)) < classJobs.size();) work(j, t);
    });
  };
  std::vector<std::thread> pool;
  // std::thread copies its arguments; std::ref makes the worker add to the tally in perThread and
  // not to a copy.
  for (int id = 1; id < threads; ++id) pool.emplace_back(run, std::ref(perThread[static_cast<std::size_t>(id)]));
  run(perThread[0]);
  for (auto& th : pool) th.join();
  Tally total;
  for (const Tally& t : perThread) {
    total.drawJoker.Add(t.drawJoker);
    total.all.Add(t.all);
    for (int h = 0; h < kClasses; ++h) total.classes[h].Add(t.classes[h]);
  }
  Return r;
  r.play = play;
  Sum pay;
  for (int h = 0; h < kClasses; ++h) {
    r.classes[h] = total.classes[h].Value();
    // The pay follows from the class chances, so the workers need not add it up themselves.
    pay.Add(r.classes[h] * PayValue(play, h));
  }
  r.pay = pay.Value();
  r.perBet = r.pay / play.bet;
  r.allChances = total.all.Value();
  r.drawJoker = total.drawJoker.Value();
  r.dealJoker = JokerAtBet(play.bet) ? kDealJoker : 0;
  return r;
}

std::vector<DealClass> Odds::DealClasses(const Play& play, int threads, const Ties& ties) const {
  return std::move(DealClasses(std::vector<Play>{play}, threads, ties).front());
}

// For each play, one entry per suit class in job order: the class's chance and, weighed by chance
// over its 120 layouts, the best hold's worth and that of the holds `ties` asks for.
std::vector<std::vector<DealClass>> Odds::DealClasses(const std::vector<Play>& plays, int threads,
                                                      const Ties& ties) const {
  const bool anyJoker = std::any_of(plays.begin(), plays.end(), [](const Play& p) { return JokerAtBet(p.bet); });
  const ClassJobs classJobs(deck(), anyJoker);
  std::vector<std::vector<DealClass>> out(plays.size());
  std::vector<std::array<double, kClasses>> pays(plays.size());
  for (std::size_t pi = 0; pi < plays.size(); ++pi) {
    // The classes of the fives head the job list, so a play without the joker simply gets a
    // shorter table.
    out[pi].resize(JokerAtBet(plays[pi].bet) ? classJobs.size() : classJobs.fives.size());
    for (int h = 0; h < kClasses; ++h) pays[pi][h] = PayValue(plays[pi], h);
  }
  // Up to kLanes plays' sums of a class side by side, each added up layout
  // by layout as one play's alone.
  constexpr int kLanes = 6, kPairs = kLanes / 2;
  // Works out one class for 1 to kLanes plays at once; which[p] is the play in lane p.
  const auto playsClass = [&](const std::size_t* which, int lanes, const Completions& c, const ClassJob& j,
                              std::size_t job, const ClassAsk& ask,
                              const std::array<double, 120>& layoutChance) REVOVI_INLINED {
    const SuitClass& sc = j.sc;
    const int cards = j.cards;
    const int aces = std::popcount(j.aceItems);
    const DrawChances& draw = Draw(deckAces_ - aces, deckOthers_ - (cards - aces));
    // Only the slots of needed holds are filled, so reading another one would give garbage.
    alignas(16) std::array<std::array<double, kLanes>, kSlotCount> value;
    alignas(16) std::array<double, kLanes> dealShare{};
    // The best of a layout is among the holds whose most is not below the
    // greatest least, for some play.
    uint32_t needed = ask.wanted & ~1u, candidates = 0;
    // Holds asked for must be valued even where they have no chance of being the best.
    for (int t = 0; t < ask.tied; ++t) needed |= ask.ties[t];
    std::array<const Worth*, kLanes> worths{};
    // Worth has no default constructor; the optionals let just the lanes in use be built, and
    // `worths` points into them.
    std::array<std::optional<Worth>, kLanes> kept;
    for (int p = 0; p < lanes; ++p) {
      const Play& play = plays[which[p]];
      const Worth& worth = kept[p].emplace(Worth::Weigh(c, pays[which[p]]), cards, sc.cards.data(), draw,
                                           JokerAtBet(play.bet) ? kDrawJoker : 0);
      worths[p] = &worth;
      dealShare[p] = !JokerAtBet(play.bet) ? 1 : j.dealtJoker ? kDealJoker : 1 - kDealJoker;
      std::array<double, 32> most;
      double floor = 0;
      for (unsigned k = 1; k < 32; ++k) {
        const auto [lo, hi] = worth.Bounds(k);
        most[k] = hi;
        floor = std::max(floor, lo);
      }
      for (unsigned k = 1; k < 32; ++k)
        if (most[k] >= floor * (1 - 1e-12)) candidates |= 1u << k;
    }
    // A candidate of one play is valued for all lanes. That does no harm, as each lane takes its
    // own maximum.
    needed |= candidates;
    std::array<uint8_t, 31> holds;  // the candidates for the best
    int nh = 0;
    for (unsigned k = 1; k < 32; ++k)
      if (candidates >> k & 1) holds[nh++] = static_cast<uint8_t>(k);
    for (unsigned k = 1; k < 32; ++k)
      if (needed >> k & 1) {
        for (unsigned held = 1; held < 32; ++held)
          if (std::popcount(held) == std::popcount(k)) {
            std::array<double, kLanes>& v = value[kSlots.of[k][held]];
            // Clears the unused lanes too: with 3 plays the second pair also computes lane 3,
            // which then adds zeros.
            v = {};
            for (int p = 0; p < lanes; ++p) v[p] = worths[p]->Value(k, held);
          }
      }
    std::array<uint8_t, 31> wanted;
    int nw = 0;
    for (unsigned k = 1; k < 32; ++k)
      if (ask.wanted >> k & 1) wanted[nw++] = static_cast<uint8_t>(k);
    const auto lanesAt = [&](int slot, int pair) {
      Two v;
      // memcpy reads two doubles as a vector without breaking the aliasing rules. Pair q covers
      // lanes 2q and 2q + 1.
      std::memcpy(&v, &value[slot][2 * pair], sizeof v);
      return v;
    };
    std::array<Two, kPairs> share;
    for (int q = 0; q < kPairs; ++q) std::memcpy(&share[q], &dealShare[2 * q], sizeof(Two));
    const int pairs = (lanes + 1) / 2;
    std::array<TwoSums, kPairs> chance, best;
    std::array<std::array<TwoSums, kPairs>, 31> sums;
    std::array<std::array<TwoSums, kPairs>, 16> setSums;
    const std::array<uint32_t, 16>& sets = ask.ties;
    const int tied = ask.tied;
    for (int l = 0; l < 120; ++l) {
      const auto& at = kLayouts.positions[l];
      const auto& slot = kSlots.at[l];
      std::array<uint8_t, 16> firsts;
      for (int t = 0; t < tied; ++t) {
        // Each tie set needs at least one bit: countr_zero of 0 is 32, outside the layout tables.
        unsigned first = static_cast<unsigned>(std::countr_zero(sets[t]));
        for (uint32_t rest = sets[t]; rest; rest &= rest - 1) {
          const auto k = static_cast<unsigned>(std::countr_zero(rest));
          if (at[k] < at[first]) first = k;
        }
        firsts[t] = slot[first];
      }
      for (int q = 0; q < pairs; ++q) {
        const Two lc = layoutChance[l] * share[q];
        chance[q].Add(lc);
        // Starting from zero is enough while no hold has a negative worth.
        Two top{};
        for (int i = 0; i < nh; ++i) top = Larger(top, lanesAt(slot[holds[i]], q));
        best[q].Add(lc * top);
        for (int i = 0; i < nw; ++i) sums[i][q].Add(lc * lanesAt(slot[wanted[i]], q));
        for (int t = 0; t < tied; ++t) setSums[t][q].Add(lc * lanesAt(firsts[t], q));
      }
    }
    for (int p = 0; p < lanes; ++p) {
      // Undoes the pairing: play lane 3 is lane 1 of pair 1.
      const int q = p / 2, lane = p % 2;
      DealClass& d = out[which[p]][job];
      d.cards = sc.cards;
      d.count = cards;
      d.chance = chance[q].Value()[lane];
      d.best = best[q].Value()[lane];
      d.held = {};
      for (int i = 0; i < nw; ++i) d.held[wanted[i]] = sums[i][q].Value()[lane];
      // A tie set's figure is filed under its lowest item set. Being written last, it replaces the
      // figure of a wanted hold with the same number.
      for (int t = 0; t < tied; ++t) d.held[std::countr_zero(sets[t])] = setSums[t][q].Value()[lane];
    }
  };
  const auto work = [&](std::size_t job) REVOVI_INLINED {
    const ClassJob j = classJobs[job];
    Completions c;
    counts_.Complete({j.sc.cards.data(), static_cast<std::size_t>(j.cards)}, c);
    ClassAsk ask;
    // Without a callback the ask keeps its defaults.
    if (ties) ties(job, j.sc.cards.data(), j.cards, ask);
    const std::array<double, 120> layoutChance = LayoutChances(j, deal_, deckAces_, deckOthers_);
    std::array<std::size_t, kLanes> which;
    int lanes = 0;
    for (std::size_t pi = 0; pi < plays.size(); ++pi) {
      if (job >= out[pi].size()) continue;
      which[lanes++] = pi;
      // Passes the plays on when the lanes are full or the list ends.
      if (lanes == kLanes || pi + 1 == plays.size()) {
        playsClass(which.data(), lanes, c, j, job, ask, layoutChance);
        lanes = 0;
      }
    }
    // Catches the plays still waiting when the last one was skipped: for a joker class with bets 3
    // and 1, the loop ends on the skipped bet 1 with one lane filled.
    if (lanes) playsClass(which.data(), lanes, c, j, job, ask, layoutChance);
  };
  threads = std::max(1, threads);
  std::atomic<std::size_t> next{0};
  const auto run = [&] {
    WithBitCounts([&]() REVOVI_INLINED {
      // A job writes just its own entry in each play's table, and the tables were sized
      // beforehand, so the threads need no lock.
      for (std::size_t j; (j = next.fetch_add(1)) < classJobs.size();) work(j);
    });
  };
  std::vector<std::thread> pool;
  for (int id = 1; id < threads; ++id) pool.emplace_back(run);
  run();
  for (auto& th : pool) th.join();
  return out;
}

// Does not reject bad cards: they become 0xFF, which DealFault later reports with its position.
PackedDeal DealOf(const revovi::Deal& cards) {
  PackedDeal d;
  for (int p = 0; p < 5; ++p) {
    const Card& c = cards[static_cast<std::size_t>(p)];
    if (c.IsJoker() && !d.joker)
      d.joker = p + 1;
    else if (c.rank >= 1 && c.rank <= 13 && c.suit >= 1 && c.suit <= 4)
      d.cards[static_cast<std::size_t>(p)] = static_cast<uint8_t>(CardIndex(c.suit, c.rank));
    else
      d.cards[static_cast<std::size_t>(p)] = 0xFF;  // a second joker too: DealFault names it
  }
  return d;
}

// Lists the real cards in position order and remembers where each lay. With the joker at position
// 2, items 0 to 3 lie at places 0, 2, 3, 4 counted from 0, and item 4, the joker, at place 1.
DealItems ItemsOf(const PackedDeal& deal) {
  DealItems d;
  for (int p = 0; p < 5; ++p)
    if (p + 1 != deal.joker) {
      const uint8_t card = deal.cards[static_cast<std::size_t>(p)];
      d.aces += IsAce(card);
      d.items[static_cast<std::size_t>(d.count)] = card;
      d.positionOf[static_cast<std::size_t>(d.count++)] = static_cast<uint8_t>(p);
    }
  // Slot 4 is free here, because a deal with a joker yields only four real cards.
  if (deal.joker) d.positionOf[4] = static_cast<uint8_t>(deal.joker - 1);
  return d;
}

Card CardOfIndex(int card) {
  if (card == kJokerCard) return kJoker;
  // The reverse of CardIndex: 27 gives rank 27 % 13 + 1 = 2 and suit 27 / 13 + 1 = 3.
  return Card{static_cast<uint8_t>(RankOf(card)), static_cast<uint8_t>(SuitOf(card))};
}

}  // namespace revovi::odds
