// Money and bet: Credits (inserted, not yet staked) and Winnings (the bank of
// collected wins), the bet key and the charge at the deal. Fields on the top
// bar are drawn in colour 31 and erased with the bar's colour 111.
#include "money/money.h"

#include "machine/machine.h"
#include "money/paytable.h"

namespace revovi {

namespace {

void RedrawCredits(Machine& m) {
  GameState& s = m.state;
  s.CreditsText = FormatNumber(s.Credits, 0);
  m.engine.FillBox(150, 1, 180, 9, 111);
  m.engine.DrawText(s.CreditsText, 145, 2, 31);
}

void RedrawWinnings(Machine& m) {
  GameState& s = m.state;
  s.WinningsText = FormatNumber(s.Winnings, 0);
  m.engine.FillBox(262, 1, 298, 10, 111);
  m.engine.DrawText(s.WinningsText, 260, 2, 31);
}

}  // namespace

void ShowMoney(Machine& m) {
  GameState& s = m.state;
  Engine& e = m.engine;
  // The credits and winnings fields are not erased: whenever this runs they
  // are fresh from the table picture or already show these values.
  s.CreditsText = FormatNumber(s.Credits, 0);
  e.DrawText(s.CreditsText, 145, 2, 31);
  s.WinningsText = FormatNumber(s.Winnings, 0);
  e.DrawText(s.WinningsText, 260, 2, 31);
  e.FillBox(43, 0, 60, 9, 111);
  // Summed wider than the 16-bit fields: together they may pass 32,767.
  const int money = s.Credits + s.Winnings;
  if (s.Bet > money) s.Bet = static_cast<uint8_t>(money);
  s.CreditsText = FormatNumber(s.Bet, 0);  // the bet digit borrows CreditsText
  e.DrawText(s.CreditsText, 43, 2, 31);
}

void DrawUnitLabels(Machine& m) {
  m.engine.DrawText("mk", 55, 2, 31);
  m.engine.DrawText("mk", 175, 2, 31);
  m.engine.DrawText("mk", 294, 2, 31);
}

void CycleBet(Machine& m) {
  GameState& s = m.state;
  const int money = s.Winnings + s.Credits;
  const uint8_t old = s.Bet;
  uint8_t next = old;
  switch (old) {
    case 1:
      if (money > 1) next = 2;
      break;
    case 2:
      if (money > 2)
        next = 3;
      else if (money == 2)
        next = 1;
      break;
    case 3:
      if (money > 3)
        next = 4;
      else if (money == 3)
        next = 1;
      break;
    case 4:
      if (money > 4)
        next = 5;
      else if (money == 4)
        next = 1;
      break;
    case 5: next = 1; break;
    default: break;
  }
  if (next != old) {
    // The old digit is erased by drawing it again in the bar's colour.
    m.engine.DrawText(FormatNumber(old, 0), 43, 2, 111);
    m.engine.DrawText(FormatNumber(next, 0), 43, 2, 31);
    s.Bet = next;
  }
  SetPayTable(m);  // every press beeps and redraws the pay table
}

void ChargeBet(Machine& m) {
  GameState& s = m.state;
  const int16_t bet = s.Bet;
  if (bet <= s.Credits) {
    s.Credits = static_cast<int16_t>(s.Credits - bet);
    RedrawCredits(m);
  } else if (s.Credits > 0 && s.Credits + s.Winnings >= bet) {
    s.Winnings = static_cast<int16_t>(s.Winnings - (bet - s.Credits));
    s.Credits = 0;
    RedrawCredits(m);
    RedrawWinnings(m);
  } else if (s.Credits == 0 && s.Winnings > 0) {
    s.Winnings = static_cast<int16_t>(s.Winnings - bet);
    RedrawWinnings(m);
  }
  // Otherwise nothing is charged; the money invariant keeps this from happening.
}

int16_t InsertedAmount(uint8_t key) {
  switch (key) {
    case 'a': return 1;
    case 'b': return 5;
    case 'c': return 10;
    case 'd': return 20;
    case 'e': return 50;
    case 'f': return 100;
    default: return 0;
  }
}

}  // namespace revovi
