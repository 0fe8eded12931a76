// The hand evaluator: worked hands, then every possible hand against a second,
// independent formulation written as the machine's position-by-position
// comparisons, then the class totals that follow from counting.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "payout/evaluator.h"
#include "platform/trace.h"
#include "test_support.h"

namespace revovi {
namespace {

struct Hand {
  std::array<uint8_t, 5> rank{};
  std::array<uint8_t, 5> suit{};
};

// "AH TD 9S 2C *": rank A 2..9 T J Q K, suit H D S C (1..4); "*" is the joker
// (its suit byte hearts, "*S" to give another).
Hand ParseHand(std::string_view text) {
  Hand h;
  int p = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    const std::string_view ranks = "A23456789TJQK", suits = "HDSC";
    if (text[i] == '*') {
      h.rank[p] = kJokerRank;
      h.suit[p] = 1;
      if (i + 1 < text.size() && suits.find(text[i + 1]) != std::string_view::npos) {
        h.suit[p] = static_cast<uint8_t>(suits.find(text[++i]) + 1);
      }
    } else {
      h.rank[p] = static_cast<uint8_t>(ranks.find(text[i]) + 1);
      h.suit[p] = static_cast<uint8_t>(suits.find(text[++i]) + 1);
    }
    ++p;
  }
  return h;
}

// ---------------------------------------------------------------------------
// The second formulation: ordered ranks and explicit position combinations,
// tested from the highest class down. Positions 1..5; index 0 unused.

struct Literal {
  uint8_t R[6]{}, S[6]{};
  uint8_t OrderedRank[6]{};
  uint8_t JokerAt[6]{};

  bool Match(int a, int b) const { return R[a] == R[b]; }
  bool Match(int a, int b, int c) const { return R[a] == R[b] && R[b] == R[c]; }
  bool Match(int a, int b, int c, int d) const { return R[a] == R[b] && R[b] == R[c] && R[c] == R[d]; }

  // Slot k gets the largest considered rank that differs from slots 1..k-1.
  void Order(bool skipJoker) {
    for (int k = 1; k <= 5; ++k) OrderedRank[k] = 0;
    for (int k = 1; k <= 5; ++k) {
      for (int p = 1; p <= 5; ++p) {
        if (skipJoker && JokerAt[p]) continue;
        bool differs = true;
        for (int j = 1; j < k; ++j) differs &= R[p] != OrderedRank[j];
        if (differs && R[p] > OrderedRank[k]) OrderedRank[k] = R[p];
      }
    }
  }

  bool FourOf() const {
    return Match(1, 2, 3, 4) || Match(1, 2, 3, 5) || Match(1, 2, 4, 5) || Match(1, 3, 4, 5) || Match(2, 3, 4, 5);
  }
  bool ThreeOf() const {
    return Match(1, 2, 3) || Match(1, 2, 4) || Match(1, 2, 5) || Match(1, 3, 4) || Match(1, 3, 5) || Match(1, 4, 5) ||
           Match(2, 3, 4) || Match(2, 3, 5) || Match(2, 4, 5) || Match(3, 4, 5);
  }
  bool FullHouse() const {
    return (Match(1, 2, 3) && Match(4, 5)) || (Match(1, 2, 4) && Match(3, 5)) || (Match(1, 2, 5) && Match(3, 4)) ||
           (Match(1, 3, 4) && Match(2, 5)) || (Match(1, 3, 5) && Match(2, 4)) || (Match(1, 4, 5) && Match(2, 3)) ||
           (Match(2, 3, 4) && Match(1, 5)) || (Match(2, 3, 5) && Match(1, 4)) || (Match(2, 4, 5) && Match(1, 3)) ||
           (Match(3, 4, 5) && Match(1, 2));
  }
  bool TwoPairs() const {
    static constexpr int kPairings[15][4] = {{2, 3, 4, 5}, {2, 4, 3, 5}, {2, 5, 3, 4}, {1, 3, 4, 5}, {1, 4, 3, 5},
                                             {1, 5, 3, 4}, {1, 2, 4, 5}, {1, 4, 2, 5}, {1, 5, 2, 4}, {1, 2, 3, 5},
                                             {1, 3, 2, 5}, {1, 5, 2, 3}, {1, 2, 3, 4}, {1, 3, 2, 4}, {1, 4, 2, 3}};
    for (const auto& q : kPairings)
      if (R[q[0]] == R[q[1]] && R[q[2]] == R[q[3]]) return true;
    return false;
  }
  bool AllDifferent() const {
    for (int i = 1; i <= 5; ++i)
      for (int j = i + 1; j <= 5; ++j)
        if (R[i] == R[j]) return false;
    return true;
  }
  bool SlotsDifferent() const {
    for (int i = 1; i <= 5; ++i)
      for (int j = i + 1; j <= 5; ++j)
        if (OrderedRank[i] == OrderedRank[j]) return false;
    return true;
  }
  bool Run(int from, int to) const {  // slot k = slot k+1 + 1 for k in from..to-1
    for (int k = from; k < to; ++k)
      if (OrderedRank[k] != OrderedRank[k + 1] + 1) return false;
    return true;
  }

