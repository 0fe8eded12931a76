// What watches a run of revovi for the player: the coach (--coach) and the
// session record (--record), and with either the session in the closing text.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "coach/coach.h"
#include "coach/companion.h"
#include "coach/holds.h"
#include "coach/record.h"

namespace revovi {

class Watch {
 public:
  // Opens the record, if asked for: false and *error when it cannot be
  // written. `ranker`: the coach's engine (the exact one when null).
  bool Open(const Options& options, std::string* error, std::unique_ptr<HoldRanker> ranker = nullptr);

  // Each hand's record line to `sink` instead of a file (the browser page).
  void RecordTo(std::function<void(const std::string& line)> sink);

  // The observer of a run on `platform`, the coach's lines going to `trace`
  // (may be null); null when nothing was asked for.
  HandObserver* Attach(Platform& platform, Trace* trace);

  // A hand's line could not be written (said once on stderr).
  bool RecordFailed() const { return recordFailed_; }
  const Companion* Session() const { return companion_ ? &*companion_ : nullptr; }

 private:
  bool coach_ = false;
  bool recording_ = false;
  RecordFile record_;
  std::function<void(const std::string&)> recordSink_;
  bool recordFailed_ = false;
  std::unique_ptr<HoldRanker> ranker_;
  std::optional<Coach> coachOf_;
  std::optional<Companion> companion_;
};

}  // namespace revovi
