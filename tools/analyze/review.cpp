// review: a session record read back against the exact engine.
#include <cstdio>
#include <fstream>

#include "coach/exact_ranker.h"
#include "coach/review.h"
#include "commands.h"

namespace revovi::analyze {

// Reads a session record through ReviewRecord with the exact ranker, then sends errors to stderr
// and the report to stdout.
int Review(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return UsageError("review", "cannot read " + path);
  auto ranker = MakeExactRanker();
  const ReviewResult r = ReviewRecord(in, *ranker);
  // Tested before printing, so a record cut short by a read error gives no report.
  if (in.bad()) {
    std::fprintf(stderr, "revovi-analyze review: reading %s failed\n", path.c_str());
    return kExitFailed;
  }
  std::fputs(r.errors.c_str(), stderr);
  std::fputs(r.report.c_str(), stdout);
  if (std::fflush(stdout) != 0) return kExitFailed;
  if (r.badLines) std::fprintf(stderr, "%d line(s) of %s could not be read\n", r.badLines, path.c_str());
  // Unreadable lines still let the report out, but make the exit code 1.
  return r.badLines ? kExitFailed : kExitDone;
}

}  // namespace revovi::analyze
