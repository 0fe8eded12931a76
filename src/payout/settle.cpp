// The end of every hand played to the draw: the final hand is evaluated and
// priced, then the player collects ('v') or doubles ('t') and calls high
// ('s') or low ('p') on one card at position 3. Last, the table is reset.
#include "payout/settle.h"

#include <algorithm>

#include "cards/dealing.h"
#include "cards/faces.h"
#include "display/catalogue.h"
#include "platform/cp437.h"
#include "machine/machine.h"
#include "money/money.h"
#include "payout/evaluator.h"
#include "money/paytable.h"

namespace revovi {

namespace {

constexpr int16_t kDoublingLimit = 100;  // a win above this is collected at once
constexpr int16_t kWinningsMax = 32767;

constexpr auto kVoitto = Cp437("Voitto");
constexpr auto kVoitit = Cp437("Voitit");
constexpr auto kMarkkaa = Cp437("markkaa");
constexpr auto kSuuriVaiPieni = Cp437("Suuri vai Pieni?");
constexpr auto kTuplausVoitonmaksu = Cp437("tuplaus/voitonmaksu?");

void Beep(Platform& pf) {
  pf.SpeakerOn(700);
  pf.DelayMs(4);
  pf.SpeakerOff();
  pf.DelayMs(5);
}

void DrawAmount(Machine& m, int16_t amount, int16_t x, int16_t y, uint8_t colour) {
  m.state.WorkText = FormatNumber(amount, 0);
  m.engine.DrawText(m.state.WorkText, x, y, colour);
}

// The message line with a word, the amount and a question.
void ShowMessage(Machine& m, std::string_view word, std::string_view question) {
  Engine& e = m.engine;
  e.FillBox(0, 151, 318, 160, 109);
  e.DrawText(word, 0, 152, 100);
  e.DrawText(kMarkkaa, 83, 152, 100);
  e.DrawText(question, 143, 152, 100);
  e.FillBox(57, 152, 78, 160, 109);
  DrawAmount(m, m.state.WinAmount, 55, 152, 100);
}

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
    DrawAmount(m, s.WinAmount, 260, 2, 31);
    Beep(m.platform);
    e.FillBox(263, 0, 298, 9, 111);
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

// One double-up from the stake in WinAmount: doubles it, takes the call and
// turns the card. True when the call was right.
bool DoubleUp(Machine& m) {
  GameState& s = m.state;
  Engine& e = m.engine;
  Platform& pf = m.platform;
  s.CountUpCounter = s.WinAmount;
  s.ShownAmount = s.WinAmount;
  s.WinAmount = static_cast<int16_t>(2 * s.WinAmount);
  e.FillBox(0, 20, 318, 150, 0);
  e.SetSpritePos(1, 113, 80);
  e.DrawSprite(1);
  while (s.CountUpCounter < s.WinAmount) {
    ++s.CountUpCounter;
    ++s.ShownAmount;
    DrawAmount(m, s.ShownAmount, 55, 152, 100);
    Beep(pf);
    e.FillBox(58, 152, 85, 159, 109);
  }
  e.FillBox(58, 152, 85, 160, 109);
  DrawAmount(m, s.WinAmount, 55, 152, 100);
  ShowMessage(m, kVoitto, kSuuriVaiPieni);

  // Every keypress draws a number; a call counts only when it is above 10,
  // so 's' or 'p' is taken 89 times in 100 and otherwise ignored.
  do {
    s.LastKey = pf.WaitKey();
    s.JokerPosition = static_cast<uint8_t>(pf.RandomBelow(100));
  } while (!((s.LastKey == 'p' || s.LastKey == 's') && s.JokerPosition > 10));

  bool joker = false;
  if (s.Bet > 2) {
    s.JokerRoll = static_cast<uint8_t>(pf.RandomBelow(50));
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

}  // namespace

void SettleHand(Machine& m) {
  GameState& s = m.state;
  BuildFinalHand(s);
  m.engine.FillBox(0, 150, 300, 160, 0);
  EvaluateHand(m, s.FinalRank[1], s.FinalSuit[1], s.FinalRank[2], s.FinalSuit[2], s.FinalRank[3],
               s.FinalSuit[3], s.FinalRank[4], s.FinalSuit[4], s.FinalRank[5], s.FinalSuit[5], s.Bet);
  for (int p = 1; p <= 5; ++p) s.Replaced[p] = s.Held[p] = 0;
  s.JokerInHand = s.JokerFromDraw = 0;

  bool collect = false;
  if (s.WinPending == 1) {
    if (s.WinAmount > kDoublingLimit) {
      collect = true;
    } else {
      WaitForKey(m, 't', 'v');
      for (;;) {
        if (s.WinAmount > kDoublingLimit) {
          collect = true;
          break;
        }
        s.JokerInHand = 0;
        if (s.LastKey != 't') {
          collect = s.LastKey == 'v';
          break;
        }
        if (!DoubleUp(m)) break;  // lost: the stake is gone
        s.ShownAmount = 0;
        s.CountUpCounter = 0;
        ShowMessage(m, kVoitit, kTuplausVoitonmaksu);
        if (s.WinAmount > kDoublingLimit) {
          collect = true;
          break;
        }
        WaitForKey(m, 't', 'v');
      }
    }
  }
  if (collect) Collect(m);
  ResetTable(m);
}

}  // namespace revovi
