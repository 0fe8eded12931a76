#include "coach/exact_ranker.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>

#include "machine/state.h"
#include "odds/odds.h"

namespace revovi {

namespace {

using Key = std::pair<int, bool>;  // bet, with the double-up

std::map<Key, double> ReadReturns(const std::string& path) {
  std::map<Key, double> out;
  if (path.empty()) return out;
  std::ifstream in(path, std::ios::binary);
  if (!in) return out;
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_array()) return out;
  for (const nlohmann::json& r : j) {
    if (!r.is_object() || !r.contains("bet") || !r.contains("double") || !r.contains("return")) continue;
    if (!r["bet"].is_number_integer() || !r["double"].is_string() || !r["return"].is_number()) continue;
    out[{r["bet"].get<int>(), r["double"].get<std::string>() == "best"}] = r["return"].get<double>();
  }
  return out;
}

class ExactRanker : public HoldRanker {
 public:
  explicit ExactRanker(const std::string& returnsFile) : returns_(ReadReturns(returnsFile)) {}

  std::vector<HoldValue> Rank(const Deal& deal, int bet, bool doubleUp) override {
    const std::array<HoldValue, 31> ranked = engine_.RankHolds(odds::DealOf(deal), {bet, doubleUp});
    return {ranked.begin(), ranked.end()};
  }

  double Return(int bet, bool doubleUp) override {
    const Key key{bet, doubleUp};
    if (auto it = returns_.find(key); it != returns_.end()) return it->second;
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const double value = engine_.Returns({{bet, doubleUp}}, threads).front().perBet;
    returns_.emplace(key, value);
    return value;
  }

 private:
  odds::Odds engine_;
  std::map<Key, double> returns_;
};

}  // namespace

std::unique_ptr<HoldRanker> MakeExactRanker(const std::string& returnsFile) {
  return std::make_unique<ExactRanker>(returnsFile);
}

}  // namespace revovi
