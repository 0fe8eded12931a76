// Everything that watches the machine for the player, behind one observer:
// the hand log and the session's tally always, and what the player asked
// for: the coach (--coach; on the desktop it can come and go during the
// run), the session record (--record), and with either the session in the
// closing text.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "coach/coach.h"
#include "coach/hand_log.h"
#include "coach/history.h"
#include "coach/holds.h"
#include "coach/record.h"
#include "coach/review.h"
#include "coach/session.h"

namespace revovi {

class Companion : public HandObserver {
 public:
  // Called with each finished hand.
  using HandSink = std::function<void(const HandLog&)>;

  // What the player asked for, before Attach.
  // The session record appended to `path`: false and *error when it cannot
  // be written, said before anything starts.
  bool RecordToFile(const std::string& path, std::string* error);
  // Each hand's record line to `sink` instead of a file (the browser page).
  void RecordTo(std::function<void(const std::string& line)> sink);
  // The coach's engine; the exact one is made when the coach first shows
  // without one.
  void UseRanker(std::unique_ptr<HoldRanker> ranker) { ranker_ = std::move(ranker); }
  // The returns the exact one reads instead of computing them (the data
  // the build made, BuiltReturns()).
  void UseReturns(std::string_view returns) { returns_ = returns; }
  // The coach may be shown and hidden during the run (the window's key):
  // the session is then watched from the start.
  void LetCoachSwitch() { switchable_ = true; }
  // Shows or hides the coach, from the machine's next event on. Shown anew
  // in the hold phase, it ranks the cards on the table at once.
  void ShowCoach(bool on);
  // The lesson mode (the coach's SetLesson) through the platform's key
  // filter, from Attach on; it shows the coach.
  void UseLesson() {
    lesson_ = true;
    ShowCoach(true);
  }
  // The statistics between sessions, in the history file `path`: the hands
  // played while the coach shows or the record is kept are reviewed as they
  // end, and the session is added to it at its end; the panel and the closing lines show
  // this session beside all. A file that cannot be read or written is said
  // on stderr and left as it is; play goes on. A wait for another run's
  // write of it ends once `stopAsked` says so.
  void KeepStatistics(std::string path, std::function<bool()> stopAsked = {});
  // Adds the session to the history, once: at the closing text, or (a
  // window closed before it) when the program ends. Nothing without hands.
  void FinishSession();

  // The observer of a run on `platform`, the coach's lines going to `trace`
  // (may be null), its panel and the session's lines in `language` (the
  // machine's); null when nothing was asked for. A new session each time.
  HandObserver* Attach(Platform& platform, Trace* trace, const Language& language = Language::Finnish());

  // A hand's line could not be written (said once on stderr).
  bool RecordFailed() const { return recordFailed_; }
  const SessionTally& Tally() const { return tally_; }

  // For a watcher that keeps a coach of its own and takes the events
  // itself, without Attach: the coach, each finished hand, and whether the
  // session's lines follow the machine's closing text (asked at the end).
  void SetCoach(Coach* coach) { coach_ = coach; }
  void SetHandSink(HandSink sink) { sink_ = std::move(sink); }
  void SetClosingSummary(std::function<bool()> wanted) { summary_ = std::move(wanted); }

  void MoneyInserted(const GameState& s) override;
  void HoldPhaseStarts(const GameState& s) override;
  void HoldToggled(const GameState& s, int position) override;
  void CardsDrawn(const GameState& s) override;
  void HandEvaluated(const GameState& s) override;
  void DoubleUpOffered(const GameState& s) override;
  void DoubleUpCalled(const GameState& s, bool won) override;
  void HandEnded(const GameState& s) override;
  void ClosingText(const GameState& s, Platform& platform) override;

 private:
  // The record's line of a finished hand, to the sink or the file.
  void Record(const HandLog& hand);
  void Warn(const std::string& what);
  HoldRanker& Ranker();

  HandLogger log_;
  SessionTally tally_;
  Coach* coach_ = nullptr;
  HandSink sink_;
  std::function<bool()> summary_;

  bool coachOn_ = false;
  bool lesson_ = false;
  bool switchable_ = false;
  Platform* platform_ = nullptr;        // while attached
  const GameState* holding_ = nullptr;  // the machine's state, from the deal to the draw
  Trace* trace_ = nullptr;
  const Language* language_ = &Language::Finnish();
  bool recording_ = false;
  RecordFile record_;
  std::function<void(const std::string&)> recordSink_;
  bool recordFailed_ = false;
  std::unique_ptr<HoldRanker> ranker_;
  std::string returns_;
  std::optional<Coach> ownCoach_;

  std::string historyPath_;
  bool keepStatistics_ = false;
  std::function<bool()> stopAsked_;           // ends a wait for another run's write
  std::optional<StatisticsSummary> earlier_;  // the history's sessions, when it could be read
  std::optional<ReviewSums> review_;          // of this session's hands, hand by hand
  int reviewed_ = 0;                          // the hands given to it
  bool finished_ = false;
  std::optional<StatisticsSummary> session_, all_;  // once finished; all_ when the history took it
};

}  // namespace revovi
