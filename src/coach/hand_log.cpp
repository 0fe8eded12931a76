#include "coach/hand_log.h"

#include "odds/model.h"
#include "payout/evaluator.h"

namespace revovi {

int HandLog::Paid() const {
  int paid = pay;
  for (const DoubleCall& d : doubles) {
    // The machine pays a win above the limit at once: no call doubles it.
    if (paid > odds::kDoublingLimit) break;
    paid = d.won ? 2 * paid : 0;
  }
  return paid;
}

Deal DealtCards(const GameState& s) {
  Deal d{};
  for (int p = 1; p <= 5; ++p)
    d[static_cast<std::size_t>(p - 1)] =
        s.DealtRank[p] == kJokerRank ? CardCode{kJokerRank, 0} : CardCode{s.DealtRank[p], s.DealtSuit[p]};
  return d;
}

uint8_t HeldMask(const GameState& s) {
  uint8_t mask = 0;
  for (int p = 1; p <= 5; ++p)
    if (s.Held[p]) mask = static_cast<uint8_t>(mask | 1u << (p - 1));
  return mask;
}

void HandLogger::HoldPhaseStarts(const GameState& s) {
  hand_ = HandLog{};
  hand_.bet = s.Bet;
  hand_.dealt = DealtCards(s);
}

void HandLogger::CardsDrawn(const GameState& s) { hand_.held = HeldMask(s); }

void HandLogger::HandEvaluated(const GameState& s) {
  uint8_t rank[5], suit[5];
  for (int p = 1; p <= 5; ++p) {
    const auto i = static_cast<std::size_t>(p - 1);
    rank[i] = s.FinalRank[p];
    suit[i] = s.FinalSuit[p];
    hand_.final[i] = rank[i] == kJokerRank ? CardCode{kJokerRank, 0} : CardCode{rank[i], suit[i]};
  }
  hand_.handClass = ClassifyHand(rank, suit);
  hand_.pay = s.WinPending == 1 ? s.WinAmount : 0;
}

void HandLogger::DoubleUpCalled(const GameState& s, bool won) {
  const CardCode card = s.DealtRank[3] == kJokerRank ? CardCode{kJokerRank, 0} : CardCode{s.DealtRank[3], s.DealtSuit[3]};
  hand_.doubles.push_back({static_cast<char>(s.LastKey), card, won});
}

void HandLogger::HandEnded(const GameState& s) {
  hand_.credits = s.Credits;
  hand_.winnings = s.Winnings;
}

}  // namespace revovi