  int Plain() {
    const bool oneSuit = S[1] == S[2] && S[2] == S[3] && S[3] == S[4] && S[4] == S[5];
    Order(false);
    if (oneSuit && Run(1, 5)) return 6;
    if (FourOf()) return 5;
    if (FullHouse()) return 4;
    if (oneSuit) return 3;
    const uint8_t* o = OrderedRank;
    if (AllDifferent() && SlotsDifferent() &&
        (Run(1, 5) || (o[1] == 13 && o[2] == 12 && o[3] == 11 && o[4] == 10 && o[5] == 1)))
      return 2;
    if (ThreeOf()) return 1;
    if (TwoPairs()) return 1;
    return 0;
  }

  int Joker() {
    for (int p = 1; p <= 5; ++p) JokerAt[p] = R[p] == kJokerRank;
    int real[4], n = 0;
    for (int p = 1; p <= 5; ++p)
      if (!JokerAt[p]) real[n++] = p;
    const bool oneSuit = S[real[0]] == S[real[1]] && S[real[1]] == S[real[2]] && S[real[2]] == S[real[3]];
    if (FourOf()) return 7;
    Order(true);
    if (oneSuit && Run(1, 4)) return 6;
    if (ThreeOf()) return 5;
    const auto match = [&](int a, int b) { return R[real[a]] == R[real[b]]; };
    if ((match(0, 1) && match(2, 3)) || (match(0, 2) && match(1, 3)) || (match(0, 3) && match(1, 2))) return 4;
    if (oneSuit) return 3;
    Order(true);
    const uint8_t* o = OrderedRank;
    if (SlotsDifferent()) {
      if (Run(1, 4)) return 2;
      if (o[1] == o[2] + 2 && o[2] == o[3] + 1 && o[3] == o[4] + 1) return 2;
      if (o[1] == o[2] + 1 && o[2] == o[3] + 2 && o[3] == o[4] + 1) return 2;
      if (o[1] == o[2] + 1 && o[2] == o[3] + 1 && o[3] == o[4] + 2) return 2;
      if (o[4] == 1 && ((o[1] == 13 && o[2] == 12 && o[3] == 11) || (o[1] == 12 && o[2] == 11 && o[3] == 10) ||
                        (o[1] == 13 && o[2] == 12 && o[3] == 10) || (o[1] == 13 && o[2] == 11 && o[3] == 10)))
        return 2;
    }
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b)
        if (match(a, b)) return 1;
    return 0;
  }
};

int LiteralClass(const Hand& h) {
  Literal l;
  bool joker = false;
  for (int p = 1; p <= 5; ++p) {
    l.R[p] = h.rank[p - 1];
    l.S[p] = h.suit[p - 1];
    joker |= l.R[p] == kJokerRank;
  }
  return joker ? l.Joker() : l.Plain();
}

