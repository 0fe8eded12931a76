// The end of every hand: evaluation, collect or double-up, table reset.
#pragma once

namespace revovi {

struct Machine;

void SettleHand(Machine& m);

}  // namespace revovi
