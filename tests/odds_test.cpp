// The exact numbers against the machine's rules followed literally: every
// run of replacement rolls of a deal, every hold, the rejection of repeats,
// the joker of the deal and of the draw, and the double-up's random numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cards/dealing.h"
#include "machine/cards.h"
#include "odds/odds.h"
#include "odds/strategy.h"
#include "payout/evaluator.h"
#include "test_support.h"

namespace revovi::odds {
namespace {

// Ranks A, 10, J, Q, K: straights (A high), flushes and every pair class.
constexpr Deck kBroadways{0x1E01, 0xF};
// A, J, Q, K: with the joker still a straight (the ace with three of 10..K).
constexpr Deck kFaces{0x1C01, 0xF};
// A, 10, J, Q, K in hearts and spades: ten cards, the fewest a hand needs.
constexpr Deck kTwoSuits{0x1E01, 0x5};
// A, Q, K in four suits.
constexpr Deck kThreeRanks{0x1801, 0xF};

// The engine's deal of five cards as text, through the machine's cards.
PackedDeal MakeDeal(std::initializer_list<const char*> texts) {
  revovi::Deal cards;
  std::size_t p = 0;
  for (const char* t : texts) {
    const std::optional<Card> c = ParseCard(t);
    EXPECT_TRUE(c.has_value()) << t;
    cards[p++] = c.value_or(Card{});
  }
  return DealOf(cards);
}

// Sums of a million small terms, with each step's rounding kept aside.
struct Sum {
  double sum = 0, carry = 0;
  void operator+=(double x) {
    const double t = sum + x;
    carry += std::abs(sum) >= std::abs(x) ? (sum - t) + x : (x - t) + sum;
    sum = t;
  }
  operator double() const { return sum + carry; }
};

// The chance that the next card rolled is `card`, with `inPlay` (weight) in
// play: a roll gives a card of the deck by its weight, and a roll repeating a
// card in play is thrown away and rolled again, however often.
double NextRoll(const Deck& deck, int card, double inPlay) {
  const double total = deck.TotalWeight();
  const double once = Weight(card) / total, thrownAway = inPlay / total;
  return once / (1 - thrownAway);  // once + thrownAway * once + thrownAway^2 * once + ...
}

int ClassOf(const std::array<int, 5>& cards) {
  uint8_t rank[5], suit[5];
  for (int p = 0; p < 5; ++p) {
    rank[p] = cards[p] == kJokerCard ? kJokerRank : static_cast<uint8_t>(RankOf(cards[p]));
    suit[p] = cards[p] == kJokerCard ? 1 : static_cast<uint8_t>(SuitOf(cards[p]));
  }
  return ClassifyHand(rank, suit);
}

// Calls visit(cards) for every ascending set of `size` cards of the deck
// (cards[0..n) chosen, the rest from card `from` on).
void ForEachSetOf(const Deck& deck, int size, const std::function<void(const std::array<int, 5>&)>& visit,
                  std::array<int, 5> cards = {}, int n = 0, int from = 0) {
  if (n == size) return visit(cards);
  for (int c = from; c < 52; ++c) {
    if (!deck.Has(c)) continue;
    cards[n] = c;
    ForEachSetOf(deck, size, visit, cards, n + 1, c + 1);
  }
}

// The counts of the final hands that hold each set of cards, straight: every
// final hand of the deck (five real cards, or four and the joker) classified
// and counted under each set of its real cards, by aces in the hand and
// class. Sets by size and their place among the ascending sets of cards.
struct StraightCounts {
  std::array<std::vector<uint32_t>, 5> plain, joker;
  static uint32_t Choose(int n, int k) {
    static const auto table = [] {
      std::array<std::array<uint32_t, 6>, 53> t{};
      for (int m = 0; m <= 52; ++m) {
        t[m][0] = 1;
        for (int j = 1; j <= 5 && m > 0; ++j) t[m][j] = t[m - 1][j - 1] + t[m - 1][j];
      }
      return t;
    }();
    return table[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)];
  }
  static uint32_t Place(const int* cards, int size) {
    uint32_t place = 0;
    for (int i = 0; i < size; ++i) place += Choose(cards[i], i + 1);
    return place;
  }
  explicit StraightCounts(const Deck& deck) {
    for (int n = 0; n < 5; ++n) {
      plain[n].assign(std::size_t{Choose(52, n)} * kAceCounts * kClasses, 0);
      joker[n].assign(std::size_t{Choose(52, n)} * kAceCounts * kClasses, 0);
    }
    for (const bool withJoker : {false, true}) {
      const int real = withJoker ? 4 : 5;
      ForEachSetOf(deck, real, [&](const std::array<int, 5>& hand) {
        std::array<int, 5> cards = hand;
        if (withJoker) cards[4] = kJokerCard;
        const int cls = ClassOf(cards);
        int aces = 0;
        for (int i = 0; i < real; ++i) aces += IsAce(hand[i]);
        for (unsigned subset = 0; subset < (1u << real) - 1; ++subset) {
          int set[5], size = 0;
          for (int i = 0; i < real; ++i)
            if (subset >> i & 1) set[size++] = hand[i];
          auto& level = withJoker ? joker[static_cast<std::size_t>(size)] : plain[static_cast<std::size_t>(size)];
          ++level[(static_cast<std::size_t>(Place(set, size)) * kAceCounts + aces) * kClasses + cls];
        }
      });
    }
  }
};

TEST(OddsCounts, EverySetIsHeldByAsManyHandsAsCountingThemOneByOneGives) {
  // The machine's deck; one of three suits and seven ranks, the ace among
  // them; one of a single suit (every set of one suit).
  for (const Deck& deck : {Deck{}, Deck{0x1C71, 0xD}, Deck{0x1FFF, 0x2}}) {
    SCOPED_TRACE(testing::Message() << "deck ranks " << deck.ranks << " suits " << int{deck.suits});
    const HandCounts counts(deck);
    const StraightCounts straight(deck);
    int wrong = 0;
    for (const bool joker : {false, true})
      for (int size = 0; size <= (joker ? 3 : 4); ++size)
        ForEachSetOf(deck, size, [&](const std::array<int, 5>& cards) {
          std::array<uint8_t, 5> set{};
          for (int i = 0; i < size; ++i) set[i] = static_cast<uint8_t>(cards[i]);
          ClassCounts got;
          counts.Holding({set.data(), static_cast<std::size_t>(size)}, joker, got);
          const auto& level =
              joker ? straight.joker[static_cast<std::size_t>(size)] : straight.plain[static_cast<std::size_t>(size)];
          const std::size_t at = static_cast<std::size_t>(StraightCounts::Place(cards.data(), size)) * kAceCounts;
          for (int a = 0; a < kAceCounts; ++a)
            for (int c = 0; c < kClasses; ++c)
              if (static_cast<uint32_t>(got[a][c]) != level[(at + a) * kClasses + c] && ++wrong <= 5)
                ADD_FAILURE() << (joker ? "with the joker, " : "") << size << " cards from " << cards[0] << ": " << a
                              << " aces, class " << c << ": " << got[a][c] << " hands, counted "
                              << level[(at + a) * kClasses + c];
        });
    EXPECT_EQ(wrong, 0);
  }
}

// Every hold of the deal, worth (and the chance of each final class) by
// enumerating every run of five replacement rolls, as the machine rolls them
// whatever is held.
using ClassChances = std::array<std::array<Sum, kClasses>, 32>;
std::array<double, 32> BruteForce(const Odds& odds, const PackedDeal& deal, const Play& play,
                                  ClassChances* classes = nullptr) {
  const Deck& deck = odds.deck();
  std::array<int, 5> dealt{};
  double dealtWeight = 0;
  for (int p = 0; p < 5; ++p) {
    dealt[p] = p + 1 == deal.joker ? kJokerCard : deal.cards[p];
    if (dealt[p] != kJokerCard) dealtWeight += Weight(dealt[p]);
  }
  const bool drawJoker = JokerAtBet(play.bet) && deal.joker == 0;
  std::array<Sum, 32> worth{};
  std::array<int, 5> drawn{};
  std::function<void(int, double, double)> roll = [&](int k, double chance, double inPlay) {
    if (k == 5) {
      for (unsigned held = 1; held < 32; ++held) {
        std::array<int, 5> final{};
        std::vector<int> free;
        for (int p = 0; p < 5; ++p) {
          final[p] = held >> p & 1 ? dealt[p] : drawn[p];
          if (!(held >> p & 1)) free.push_back(p);
        }
        const int plainClass = ClassOf(final);
        double v = odds.PayValue(play, plainClass);
        const bool joker = drawJoker && !free.empty();
        if (classes) (*classes)[held][plainClass] += chance * (joker ? 1 - kDrawJoker : 1);
        if (joker) {
          double withJoker = 0;
          for (int f : free) {
            std::array<int, 5> j = final;
            j[f] = kJokerCard;
            withJoker += odds.PayValue(play, ClassOf(j));
            if (classes) (*classes)[held][ClassOf(j)] += chance * kDrawJoker / static_cast<double>(free.size());
          }
          v = (1 - kDrawJoker) * v + kDrawJoker * withJoker / static_cast<double>(free.size());
        }
        worth[held] += chance * v;
      }
      return;
    }
    for (int c = 0; c < 52; ++c) {
      if (!deck.Has(c)) continue;
      bool repeats = false;
      for (int p = 0; p < 5; ++p) repeats |= dealt[p] == c;
      for (int i = 0; i < k; ++i) repeats |= drawn[i] == c;
      if (repeats) continue;
      drawn[k] = c;
      roll(k + 1, chance * NextRoll(deck, c, inPlay), inPlay + Weight(c));
    }
  };
  roll(0, 1, dealtWeight);
  std::array<double, 32> sums{};
  for (int h = 0; h < 32; ++h) sums[h] = worth[h];
  return sums;
}

struct HoldCase {
  const char* name;
  const Deck* deck;
  std::initializer_list<const char*> cards;
  Play play;
};

TEST(OddsHolds, EveryHoldIsWorthWhatEveryRunOfRollsGives) {
  const HoldCase cases[] = {
      {"two pairs, aces early, bet 1", &kBroadways, {"Ah", "As", "10d", "Kc", "Kd"}, {1, false}},
      {"four to a flush, the draw's joker, bet 4", &kBroadways, {"Jh", "Qh", "Kh", "As", "10h"}, {4, false}},
      {"mixed, the draw's joker and the double-up, bet 3", &kFaces, {"Kc", "Ad", "Qs", "Jh", "Kh"}, {3, true}},
      {"a dealt joker hiding a card, bet 5", &kFaces, {"Qd", "*", "Ah", "Jd", "Kd"}, {5, false}},
      {"a dealt joker first, double-up, bet 3", &kFaces, {"*", "As", "Ac", "Qc", "Jh"}, {3, true}},
      {"ten cards: the draw takes the whole rest", &kTwoSuits, {"Ah", "10h", "Js", "Qh", "Ks"}, {2, false}},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Odds odds(*c.deck);
    const PackedDeal deal = MakeDeal(c.cards);
    ClassChances classes{};
    const std::array<double, 32> expected = BruteForce(odds, deal, c.play, &classes);
    const std::array<HoldValue, 31> ranked = odds.RankHolds(deal, c.play);
    const std::array<HoldClasses, 31> why = odds.Classes(deal, c.play);
    for (unsigned held = 1; held < 32; ++held) {
      const HoldClasses& w = why[held - 1];
      ASSERT_EQ(w.held, held);
      double total = 0, adds = 0;
      for (int h = 0; h < kClasses; ++h) {
        EXPECT_NEAR(w.chance[h], classes[held][h], 1e-13) << "hold " << held << " class " << h;
        total += w.chance[h];
        adds += w.adds[h];
      }
      EXPECT_NEAR(total, 1, 1e-12) << "hold " << held;
      EXPECT_NEAR(adds, expected[held], 1e-12 * (1 + expected[held])) << "hold " << held;
    }
    std::array<bool, 32> seen{};
    for (const HoldValue& h : ranked) {
      ASSERT_GE(h.held, 1);
      ASSERT_FALSE(seen[h.held]) << "hold " << int(h.held) << " twice";
      seen[h.held] = true;
      EXPECT_NEAR(h.value, expected[h.held], 1e-12 * (1 + expected[h.held])) << "hold " << int(h.held);
    }
    for (std::size_t i = 1; i < ranked.size(); ++i) EXPECT_GE(ranked[i - 1].value, ranked[i].value);
    // Without the ranking: the same best, tie and all, and the same hold.
    for (unsigned held = 0; held < 32; ++held) {
      const std::array<HoldValue, 2> two = odds.BestAnd(deal, c.play, static_cast<uint8_t>(held));
      EXPECT_EQ(two[0].held, ranked[0].held);
      EXPECT_EQ(two[0].value, ranked[0].value);
      EXPECT_EQ(two[1].held, held);
      double value = 0;
      for (const HoldValue& h : ranked)
        if (h.held == held) value = h.value;
      EXPECT_EQ(two[1].value, value) << "hold " << held;
    }
  }
}

// The machine's own draw, a million times for one deal and hold of the
// whole deck: every class's count lies inside the 95 % interval around the
// engine's chance of it.
TEST(OddsHolds, TheClassesOfAHoldAreWhatTheMachinesDrawsGive) {
  const struct {
    const char* name;
    std::initializer_list<const char*> cards;
    uint8_t held;
    Play play;
  } cases[] = {
      {"four to a flush, the draw's joker", {"2h", "7h", "Jh", "Ac", "Ah"}, 0b10111, {4, false}},
      {"a dealt joker beside a pair of aces", {"Ad", "*", "As", "9c", "4h"}, 0b00111, {5, true}},
  };
  const Odds odds;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PackedDeal deal = MakeDeal(c.cards);
    const HoldClasses exact = odds.Classes(deal, c.play)[c.held - 1u];
    test::TableFixture f;
    std::mt19937 rng(35);
    f.platform.ScriptRandom([&](uint16_t n) -> std::optional<uint16_t> { return static_cast<uint16_t>(rng() % n); });
    GameState& s = f.m.state;
    s.Bet = static_cast<uint8_t>(c.play.bet);
    std::size_t i = 0;
    for (const char* t : c.cards) {
      const Card card = ParseCard(t).value();
      ++i;
      s.DealtRank[i] = card.rank, s.DealtSuit[i] = card.suit, s.Held[i] = c.held >> (i - 1) & 1;
    }
    constexpr int kDraws = 1'000'000;
    std::array<int, kClasses> counts{};
    for (int n = 0; n < kDraws; ++n) {
      s.JokerInHand = deal.joker ? 1 : 0;
      s.JokerFromDraw = 0;
      DrawReplacements(f.m);
      if (s.JokerFromDraw) ChooseFreeJokerPosition(f.m), s.DrawRank[s.JokerPosition + 1] = kJokerRank;
      uint8_t rank[5], suit[5];
      for (int p = 1; p <= 5; ++p) {
        rank[p - 1] = s.Held[p] ? s.DealtRank[p] : s.DrawRank[p];
        suit[p - 1] = s.Held[p] ? s.DealtSuit[p] : s.DrawSuit[p];
      }
      ++counts[ClassifyHand(rank, suit)];
    }
    for (int h = 0; h < kClasses; ++h) {
      const double p = exact.chance[h], half = 1.959963984540054 * std::sqrt(p * (1 - p) / kDraws);
      EXPECT_NEAR(counts[h] / double{kDraws}, p, half) << "class " << h << ": " << counts[h] << " of " << kDraws;
    }
  }
}

