/*
 * Joins the coach and the session record into one companion that observes the run. Open and
 * RecordTo set what is wanted and come before Attach, which builds the companion and its sinks;
 * ShowCoach can then switch the coach while it runs.
 */
#include "app/watch.h"

#include <iostream>

#include "coach/exact_ranker.h"

namespace revovi {

bool Watch::Open(const Options& options, std::string* error, std::unique_ptr<HoldRanker> ranker) {
  coach_ = options.coach;
  recording_ = !options.recordPath.empty();
  if (recording_ && !record_.Open(options.recordPath, error)) return false;
  ranker_ = std::move(ranker);
  if (coach_ && !ranker_) ranker_ = MakeExactRanker();
  return true;
}

void Watch::ShowCoach(bool on) {
  coach_ = on;
  if (on && !ranker_) ranker_ = MakeExactRanker();
  // Before Attach there is nothing to switch: the choice is stored and Attach applies it.
  if (!companion_) return;
  if (on) {
    coachOf_.emplace(*ranker_, *platform_, trace_, companion_->Tally());
    coachOf_->Show();
  }
  companion_->SetCoach(on ? &*coachOf_ : nullptr);
}

void Watch::RecordTo(std::function<void(const std::string& line)> sink) {
  recordSink_ = std::move(sink);
  recording_ = true;
}

HandObserver* Watch::Attach(Platform& platform, Trace* trace) {
  if (!coach_ && !recording_ && !switchable_) return nullptr;
  platform_ = &platform;
  trace_ = trace;
  // The old coach was made with the old companion's tally, so it goes first.
  coachOf_.reset();
  companion_.emplace();
  ShowCoach(coach_);
  if (recording_) {
    companion_->SetHandSink([this](const HandLog& hand) {
      const std::string line = RecordLine(hand, NowIso8601());
      // A sink takes the line in place of the file.
      if (recordSink_) return recordSink_(line);
      if (recordFailed_) return;
      std::string why;
      if (!record_.Append(line, &why) && !recordFailed_) {
        std::cerr << "revovi: " << why << " (the game goes on; hands from here on are not recorded)\n";
        recordFailed_ = true;
      }
    });
  }
  // The session's lines close a run that showed the coach to its end or
  // kept a record.
  companion_->SetClosingSummary([this] { return coach_ || recording_; });
  // Points into this Watch: valid until the next Attach or its destruction.
  return &*companion_;
}

}  // namespace revovi
