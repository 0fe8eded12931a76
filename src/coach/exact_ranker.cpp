#include "coach/exact_ranker.h"

#include <map>
#include <thread>
#include <utility>

#include "machine/state.h"
#include "odds/odds.h"

namespace revovi {

namespace {

class ExactRanker : public HoldRanker {
 public:
  std::vector<HoldValue> Rank(const Deal& deal, int bet, bool doubleUp) override {
    odds::Deal d;
    for (int p = 0; p < 5; ++p) {
      const CardCode& c = deal[static_cast<std::size_t>(p)];
      if (c.rank == kJokerRank)
        d.joker = p + 1;
      else
        d.cards[static_cast<std::size_t>(p)] = static_cast<uint8_t>(odds::CardIndex(c.suit, c.rank));
    }
    std::vector<HoldValue> out;
    for (const odds::HoldValue& h : engine_.RankHolds(d, {bet, doubleUp})) out.push_back({h.held, h.value});
    return out;
  }

  double Return(int bet, bool doubleUp) override {
    const auto key = std::make_pair(bet, doubleUp);
    if (auto it = returns_.find(key); it != returns_.end()) return it->second;
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const double value = engine_.Returns({{bet, doubleUp}}, threads).front().perBet;
    returns_.emplace(key, value);
    return value;
  }

 private:
  odds::Odds engine_;
  std::map<std::pair<int, bool>, double> returns_;
};

}  // namespace

std::unique_ptr<HoldRanker> MakeExactRanker() { return std::make_unique<ExactRanker>(); }

}  // namespace revovi
