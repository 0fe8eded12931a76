// A recorded session read back: every hold that was not the best, with its
// cost, grouped by the rule of the strategy card the best hold follows; every
// double-up decision that was not the best, with its cost; the session's
// return beside the machine's exact return for the bets played, and the
// hands by final class. For people, for programs (JSON) and as a page with
// charts.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "coach/hand_log.h"
#include "coach/holds.h"
#include "coach/session.h"
#include "platform/language.h"

namespace revovi {

struct RuleCost {
  std::string rule;     // the family of the best hold, as a short card names it
  std::string finnish;  // the same in Finnish
  int times = 0;        // misses: hands held otherwise
  double cost = 0;
  int opportunities = 0;  // hands whose best hold follows the rule (0: not counted, an older history)
  double CostPerOpportunity() const { return opportunities > 0 ? cost / opportunities : 0.0; }
};

// The rule that cost the most per opportunity (where the opportunities are
// counted, else the most in all); null when nothing cost anything.
const RuleCost* CostliestPerOpportunity(const std::vector<RuleCost>& rules);

// The rules as a table for people, the dearest a deal first: a line of
// column names, then a row a rule, each named by `name`.
std::string RulesByDealTable(const std::vector<RuleCost>& rules, const Language& language,
                             const std::function<std::string(const RuleCost&)>& name);

// One hand, for the charts.
struct ReviewedHand {
  int bet = 0;
  int paid = 0;
  double expected = 0;  // the machine's exact expected pay for the bet
  double variance = 0;  // of the pay, with the same play of the double-up as `expected`
};

struct ReviewResult {
  std::string report;  // for people
  std::string errors;  // "error: line N: ...", one a line
  int hands = 0;
  int badLines = 0;
  int bestHolds = 0;
  double holdCost = 0;  // markka, the holds against the best
  // Every rule some best hold followed, costliest first; the costs add up
  // to holdCost.
  std::vector<RuleCost> byRule;
  int doubleDecisions = 0;  // offers of the double-up met, and calls made
  int doubleMisses = 0;
  double doubleCost = 0;   // markka, the choices against the best play
  bool doublesUp = false;  // a win went on to the double-up: valued with its best play
  long staked = 0, paid = 0;
  double exactReturn = 0;  // for the bets played, as the player plays the double-up
  std::array<int, 8> classHands{};
  std::array<double, 8> exactClasses{};  // the shares the best holds give these bets
  std::vector<ReviewedHand> handsPlayed;
};

// The errors of at most this many lines are kept (in `errors`) and said;
// the rest are counted in `badLines` only, so a stream of them takes no
// more memory.
inline constexpr int kMaxErrorLines = 100;

// The report for people in `language`; the figures are the same in every
// one. `report`, when given, gets each kept error line as it is found.
ReviewResult ReviewRecord(std::istream& in, HoldRanker& ranker, const Language& language = Language::Finnish(),
                          const std::function<void(const std::string&)>& report = {});

// What of a review depends on how the holds are valued (by the double-up
// played); a table by rule for the misses.
struct ReviewHoldSums {
  int bestHolds = 0;
  double holdCost = 0, bestValue = 0, chosenValue = 0;
  std::map<std::string, RuleCost> byRule;  // by the rule's English name
  std::string misses;
};

// The review made hand by hand, as running sums: the memory stays the same
// however many hands. With `doublesUp` known (a record read whole), the
// holds are valued that way, and the misses' lines and the charts' hands are
// kept for the report; unknown (a session under way), they are valued both
// ways until a hand goes on to the double-up, and only the figures are kept.
class ReviewSums {
 public:
  ReviewSums(HoldRanker& ranker, std::optional<bool> doublesUp, const Language& language = Language::Finnish());
  // Adds the hand of record line `line`; false and *why when the engine
  // cannot value it (nothing is added then).
  bool Add(const HandLog& hand, int line, std::string* why);
  // The review of the hands added, once.
  ReviewResult Finish();

 private:
  using Holds = ReviewHoldSums;
  struct Valued {
    HoldValue best, mine;
  };
  bool Value(const HandLog& hand, bool doublesUp, Valued& out, std::string* why);
  void Count(const HandLog& hand, int line, const Valued& v, Holds& sums) const;

  HoldRanker& ranker_;
  const Language& language_;  // of the report
  bool known_;
  bool doublesUp_;
  std::array<std::optional<Holds>, 2> holds_;  // without, with the double-up
  ReviewResult r_;
  SessionTally tally_;
  std::string doubleMisses_;
  std::array<long, 8> classPay_{}, classPaid_{};
  std::map<int, std::pair<double, double>> betMoments_;  // bet -> expected pay, variance
  std::vector<std::pair<int, long>> betRuns_;            // the bets in the order played: bet, hands in a row
};

nlohmann::ordered_json ReviewJson(const ReviewResult& r);
// A page of its own (no outside files) with the charts as SVG.
std::string ReviewHtml(const ReviewResult& r);

}  // namespace revovi
