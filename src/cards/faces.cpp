#include "cards/faces.h"
#include "game/machine.h"
namespace revovi {
void DrawCardFace(Machine&, int, uint8_t, uint8_t) {}
void DrawJokerFace(Machine&, int) {}
}  // namespace revovi