int Classify(const Hand& h) { return ClassifyHand(h.rank.data(), h.suit.data()); }

// ---------------------------------------------------------------------------

struct Case {
  const char* hand;
  int expected;
};

TEST(ClassifyHand, WorkedHands) {
  const Case cases[] = {
      // Without the joker.
      {"AH AD 5S 8C KH", 0},  // a pair, even of aces, wins nothing
      {"AH AD 5S 5C KH", 1},  // two pairs
      {"7H 7D 7S 2C KH", 1},  // three of a kind pays as two pairs
      {"9H 9D 9S 9C 2H", 5},
      {"9H 9D 9S 2C 2H", 4},
      {"2H 5H 9H JH KH", 3},
      {"6H 7D 8S 9C TH", 2},
      {"AH 2D 3S 4C 5H", 2},  // ace low
      {"AH 2H 3H 4H 5H", 6},
      {"9S TS JS QS KS", 6},
      {"TH JD QS KC AH", 2},  // ace high in a plain straight
      {"TH JH QH KH AH", 3},  // ...but not in a straight flush
      {"QH KD AS 2C 3H", 0},  // no wrap-around
      {"JH QD KS AC 2H", 0},
      {"2H 4D 6S 8C TH", 0},
      {"2C 3C 4C 5C 7C", 3},
      // With the joker.
      {"* 7H 7D 7S 7C", 7},
      {"7H 7D *S 7S 7C", 7},
      {"* 7H 7D 7S 2C", 5},  // three equal ranks: never five of a kind
      {"* 7H 7D 2S 2C", 4},
      {"* 7H 7D 2S 9C", 1},
      {"* 2H 7D 9S KC", 0},
      {"5H 6D * 8S 9C", 2},  // the joker fills a gap
      {"5H 7D 9S JC *", 0},
      {"AH 2D 3S 5C *", 2},
      {"AH 2D 3S 6C *", 0},
      {"AH TD JS KC *", 2},
      {"AH TD JS QC *", 2},
      {"AH JD QS KC *", 2},
      {"TH JD QS KC *", 2},
      {"9H JD QS KC *", 2},
      {"QH KD AS 2C *", 0},
      {"KH AD 2S 3C *", 0},
      {"5H 6H 7H 8H *", 6},
      {"5H 6H 8H 9H *", 3},  // a gap-filled straight of one suit pays as a flush
      {"TH JH QH KH *D", 6},
      {"JH QH KH AH *", 3},  // the ace is low in a straight flush
      {"AS 2S 3S 4S *C", 6},
      {"2S 3S 4S 5S *", 6},
      {"2S 3S 4S 6S *", 3},
  };
  for (const Case& c : cases) {
    const Hand h = ParseHand(c.hand);
    EXPECT_EQ(Classify(h), c.expected) << c.hand;
    EXPECT_EQ(LiteralClass(h), c.expected) << c.hand << " (position-by-position rules)";
  }
}

// Card number 0..51 as rank 1..13 and suit 1..4.
uint8_t RankOf(int card) { return static_cast<uint8_t>(card % 13 + 1); }
uint8_t SuitOf(int card) { return static_cast<uint8_t>(card / 13 + 1); }

// Every hand once: five different cards, or four and the joker. The cards
// are rotated over the positions, and the joker moves through positions and
// suits, as the hand number goes up.
template <typename F>
void ForEveryPlainHand(F&& f) {
  int n = 0;
  for (int a = 0; a < 52; ++a)
    for (int b = a + 1; b < 52; ++b)
      for (int c = b + 1; c < 52; ++c)
        for (int d = c + 1; d < 52; ++d)
          for (int e = d + 1; e < 52; ++e, ++n) {
            const int cards[5] = {a, b, c, d, e};
            Hand h;
            for (int p = 0; p < 5; ++p) {
              const int card = cards[(p + n) % 5];
              h.rank[p] = RankOf(card);
              h.suit[p] = SuitOf(card);
            }
            f(h, n);
          }
}

