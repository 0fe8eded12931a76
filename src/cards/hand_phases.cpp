#include "cards/hand_phases.h"
#include "game/machine.h"
namespace revovi {
void RevealHand(Machine&) {}
void HoldPhase(Machine& m) { m.state.LastKey = m.platform.WaitKey(); }
void DrawPhase(Machine&) {}
void RevealReplacements(Machine&) {}
void ShowHoldMarker(Machine&, int) {}
void ClearHoldMarker(Machine&, int) {}
}  // namespace revovi