TEST(OddsHolds, WhereTheHeldCardsLieChangesTheWorth) {
  // The same cards: holding the four hearts with the free position first or
  // last. A replacement rolled late has seen more rolls thrown away.
  const Odds odds;
  const Play play{1, false};
  const PackedDeal early = MakeDeal({"2c", "5h", "8h", "9h", "Kh"});
  const PackedDeal late = MakeDeal({"5h", "8h", "9h", "Kh", "2c"});
  const double first = [&] {
    for (const HoldValue& h : odds.RankHolds(early, play))
      if (h.held == 0b11110) return h.value;
    return -1.0;
  }();
  const double last = [&] {
    for (const HoldValue& h : odds.RankHolds(late, play))
      if (h.held == 0b01111) return h.value;
    return -1.0;
  }();
  EXPECT_GT(first, 0);
  EXPECT_GT(std::abs(first - last), 1e-6 * first);
}

// The chance of every ordered deal of a small deck, by the rejection law,
// against the engine's chance from the positions of the aces.
TEST(OddsDeals, TheChancesOfAllOrderedDealsAddUpToOne) {
  for (const Deck* deck : {&kBroadways, &kTwoSuits}) {
    const DealChances chances(*deck);
    Sum total;
    double worst = 0;
    std::array<int, 5> cards{};
    std::function<void(int, double, double, unsigned)> deal = [&](int k, double chance, double inPlay, unsigned aces) {
      if (k == 5) {
        total += chance;
        worst = std::max(worst, std::abs(chance - chances.OfAcesAt(aces)));
        return;
      }
      for (int c = 0; c < 52; ++c) {
        if (!deck->Has(c) || std::find(cards.begin(), cards.begin() + k, c) != cards.begin() + k) continue;
        cards[k] = c;
        deal(k + 1, chance * NextRoll(*deck, c, inPlay), inPlay + Weight(c), aces | (IsAce(c) ? 1u << k : 0));
      }
    };
    deal(0, 1, 0, 0);
    EXPECT_NEAR(total, 1, 1e-12);
    EXPECT_LT(worst, 1e-15);
  }
}

