#include "app/watch.h"

#include <iostream>

#include "coach/exact_ranker.h"

namespace revovi {

bool Watch::Open(const Options& options, std::string* error, std::unique_ptr<HoldRanker> ranker) {
  coach_ = options.coach;
  recording_ = !options.recordPath.empty();
  if (recording_ && !record_.Open(options.recordPath, error)) return false;
  if (coach_) ranker_ = ranker ? std::move(ranker) : MakeExactRanker();
  return true;
}

void Watch::RecordTo(std::function<void(const std::string& line)> sink) {
  recordSink_ = std::move(sink);
  recording_ = true;
}

HandObserver* Watch::Attach(Platform& platform, Trace* trace) {
  if (!coach_ && !recording_) return nullptr;
  coachOf_.reset();
  companion_.emplace();
  if (coach_) {
    coachOf_.emplace(*ranker_, platform, trace, companion_->Tally());
    companion_->SetCoach(&*coachOf_);
  }
  if (recording_) {
    companion_->SetHandSink([this](const HandLog& hand) {
      const std::string line = RecordLine(hand, NowIso8601());
      if (recordSink_) return recordSink_(line);
      std::string why;
      if (!record_.Append(line, &why) && !recordFailed_) {
        std::cerr << "revovi: " << why << " (the game goes on; hands from here on are not recorded)\n";
        recordFailed_ = true;
      }
    });
  }
  companion_->SetClosingSummary([] { return true; });
  return &*companion_;
}

}  // namespace revovi
