// Money and bet: the top bar's three fields, the bet key, the charge at the
// deal, and the amounts of the money screen.
#pragma once

#include <cstdint>

namespace revovi {

struct Machine;

void ShowMoney(Machine& m);
// The "mk" labels behind the bet, the credits and the winnings.
void DrawUnitLabels(Machine& m);
void CycleBet(Machine& m);
void ChargeBet(Machine& m);
// Credits for a key of the money screen ('a'..'f'); 0 for any other key.
int16_t InsertedAmount(uint8_t key);

}  // namespace revovi
