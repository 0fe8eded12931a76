// The pay table by bet, its panel in the upper right of the table, and the
// count-up of a win on the message line.
#include "money/paytable.h"

#include <array>

#include "machine/machine.h"
#include "platform/language.h"

namespace revovi {

namespace {

// Markka by hand class (rows 1..7) and bet (columns 1..5). Not proportional
// to the bet: class 1 pays 6 at both bet 2 and bet 3.
constexpr uint8_t kAmounts[8][6] = {
    {0, 0, 0, 0, 0, 0},        {0, 3, 6, 6, 8, 10},  // three of a kind, two pairs
    {0, 4, 8, 12, 16, 20},                           // straight
    {0, 5, 10, 15, 20, 25},                          // flush
    {0, 10, 20, 30, 40, 50},                         // full house
    {0, 15, 30, 45, 60, 75},                         // four of a kind
    {0, 30, 60, 90, 120, 150},                       // straight flush
    {0, 0, 0, 120, 160, 200},                        // five of a kind: only with the joker, from bet 3
};

constexpr uint16_t kBetTone[6] = {0, 400, 500, 600, 700, 800};

struct PanelRow {
  int16_t y;
  ScreenTextRef name;
  PayRow row;
};

constexpr auto kVitoset = ScreenText("paytable.five-of-a-kind", "Vitoset");
constexpr auto kVarisuora = ScreenText("paytable.straight-flush", "Värisuora");
constexpr auto kNeloset = ScreenText("paytable.four-of-a-kind", "Neloset");
constexpr auto kTayskasi = ScreenText("paytable.full-house", "Täyskäsi");
constexpr auto kVari = ScreenText("paytable.flush", "Väri");
constexpr auto kSuora = ScreenText("paytable.straight", "Suora");
constexpr auto kKolmoset = ScreenText("paytable.three-of-a-kind", "Kolmoset");
constexpr auto k2Paria = ScreenText("paytable.two-pairs", "2 paria");

constexpr auto kVoitit = ScreenText("message.you-won", "Voitit");
constexpr auto kMarkkaa = ScreenText("message.markka", "markkaa");
constexpr auto kTuplausVoitonmaksu = ScreenText("message.double-or-collect", "tuplaus/voitonmaksu?");

}  // namespace

uint8_t PayAmount(uint8_t bet, uint8_t handClass) {
  if (bet < 1 || bet > 5 || handClass > 7) return 0;
  return kAmounts[handClass][bet];
}

void FillPayTable(Machine& m) {
  GameState& s = m.state;
  const uint8_t bet = s.Bet;
  if (bet < 1 || bet > 5) return;  // bet 0 only after the money ran out: the table keeps its amounts
  s.PayTable[kRowThreeOfAKind] = kAmounts[1][bet];
  s.PayTable[kRowTwoPairs] = kAmounts[1][bet];
  s.PayTable[kRowFullHouse] = kAmounts[4][bet];
  s.PayTable[kRowFlush] = kAmounts[3][bet];
  s.PayTable[kRowStraight] = kAmounts[2][bet];
  s.PayTable[kRowStraightFlush] = kAmounts[6][bet];
  s.PayTable[kRowFourOfAKind] = kAmounts[5][bet];
  // At bets 1 and 2 the "Vitoset" byte keeps whatever it held.
  if (bet >= 3) s.PayTable[kRowFiveOfAKind] = kAmounts[7][bet];
}

void SetPayTable(Machine& m) {
  FillPayTable(m);
  const uint8_t bet = m.state.Bet;
  m.platform.Tone(bet >= 1 && bet <= 5 ? kBetTone[bet] : kBetTone[1], 50);
  ShowPayTable(m);
}

void ShowPayTable(Machine& m) {
  static constexpr std::array<PanelRow, 8> kRows = {{
      {18, kVitoset, kRowFiveOfAKind},
      {27, kVarisuora, kRowStraightFlush},
      {37, kNeloset, kRowFourOfAKind},
      {47, kTayskasi, kRowFullHouse},
      {57, kVari, kRowFlush},
      {67, kSuora, kRowStraight},
      {77, kKolmoset, kRowThreeOfAKind},
      {87, k2Paria, kRowTwoPairs},
  }};
  Engine& e = m.engine;
  e.FillBox(180, 15, 318, 100, 0);
  for (const PanelRow& r : kRows) {
    // Below bet 3 the "Vitoset" row is drawn in the panel's own colour 0.
    const uint8_t colour = (r.row == kRowFiveOfAKind && m.state.Bet < 3) ? 0 : 31;
    e.DrawText(m.language.Get(r.name), 180, r.y, colour);
    e.DrawText(FormatNumber(m.state.PayTable[r.row], 0), 265, r.y, colour);
    e.DrawText("mk", 290, r.y, colour);
  }
}

void CountUpWin(Machine& m, uint8_t bet) {
  GameState& s = m.state;
  if (s.WinPending != 1) return;
  s.WinAmount = PayAmount(bet, static_cast<uint8_t>(s.WinAmount));
  s.ShownAmount = 0;
  s.CountUpCounter = 0;
  ShowMessageLine(m, m.language.Get(kVoitit), m.language.Get(kTuplausVoitonmaksu));
  CountUpMessageAmount(m);
  ShowMessageAmount(m);
}

void ShowMessageLine(Machine& m, std::string_view word, std::string_view question) {
  Engine& e = m.engine;
  e.FillBox(0, 151, 318, 160, 109);
  e.DrawText(word, 0, 152, 100);
  e.DrawText(m.language.Get(kMarkkaa), 83, 152, 100);
  e.DrawText(question, 143, 152, 100);
}

void ShowMessageAmount(Machine& m) {
  m.engine.FillBox(57, 152, 78, 160, 109);
  m.state.WorkText = FormatNumber(m.state.WinAmount, 0);
  m.engine.DrawText(m.state.WorkText, 55, 152, 100);
}

void CountUpMessageAmount(Machine& m) {
  GameState& s = m.state;
  // At least one step, and the last one is that in which the counter reaches
  // the amount.
  do {
    ++s.CountUpCounter;
    ++s.ShownAmount;
    CountUpStep(m, s.ShownAmount, kMessageAmountField);
  } while (s.CountUpCounter < s.WinAmount);
}

void CountUpStep(Machine& m, int16_t amount, const CountUpField& field) {
  m.state.WorkText = FormatNumber(amount, 0);
  m.engine.DrawText(m.state.WorkText, field.x, field.y, field.colour);
  m.platform.Tone(700, 4);
  m.platform.DelayMs(5);
  m.engine.FillBox(field.x1, field.y1, field.x2, field.y2, field.ground);
}

}  // namespace revovi
