// A watcher of the machine, for what lies around it (the coach, the session
// record). It is told what happens and is never asked anything back, so the
// machine plays exactly the same with or without one: same screen, keys,
// sounds and random numbers.
#pragma once

#include "machine/state.h"

namespace revovi {

class Platform;

class HandObserver {
 public:
  virtual ~HandObserver() = default;

  // The title picture is up and about to wait for a key.
  virtual void TitleShown(const GameState&) {}
  // The money screen is up and about to wait for its key.
  virtual void MoneyScreenWaits(const GameState&) {}
  // The money screen has set Credits.
  virtual void MoneyInserted(const GameState&) {}
  // The dealt cards are face up (a dealt joker placed); no hold key read yet.
  virtual void HoldPhaseStarts(const GameState&) {}
  // Held[position] has just been set or cleared.
  virtual void HoldToggled(const GameState&, int /*position*/) {}
  // The replacements are face up: Held, Replaced, DrawRank/DrawSuit as drawn.
  virtual void CardsDrawn(const GameState&) {}
  // FinalRank/FinalSuit built and priced: WinPending, WinAmount.
  virtual void HandEvaluated(const GameState&) {}
  // The choice of 't' or 'v' is about to be read; WinAmount is the stake.
  virtual void DoubleUpOffered(const GameState&) {}
  // A call was taken and its card turned: LastKey the call, DealtRank[3] and
  // DealtSuit[3] the card.
  virtual void DoubleUpCalled(const GameState&, bool /*won*/) {}
  // The hand is paid or lost, before the pause and the table reset.
  virtual void HandEnded(const GameState&) {}
  // After the machine's own closing text: lines the player asked for, on the
  // text screen.
  virtual void ClosingText(const GameState&, Platform&) {}
};

}  // namespace revovi
