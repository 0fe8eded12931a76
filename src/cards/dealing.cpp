#include "cards/dealing.h"
#include "game/machine.h"
namespace revovi {
void RollSuit(Machine&) {}
void RollRank(Machine&) {}
void DealHand(Machine&) {}
void DrawReplacements(Machine&) {}
void ChooseJokerPosition(Machine&) {}
void ChooseFreeJokerPosition(Machine&) {}
void PlaceDealtJoker(Machine&) {}
void PlaceDrawnJoker(Machine&) {}
}  // namespace revovi