// Every ordered deal of a small deck (and every deal with the joker, at the
// bets that bring it) with its chance.
void ForEveryDeal(const Deck& deck, const Play& play, const std::function<void(const PackedDeal&, double)>& visit) {
  const double dealJoker = JokerAtBet(play.bet) ? kDealJoker : 0;
  PackedDeal d;
  std::array<int, 5> cards{};
  const auto dealt = [&](int k, int x) {
    return !deck.Has(x) || std::find(cards.begin(), cards.begin() + k, x) != cards.begin() + k;
  };
  std::function<void(int, double, double)> deal = [&](int k, double chance, double inPlay) {
    if (k == 5) {
      for (int p = 0; p < 5; ++p) d.cards[p] = static_cast<uint8_t>(cards[p]);
      d.joker = 0;
      visit(d, (1 - dealJoker) * chance);
      return;
    }
    for (int x = 0; x < 52; ++x) {
      if (dealt(k, x)) continue;
      cards[k] = x;
      deal(k + 1, chance * NextRoll(deck, x, inPlay), inPlay + Weight(x));
    }
  };
  deal(0, 1, 0);
  // With the joker: four cards seen and the joker at position j, the deal's
  // chance gathered over every card it may hide, rolled in its turn.
  const auto chanceHiding = [&](int j) {
    Sum chance;
    for (int h = 0; h < 52; ++h) {
      if (dealt(4, h)) continue;
      double run = 1, inPlay = 0;
      for (int p = 0, seen = 0; p < 5; ++p) {
        const int x = p + 1 == j ? h : cards[seen++];
        run *= NextRoll(deck, x, inPlay);
        inPlay += Weight(x);
      }
      chance += run;
    }
    return static_cast<double>(chance);
  };
  std::function<void(int, int)> jokerDeal = [&](int j, int k) {
    if (k == 4) {
      for (int p = 0, seen = 0; p < 5; ++p) d.cards[p] = static_cast<uint8_t>(p + 1 == j ? 0 : cards[seen++]);
      d.joker = j;
      visit(d, dealJoker / 5 * chanceHiding(j));
      return;
    }
    for (int x = 0; x < 52; ++x) {
      if (dealt(k, x)) continue;
      cards[k] = x;
      jokerDeal(j, k + 1);
    }
  };
  if (dealJoker > 0)
    for (int j = 1; j <= 5; ++j) jokerDeal(j, 0);
}

