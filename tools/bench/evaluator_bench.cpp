// Hands classified per second: every hand of five cards, every hand of four
// cards and the joker, and all of them in a shuffled order (so the branches
// cannot learn the order of the enumeration).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "machine/cards.h"
#include "payout/evaluator.h"

namespace revovi {
namespace {

// Measures how fast ClassifyHand runs over complete lists of hands. AllHands enumerates them
// through MakeHand, ShuffledHands mixes both lists, and each benchmark passes its list to
// Classify, which does the timed loop.
struct Hand {
  uint8_t rank[5];
  uint8_t suit[5];
};

// Card 0..51 splits into suit and rank: 13 is suit 2 rank 1, 51 is suit 4 rank 13. With the joker,
// cards[4] must not be read, since AllHands leaves it unset.
Hand MakeHand(const int* cards, bool joker) {
  Hand h{};
  for (int p = 0; p < 5; ++p) {
    const bool isJoker = joker && p == 4;
    h.rank[p] = isJoker ? kJokerRank : static_cast<uint8_t>(cards[p] % 13 + 1);
    h.suit[p] = isJoker ? 1 : static_cast<uint8_t>(cards[p] / 13 + 1);
  }
  return h;
}

// Indices rise strictly, so each set of cards comes once, never in another order.
std::vector<Hand> AllHands(bool joker) {
  std::vector<Hand> hands;
  int c[5];
  for (c[0] = 0; c[0] < 52; ++c[0])
    for (c[1] = c[0] + 1; c[1] < 52; ++c[1])
      for (c[2] = c[1] + 1; c[2] < 52; ++c[2])
        for (c[3] = c[2] + 1; c[3] < 52; ++c[3]) {
          if (joker) {
            hands.push_back(MakeHand(c, true));
            continue;
          }
          for (c[4] = c[3] + 1; c[4] < 52; ++c[4]) hands.push_back(MakeHand(c, false));
        }
  return hands;
}

std::vector<Hand> ShuffledHands() {
  std::vector<Hand> hands = AllHands(false);
  const std::vector<Hand> jokers = AllHands(true);
  hands.insert(hands.end(), jokers.begin(), jokers.end());
  // The fixed seed gives the same order on each run.
  std::shuffle(hands.begin(), hands.end(), std::mt19937(12345));
  return hands;
}

void Classify(benchmark::State& state, const std::vector<Hand>& hands) {
  for (auto _ : state) {
    unsigned sum = 0;
    for (const Hand& h : hands) sum += ClassifyHand(h.rank, h.suit);
    // Using the sum keeps the compiler from dropping the calls.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(hands.size()));
}

void BM_ClassifyAllPlainHands(benchmark::State& state) {
  // Static, so the list is built once even when the library calls the function repeatedly.
  static const std::vector<Hand> hands = AllHands(false);
  Classify(state, hands);
}
BENCHMARK(BM_ClassifyAllPlainHands)->Unit(benchmark::kMillisecond);

void BM_ClassifyAllJokerHands(benchmark::State& state) {
  static const std::vector<Hand> hands = AllHands(true);
  Classify(state, hands);
}
BENCHMARK(BM_ClassifyAllJokerHands)->Unit(benchmark::kMillisecond);

void BM_ClassifyAllHandsShuffled(benchmark::State& state) {
  static const std::vector<Hand> hands = ShuffledHands();
  Classify(state, hands);
}
BENCHMARK(BM_ClassifyAllHandsShuffled)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace revovi

BENCHMARK_MAIN();
