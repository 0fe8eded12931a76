/*
 * Turns the machine's events into the session's bookkeeping and passes them on to the coach while
 * one is showing. Attach starts a session by clearing the state left from the last one, reading
 * the history and building the coach. From then on each hand goes through the log, which at the
 * hand's end feeds the tally, the review and the record. The coach holds a reference to the tally,
 * so the tally is updated before the coach hears of the draw or the hand's end. The closing text
 * finishes the review and adds it to the history.
 */
#include "coach/companion.h"

#include <iostream>

#include "coach/exact_ranker.h"
#include "odds/strategy.h"
#include "platform/cp437.h"
#include "platform/platform.h"

namespace revovi {

bool Companion::RecordToFile(const std::string& path, std::string* error) {
  if (!record_.Open(path, error)) return false;
  recording_ = true;
  return true;
}

void Companion::RecordTo(std::function<void(const std::string& line)> sink) {
  recordSink_ = std::move(sink);
  recording_ = true;
}

// Before Attach there is no platform, so this only notes the wish and makes the ranker; Attach
// calls it again to build the coach. Showing builds a new coach each time, while hiding just
// clears coach_ and so stops the events reaching it.
void Companion::ShowCoach(bool on) {
  coachOn_ = on;
  if (on) Ranker();
  if (!platform_) return;
  if (on) {
    ownCoach_.emplace(*ranker_, *platform_, trace_, tally_, *language_);
    ownCoach_->SetLesson(lesson_);
    if (earlier_) ownCoach_->ShowEarlier(&*earlier_);
    if (holding_)
      ownCoach_->HoldPhaseStarts(*holding_);
    else
      ownCoach_->Show();
  }
  coach_ = on ? &*ownCoach_ : nullptr;
}

HandObserver* Companion::Attach(Platform& platform, Trace* trace, const Language& language) {
  // Keeping statistics is not enough by itself to get an observer: the coach, a record or the
  // switch must be asked for too.
  if (!coachOn_ && !recording_ && !switchable_) return nullptr;
  platform_ = &platform;
  trace_ = trace;
  language_ = &language;
  log_ = HandLogger{};
  tally_ = SessionTally{};
  coach_ = nullptr;
  holding_ = nullptr;
  ownCoach_.reset();
  review_.reset();
  reviewed_ = 0;
  finished_ = false;
  session_.reset();
  all_.reset();
  earlier_.reset();
  if (keepStatistics_) {
    std::vector<nlohmann::ordered_json> sessions;
    std::string error;
    if (LoadHistory(historyPath_, sessions, &error))
      earlier_ = Summarize(sessions);
    else
      Warn(error + "; the file is left as it is, and this session is not added to it");
  }
  // Must follow the resets and the reading of the history, because the new coach is given the
  // tally and a pointer to earlier_.
  ShowCoach(coachOn_);
  // The machine reads only the keys the lesson lets through.
  if (lesson_) platform.SetKeyFilter([this](uint8_t key) { return !coach_ || coach_->LetKeyThrough(key); });
  if (recording_) sink_ = [this](const HandLog& hand) { Record(hand); };
  // The session's lines close a run that showed the coach to its end or
  // kept a record.
  summary_ = [this] { return coachOn_ || recording_; };
  return this;
}

void Companion::Record(const HandLog& hand) {
  const std::string line = RecordLine(hand, NowIso8601());
  if (recordSink_) return recordSink_(line);
  if (recordFailed_) return;
  std::string why;
  if (!record_.Append(line, &why) && !recordFailed_) {
    std::cerr << "revovi: " << why << " (the game goes on; hands from here on are not recorded)\n";
    recordFailed_ = true;
  }
}

void Companion::Warn(const std::string& what) { std::cerr << "revovi: " << what << '\n'; }

// Made once and then kept, so returns given after the first call have no effect on it.
HoldRanker& Companion::Ranker() {
  if (!ranker_) ranker_ = MakeExactRankerOf(returns_);
  return *ranker_;
}

void Companion::KeepStatistics(std::string path, std::function<bool()> stopAsked) {
  historyPath_ = std::move(path);
  keepStatistics_ = true;
  stopAsked_ = std::move(stopAsked);
}

void Companion::FinishSession() {
  // Without a reviewed hand there is no review_, and finished_ stops a second call from adding the
  // session twice.
  if (!keepStatistics_ || finished_ || !review_) return;
  finished_ = true;
  const ReviewResult review = review_->Finish();
  review_.reset();
  if (review.hands == 0) return;
  const nlohmann::ordered_json entry = HistoryEntry(review, NowIso8601());
  // Set before the history is tried, so the closing lines can show this session even when the file
  // fails; all_ then stays empty.
  session_.emplace().Add(entry);
  if (!earlier_) return;  // the file that could not be read is left as it was
  std::vector<nlohmann::ordered_json> sessions;
  std::string error;
  if (AppendToHistory(historyPath_, entry, &sessions, &error, stopAsked_))
    all_ = Summarize(sessions);
  else
    Warn(error + "; this session is not added to the statistics");
}

void Companion::MoneyInserted(const GameState& s) { tally_.Inserted(s.Credits); }

void Companion::HoldPhaseStarts(const GameState& s) {
  holding_ = &s;
  log_.HoldPhaseStarts(s);
  if (coach_) coach_->HoldPhaseStarts(s);
}

void Companion::HoldToggled(const GameState& s, int position) {
  if (coach_) coach_->HoldToggled(s, position);
}

void Companion::CardsDrawn(const GameState& s) {
  holding_ = nullptr;
  log_.CardsDrawn(s);
  // A coach shown after the draw has no ranking of this hand to count.
  if (coach_ && !coach_->View().ranking.empty()) {
    // Taken while the ranking is still that of the deal. With a best of 1.50 and a chosen 1.20,
    // the rule is charged 0.30.
    const double chosen = coach_->ChosenValue(), best = coach_->BestValue();
    tally_.AddCoached(chosen, best, IsBest(chosen, best));
    const odds::PackedDeal deal = odds::DealOf(DealtCards(s));
    const uint8_t bestHeld = coach_->View().ranking.front().held;
    tally_.AddRule(odds::RuleOfHold(deal, bestHeld), odds::RuleOfHold(deal, bestHeld, true), best - chosen,
                   IsBest(chosen, best));
  }
  if (coach_) coach_->CardsDrawn(s);
}

void Companion::HandEvaluated(const GameState& s) { log_.HandEvaluated(s); }

void Companion::DoubleUpOffered(const GameState& s) {
  if (coach_) coach_->DoubleUpOffered(s);
}

void Companion::DoubleUpCalled(const GameState& s, bool won) {
  log_.DoubleUpCalled(s, won);
  if (coach_) coach_->DoubleUpCalled(s, won);
}

void Companion::HandEnded(const GameState& s) {
  log_.HandEnded(s);
  tally_.AddHand(log_.Hand());
  // The review's own figures, as revovi-analyze review gives them for a
  // record of these hands.
  if (keepStatistics_ && (coach_ || recording_)) {
    // Made at the first hand that counts: with the coach shown for 3 hands of 10 and no record
    // kept, the review gets 3 and the tally 10.
    if (!review_) review_.emplace(Ranker(), std::nullopt);
    std::string why;
    if (!review_->Add(log_.Hand(), ++reviewed_, &why)) Warn("a hand the review cannot value: " + why);
  }
  if (sink_) sink_(log_.Hand());
  if (coach_) coach_->HandEnded(s);
}

void Companion::ClosingText(const GameState& s, Platform& platform) {
  if (!summary_ || !summary_()) return;
  for (const std::string& line : SessionClosingLines(tally_, s.Credits, s.Winnings, coach_ != nullptr, *language_))
    platform.WriteLine(Utf8ToCp437(line));
  FinishSession();
  if (session_)
    for (const std::string& line : StatisticsClosingLines(*session_, all_ ? &*all_ : nullptr, *language_))
      platform.WriteLine(Utf8ToCp437(line));
}

}  // namespace revovi
