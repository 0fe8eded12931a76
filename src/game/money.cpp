/*
 * Empty money procedures: nothing is drawn or charged, and every key gives 0.
 */
#include "game/money.h"
#include "game/machine.h"
namespace revovi {
void ShowMoney(Machine&) {}
void CycleBet(Machine&) {}
void ChargeBet(Machine&) {}
int16_t InsertedAmount(uint8_t) { return 0; }
}  // namespace revovi
