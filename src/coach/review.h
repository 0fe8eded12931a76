// A recorded session read back: every hold that was not the best, with its
// cost, grouped by the rule of the strategy card the best hold follows; every
// double-up decision that was not the best, with its cost; the session's
// return beside the machine's exact return for the bets played, and the
// hands by final class. For people, for programs (JSON) and as a page with
// charts.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <istream>
#include <string>
#include <vector>

#include "coach/holds.h"
#include "platform/language.h"

namespace revovi {

struct RuleCost {
  std::string rule;     // the family of the best hold, as a short card names it
  std::string finnish;  // the same in Finnish
  int times = 0;
  double cost = 0;
};

// One hand, for the charts.
struct ReviewedHand {
  int bet = 0;
  int paid = 0;
  double expected = 0;  // the machine's exact expected pay for the bet
  double variance = 0;  // of the pay, every win collected
};

struct ReviewResult {
  std::string report;  // for people
  std::string errors;  // "error: line N: ...", one a line
  int hands = 0;
  int badLines = 0;
  int bestHolds = 0;
  double holdCost = 0;           // markka, the holds against the best
  std::vector<RuleCost> byRule;  // costliest first; the costs add up to holdCost
  int doubleDecisions = 0;       // offers of the double-up met, and calls made
  int doubleMisses = 0;
  double doubleCost = 0;   // markka, the choices against the best play
  bool doublesUp = false;  // a win went on to the double-up: valued with its best play
  long staked = 0, paid = 0;
  double exactReturn = 0;  // for the bets played, as the player plays the double-up
  std::array<int, 8> classHands{};
  std::array<double, 8> exactClasses{};  // the shares the best holds give these bets
  std::vector<ReviewedHand> handsPlayed;
};

// The report for people in `language`; the figures are the same in every one.
ReviewResult ReviewRecord(std::istream& in, HoldRanker& ranker, const Language& language = Language::Finnish());

nlohmann::ordered_json ReviewJson(const ReviewResult& r);
// A page of its own (no outside files) with the charts as SVG.
std::string ReviewHtml(const ReviewResult& r);

}  // namespace revovi
