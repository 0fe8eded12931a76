// The middle of a hand: turning the cards over, holding, and the draw.
#pragma once

namespace revovi {

struct Machine;

void RevealHand(Machine& m);
void HoldPhase(Machine& m);
void DrawPhase(Machine& m);
void RevealReplacements(Machine& m);
void ShowHoldMarker(Machine& m, int p);
void ClearHoldMarker(Machine& m, int p);

}  // namespace revovi
