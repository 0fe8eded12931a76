// The final hand's class, from the mask of the real cards' ranks, whether they
// have one suit, and whether the joker is in: two small tables built at
// compile time from the rules. The joker's rule set differs from the plain one
// only in having four real cards.
#include "payout/evaluator.h"

#include <array>
#include <bit>

#include "machine/machine.h"
#include "money/paytable.h"

namespace revovi {

namespace {

// Rank masks have bit r - 1 for rank r.
constexpr uint32_t kAceHigh = 1u | (1u << 9) | (1u << 10) | (1u << 11) | (1u << 12);  // A, 10, J, Q, K

// What a rank mask tells: how many different ranks (bits 0..2), whether they
// are consecutive with the ace low, whether they lie within five values (a
// joker fills one gap) or are the ace with 10..K.
constexpr unsigned kRankCountBits = 7, kConsecutive = 8, kWithinFive = 16;

constexpr std::array<uint8_t, 8192> kMaskFacts = [] {
  std::array<uint8_t, 8192> t{};
  for (uint32_t mask = 1; mask < t.size(); ++mask) {
    const int ranks = std::popcount(mask);
    const uint32_t run = mask >> std::countr_zero(mask);  // from the lowest rank up
    const bool consecutive = run == (1u << ranks) - 1;
    const bool withinFive = run < 0x20 || (mask & ~kAceHigh) == 0;
    t[mask] = static_cast<uint8_t>(ranks | (consecutive ? kConsecutive : 0) | (withinFive ? kWithinFive : 0));
  }
  return t;
}();

constexpr unsigned kOneSuit = 32, kWithJoker = 64;
constexpr uint8_t kCountTheRanks = 255;  // two ranks: which is four of a kind and which full house

// By mask facts | kOneSuit | kWithJoker.
constexpr std::array<uint8_t, 128> kClassByFacts = [] {
  std::array<uint8_t, 128> t{};
  for (unsigned facts = 0; facts < t.size(); ++facts) {
    const unsigned ranks = facts & kRankCountBits;
    const bool joker = facts & kWithJoker;
    uint8_t c = kNoWin;
    if (ranks == (joker ? 4u : 5u)) {
      // The ace is low in a straight flush, and the joker fills no gap in
      // one: 10-J-Q-K-A of one suit, and J-Q-K-A with the joker, are flushes.
      if (facts & kOneSuit) {
        c = facts & kConsecutive ? kStraightFlush : kFlush;
      } else {
        c = facts & kWithinFive ? kStraight : kNoWin;
      }
    } else if (ranks == 2) {
      c = kCountTheRanks;
    } else if (ranks == 3) {
      c = kThreeOfAKindOrTwoPairs;  // two pairs or three of a kind; with the joker a pair
    } else if (ranks == 1 && joker) {
      c = kFiveOfAKind;
    }  // one pair without the joker wins nothing
    t[facts] = c;
  }
  return t;
}();

}  // namespace

HandClass ClassifyHand(const uint8_t rank[5], const uint8_t suit[5]) {
  uint32_t ranks = 0, suits = 0;
  unsigned real = 0;
  const auto add = [&](int i) {
    const unsigned r = rank[i] - 1u;
    const bool isReal = r < 13;
    ranks |= isReal ? 1u << r : 0u;
    suits |= uint32_t{isReal} << (suit[i] & 7);  // the joker's suit byte means nothing
    real += isReal;
  };
  add(0), add(1), add(2), add(3), add(4);
  const bool joker = real < 5;
  const bool oneSuit = (suits & (suits - 1)) == 0;
  const uint8_t c = kClassByFacts[kMaskFacts[ranks] | (oneSuit ? kOneSuit : 0) | (joker ? kWithJoker : 0)];
  if (c != kCountTheRanks) return static_cast<HandClass>(c);

  // Two ranks: four and one (three and one with the joker) against three and
  // two (two and two).
  const int lowest = std::countr_zero(ranks) + 1;
  unsigned low = 0;
  for (int i = 0; i < 5; ++i) low += rank[i] == lowest;
  return low == 1 || low + 1 == real ? kFourOfAKind : kFullHouse;
}

void EvaluateHand(Machine& m, uint8_t r1, uint8_t s1, uint8_t r2, uint8_t s2, uint8_t r3, uint8_t s3, uint8_t r4,
                  uint8_t s4, uint8_t r5, uint8_t s5, uint8_t bet) {
  const uint8_t rank[5] = {r1, r2, r3, r4, r5};
  const uint8_t suit[5] = {s1, s2, s3, s4, s5};
  if (const HandClass c = ClassifyHand(rank, suit); c != kNoWin) {
    m.state.WinPending = 1;
    m.state.WinAmount = c;
  }
  CountUpWin(m, bet);
}

}  // namespace revovi
