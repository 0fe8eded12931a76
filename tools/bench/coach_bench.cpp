// The coach's time from the reveal to its ranking: a deal's 31 holds ranked
// by the exact engine and the panel made, as at the start of a hold phase;
// and the drill's time to choose a deal and grade its answer.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "coach/coach.h"
#include "coach/exact_ranker.h"
#include "platform/headless.h"
#include "practice/drill.h"

namespace {

using namespace revovi;

// Five different cards at a bet, a dealt joker now and then from bet 3.
GameState RandomDeal(std::mt19937& rng, int bet) {
  GameState s;
  s.Bet = static_cast<uint8_t>(bet);
  std::uniform_int_distribution<int> card(0, 51);
  bool used[52] = {};
  for (int p = 1; p <= 5; ++p) {
    int c;
    do c = card(rng);
    while (used[c]);
    used[c] = true;
    s.DealtSuit[p] = static_cast<uint8_t>(c / 13 + 1);
    s.DealtRank[p] = static_cast<uint8_t>(c % 13 + 1);
  }
  if (bet > 2 && rng() % 8 == 0) s.DealtRank[static_cast<int>(rng() % 5) + 1] = kJokerRank;
  return s;
}

void BM_CoachRankingAtTheReveal(benchmark::State& state) {
  const int bet = static_cast<int>(state.range(0));
  auto ranker = MakeExactRanker();
  HeadlessPlatform platform;
  SessionTally tally;
  Coach coach(*ranker, platform, nullptr, tally);
  std::mt19937 rng(7);
  std::vector<GameState> deals;
  for (int i = 0; i < 256; ++i) deals.push_back(RandomDeal(rng, bet));
  std::size_t i = 0;
  for (auto _ : state) {
    coach.HoldPhaseStarts(deals[i++ % deals.size()]);
    benchmark::DoNotOptimize(coach.View().ranking.data());
  }
}
BENCHMARK(BM_CoachRankingAtTheReveal)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

// A drill deal drawn for its rule by rejection over the machine's deals,
// and its answer graded with the reason, at bet 5: the beginner's rules (0:
// the rarest, four to a straight flush, among them) or a history's (1).
void BM_DrillDealChosenAndGraded(benchmark::State& state) {
  const odds::Odds odds;
  const odds::Play play{5, false};
  const std::vector<RuleCost> history = {{"4 to a flush", "4 väriin", 10, 30, 100},
                                         {"pair", "pari", 10, 5, 100},
                                         {"the joker or an ace alone", "jokeri tai ässä yksin", 10, 4, 100}};
  uint64_t seed = 1;
  auto drill = std::make_unique<practice::Drill>(odds, play, state.range(0) ? history : std::vector<RuleCost>{},
                                                 practice::Progress{}, seed);
  for (auto _ : state) {
    if (drill->Finished()) {
      state.PauseTiming();
      drill = std::make_unique<practice::Drill>(odds, play, state.range(0) ? history : std::vector<RuleCost>{},
                                                practice::Progress{}, ++seed);
      state.ResumeTiming();
    }
    const practice::DrillDeal& deal = drill->Next();
    // Answered best, so the rules leave and fresh deals keep coming.
    benchmark::DoNotOptimize(drill->Grade(odds.BestHold(deal.packed, play).held));
  }
}
BENCHMARK(BM_DrillDealChosenAndGraded)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
