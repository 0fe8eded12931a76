#include "coach/companion.h"

#include "platform/cp437.h"
#include "platform/platform.h"

namespace revovi {

void Companion::MoneyInserted(const GameState& s) { tally_.Inserted(s.Credits); }

void Companion::HoldPhaseStarts(const GameState& s) {
  log_.HoldPhaseStarts(s);
  if (coach_) coach_->HoldPhaseStarts(s);
}

void Companion::HoldToggled(const GameState& s, int position) {
  if (coach_) coach_->HoldToggled(s, position);
}

void Companion::CardsDrawn(const GameState& s) {
  log_.CardsDrawn(s);
  // A coach shown after the deal has no ranking of this hand to count.
  if (coach_ && !coach_->View().ranking.empty()) {
    const double chosen = coach_->ChosenValue(), best = coach_->BestValue();
    tally_.AddCoached(chosen, best, IsBest(chosen, best));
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
  if (sink_) sink_(log_.Hand());
  if (coach_) coach_->HandEnded(s);
}

void Companion::ClosingText(const GameState& s, Platform& platform) {
  if (!summary_ || !summary_()) return;
  for (const std::string& line : SessionClosingLines(tally_, s.Credits, s.Winnings, coach_ != nullptr))
    platform.WriteLine(Utf8ToCp437(line));
}

}  // namespace revovi
