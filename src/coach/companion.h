// Everything that watches the machine for the player, behind one observer:
// the hand log and the session's tally, and those of the coach, the session
// record and the closing summary that the player asked for.
#pragma once

#include <functional>
#include <string>

#include "coach/coach.h"
#include "coach/hand_log.h"
#include "coach/session.h"

namespace revovi {

class Companion : public HandObserver {
 public:
  // Called with each finished hand (the session record).
  using HandSink = std::function<void(const HandLog&)>;

  void SetCoach(Coach* coach) { coach_ = coach; }
  void SetHandSink(HandSink sink) { sink_ = std::move(sink); }
  // Whether the session's lines follow the machine's closing text, asked at
  // the end.
  void SetClosingSummary(std::function<bool()> wanted) { summary_ = std::move(wanted); }

  const SessionTally& Tally() const { return tally_; }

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
  HandLogger log_;
  SessionTally tally_;
  Coach* coach_ = nullptr;
  HandSink sink_;
  std::function<bool()> summary_;
};

}  // namespace revovi
