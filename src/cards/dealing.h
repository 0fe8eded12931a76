// Random cards and the joker. There is no deck: each card is a roll of suit
// and rank, rolled again while it repeats a card in play.
#pragma once

namespace revovi {

struct Machine;

void RollSuit(Machine& m);
void RollRank(Machine& m);
void DealHand(Machine& m);
void DrawReplacements(Machine& m);
void ChooseJokerPosition(Machine& m);
void ChooseFreeJokerPosition(Machine& m);
void PlaceDealtJoker(Machine& m);
void PlaceDrawnJoker(Machine& m);

}  // namespace revovi