// The return of a small deck, suit classes and layouts and all, against the
// sum over every ordered deal (and every deal with the joker) of its best
// hold's worth.
TEST(OddsReturns, SuitClassesAndLayoutsGiveTheSumOverEveryOrderedDeal) {
  struct ReturnCase {
    const Deck* deck;
    Play play;
  };
  const ReturnCase cases[] = {{&kTwoSuits, {1, false}}, {&kTwoSuits, {4, true}}, {&kThreeRanks, {5, true}}};
  for (const ReturnCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.deck->ranks) + " bet " + std::to_string(c.play.bet));
    const Odds odds(*c.deck);
    const Return r = odds.Returns({c.play}, 2)[0];
    EXPECT_NEAR(r.allChances, 1, 1e-12);
    double classes = 0;
    for (double x : r.classes) classes += x;
    EXPECT_NEAR(classes, 1, 1e-12);
    Sum pay, all;
    ForEveryDeal(*c.deck, c.play, [&](const PackedDeal& d, double chance) {
      pay += chance * odds.BestHold(d, c.play).value;
      all += chance;
    });
    EXPECT_NEAR(all, 1, 1e-12);
    EXPECT_NEAR(r.pay, pay, 1e-12 * pay);
  }
}

// A strategy card's exact return is what holding by it gives, deal by
// deal, over every ordered deal of a small deck: the card's sums over deal
// classes and PlayByCard choose the same holds, each pattern's share is the
// deals it decides, and ReturnByCard's classes are those holds' classes. A
// card never beats the best holds, and the best holds are the engine's
// return.
TEST(OddsStrategy, TheCardsReturnIsTheSumOverEveryDealHeldByIt) {
  const Play plays[] = {{1, false}, {3, true}};
  const Odds odds(kTwoSuits);
  for (const Play& play : plays) {
    for (const int maxRules : {0, 6}) {
      SCOPED_TRACE("bet " + std::to_string(play.bet) + ", at most " + std::to_string(maxRules) + " rules");
      const StrategyCard card = MakeStrategyCard(odds, play, maxRules, 2);
      ASSERT_FALSE(card.rules.empty());
      if (maxRules) {
        EXPECT_LE(card.rules.size(), static_cast<std::size_t>(maxRules));
      }
      std::vector<std::vector<Pattern>> rules, flat;  // flat: each pattern a rule of its own, in order
      std::vector<double> patternShares;
      for (const Rule& r : card.rules) {
        rules.push_back(r.patterns);
        ASSERT_EQ(r.shares.size(), r.patterns.size());
        for (std::size_t m = 0; m < r.patterns.size(); ++m) {
          flat.push_back({r.patterns[m]});
          patternShares.push_back(r.shares[m]);
        }
      }
      Sum pay;
      std::vector<double> share(rules.size(), 0.0), flatShare(flat.size(), 0.0);
      std::array<double, kClasses> classes{};
      ForEveryDeal(kTwoSuits, play, [&](const PackedDeal& d, double chance) {
        const CardChoice choice = PlayByCard(rules, d);
        ASSERT_GE(choice.rule, 0) << "every deal meets a rule";
        for (const HoldValue& h : odds.RankHolds(d, play))
          if (h.held == choice.held) pay += chance * h.value;
        share[static_cast<std::size_t>(choice.rule)] += chance;
        flatShare[static_cast<std::size_t>(PlayByCard(flat, d).rule)] += chance;
        const HoldClasses held = odds.Classes(d, play)[choice.held - 1];
        for (int c = 0; c < kClasses; ++c) classes[c] += chance * held.chance[c];
      });
      EXPECT_NEAR(card.cardReturn, pay / play.bet, 1e-11);
      for (std::size_t r = 0; r < rules.size(); ++r) EXPECT_NEAR(card.rules[r].share, share[r], 1e-11) << r;
      for (std::size_t p = 0; p < flat.size(); ++p) EXPECT_NEAR(patternShares[p], flatShare[p], 1e-11) << p;
      const Return byCard = ReturnByCard(odds, play, rules, 2);
      EXPECT_NEAR(byCard.perBet, card.cardReturn, 1e-12);
      EXPECT_NEAR(byCard.allChances, 1, 1e-12);
      for (int c = 0; c < kClasses; ++c) EXPECT_NEAR(byCard.classes[c], classes[c], 1e-12) << "class " << c;
      EXPECT_LE(card.cardReturn, card.optimal + 1e-12);
      EXPECT_NEAR(card.optimal, odds.Returns({play}, 2)[0].perBet, 1e-12);
    }
  }
}

