// The pay table by bet, its panel on the table, and the win count-up on the
// message line.
#pragma once

#include <cstdint>
#include <string_view>

namespace revovi {

struct Machine;

// Markka paid for a hand class (1..7) at a bet (1..5); 0 where nothing is paid.
uint8_t PayAmount(uint8_t bet, uint8_t handClass);

// Writes PayTable for Bet (the "Vitoset" byte only from bet 3).
void FillPayTable(Machine& m);
void SetPayTable(Machine& m);
void ShowPayTable(Machine& m);
void CountUpWin(Machine& m, uint8_t bet);

// The message line below the cards, shared with the win handling: the strip
// with a word, "markkaa" and a question; the amount (WinAmount) drawn anew;
// the count-up of ShownAmount with CountUpCounter to WinAmount.
void ShowMessageLine(Machine& m, std::string_view word, std::string_view question);
void ShowMessageAmount(Machine& m);
void CountUpMessageAmount(Machine& m);

// One step of a count-up: the amount drawn at (x, y), a click, the field
// erased with the box (x1, y1)-(x2, y2) in the ground's colour.
struct CountUpField {
  int16_t x, y;
  uint8_t colour;
  int16_t x1, y1, x2, y2;
  uint8_t ground;
};
inline constexpr CountUpField kMessageAmountField{55, 152, 100, 58, 152, 85, 159, 109};
inline constexpr CountUpField kWinningsField{260, 2, 31, 263, 0, 298, 9, 111};
void CountUpStep(Machine& m, int16_t amount, const CountUpField& field);

}  // namespace revovi
