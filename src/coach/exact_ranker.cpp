#include "coach/exact_ranker.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <utility>

#include "machine/state.h"
#include "odds/odds.h"

namespace revovi {

namespace {

using Key = std::pair<int, bool>;  // bet, with the double-up

struct Returns {
  std::map<Key, double> perBet;
  std::map<Key, std::array<double, 8>> classes;
};

// The file holds one JSON list of returns or several one after another
// (without and with the double-up).
Returns ReadReturns(std::istream& in) {
  Returns out;
  try {
    while (in >> std::ws && in.peek() != std::char_traits<char>::eof()) {
      nlohmann::json j;
      in >> j;
      if (!j.is_array()) return out;
      for (const nlohmann::json& r : j) {
        if (!r.is_object() || !r.contains("bet") || !r.contains("double") || !r.contains("return")) continue;
        if (!r["bet"].is_number_integer() || !r["double"].is_string() || !r["return"].is_number()) continue;
        const Key key{r["bet"].get<int>(), r["double"].get<std::string>() == "best"};
        out.perBet[key] = r["return"].get<double>();
        const nlohmann::json* f = r.contains("frequencies") ? &r["frequencies"] : nullptr;
        std::array<double, 8> classes{};
        bool all = f && f->is_object();
        for (std::size_t c = 0; all && c < 8; ++c) {
          all = f->contains(kClassNames[c]) && (*f)[kClassNames[c]].is_number();
          if (all) classes[c] = (*f)[kClassNames[c]].get<double>();
        }
        if (all) out.classes[key] = classes;
      }
    }
  } catch (const nlohmann::json::exception&) {
    // What was read stays; the rest is computed when asked for.
  }
  return out;
}

class ExactRanker : public HoldRanker {
 public:
  explicit ExactRanker(std::string returnsText) : returnsText_(std::move(returnsText)) {}

  std::vector<HoldValue> Rank(const Deal& deal, int bet, bool doubleUp) override {
    // The coach ranks a deal at the reveal, the session's review again at
    // the hand's end.
    for (const Ranked& r : last_)
      if (r.bet == bet && r.doubleUp == doubleUp && r.deal == deal) return {r.holds.begin(), r.holds.end()};
    Ranked& r = last_[next_];
    next_ = (next_ + 1) % last_.size();
    r = {deal, bet, doubleUp, {}};
    r.bet = 0;  // not kept when the engine refuses the deal
    r.holds = engine_.RankHolds(odds::DealOf(deal), {bet, doubleUp});
    r.bet = bet;
    return {r.holds.begin(), r.holds.end()};
  }

  std::optional<std::array<HoldValue, 2>> BestAnd(const Deal& deal, int bet, bool doubleUp, uint8_t held) override {
    for (const Ranked& r : last_)
      if (r.bet == bet && r.doubleUp == doubleUp && r.deal == deal)
        return HoldRanker::BestAnd(deal, bet, doubleUp, held);
    // Not ranked for the coach: the two without sorting the rest.
    const std::array<HoldValue, 2> two = engine_.BestAnd(odds::DealOf(deal), {bet, doubleUp}, held);
    if (two[1].held == 0) return std::nullopt;
    return two;
  }

  std::optional<std::array<odds::HoldClasses, 31>> Why(const Deal& deal, int bet, bool doubleUp) override {
    return engine_.Classes(odds::DealOf(deal), {bet, doubleUp});
  }

  double Return(int bet, bool doubleUp) override {
    ReadData();
    const Key key{bet, doubleUp};
    if (auto it = returns_.find(key); it != returns_.end()) return it->second;
    if (auto it = pending_.find(key); it != pending_.end()) {
      const odds::Return r = it->second.get();
      pending_.erase(it);
      return Keep(key, r);
    }
    return Keep(key, Compute(key, Cores()));
  }

  std::optional<std::array<double, 8>> Classes(int bet, bool doubleUp) override {
    ReadData();
    const Key key{bet, doubleUp};
    if (auto it = classes_.find(key); it != classes_.end()) return it->second;
    // One pass of the engine gives both when the data has neither; a
    // return the data has stays as read.
    Return(bet, doubleUp);
    if (auto it = classes_.find(key); it == classes_.end()) Keep(key, Compute(key, Cores()));
    return classes_.at(key);
  }

  std::optional<double> ReturnIfReady(int bet, bool doubleUp) override {
    ReadData();
    const Key key{bet, doubleUp};
    if (auto it = returns_.find(key); it != returns_.end()) return it->second;
#ifdef __EMSCRIPTEN__
    // One thread: the page has the returns from its data; any other is
    // computed here.
    return Return(bet, doubleUp);
#else
    auto it = pending_.find(key);
    if (it == pending_.end()) {
      // Beside the game, on every core but the game's.
      it = pending_
               .emplace(key,
                        std::async(std::launch::async, [this, key] { return Compute(key, std::max(1, Cores() - 1)); }))
               .first;
      return std::nullopt;
    }
    if (it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return std::nullopt;
    return Return(bet, doubleUp);
#endif
  }

 private:
  // The data's returns are read when one is first asked for, not before the
  // first ranking (in a browser that takes as long as the engine's tables).
  void ReadData() {
    if (returnsText_.empty()) return;
    std::istringstream in(std::move(returnsText_));
    returnsText_.clear();
    Returns read = ReadReturns(in);
    returns_.merge(read.perBet);
    classes_.merge(read.classes);
  }
  static int Cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }
  odds::Return Compute(Key key, int threads) const {
    return engine_.Returns({{key.first, key.second}}, threads).front();
  }
  // The engine's figures of a bet, the return and the shares of one pass.
  double Keep(Key key, const odds::Return& r) {
    classes_.emplace(key, r.classes);
    return returns_.emplace(key, r.perBet).first->second;
  }

  struct Ranked {
    Deal deal{};
    int bet = 0;
    bool doubleUp = false;
    std::array<HoldValue, 31> holds{};
  };
  std::array<Ranked, 2> last_;
  std::size_t next_ = 0;
  const odds::Odds engine_;
  std::string returnsText_;  // the data's, until read
  std::map<Key, double> returns_;
  std::map<Key, std::array<double, 8>> classes_;
  std::map<Key, std::future<odds::Return>> pending_;  // declared last: waited for first when the ranker goes
};

}  // namespace

std::unique_ptr<HoldRanker> MakeExactRanker(const std::string& returnsFile) {
  // C's stdio: the streams' first use costs the browser's worker more.
  std::string text;
  if (std::FILE* file = returnsFile.empty() ? nullptr : std::fopen(returnsFile.c_str(), "rb")) {
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, n);
    std::fclose(file);
  }
  return MakeExactRankerOf(std::move(text));
}

std::unique_ptr<HoldRanker> MakeExactRankerOf(std::string returnsText) {
  return std::make_unique<ExactRanker>(std::move(returnsText));
}

}  // namespace revovi
