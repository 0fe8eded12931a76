#include "payout/settle.h"
#include "game/machine.h"
namespace revovi {
void SettleHand(Machine&) {}
}  // namespace revovi
