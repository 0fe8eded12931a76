// The middle of a hand: the cards turned over one by one with a click, holds
// toggled with '1'..'5', and the draw of the cards not held.
#include "cards/hand_phases.h"

#include "cards/dealing.h"
#include "cards/faces.h"
#include "display/catalogue.h"
#include "machine/machine.h"
#include "platform/keys.h"

namespace revovi {

namespace {

bool AnyHeld(const GameState& s) {
  for (int p = 1; p <= 5; ++p)
    if (s.Held[p]) return true;
  return false;
}

}  // namespace

void RevealHand(Machine& m) {
  GameState& s = m.state;
  if (s.JokerInHand == 1) {
    ChooseJokerPosition(m);
    PlaceDealtJoker(m);
  }
  for (int p = 1; p <= 5; ++p) {
    if (p > 1) m.platform.DelayMs(30);
    m.platform.Tone(700, 5);
    // At the joker's position this draws nothing; the click sounds anyway.
    DrawCardFace(m, p, s.DealtSuit[p], s.DealtRank[p]);
  }
}

void ShowHoldMarker(Machine& m, int p) {
  DefineRange(m.engine, WordSpritesOf(m.language).holdMarker, 7);
  m.engine.SetSpritePos(7, static_cast<int16_t>(CardLeft(p) + 3), 152);
  m.engine.DrawSprite(7);
}

void ClearHoldMarker(Machine& m, int p) {
  // The blanked strips as the machine has them: 47 pixels wide, except the
  // second, 49.
  static constexpr int16_t kRight[5] = {54, 110, 162, 216, 270};
  const auto left = static_cast<int16_t>(CardLeft(p) + 3);
  m.engine.FillBox(left, 152, kRight[p - 1], 159, 0);
}

void HoldPhase(Machine& m) {
  GameState& s = m.state;
  if (m.observer) m.observer->HoldPhaseStarts(m.state);
  for (;;) {
    s.LastKey = m.platform.WaitKey();
    if (s.LastKey >= '1' && s.LastKey <= '5') {
      const int p = s.LastKey - '0';
      if (s.Held[p] == 0) {
        ShowHoldMarker(m, p);
        s.Held[p] = 1;
      } else {
        ClearHoldMarker(m, p);
        s.Held[p] = 0;
      }
      if (m.observer) m.observer->HoldToggled(m.state, p);
      m.platform.Tone(200, 5);
      continue;
    }
    if (s.LastKey == kKeyEsc) {
      s.QuitRequested = 1;
      return;
    }
    // 'j' with nothing held is ignored: at least one card must be kept.
    if (s.LastKey == 'j' && AnyHeld(s)) return;
  }
}

void DrawPhase(Machine& m) {
  GameState& s = m.state;
  Engine& e = m.engine;
  for (int p = 1; p <= 5; ++p) {
    if (s.Held[p]) continue;
    const int L = CardLeft(p);
    e.FillBox(static_cast<int16_t>(L), 80, static_cast<int16_t>(L + 48), 149, 0);
    m.platform.DelayMs(30);
  }
  for (int p = 1; p <= 5; ++p) {
    if (s.Held[p]) continue;
    e.SetSpritePos(1, static_cast<int16_t>(CardLeft(p)), 80);
    e.DrawSprite(1);
    m.platform.DelayMs(90);
  }
  DrawReplacements(m);
  RevealReplacements(m);
  if (m.observer) m.observer->CardsDrawn(m.state);
}

void RevealReplacements(Machine& m) {
  GameState& s = m.state;
  bool dealtJoker = false;
  for (int p = 1; p <= 5; ++p)
    if (s.DealtRank[p] == kJokerRank) dealtJoker = true;
  bool anyFree = false;
  for (int p = 1; p <= 5; ++p)
    if (!s.Held[p]) anyFree = true;
  // Only the joker won at the draw is placed here, and only where a card is
  // being replaced; with every card held it is not placed at all.
  if (s.JokerInHand == 1 && !dealtJoker && anyFree) {
    ChooseFreeJokerPosition(m);
    PlaceDrawnJoker(m);
  }
  for (int p = 1; p <= 5; ++p) {
    if (s.Held[p]) continue;
    s.Replaced[p] = 1;
    if (p > 1) m.platform.DelayMs(90);
    m.platform.Tone(700, 5);
    DrawCardFace(m, p, s.DrawSuit[p], s.DrawRank[p]);
  }
}

}  // namespace revovi
