#include "odds/counts.h"

#include <algorithm>
#include <bit>

#include "payout/evaluator.h"

namespace revovi::odds {

namespace {

constexpr std::array<std::array<uint32_t, 6>, 53> kChoose = [] {
  std::array<std::array<uint32_t, 6>, 53> c{};
  for (int n = 0; n <= 52; ++n) {
    c[n][0] = 1;
    for (int k = 1; k <= 5; ++k) c[n][k] = n == 0 ? 0 : c[n - 1][k - 1] + c[n - 1][k];
  }
  return c;
}();

// The place of a set of cards among the sets of its size by what its counts
// depend on: its ranks (as a multiset, from the combinations with repetition)
// and whether all its cards have one suit. The sets of the same key are held
// by as many final hands of each class: those of one suit differ only by a
// change of suits; those of more suits make no flush, and a rank's other
// cards are as many in each.
uint32_t SetKey(const uint8_t* cards, int size) {
  std::array<uint8_t, 5> rank{};
  for (int i = 0; i < size; ++i) {
    const uint8_t r = static_cast<uint8_t>(cards[i] % 13);
    int j = i;
    for (; j > 0 && rank[j - 1] > r; --j) rank[j] = rank[j - 1];
    rank[j] = r;
  }
  uint32_t index = 0;
  bool oneSuit = size > 0;
  for (int i = 0; i < size; ++i) {
    index += kChoose[rank[i] + i][i + 1];
    oneSuit = oneSuit && SuitOf(cards[i]) == SuitOf(cards[0]);
  }
  return index * 2 + (oneSuit ? 1 : 0);
}

uint32_t SetKeys(int size) { return kChoose[13 + size - 1][size] * 2; }

int AcesIn(const uint8_t* cards, int size) {
  int aces = 0;
  for (int i = 0; i < size; ++i) aces += IsAce(cards[i]);
  return aces;
}

// Calls visit(cards, size) for one set of `size` cards of the deck of each
// key (in a copy with room for a fifth card): every multiset of the deck's ranks, its copies of a rank in the
// deck's suits in turn; where that makes a set of one suit, also the same
// with its last card in the second suit.
template <typename Visit>
void ForEachKey(const Deck& deck, int size, Visit&& visit) {
  std::vector<int> ranks, suits;
  for (int r = 1; r <= 13; ++r)
    if (deck.ranks >> (r - 1) & 1) ranks.push_back(r);
  for (int s = 1; s <= 4; ++s)
    if (deck.suits >> (s - 1) & 1) suits.push_back(s);
  std::array<int, 5> at{};  // which of `ranks`, not decreasing
  for (;;) {
    std::array<uint8_t, 5> set{};
    bool fits = true, oneSuit = size > 0;
    int copies = 0;
    for (int i = 0; i < size; ++i) {
      copies = i > 0 && at[i] == at[i - 1] ? copies + 1 : 0;
      if (copies >= static_cast<int>(suits.size())) {
        fits = false;
        break;
      }
      set[i] = static_cast<uint8_t>(CardIndex(suits[copies], ranks[at[i]]));
      oneSuit = oneSuit && copies == 0;
    }
    if (fits) {
      visit(set, size);
      if (oneSuit && size > 1 && suits.size() > 1) {
        set[size - 1] = static_cast<uint8_t>(CardIndex(suits[1], ranks[at[size - 1]]));
        visit(set, size);
      }
    }
    int i = size - 1;
    while (i >= 0 && at[i] == static_cast<int>(ranks.size()) - 1) --i;
    if (i < 0) return;
    ++at[i];
    for (int j = i + 1; j < size; ++j) at[j] = at[i];
  }
}

// Calls visit(card, count) for the cards of the deck not in the set, in
// groups that make the same larger sets: by rank, and where the set is of
// one suit, that suit's card of the rank apart from the others. `card` is
// one of its group.
template <typename Visit>
void ForEachOther(const Deck& deck, const uint8_t* set, int size, Visit&& visit) {
  uint64_t in = 0;
  for (int i = 0; i < size; ++i) in |= uint64_t{1} << set[i];
  bool oneSuit = size > 0;
  for (int i = 1; i < size; ++i) oneSuit = oneSuit && SuitOf(set[i]) == SuitOf(set[0]);
  const int flushSuit = oneSuit ? SuitOf(set[0]) : 0;
  for (int r = 1; r <= 13; ++r) {
    if (!(deck.ranks >> (r - 1) & 1)) continue;
    int first = -1, count = 0;
    for (int s = 1; s <= 4; ++s) {
      const int c = CardIndex(s, r);
      if (!(deck.suits >> (s - 1) & 1) || (in >> c & 1)) continue;
      if (s == flushSuit) {
        visit(static_cast<uint8_t>(c), 1);
        continue;
      }
      if (first < 0) first = c;
      ++count;
    }
    if (count > 0) visit(static_cast<uint8_t>(first), count);
  }
}

// The counts for sets of `size` cards from those for one card more: every
// hand holding the smaller set is counted once for each of its `rest` other
// cards.
template <typename Level>
void Derive(const Deck& deck, int size, int rest, const Level& larger, Level& smaller) {
  ForEachKey(deck, size, [&](std::array<uint8_t, 5> set, int n) {
    std::array<uint64_t, 6 * kClasses> sum{};
    uint32_t* to = smaller.At(SetKey(set.data(), n));
    ForEachOther(deck, set.data(), n, [&](uint8_t c, int count) {
      set[n] = c;
      const uint32_t* from = larger.At(SetKey(set.data(), n + 1));
      const int shift = IsAce(c) ? kClasses : 0;
      for (int k = 0; k < larger.extraAces * kClasses; ++k) sum[k + shift] += uint64_t{from[k]} * count;
    });
    for (int k = 0; k < smaller.extraAces * kClasses; ++k) to[k] = static_cast<uint32_t>(sum[k] / rest);
  });
}

template <typename Level>
void Size(Level& level, int extraAces, int setSize) {
  level.extraAces = extraAces;
  level.counts.assign(static_cast<std::size_t>(SetKeys(setSize)) * extraAces * kClasses, 0);
}

void Subtract(ClassCounts& a, const ClassCounts& b) {
  for (int x = 0; x < kAceCounts; ++x)
    for (int c = 0; c < kClasses; ++c) a[x][c] -= b[x][c];
}

void Subtract(std::array<double, kAceCounts>& a, const std::array<double, kAceCounts>& b) {
  for (int x = 0; x < kAceCounts; ++x) a[x] -= b[x];
}

// For the 4 or 5 cards on the table: `fill(sorted, n, subset, joker, sums)`
// gives the sums over the hands holding a subset of the sorted cards; these
// are narrowed to the hands that keep the subset and leave out every other
// card on the table, and laid out by subset of the cards in their given
// order (the subsets of more cards than there are stay zero).
template <typename Sums, typename FillSubset>
void CompleteSubsets(std::span<const uint8_t> cards, FillSubset&& fill, std::array<Sums, 32>& plainOut,
                     std::array<Sums, 32>& jokerOut) {
  const int n = static_cast<int>(cards.size());
  std::array<uint8_t, 5> order{0, 1, 2, 3, 4};
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && cards[order[j]] < cards[order[j - 1]]; --j) std::swap(order[j], order[j - 1]);
  std::array<uint8_t, 5> sorted{};
  for (int i = 0; i < n; ++i) sorted[i] = cards[order[i]];
  const unsigned subsets = 1u << n;
  std::array<Sums, 32> plain, joker;
  for (unsigned s = 0; s < subsets; ++s) {
    fill(sorted.data(), n, s, false, plain[s]);
    fill(sorted.data(), n, s, true, joker[s]);
  }
  // Keep K and leave out every other card on the table: the hands holding K,
  // less those also holding one more card of the table, plus those holding
  // two more, and so on.
  for (int i = 0; i < n; ++i) {
    const unsigned bit = 1u << i;
    for (unsigned s = 0; s < subsets; ++s) {
      if (s & bit) continue;
      Subtract(plain[s], plain[s | bit]);
      Subtract(joker[s], joker[s | bit]);
    }
  }
  for (unsigned s = 0; s < subsets; ++s) {
    unsigned original = 0;
    for (int i = 0; i < n; ++i)
      if (s >> i & 1) original |= 1u << order[i];
    plainOut[original] = plain[s];
    jokerOut[original] = joker[s];
  }
  for (unsigned s = subsets; s < 32; ++s) plainOut[s] = Sums{}, jokerOut[s] = Sums{};
}

}  // namespace

