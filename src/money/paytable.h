// The pay table by bet, its panel on the table, and the win count-up.
#pragma once

#include <cstdint>

namespace revovi {

struct Machine;

// Markka paid for a hand class (1..7) at a bet (1..5); 0 where nothing is paid.
uint8_t PayAmount(uint8_t bet, uint8_t handClass);

// Writes PayTable for Bet (the "Vitoset" byte only from bet 3).
void FillPayTable(Machine& m);
void SetPayTable(Machine& m);
void ShowPayTable(Machine& m);
void CountUpWin(Machine& m, uint8_t bet);

}  // namespace revovi