template <typename F>
void ForEveryJokerHand(F&& f) {
  int n = 0;
  for (int a = 0; a < 52; ++a)
    for (int b = a + 1; b < 52; ++b)
      for (int c = b + 1; c < 52; ++c)
        for (int d = c + 1; d < 52; ++d, ++n) {
          const int cards[4] = {a, b, c, d};
          const int jokerAt = n % 5;
          Hand h;
          for (int p = 0, k = 0; p < 5; ++p) {
            if (p == jokerAt) {
              h.rank[p] = kJokerRank;
              h.suit[p] = static_cast<uint8_t>(n / 5 % 4 + 1);
            } else {
              h.rank[p] = RankOf(cards[k]);
              h.suit[p] = SuitOf(cards[k]);
              ++k;
            }
          }
          f(h, n);
        }
}

std::string Describe(const Hand& h) {
  std::string s;
  for (int p = 0; p < 5; ++p) {
    if (h.rank[p] == kJokerRank) {
      s += "*";
    } else {
      s += "A23456789TJQK"[h.rank[p] - 1];
      s += "HDSC"[h.suit[p] - 1];
    }
    s += p < 4 ? " " : "";
  }
  return s;
}

void PrintTotals(const char* what, const std::array<int, 8>& totals) {
  std::cout << what << ":";
  for (int c = 7; c >= 0; --c) std::cout << " " << c << "=" << totals[c];
  std::cout << "\n";
}

// Totals by class, from counting:
//  6: the ace is low only, so the runs A-5 .. 9-K: 9 runs x 4 suits = 36;
//  5: 13 ranks x 48 fifth cards = 624;  4: 13 x 4 x 12 x 6 = 3,744;
//  3: 4 x C(13,5) - 36 = 5,112 (10-A of one suit among them);
//  2: 10 runs (A-5 .. 10-A) x (4^5 - 4) = 10,200;
//  1: three of a kind 13 x 4 x C(12,2) x 16 = 54,912 + two pairs
//     C(13,2) x 6 x 6 x 44 = 123,552 = 178,464;
//  0: one pair 13 x 6 x C(12,3) x 64 = 1,098,240 + nothing
//     (C(13,5) - 10) x 1,020 = 1,302,540 = 2,400,780.
TEST(ClassifyHand, EveryPlainHandAgreesWithThePositionRules) {
  std::array<int, 8> totals{};
  int mismatches = 0;
  ForEveryPlainHand([&](const Hand& h, int) {
    const int c = Classify(h);
    ++totals[c];
    if (c != LiteralClass(h) && ++mismatches <= 20)
      ADD_FAILURE() << Describe(h) << ": " << c << " vs " << LiteralClass(h);
  });
  PrintTotals("plain hands by class", totals);
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(totals, (std::array<int, 8>{2'400'780, 178'464, 10'200, 5'112, 3'744, 624, 36, 0}));
}

// With four real cards of C(52,4) = 270,725:
//  7: 13;  6: runs A-4 .. 10-K, 10 x 4 suits = 40;
//  5: 13 x 4 x 48 = 2,496;  4: C(13,2) x 6 x 6 = 2,808;
//  3: 4 x C(13,4) - 40 = 2,820;
//  2: rank sets of four within five values: 10 runs + 9 x 3 with one gap
//     = 37, and the ace with three of 10..K: 4; 41 x (4^4 - 4) = 10,332;
//  1: one pair 13 x 6 x C(12,2) x 16 = 82,368;
//  0: (C(13,4) - 41) x 252 = 169,848.
TEST(ClassifyHand, EveryJokerHandAgreesWithThePositionRules) {
  std::array<int, 8> totals{};
  int mismatches = 0;
  ForEveryJokerHand([&](const Hand& h, int) {
    const int c = Classify(h);
    ++totals[c];
    if (c != LiteralClass(h) && ++mismatches <= 20)
      ADD_FAILURE() << Describe(h) << ": " << c << " vs " << LiteralClass(h);
  });
  PrintTotals("joker hands by class", totals);
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(totals, (std::array<int, 8>{169'848, 82'368, 10'332, 2'820, 2'808, 2'496, 40, 13}));
}