int HandCounts::Classify(std::span<const uint8_t> cards, bool joker) {
  uint8_t rank[5], suit[5];
  for (int i = 0; i < 5; ++i) {
    if (joker && i == 4) {
      rank[i] = 100, suit[i] = 1;
    } else {
      rank[i] = static_cast<uint8_t>(RankOf(cards[i])), suit[i] = static_cast<uint8_t>(SuitOf(cards[i]));
    }
  }
  return ClassifyHand(rank, suit);
}

HandCounts::HandCounts(const Deck& deck) : deck_(deck) {
  // The largest sets (four real cards, or three beside the joker): each
  // card of the rest makes a final hand, counted by class and by whether
  // that card is an ace.
  const auto countTop = [&](int size, bool joker, Level& top) {
    ForEachKey(deck, size, [&](std::array<uint8_t, 5> hand, int n) {
      uint32_t* to = top.At(SetKey(hand.data(), n));
      ForEachOther(deck, hand.data(), n, [&](uint8_t c, int count) {
        hand[n] = c;
        to[(IsAce(c) ? kClasses : 0) + Classify(hand, joker)] += static_cast<uint32_t>(count);
      });
    });
  };

  // A hand brings at most four aces, and the rest of it at most as many
  // cards as it leaves.
  for (int n = 0; n < 5; ++n) Size(plain_[n], std::min(5, 6 - n), n);
  for (int n = 0; n < 4; ++n) Size(joker_[n], 5 - n, n);
  countTop(4, false, plain_[4]);
  for (int n = 3; n >= 0; --n) Derive(deck, n, 5 - n, plain_[n + 1], plain_[n]);
  countTop(3, true, joker_[3]);
  for (int n = 2; n >= 0; --n) Derive(deck, n, 4 - n, joker_[n + 1], joker_[n]);
}