// One pass over the deals for several plays gives each play what a pass of
// its own gives, bit for bit: the classes, and the cards made from them.
TEST(OddsStrategy, SeveralPlaysAtOnceAreEachPlayAlone) {
  const std::vector<Play> plays = {{3, true}, {1, false}, {5, false}, {2, true}, {4, false}, {3, false}, {1, true}};
  const Odds odds(kTwoSuits);
  const std::vector<std::vector<DealClass>> together = odds.DealClasses(plays, 2);
  ASSERT_EQ(together.size(), plays.size());
  for (std::size_t p = 0; p < plays.size(); ++p) {
    SCOPED_TRACE("bet " + std::to_string(plays[p].bet) + (plays[p].doubleUp ? ", double-up" : ""));
    const std::vector<DealClass> alone = odds.DealClasses(plays[p], 1);
    ASSERT_EQ(together[p].size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
      const DealClass &a = alone[i], &t = together[p][i];
      ASSERT_TRUE(a.cards == t.cards && a.count == t.count && a.chance == t.chance && a.best == t.best &&
                  a.held == t.held)
          << "class " << i;
    }
  }
  for (const int maxRules : {0, 6}) {
    const std::vector<StrategyCard> cards = MakeStrategyCards(odds, plays, maxRules, 2);
    ASSERT_EQ(cards.size(), plays.size());
    for (std::size_t p = 0; p < plays.size(); ++p) {
      SCOPED_TRACE("bet " + std::to_string(plays[p].bet) + ", at most " + std::to_string(maxRules) + " rules");
      const StrategyCard alone = MakeStrategyCard(odds, plays[p], maxRules, 1);
      const StrategyCard& t = cards[p];
      EXPECT_EQ(t.play.bet, plays[p].bet);
      EXPECT_EQ(t.cardReturn, alone.cardReturn);
      EXPECT_EQ(t.optimal, alone.optimal);
      ASSERT_EQ(t.rules.size(), alone.rules.size());
      for (std::size_t r = 0; r < alone.rules.size(); ++r) {
        EXPECT_EQ(t.rules[r].patterns, alone.rules[r].patterns) << r;
        EXPECT_EQ(t.rules[r].english, alone.rules[r].english) << r;
        EXPECT_EQ(t.rules[r].share, alone.rules[r].share) << r;
        EXPECT_EQ(t.rules[r].pay, alone.rules[r].pay) << r;
      }
    }
  }
}

