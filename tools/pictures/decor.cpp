/*
 * Paints backgrounds, frames and text bands that several pictures share, straight onto the
 * caller's canvas. Nothing is kept here between calls, and later drawing covers earlier, so the
 * caller's order matters: Sky fills all 320x200 pixels and has to come first. Colours are ramp
 * indexes, so the shade seen depends on the palette delivered with the picture.
 */
#include "decor.h"

#include "palette.h"
#include "platform/cp437.h"

namespace revovi::pictures {

void Sky(Canvas& c) {
  c.VerticalRamp(0, 0, 319, 139, Ramp(kSky, 0), Ramp(kSky, 31));
  // Starts at the entry the upper part ended on, 31, so no seam shows at row 140.
  c.VerticalRamp(0, 140, 319, 199, Ramp(kSky, 31), Ramp(kSky, 6));
}

void Marquee(Canvas& c, int inset) {
  // Lamp centres lie on this rectangle. Lamps and gold lines reach 2 pixels outside it, so an
  // inset under 2 would run off the screen.
  const int x1 = inset, y1 = inset, x2 = 319 - inset, y2 = 199 - inset;
  c.Outline(x1 - 2, y1 - 2, x2 + 2, y2 + 2, Ramp(kGold, 8));
  c.Outline(x1 + 2, y1 + 2, x2 - 2, y2 - 2, Ramp(kGold, 8));
  c.Bevel(x1 - 1, y1 - 1, x2 + 1, y2 + 1, Ramp(kGold, 26), Ramp(kGold, 12), 3);
  // One count runs through all four sides, clockwise from the top left, so the colours keep
  // alternating round the corners.
  int n = 0;
  auto lamp = [&](int x, int y) {
    if (n++ % 2 == 0)
      c.Disc(x, y, 2, Ramp(kGold, 14), Ramp(kGold, 31));
    else
      c.Disc(x, y, 2, Ramp(kRed, 10), Ramp(kRed, 28));
  };
  for (int x = x1 + 6; x <= x2 - 5; x += 10) lamp(x, y1);
  for (int y = y1 + 10; y <= y2 - 6; y += 10) lamp(x2, y);
  for (int x = x2 - 6; x >= x1 + 5; x -= 10) lamp(x, y2);
  for (int y = y2 - 10; y >= y1 + 6; y -= 10) lamp(x1, y);
}

void SuitRow(Canvas& c, int y, int scale, int gap) {
  const Lettering red{.scale = scale,
                      .fillTop = Ramp(kRed, 26),
                      .fillBottom = Ramp(kRed, 14),
                      .highlight = Ramp(kRed, 31),
                      .lowlight = Ramp(kRed, 8)};
  Lettering black = red;
  black.fillTop = Ramp(kGrey, 9);
  black.fillBottom = Ramp(kGrey, 1);
  black.highlight = Ramp(kGrey, 16);
  black.lowlight = Ramp(kGrey, 0);
  // Each suit on a small card.
  const int w = 8 * scale + 8, h = 8 * scale + 10;
  const int total = 4 * w + 3 * gap;
  int x = (320 - total) / 2;
  // Even places are drawn red and odd ones black below, so a new order must keep hearts and
  // diamonds at 0 and 2.
  constexpr int kSuits[4] = {1, 3, 2, 4};  // hearts, spades, diamonds, clubs
  for (int i = 0; i < 4; ++i) {
    c.Box(x + 3, y + 3, x + w + 2, y + h + 2, kShade);
    c.VerticalRamp(x, y, x + w - 1, y + h - 1, Ramp(kGrey, 31), Ramp(kGrey, 25));
    c.Outline(x, y, x + w - 1, y + h - 1, kInk);
    c.Outline(x + 2, y + 2, x + w - 3, y + h - 3, i % 2 == 0 ? Ramp(kRed, 20) : Ramp(kGrey, 12));
    c.DrawSuit(kSuits[i], x + 4, y + 5, i % 2 == 0 ? red : black);
    x += w + gap;
  }
}

void PressAKey(Canvas& c, int y) {
  // Four rows of band above and below the 8-pixel text; with the outline, y can be at most 187.
  c.BandRamp(40, y - 4, 279, y + 11, Ramp(kPanel, 2), Ramp(kPanel, 12));
  c.Outline(40, y - 5, 279, y + 12, Ramp(kGold, 14));
  c.TextCentred(c.Say(PlainText("picture.press-a-key", "- paina näppäintä -")), y, Ramp(kGold, 30), kInk);
}

int Heading(Canvas& c, std::string_view cp437, int y, int scale) {
  const Lettering gold{.scale = scale,
                       .fillTop = Ramp(kGold, 31),
                       .fillBottom = Ramp(kGold, 10),
                       .highlight = kWhite,
                       .lowlight = Ramp(kGold, 4),
                       .outline = kInk,
                       .shadow = kShade,
                       .shadowDx = 2,
                       .shadowDy = 2};
  return c.LetteringCentred(cp437, y, gold);
}

void GlowBand(Canvas& c, int y1, int y2, int brightness) {
  c.BandRamp(12, y1, 307, y2, Ramp(kGlow, 0), Ramp(kGlow, brightness));
  c.Box(12, y1 - 1, 307, y1 - 1, Ramp(kGold, 14));
  c.Box(12, y2 + 1, 307, y2 + 1, Ramp(kGold, 14));
}

void Panel(Canvas& c, int x1, int y1, int x2, int y2) {
  // The fill starts 2 pixels in, leaving one ring for the ink outline and one for the bevel.
  c.VerticalRamp(x1 + 2, y1 + 2, x2 - 2, y2 - 2, Ramp(kPanel, 10), Ramp(kPanel, 2));
  c.Outline(x1, y1, x2, y2, kInk);
  c.Bevel(x1 + 1, y1 + 1, x2 - 1, y2 - 1, Ramp(kGold, 24), Ramp(kGold, 8));
}

}  // namespace revovi::pictures
