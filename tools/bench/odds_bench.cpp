// The machine's numbers: the holds of one deal ranked (best), the exact
// return of every bet (rtp), and whole hands through the game (simulate).
#include <benchmark/benchmark.h>

#include <random>
#include <thread>
#include <vector>

#include "analyze/bankroll.h"
#include "analyze/simulation.h"
#include "odds/odds.h"

namespace revovi::odds {
namespace {

const Odds& Engine() {
  static const Odds odds;
  return odds;
}

// Ordered deals as the machine rolls them; every tenth with a dealt joker
// where the bet brings it.
std::vector<PackedDeal> Deals(int n, bool jokers = true) {
  std::mt19937 rng(2024);
  std::vector<PackedDeal> deals;
  while (static_cast<int>(deals.size()) < n) {
    PackedDeal d;
    uint64_t used = 0;
    for (int p = 0; p < 5; ++p) {
      int c;
      do {
        c = static_cast<int>(rng() % 56);
        c = c >= 52 ? CardIndex(c - 51, 1) : c;  // the ace's second roll
      } while (used >> c & 1);
      used |= uint64_t{1} << c;
      d.cards[p] = static_cast<uint8_t>(c);
    }
    if (jokers && deals.size() % 10 == 9) d.joker = 1 + static_cast<int>(rng() % 5);
    deals.push_back(d);
  }
  return deals;
}

void BM_RankHolds(benchmark::State& state) {
  const Odds& odds = Engine();
  const Play play{static_cast<int>(state.range(0)), state.range(1) != 0};
  const std::vector<PackedDeal> deals = Deals(4096, JokerAtBet(play.bet));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(odds.RankHolds(deals[i++ % deals.size()], play));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_RankHolds)->Args({1, 0})->Args({4, 1})->Unit(benchmark::kMicrosecond);

// Why each hold is worth what it is: the classes of the 31 holds of a deal,
// beside BM_RankHolds of the same deals.
void BM_HoldClasses(benchmark::State& state) {
  const Odds& odds = Engine();
  const Play play{static_cast<int>(state.range(0)), state.range(1) != 0};
  const std::vector<PackedDeal> deals = Deals(4096, JokerAtBet(play.bet));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(odds.Classes(deals[i++ % deals.size()], play));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_HoldClasses)->Args({1, 0})->Args({4, 1})->Unit(benchmark::kMicrosecond);

void BM_BestHold(benchmark::State& state) {
  const Odds& odds = Engine();
  const std::vector<PackedDeal> deals = Deals(4096);
  const Play play{4, true};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(odds.BestHold(deals[i++ % deals.size()], play));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_BestHold)->Unit(benchmark::kMicrosecond);

// rtp --bet all --double best on two threads (run it under taskset -c 0,1
// to hold it to two cores), the tables built once before.
void BM_ReturnsAllBetsBest(benchmark::State& state) {
  const Odds& odds = Engine();
  std::vector<Play> plays;
  for (int bet = 1; bet <= 5; ++bet) plays.push_back({bet, true});
  for (auto _ : state) benchmark::DoNotOptimize(odds.Returns(plays, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ReturnsAllBetsBest)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tables of the engine, made once per run of rtp, best or simulate and
// when the coach is first shown.
void BM_Tables(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Odds());
}
BENCHMARK(BM_Tables)->Unit(benchmark::kMillisecond);

// The coach's first ranking from nothing: the tables, the pay table's sums
// for the bet and the holds of one deal.
void BM_FirstRanking(benchmark::State& state) {
  const PackedDeal deal = Deals(1).front();
  for (auto _ : state) {
    const Odds odds;
    benchmark::DoNotOptimize(odds.RankHolds(deal, {4, true}));
  }
}
BENCHMARK(BM_FirstRanking)->Unit(benchmark::kMillisecond);

// bankroll: 100 mk over 1,000 hands at the bet, exactly (the pays of
// bets 1..5 made once before).
void BM_Bankroll(benchmark::State& state) {
  static const std::vector<Return> returns = [] {
    std::vector<Play> plays;
    for (int bet = 1; bet <= 5; ++bet) plays.push_back({bet, false});
    return Engine().Returns(plays, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  }();
  const int bet = static_cast<int>(state.range(0));
  std::vector<analyze::PayChances> pays;
  for (int b = 1; b <= bet; ++b)
    pays.push_back(analyze::PaysOf(returns[static_cast<std::size_t>(b - 1)].classes, b, false));
  for (auto _ : state) benchmark::DoNotOptimize(analyze::PlayMoney(bet, 100, 1000, pays));
}
BENCHMARK(BM_Bankroll)->Arg(1)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond);

// Whole hands through the game on one core: the key loop, the dealing, the
// drawing on the headless page, the win handling, the player's best holds.
void BM_SimulateHands(benchmark::State& state) {
  const Odds& odds = Engine();
  const Play play{static_cast<int>(state.range(0)), state.range(1) != 0};
  constexpr uint64_t kHands = 20000;
  uint32_t seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(analyze::PlayHands(odds, play, kHands, seed++));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kHands));
}
BENCHMARK(BM_SimulateHands)->Args({1, 0})->Args({4, 1})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace revovi::odds

BENCHMARK_MAIN();
