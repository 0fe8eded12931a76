/*
 * Builds one HandLog from the machine's callbacks: HoldPhaseStarts throws away the previous hand,
 * its doubles included, and the later callbacks copy what the state shows at that moment, so they
 * must arrive in the order of play.
 */
#include "coach/hand_log.h"

#include "odds/model.h"
#include "payout/evaluator.h"

namespace revovi {

int HandLog::Paid() const {
  int paid = pay;
  for (const DoubleCall& d : doubles) {
    // The machine pays a win above the limit at once: no call doubles it.
    if (paid > odds::kDoublingLimit) break;
    // Within the limit, a pay of 10 with a won and then a lost call goes 10, 20, 0.
    paid = d.won ? 2 * paid : 0;
  }
  return paid;
}

void HandLogger::HoldPhaseStarts(const GameState& s) {
  hand_ = HandLog{};
  hand_.bet = s.Bet;
  hand_.dealt = DealtCards(s);
}

void HandLogger::CardsDrawn(const GameState& s) { hand_.held = HeldMask(s); }

void HandLogger::HandEvaluated(const GameState& s) {
  hand_.final = FinalCards(s);
  hand_.handClass = ClassifyHand(s.FinalRank.v.data(), s.FinalSuit.v.data());
  hand_.pay = s.WinPending == 1 ? s.WinAmount : 0;
}

void HandLogger::DoubleUpCalled(const GameState& s, bool won) {
  hand_.doubles.push_back({static_cast<char>(s.LastKey), DoubleUpCard(s), won});
}

void HandLogger::HandEnded(const GameState& s) {
  hand_.credits = s.Credits;
  hand_.winnings = s.Winnings;
}

}  // namespace revovi
