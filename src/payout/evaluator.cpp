#include "payout/evaluator.h"
#include "game/machine.h"
namespace revovi {
HandClass ClassifyHand(const uint8_t*, const uint8_t*) { return kNoWin; }
void EvaluateHand(Machine&, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t,
                  uint8_t, uint8_t) {}
}  // namespace revovi