TEST(ClassifyHand, TheJokersSuitDoesNotMatter) {
  int checked = 0;
  ForEveryJokerHand([&](const Hand& h, int n) {
    if (n % 7 != 0) return;
    const int c = Classify(h);
    Hand other = h;
    for (int p = 0; p < 5; ++p) {
      if (h.rank[p] != kJokerRank) continue;
      for (uint8_t s = 1; s <= 4; ++s) {
        other.suit[p] = s;
        ASSERT_EQ(Classify(other), c) << Describe(h) << " with the joker's suit byte " << int{s};
      }
    }
    ++checked;
  });
  EXPECT_GT(checked, 38'000);
}

// All 120 orders of a sample of hands of every kind.
TEST(ClassifyHand, ThePositionsOfTheCardsDoNotMatter) {
  std::vector<Hand> sample;
  ForEveryPlainHand([&](const Hand& h, int n) {
    if (n % 997 == 0 || Classify(h) >= 4) sample.push_back(h);
  });
  ForEveryJokerHand([&](const Hand& h, int n) {
    if (n % 97 == 0 || Classify(h) >= 4) sample.push_back(h);
  });
  for (const Hand& h : sample) {
    const int c = Classify(h);
    std::array<int, 5> order = {0, 1, 2, 3, 4};
    do {
      Hand moved;
      for (int p = 0; p < 5; ++p) {
        moved.rank[p] = h.rank[order[p]];
        moved.suit[p] = h.suit[order[p]];
      }
      ASSERT_EQ(Classify(moved), c) << Describe(h) << " as " << Describe(moved);
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

// ---------------------------------------------------------------------------

struct EvaluateCase {
  const char* hand;
  uint8_t bet;
  int16_t winAmount;  // markka after the count-up
};

TEST(EvaluateHand, AWinIsFlaggedAndPricedForTheBet) {
  const EvaluateCase cases[] = {
      {"9S TS JS QS KS", 5, 150},  // straight flush
      {"* 7H 7D 7S 7C", 5, 200},   // five of a kind
      {"7H 7D 2S 9C *", 3, 6},     // the joker's pair: three of a kind
      {"TH JD QS KC AH", 1, 4},    // straight
  };
  for (const EvaluateCase& c : cases) {
    test::TableFixture f;
    const Hand h = ParseHand(c.hand);
    EvaluateHand(f.m, h.rank[0], h.suit[0], h.rank[1], h.suit[1], h.rank[2], h.suit[2], h.rank[3], h.suit[3], h.rank[4],
                 h.suit[4], c.bet);
    EXPECT_EQ(f.m.state.WinPending, 1) << c.hand;
    EXPECT_EQ(f.m.state.WinAmount, c.winAmount) << c.hand << " at bet " << int{c.bet};
  }
}

TEST(EvaluateHand, NoWinLeavesTheStateAndTheSpeakerAlone) {
  for (const char* hand : {"AH AD 5S 8C KH", "QH KD AS 2C 3H", "* 2H 7D 9S KC"}) {
    test::TableFixture f;
    Trace trace;
    f.platform.SetTrace(&trace);
    f.m.state.WinAmount = 42;  // must stay as it was
    const Hand h = ParseHand(hand);
    EvaluateHand(f.m, h.rank[0], h.suit[0], h.rank[1], h.suit[1], h.rank[2], h.suit[2], h.rank[3], h.suit[3], h.rank[4],
                 h.suit[4], 5);
    EXPECT_EQ(f.m.state.WinPending, 0) << hand;
    EXPECT_EQ(f.m.state.WinAmount, 42) << hand;
    EXPECT_EQ(trace.Lines(), "") << hand;
  }
}

}  // namespace
}  // namespace revovi
