// Random cards and the joker. There is no deck: every card is a roll of a
// suit and a rank, rolled again while it repeats a card already in play.
#include "cards/dealing.h"

#include "cards/faces.h"
#include "machine/machine.h"

namespace revovi {

namespace {

bool SameCard(uint8_t suitA, uint8_t rankA, uint8_t suitB, uint8_t rankB) { return suitA == suitB && rankA == rankB; }

bool RepeatsDealt(const GameState& s, int upTo, uint8_t suit, uint8_t rank) {
  for (int q = 1; q <= upTo; ++q)
    if (SameCard(s.DealtSuit[q], s.DealtRank[q], suit, rank)) return true;
  return false;
}

bool RepeatsDrawn(const GameState& s, int upTo, uint8_t suit, uint8_t rank) {
  for (int q = 1; q <= upTo; ++q)
    if (SameCard(s.DrawSuit[q], s.DrawRank[q], suit, rank)) return true;
  return false;
}

void RollCard(Machine& m) {
  RollSuit(m);
  RollRank(m);
}

}  // namespace

void RollSuit(Machine& m) {
  const uint16_t r = m.platform.RandomBelow(4);
  m.state.RandomSuit = static_cast<uint8_t>(r == 0 ? 4 : r);
}

void RollRank(Machine& m) {
  // Both 0 and 1 give the ace: it comes twice as often as any other rank.
  const uint16_t r = m.platform.RandomBelow(14);
  m.state.RandomRank = static_cast<uint8_t>(r == 0 ? 1 : r);
}

void DealHand(Machine& m) {
  GameState& s = m.state;
  m.platform.ReseedFromClock();
  if (s.Bet > 2) {
    s.JokerRoll = static_cast<uint8_t>(m.platform.RandomBelow(45));
    if (s.JokerRoll == 10) s.JokerInHand = 1;
  }
  for (int k = 1; k <= 5; ++k) {
    do {
      RollCard(m);
    } while (RepeatsDealt(s, k - 1, s.RandomSuit, s.RandomRank));
    s.DealtSuit[k] = s.RandomSuit;
    s.DealtRank[k] = s.RandomRank;
  }
}

void DrawReplacements(Machine& m) {
  GameState& s = m.state;
  m.platform.ReseedFromClock();
  if (s.Bet > 2 && s.JokerInHand == 0) {
    s.JokerRoll = static_cast<uint8_t>(m.platform.RandomBelow(40));
    if (s.JokerRoll == 10) {
      s.JokerInHand = 1;
      s.JokerFromDraw = 1;
    }
  }
  // Compared with the dealt cards as stored now: a dealt joker has hidden the
  // card under it, so that card may come again.
  for (int k = 1; k <= 5; ++k) {
    do {
      RollCard(m);
    } while (RepeatsDealt(s, 5, s.RandomSuit, s.RandomRank) || RepeatsDrawn(s, k - 1, s.RandomSuit, s.RandomRank));
    s.DrawSuit[k] = s.RandomSuit;
    s.DrawRank[k] = s.RandomRank;
  }
}

void ChooseJokerPosition(Machine& m) { m.state.JokerPosition = static_cast<uint8_t>(m.platform.RandomBelow(5)); }

void ChooseFreeJokerPosition(Machine& m) {
  do {
    ChooseJokerPosition(m);
  } while (m.state.Held[m.state.JokerPosition + 1]);
}

void PlaceDealtJoker(Machine& m) {
  const int p = m.state.JokerPosition + 1;
  DrawJokerFace(m, p);
  m.state.DealtRank[p] = kJokerRank;
}

void PlaceDrawnJoker(Machine& m) {
  const int p = m.state.JokerPosition + 1;
  DrawJokerFace(m, p);
  m.state.DrawRank[p] = kJokerRank;
}

}  // namespace revovi
