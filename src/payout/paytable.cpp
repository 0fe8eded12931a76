/*
 * Prices every input at 0; the functions taking a Machine leave it untouched.
 */
#include "payout/paytable.h"
#include "game/machine.h"
namespace revovi {
uint8_t PayAmount(uint8_t, uint8_t) { return 0; }
void FillPayTable(Machine&) {}
void SetPayTable(Machine&) {}
void ShowPayTable(Machine&) {}
void CountUpWin(Machine&, uint8_t) {}
}  // namespace revovi
