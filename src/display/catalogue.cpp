// Placeholder images until the catalogue is drawn.
#include "display/catalogue.h"

#include <array>

#include "display/engine.h"

namespace revovi {

namespace {
std::array<uint8_t, 49 * 70> kBlank{};

void Define(Engine& e, uint8_t n, int16_t x, int16_t y, uint16_t w, uint16_t h) {
  Sprite& s = e.SpriteRecord(n);
  s.X = x;
  s.Y = y;
  s.Width = w;
  s.Height = h;
  s.Pixels = kBlank.data();
  s.TransparentColour = -1;
  s.OrMode = 0;
}
}  // namespace

void DefineCardBack(Engine& e, uint8_t n) { Define(e, n, 5, 13, 49, 70); }
void DefineHeartPip(Engine& e, uint8_t n) { Define(e, n, 0, 0, 9, 8); }
void DefineDiamondPip(Engine& e, uint8_t n) { Define(e, n, 0, 0, 9, 9); }
void DefineSpadePip(Engine& e, uint8_t n) { Define(e, n, 15, 90, 9, 8); }
void DefineClubPip(Engine& e, uint8_t n) { Define(e, n, 0, 0, 7, 9); }
void DefineAceEmblem(Engine& e, uint8_t n) { Define(e, n, 0, 0, 45, 19); }
void DefineHoldMarker(Engine& e, uint8_t n) { Define(e, n, 0, 0, 43, 8); }
void DefineJokerPicture(Engine& e, uint8_t n) { Define(e, n, 5, 13, 31, 66); }
void DefineJackLabel(Engine& e, uint8_t n) { Define(e, n, 0, 0, 33, 13); }
void DefineQueenLabel(Engine& e, uint8_t n) { Define(e, n, 0, 0, 31, 10); }
void DefineKingLabel(Engine& e, uint8_t n) { Define(e, n, 0, 0, 41, 7); }
void DefineLogo(Engine& e, uint8_t n) { Define(e, n, 90, 20, 49, 37); }

void DefineRange(Engine& e, void (*define)(Engine&, uint8_t), uint8_t first) {
  for (int n = first; n <= 13; ++n) define(e, static_cast<uint8_t>(n));
}

}  // namespace revovi
