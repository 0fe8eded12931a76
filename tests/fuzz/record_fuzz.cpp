// libFuzzer target for the session record's reader and its review: whatever
// the bytes, the review reads them without a crash, says each bad line as
// "error: line N: ...", and a line it takes is a hand the machine can play:
// written again, it reads back the same, and what it paid is within the
// machine's bounds. The engine values every deal the reader lets through.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "coach/record.h"
#include "coach/review.h"
#include "odds/odds.h"

namespace {

// The exact engine for the holds (made once: it takes a while); the
// return of a bet, which takes seconds, is not asked of it.
class Ranker : public revovi::HoldRanker {
 public:
  std::vector<revovi::HoldValue> Rank(const revovi::Deal& deal, int bet, bool doubleUp) override {
    static const revovi::odds::Odds engine;
    std::vector<revovi::HoldValue> out;
    for (const revovi::HoldValue& h : engine.RankHolds(revovi::odds::DealOf(deal), {bet, doubleUp})) out.push_back(h);
    return out;
  }
  double Return(int, bool) override { return 0.9; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  Ranker ranker;
  const revovi::ReviewResult r = revovi::ReviewRecord(in, ranker, revovi::Language::Of("en"));
  for (std::size_t at = 0; at < r.errors.size(); at = r.errors.find('\n', at) + 1) {
    if (r.errors.compare(at, 12, "error: line ") != 0) std::abort();
    if (r.errors.find('\n', at) == std::string::npos) std::abort();
  }
  if (r.hands < 0 || r.badLines < 0 || (r.hands == 0) != (r.report == "No hands in the record.\n")) std::abort();

  for (std::size_t from = 0; from <= text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    revovi::HandLog hand, back;
    std::string error;
    if (revovi::ParseRecordLine(std::string_view(text).substr(from, end - from), hand, &error)) {
      if (!revovi::ParseRecordLine(revovi::RecordLine(hand, "t"), back, &error) || !(back == hand)) std::abort();
      if (hand.Paid() < 0 || hand.Paid() > 200) std::abort();
    } else if (error.empty()) {
      std::abort();
    }
    from = end + 1;
  }
  return 0;
}
