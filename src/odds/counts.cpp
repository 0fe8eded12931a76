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

// The place of a set of ascending cards among the sets of its size.
uint32_t SetIndex(const uint8_t* sorted, int size) {
  uint32_t index = 0;
  for (int i = 0; i < size; ++i) index += kChoose[sorted[i]][i + 1];
  return index;
}

int AcesIn(const uint8_t* cards, int size) {
  int aces = 0;
  for (int i = 0; i < size; ++i) aces += IsAce(cards[i]);
  return aces;
}

// Calls visit(cards) for every ascending set of `size` cards from `pool`.
template <typename Visit>
void ForEachSet(const std::vector<uint8_t>& pool, int size, Visit&& visit) {
  const int n = static_cast<int>(pool.size());
  if (size > n) return;
  std::array<int, 5> at{};
  std::array<uint8_t, 5> cards{};
  for (int i = 0; i < size; ++i) at[i] = i;
  for (;;) {
    for (int i = 0; i < size; ++i) cards[i] = pool[at[i]];
    visit(cards.data());
    int i = size - 1;
    while (i >= 0 && at[i] == n - size + i) --i;
    if (i < 0) return;
    ++at[i];
    for (int j = i + 1; j < size; ++j) at[j] = at[j - 1] + 1;
  }
}

// The counts for sets of `size` cards from those for one card more: every
// hand holding the smaller set is counted once for each of its `rest` other
// cards.
template <typename Smaller, typename Larger>
void Derive(const std::vector<uint8_t>& pool, int size, int rest, const Larger& larger, Smaller& smaller) {
  ForEachSet(pool, size, [&](const uint8_t* set) {
    const uint32_t index = SetIndex(set, size);
    std::array<uint64_t, 6 * kClasses> sum{};
    std::array<uint8_t, 5> with{};
    for (uint8_t c : pool) {
      if (std::find(set, set + size, c) != set + size) continue;
      int n = 0;
      bool placed = false;
      for (int i = 0; i < size; ++i) {
        if (!placed && c < set[i]) with[n++] = c, placed = true;
        with[n++] = set[i];
      }
      if (!placed) with[n++] = c;
      const auto* from = larger.At(SetIndex(with.data(), size + 1));
      const int shift = IsAce(c) ? kClasses : 0;
      for (int k = 0; k < larger.extraAces * kClasses; ++k) sum[k + shift] += from[k];
    }
    auto* to = smaller.At(index);
    for (int k = 0; k < smaller.extraAces * kClasses; ++k)
      to[k] = static_cast<std::remove_reference_t<decltype(*to)>>(sum[k] / rest);
  });
}

template <typename Level>
void Size(Level& level, int extraAces, int setSize) {
  level.extraAces = extraAces;
  level.counts.assign(static_cast<std::size_t>(kChoose[52][setSize]) * extraAces * kClasses, 0);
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
  std::vector<uint8_t> pool;
  for (int c = 0; c < 52; ++c)
    if (deck.Has(c)) pool.push_back(static_cast<uint8_t>(c));

  // Every hand of `real` real cards from the pool (four and the joker, or
  // five) is counted once under each set of all its cards but one, by class
  // and by whether the card left out is an ace.
  const auto countTop = [&](int real, Level<uint16_t>& top) {
    ForEachSet(pool, real, [&](const uint8_t* hand) {
      const int cls = Classify({hand, 5}, real == 4);
      uint8_t set[4];
      for (int out = 0; out < real; ++out) {
        for (int i = 0, n = 0; i < real; ++i)
          if (i != out) set[n++] = hand[i];
        ++top.At(SetIndex(set, real - 1))[(IsAce(hand[out]) ? kClasses : 0) + cls];
      }
    });
  };

  Size(plain4_, 2, 4);
  countTop(5, plain4_);
  Size(plain3_, 3, 3);
  Derive(pool, 3, 2, plain4_, plain3_);
  Size(plain2_, 4, 2);
  Derive(pool, 2, 3, plain3_, plain2_);
  Size(plain1_, 5, 1);
  Derive(pool, 1, 4, plain2_, plain1_);
  Size(plain0_, 5, 0);
  Derive(pool, 0, 5, plain1_, plain0_);

  Size(joker3_, 2, 3);
  countTop(4, joker3_);
  Size(joker2_, 3, 2);
  Derive(pool, 2, 2, joker3_, joker2_);
  Size(joker1_, 4, 1);
  Derive(pool, 1, 3, joker2_, joker1_);
  Size(joker0_, 5, 0);
  Derive(pool, 0, 4, joker1_, joker0_);
}

void HandCounts::Fill(std::span<const uint8_t> sorted, unsigned subset, bool joker, ClassCounts& out) const {
  for (auto& row : out) row.fill(0);
  uint8_t set[5];
  int size = 0;
  for (int i = 0; i < static_cast<int>(sorted.size()); ++i)
    if (subset >> i & 1) set[size++] = sorted[i];
  const int aces = AcesIn(set, size);
  const auto add = [&](const auto& level) {
    const auto* from = level.At(SetIndex(set, size));
    for (int e = 0; e < level.extraAces && aces + e < kAceCounts; ++e)
      for (int c = 0; c < kClasses; ++c) out[aces + e][c] = static_cast<int32_t>(from[e * kClasses + c]);
  };
  if (!joker) {
    switch (size) {
      case 0: add(plain0_); break;
      case 1: add(plain1_); break;
      case 2: add(plain2_); break;
      case 3: add(plain3_); break;
      case 4: add(plain4_); break;
      default: out[aces][Classify({set, 5}, false)] = 1;
    }
  } else {
    switch (size) {
      case 0: add(joker0_); break;
      case 1: add(joker1_); break;
      case 2: add(joker2_); break;
      case 3: add(joker3_); break;
      case 4: out[aces][Classify({set, 5}, true)] = 1; break;
      default: break;  // five real cards leave no room for the joker
    }
  }
}

void HandCounts::Complete(std::span<const uint8_t> cards, Completions& out) const {
  CompleteSubsets(
      cards,
      [this](const uint8_t* sorted, int n, unsigned subset, bool joker, ClassCounts& sums) {
        Fill({sorted, static_cast<std::size_t>(n)}, subset, joker, sums);
      },
      out.plain, out.joker);
}

template <typename Count>
PayCounts::Level PayCounts::Weigh(const HandCounts::Level<Count>& level, const std::array<double, kClasses>& pay) {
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
  plain_ = {Weigh(counts.plain0_, pay), Weigh(counts.plain1_, pay), Weigh(counts.plain2_, pay),
            Weigh(counts.plain3_, pay), Weigh(counts.plain4_, pay)};
  joker_ = {Weigh(counts.joker0_, pay), Weigh(counts.joker1_, pay), Weigh(counts.joker2_, pay),
            Weigh(counts.joker3_, pay)};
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
    const double* from = level.At(SetIndex(set, size));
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