// A pattern's code read back, and only a code as the card writes it.
TEST(OddsStrategy, PatternCodesReadBack) {
  for (const char* code : {"r2 j0 g2 a2 s0 w0 m0", "r4 j0 g1+1+1+1 a1 s0 w1 m0", "r3 j1 g3 a0 s0 w0 m0",
                           "r0 j1 g- a0 s0 w0 m0", "r0 j0 g- a0 s0 w0 m6"})
    EXPECT_EQ(Pattern::FromCode(code).value_or(Pattern{}).Code(), code);
  for (const char* bad :
       {"", "r2 j0 g2 a0 s0 w0", "r9 j0 g2 a0 s0 w0 m0", "r2 j0 g2x a0 s0 w0 m0", "r2 j0 g2 a0 s0 w0 m0 extra"})
    EXPECT_FALSE(Pattern::FromCode(bad).has_value()) << bad;
}

// The double-up played out on the machine's random numbers: the call taken
// when RandomBelow(100) > 10 (else pressed again), the joker when
// RandomBelow(50) = 40 from bet 3, else suit RandomBelow(4) and rank
// RandomBelow(14) with 0 the ace.
double DoubleUpByRolls(int stake, int bet, std::map<int, double>& memo) {
  if (stake > kDoublingLimit) return stake;
  if (const auto it = memo.find(stake); it != memo.end()) return it->second;
  const int doubled = 2 * stake;
  const double next = DoubleUpByRolls(doubled, bet, memo);
  double best = stake;  // collect
  for (char call : {'p', 's'}) {
    double wins = 0, outcomes = 0;
    for (int joker = 0; joker < (bet > 2 ? 50 : 1); ++joker) {
      if (bet > 2 && joker == 40) {
        wins += 4 * 14, outcomes += 4 * 14;  // the joker wins both calls
        continue;
      }
      for (int suit = 0; suit < 4; ++suit)
        for (int roll = 0; roll < 14; ++roll) {
          const int rank = roll == 0 ? 1 : roll;
          wins += (call == 'p' && rank < 7) || (call == 's' && rank > 7);
          outcomes += 1;
        }
    }
    // A press not taken (11 in 100) leaves everything as it was: the value of
    // pressing until taken is that of a taken call.
    best = std::max(best, wins / outcomes * next);
  }
  return memo[stake] = best;
}