void HandCounts::Holding(std::span<const uint8_t> cards, bool joker, ClassCounts& out) const {
  for (auto& row : out) row.fill(0);
  const int size = static_cast<int>(cards.size());
  const int aces = AcesIn(cards.data(), size);
  const int levels = joker ? 4 : 5;
  if (size < levels) {
    const Level& level = joker ? joker_[size] : plain_[size];
    const uint32_t* from = level.At(SetKey(cards.data(), size));
    for (int e = 0; e < level.extraAces && aces + e < kAceCounts; ++e)
      for (int c = 0; c < kClasses; ++c) out[aces + e][c] = static_cast<int32_t>(from[e * kClasses + c]);
  } else if (size == levels) {
    std::array<uint8_t, 5> hand{};
    for (int i = 0; i < size; ++i) hand[i] = cards[i];
    out[aces][Classify(hand, joker)] = 1;
  }  // five real cards leave no room for the joker
}

void HandCounts::Complete(std::span<const uint8_t> cards, Completions& out) const {
  CompleteSubsets(
      cards,
      [this](const uint8_t* sorted, int n, unsigned subset, bool joker, ClassCounts& sums) {
        uint8_t set[5];
        int size = 0;
        for (int i = 0; i < n; ++i)
          if (subset >> i & 1) set[size++] = sorted[i];
        Holding({set, static_cast<std::size_t>(size)}, joker, sums);
      },
      out.plain, out.joker);
}

PayCounts::Level PayCounts::Weigh(const HandCounts::Level& level, const std::array<double, kClasses>& pay) {
  Level weighed;
  weighed.extraAces = level.extraAces;
  const std::size_t entries = level.counts.size() / kClasses;
  weighed.sums.resize(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    double sum = 0;
    for (int c = 0; c < kClasses; ++c) sum += level.counts[i * kClasses + c] * pay[c];
    weighed.sums[i] = sum;
  }
  return weighed;
}

PayCounts::PayCounts(const HandCounts& counts, const std::array<double, kClasses>& pay) : pay_(pay) {
  for (std::size_t n = 0; n < plain_.size(); ++n) plain_[n] = Weigh(counts.plain_[n], pay);
  for (std::size_t n = 0; n < joker_.size(); ++n) joker_[n] = Weigh(counts.joker_[n], pay);
}

void PayCounts::Fill(const uint8_t* sorted, int n, unsigned subset, bool joker,
                     std::array<double, kAceCounts>& out) const {
  out.fill(0);
  uint8_t set[5];
  int size = 0;
  for (int i = 0; i < n; ++i)
    if (subset >> i & 1) set[size++] = sorted[i];
  const int aces = AcesIn(set, size);
  const int levels = joker ? 4 : 5;
  if (size < levels) {
    const Level& level = joker ? joker_[size] : plain_[size];
    const double* from = level.At(SetKey(set, size));
    for (int e = 0; e < level.extraAces && aces + e < kAceCounts; ++e) out[aces + e] = from[e];
  } else if (size == levels) {
    out[aces] = pay_[HandCounts::Classify({set, 5}, joker)];
  }  // five real cards leave no room for the joker
}

void PayCounts::Complete(std::span<const uint8_t> cards, PayCompletions& out) const {
  CompleteSubsets(
      cards,
      [this](const uint8_t* sorted, int n, unsigned subset, bool joker, std::array<double, kAceCounts>& sums) {
        Fill(sorted, n, subset, joker, sums);
      },
      out.plain, out.joker);
}

}  // namespace revovi::odds
