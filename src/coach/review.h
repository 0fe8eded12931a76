// A recorded session read back: every hold that was not the best, with its
// cost, the session's return beside the machine's exact return for the bets
// played, and the hands by final class.
#pragma once

#include <istream>
#include <string>

#include "coach/holds.h"

namespace revovi {

struct ReviewResult {
  std::string report;  // for people
  std::string errors;  // "error: line N: ...", one a line
  int hands = 0;
  int badLines = 0;
};

ReviewResult ReviewRecord(std::istream& in, HoldRanker& ranker);

}  // namespace revovi