TEST(OddsDoubleUp, TheBestPlayIsWorthWhatTheRollsGive) {
  for (int bet = 1; bet <= 5; ++bet) {
    std::map<int, double> memo;
    for (int stake = 1; stake <= 200; ++stake) {
      SCOPED_TRACE("bet " + std::to_string(bet) + ", stake " + std::to_string(stake));
      const double expected = DoubleUpByRolls(stake, bet, memo);
      EXPECT_NEAR(DoubleUpValue(stake, bet), expected, 1e-12 * expected);
      EXPECT_EQ(DoublingGains(stake, bet), expected > stake * (1 + 1e-9));
    }
  }
  // Low wins 7 of 14 (the ace twice), high 6; the joker wins both.
  EXPECT_DOUBLE_EQ(LowCallWins(1), 0.5);
  EXPECT_DOUBLE_EQ(HighCallWins(2), 6.0 / 14);
  EXPECT_DOUBLE_EQ(LowCallWins(3), 0.02 + 0.98 * 0.5);
  // Bets 1 and 2: doubling is a fair bet, so it gains nothing; 60 doubled is
  // 120 and collected at once.
  EXPECT_FALSE(DoublingGains(10, 1));
  EXPECT_DOUBLE_EQ(DoubleUpValue(60, 4), 0.51 * 120);
  EXPECT_DOUBLE_EQ(DoubleUpValue(150, 5), 150);
}

