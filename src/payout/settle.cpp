// The end of every hand played to the draw: the final hand is evaluated and
// priced, then the player collects ('v') or doubles ('t') and calls high
// ('s') or low ('p') on one card at position 3. Last, the table is reset.
// SettleHand runs the steps as a table of states, each naming the next.
#include "payout/settle.h"

#include <algorithm>

#include "cards/dealing.h"
#include "cards/faces.h"
#include "display/catalogue.h"
#include "machine/machine.h"
#include "money/money.h"
#include "money/paytable.h"
#include "payout/evaluator.h"
#include "platform/language.h"

namespace revovi {

namespace {

constexpr int16_t kDoublingLimit = 100;  // a win above this is collected at once
constexpr int16_t kWinningsMax = 32767;

constexpr auto kVoitto = ScreenText("message.win", "Voitto");
constexpr auto kVoitit = ScreenText("message.you-won", "Voitit");
constexpr auto kSuuriVaiPieni = ScreenText("message.high-or-low", "Suuri vai Pieni?");
constexpr auto kTuplausVoitonmaksu = ScreenText("message.double-or-collect", "tuplaus/voitonmaksu?");

// Reads keys until `a` or `b`, clearing JokerInHand after each.
void WaitForKey(Machine& m, uint8_t a, uint8_t b) {
  GameState& s = m.state;
  do {
    s.LastKey = m.platform.WaitKey();
    s.JokerInHand = 0;
  } while (s.LastKey != a && s.LastKey != b);
}

void BuildFinalHand(GameState& s) {
  for (int p = 1; p <= 5; ++p) {
    s.FinalRank[p] = s.Replaced[p] ? s.DrawRank[p] : s.DealtRank[p];
    s.FinalSuit[p] = s.Replaced[p] ? s.DrawSuit[p] : s.DealtSuit[p];
  }
  bool joker = false;
  for (int p = 1; p <= 5; ++p)
    if (s.FinalRank[p] == kJokerRank) joker = true;
  // A joker dealt and then discarded no longer counts.
  if (!joker) s.JokerInHand = s.JokerFromDraw = 0;
}

void Evaluate(Machine& m) {
  GameState& s = m.state;
  BuildFinalHand(s);
  m.engine.FillBox(0, 150, 300, 160, 0);
  EvaluateHand(m, s.FinalRank[1], s.FinalSuit[1], s.FinalRank[2], s.FinalSuit[2], s.FinalRank[3], s.FinalSuit[3],
               s.FinalRank[4], s.FinalSuit[4], s.FinalRank[5], s.FinalSuit[5], s.Bet);
  for (int p = 1; p <= 5; ++p) s.Replaced[p] = s.Held[p] = 0;
  s.JokerInHand = s.JokerFromDraw = 0;
}

// The stake doubled and counted up from the old amount, the card face down
// at position 3, and the call asked for.
void Double(Machine& m) {
  GameState& s = m.state;
  Engine& e = m.engine;
  s.JokerInHand = 0;
  s.CountUpCounter = s.WinAmount;
  s.ShownAmount = s.WinAmount;
  s.WinAmount = static_cast<int16_t>(2 * s.WinAmount);
  e.FillBox(0, 20, 318, 150, 0);
  e.SetSpritePos(1, 113, 80);
  e.DrawSprite(1);
  CountUpMessageAmount(m);
  e.FillBox(58, 152, 85, 160, 109);
  m.state.WorkText = FormatNumber(s.WinAmount, 0);
  e.DrawText(m.state.WorkText, 55, 152, 100);
  ShowMessageLine(m, m.language.Get(kVoitto), m.language.Get(kSuuriVaiPieni));
  ShowMessageAmount(m);
}

// Every keypress draws a number; a call counts only when it is above 10,
// so 's' or 'p' is taken 89 times in 100 and otherwise ignored.
void Guess(Machine& m) {
  GameState& s = m.state;
  do {
    s.LastKey = m.platform.WaitKey();
    s.JokerPosition = static_cast<uint8_t>(m.platform.RandomBelow(100));
  } while (!((s.LastKey == 'p' || s.LastKey == 's') && s.JokerPosition > 10));
}

// The double-up card turned at position 3. True when the call was right.
bool TurnCard(Machine& m) {
  GameState& s = m.state;
  bool joker = false;
  if (s.Bet > 2) {
    s.JokerRoll = static_cast<uint8_t>(m.platform.RandomBelow(50));
    if (s.JokerRoll == 40) {
      s.JokerInHand = 1;
      s.JokerPosition = 2;
      PlaceDealtJoker(m);
      joker = true;
    }
  }
  if (!joker) {
    // Independent of the hand just played: a card from the table may come.
    RollSuit(m);
    s.DealtSuit[3] = s.RandomSuit;
    RollRank(m);
    s.DealtRank[3] = s.RandomRank;
  }
  DrawCardFace(m, 3, s.DealtSuit[3], s.DealtRank[3]);
  s.JokerInHand = 0;

  // A 7 loses both calls; the joker (100) wins both.
  const uint8_t rank = s.DealtRank[3];
  return (s.LastKey == 'p' && (rank < 7 || rank == kJokerRank)) || (s.LastKey == 's' && rank > 7);
}

// The doubled win kept: shown with the question again, no count-up.
void ShowWon(Machine& m) {
  m.state.ShownAmount = 0;
  m.state.CountUpCounter = 0;
  ShowMessageLine(m, m.language.Get(kVoitit), m.language.Get(kTuplausVoitonmaksu));
  ShowMessageAmount(m);
}

// The win counted into Winnings on the top bar.
void Collect(Machine& m) {
  GameState& s = m.state;
  Engine& e = m.engine;
  const int16_t win = s.WinAmount;
  s.ShownAmount = win;
  s.WinAmount = s.Winnings;
  // The bank is a signed 16-bit amount; it stops at 32767 rather than wrap.
  s.Winnings = static_cast<int16_t>(std::min<int>(s.Winnings + win, kWinningsMax));
  while (s.WinAmount < s.Winnings) {
    ++s.WinAmount;
    CountUpStep(m, s.WinAmount, kWinningsField);
  }
  e.FillBox(263, 0, 298, 9, 111);
  s.WinningsText = FormatNumber(s.Winnings, 0);
  e.DrawText(s.WinningsText, 260, 2, 31);
}

void ResetTable(Machine& m) {
  GameState& s = m.state;
  Engine& e = m.engine;
  s.JokerInHand = 0;
  s.WinPending = 0;
  e.FillBox(0, 150, 318, 160, 0);
  m.platform.DelayMs(999);
  m.platform.DelayMs(500);
  e.FillBox(0, 30, 318, 160, 0);
  for (uint8_t n = 1; n <= 13; ++n) DefineCardBack(e, n);
  // Sprites 2..13 stay at (5,13) and are stamped over sprite 1 on every pass,
  // so this pile has its top card at (5,13), unlike the one of the set-up.
  for (s.JokerPosition = 1; s.JokerPosition <= 3; ++s.JokerPosition) {
    for (uint8_t n = 1; n <= 13; ++n) e.DrawSprite(n);
    e.MoveSprite(1, 1, 1);
  }
  s.JokerPosition = 3;
  ShowMoney(m);
  FillPayTable(m);
  ShowPayTable(m);
  s.WinAmount = 0;
  DefineLogo(e, 12);
  DefineLogo(e, 13);
  e.DrawSprite(12);
}

}  // namespace

void SettleHand(Machine& m) {
  GameState& s = m.state;
  enum class Step { kEvaluate, kOffer, kDouble, kGuess, kCard, kWon, kLost, kCollect, kTableReset, kDone };
  // A win above the limit is never staked: checked where a win first shows
  // and again after every won double-up, the only places it can grow.
  const auto offerOrCollect = [&] { return s.WinAmount > kDoublingLimit ? Step::kCollect : Step::kOffer; };
  // Each state: what it does; the state it leaves to.
  for (Step step = Step::kEvaluate; step != Step::kDone;) {
    switch (step) {
      case Step::kEvaluate:
        Evaluate(m);
        if (m.observer) m.observer->HandEvaluated(m.state);
        step = s.WinPending == 1 ? offerOrCollect() : Step::kTableReset;
        break;
      case Step::kOffer:
        if (m.observer) m.observer->DoubleUpOffered(m.state);
        WaitForKey(m, 't', 'v');
        step = s.LastKey == 't' ? Step::kDouble : Step::kCollect;
        break;
      case Step::kDouble:
        Double(m);
        step = Step::kGuess;
        break;
      case Step::kGuess:
        Guess(m);
        step = Step::kCard;
        break;
      case Step::kCard: {
        const bool won = TurnCard(m);
        if (m.observer) m.observer->DoubleUpCalled(m.state, won);
        step = won ? Step::kWon : Step::kLost;
        break;
      }
      case Step::kWon:
        ShowWon(m);
        step = offerOrCollect();
        break;
      case Step::kLost:  // the stake is gone; Winnings is unchanged
        step = Step::kTableReset;
        break;
      case Step::kCollect:
        Collect(m);
        step = Step::kTableReset;
        break;
      case Step::kTableReset:
        if (m.observer) m.observer->HandEnded(m.state);
        ResetTable(m);
        step = Step::kDone;
        break;
      case Step::kDone: break;
    }
  }
}

}  // namespace revovi
