// review: a session record read back against the exact engine.
#include <cstdio>
#include <fstream>

#include "analyze/commands.h"
#include "coach/exact_ranker.h"
#include "coach/review.h"
#include "analyze/play.h"

namespace revovi::analyze {

namespace {

int Review(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return UsageError("review", "cannot read " + path);
  auto ranker = MakeExactRanker();
  const ReviewResult r = ReviewRecord(in, *ranker);
  if (in.bad()) {
    std::fprintf(stderr, "revovi-analyze review: reading %s failed\n", path.c_str());
    return kExitFailed;
  }
  std::fputs(r.errors.c_str(), stderr);
  if (WriteOut(r.report) != kExitDone) return kExitFailed;
  if (r.badLines) std::fprintf(stderr, "%d line(s) of %s could not be read\n", r.badLines, path.c_str());
  return r.badLines ? kExitFailed : kExitDone;
}

}  // namespace

Command AddReview(CLI::App& app) {
  auto path = std::make_shared<std::string>();
  CLI::App* sub = app.add_subcommand("review", "a session record of revovi --record against the best holds");
  sub->add_option("record", *path, "the record, one JSON line per hand")->required();
  sub->footer(std::string(R"(
review reads a session record of revovi --record (one JSON line per hand)
and writes every hold that was not the best with its cost (holds valued as
best --double none values them), the session's return beside the machine's
exact return for the bets played, and the hands by final class. A line that
is not a hand of the record, or a hand the machine could not have played (a
card twice, a joker below bet 3, a final hand, class, pay or double-up that
does not follow from the deal), gets "error: line N: WHAT" on standard error
and the rest is still read; a line over 64 KiB ends the reading.

)") + kExitCodesText);
  return {sub, [path] { return Review(*path); }};
}

}  // namespace revovi::analyze