// A deal the machine cannot make is refused with what is wrong, never valued:
// five aces of spades once overran the engine's count of aces.
TEST(OddsDeals, ADealTheMachineCannotMakeIsRefused) {
  const Odds odds(kBroadways);
  struct Case {
    PackedDeal deal;
    Play play;
    const char* fault;
  };
  PackedDeal outside = MakeDeal({"As", "Ks", "Qs", "Js", "10s"});
  outside.cards[4] = 52;
  const Case cases[] = {
      {MakeDeal({"As", "As", "As", "As", "As"}), {1, false}, "the card As is dealt twice"},
      {MakeDeal({"As", "Kh", "Qd", "As", "10c"}), {4, true}, "the card As is dealt twice"},
      {MakeDeal({"As", "Kh", "*", "Jd", "10c"}), {2, false}, "the joker comes only at bets 3 to 5"},
      {MakeDeal({"As", "Kh", "2c", "Jd", "10c"}), {1, false}, "position 3 holds 2c, not in the deck"},
      {outside, {1, false}, "position 5 holds no card (52)"},
      {MakeDeal({"As", "Kh", "Qd", "Jd", "10c"}), {0, false}, "the bet 0 is not 1 to 5"},
      {MakeDeal({"As", "Kh", "Qd", "Jd", "10c"}), {6, true}, "the bet 6 is not 1 to 5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(odds.DealFault(c.deal, c.play), c.fault);
    for (const auto& value : std::vector<std::function<void()>>{[&] { odds.RankHolds(c.deal, c.play); },
                                                                [&] { odds.BestHold(c.deal, c.play); }}) {
      try {
        value();
        ADD_FAILURE() << c.fault << ": valued";
      } catch (const BadDeal& e) {
        EXPECT_EQ(std::string(e.what()), c.fault);
      }
    }
  }
  EXPECT_THROW(odds.Returns({{7, false}}, 1), BadDeal);
  EXPECT_EQ(odds.DealFault(MakeDeal({"As", "Kh", "*", "Jd", "10c"}), {3, false}), "");
}

TEST(OddsCards, TextAndBack) {
  // The machine's card from its text, into the engine's index and back.
  struct CardCase {
    const char* text;
    int card;  // -1: no card
  };
  const CardCase cases[] = {{"Ah", CardIndex(1, 1)},
                            {"10d", CardIndex(2, 10)},
                            {"td", CardIndex(2, 10)},
                            {"kS", CardIndex(3, 13)},
                            {"2c", CardIndex(4, 2)},
                            {"1h", -1},
                            {"11h", -1},
                            {"Ax", -1},
                            {"", -1},
                            {"A", -1},
                            {"Jhh", -1}};
  for (const CardCase& c : cases) {
    const std::optional<Card> card = ParseCard(c.text);
    ASSERT_EQ(card.has_value(), c.card >= 0) << c.text;
    if (!card) continue;
    const PackedDeal d = DealOf({*card, *card, *card, *card, *card});
    EXPECT_EQ(d.cards[0], c.card) << c.text;
    EXPECT_EQ(d.joker, 0) << c.text;
    EXPECT_EQ(CardOfIndex(d.cards[0]), card) << c.text;
  }
  EXPECT_EQ(CardOfIndex(kJokerCard), kJoker);
}

TEST(OddsCards, TheDealtJokerKeepsItsPosition) {
  for (int p = 1; p <= 5; ++p) {
    revovi::Deal cards{Card{1, 1}, Card{2, 1}, Card{3, 1}, Card{4, 1}, Card{5, 1}};
    cards[static_cast<std::size_t>(p - 1)] = kJoker;
    const PackedDeal d = DealOf(cards);
    EXPECT_EQ(d.joker, p);
    for (int q = 1; q <= 5; ++q)
      if (q != p) {
        EXPECT_EQ(d.cards[static_cast<std::size_t>(q - 1)], CardIndex(1, q)) << "joker at " << p;
      }
  }
  // A byte that is no card stays outside the deck, for the engine to refuse.
  EXPECT_GE(DealOf({Card{14, 1}, Card{1, 1}, Card{2, 1}, Card{3, 1}, Card{4, 1}}).cards[0], 52);
}

}  // namespace
}  // namespace revovi::odds
