// One hand as the session record keeps it, gathered from what the machine
// tells its observer.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "coach/holds.h"
#include "machine/observer.h"

namespace revovi {

struct DoubleCall {
  char call = 0;  // 's' high or 'p' low
  Card card;
  bool won = false;
  bool operator==(const DoubleCall&) const = default;
};

struct HandLog {
  int bet = 0;
  Deal dealt{};
  uint8_t held = 0;  // bit p-1: position p held
  Deal final{};
  int handClass = 0;  // 0 no win .. 7 five of a kind
  int pay = 0;        // the pay table's amount for the final hand
  std::vector<DoubleCall> doubles;
  int credits = 0;   // after the hand
  int winnings = 0;  // after the hand
  bool operator==(const HandLog&) const = default;

  // What went into the winnings: the pay, doubled by every call won, or 0
  // once a call is lost; calls after the win passed the doubling limit do
  // not count (the machine offers none).
  int Paid() const;
};

// Fills a HandLog as the hand goes; complete at HandEnded.
class HandLogger : public HandObserver {
 public:
  const HandLog& Hand() const { return hand_; }

  void HoldPhaseStarts(const GameState& s) override;
  void CardsDrawn(const GameState& s) override;
  void HandEvaluated(const GameState& s) override;
  void DoubleUpCalled(const GameState& s, bool won) override;
  void HandEnded(const GameState& s) override;

 private:
  HandLog hand_;
};

}  // namespace revovi
