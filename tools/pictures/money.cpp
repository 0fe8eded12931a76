// raha.dat: the money screen. Six amounts with their keys a to f: coins for
// 1, 5 and 10 mk, notes for 20, 50 and 100 mk.
#include <string>

#include "canvas.h"
#include "choices.h"
#include "decor.h"
#include "palette.h"
#include "pictures.h"
#include "platform/cp437.h"

namespace revovi::pictures {

namespace {

// Three discs, one over the other: the shadow shifted by (1, 2), the rim of radius 18 and the face
// of radius 15, which leaves a ring 3 pixels wide.
void Coin(Canvas& c, int cx, int cy, std::string_view amount) {
  c.Disc(cx + 1, cy + 2, 18, kShade, kShade);
  c.Disc(cx, cy, 18, Ramp(kGold, 6), Ramp(kGold, 30), Ramp(kGold, 4));
  c.Disc(cx, cy, 15, Ramp(kGold, 10), Ramp(kGold, 26));
  const Lettering digits{.scale = 2,
                         .fillTop = Ramp(kGold, 8),
                         .fillBottom = Ramp(kGold, 2),
                         .highlight = Ramp(kGold, 31),
                         .narrowDigits = true};
  // Measured with the same Lettering that draws it, since scale, spacing and narrow digits all
  // change the width.
  const int w = Canvas::LetteringWidth(amount, digits);
  c.DrawLettering(amount, cx - w / 2, cy - 7, digits);
}

// A note is 52 x 28 pixels with both edges included, so its middle is x + 26. `ramp` is the first
// index of a palette ramp, and the paper, both frames and the digits' outline take their shades
// from it.
void Note(Canvas& c, int x, int y, std::string_view amount, uint8_t ramp) {
  c.Box(x + 2, y + 2, x + 53, y + 29, kShade);
  c.VerticalRamp(x, y, x + 51, y + 27, Ramp(ramp, 26), Ramp(ramp, 12));
  c.Outline(x, y, x + 51, y + 27, Ramp(ramp, 6));
  c.Outline(x + 3, y + 3, x + 48, y + 24, Ramp(ramp, 18));
  const Lettering digits{
      .scale = 2, .fillTop = Ramp(kGrey, 31), .fillBottom = Ramp(kGrey, 22), .outline = Ramp(ramp, 2), .spacing = -2};
  const int w = Canvas::LetteringWidth(amount, digits);
  c.DrawLettering(amount, x + 26 - w / 2, y + 6, digits);
}

}  // namespace

// Panels, key caps and amounts are drawn over the finished background. Only the heading and the
// prompt go through the catalogue; the amounts read the same in every language.
Picture MakeMoney(const Language& language) {
  const Theme theme{.skyDark = {0, 5, 2},
                    .skyLight = {6, 30, 14},
                    .accentDark = {0, 6, 16},
                    .accentLight = {36, 52, 63},
                    .panelDark = {0, 3, 2},
                    .panelLight = {8, 26, 14},
                    .glowDark = {8, 2, 14},
                    .glowLight = {52, 34, 63},
                    .shade = {0, 2, 1}};
  Canvas c(language);
  Sky(c);
  Marquee(c, 6);
  GlowBand(c, 13, 45, 24);
  Heading(c, c.Say(PlainText("picture.money.heading", "SYÖTÄ RAHAA")), 21);
  c.TextCentred(c.Say(PlainText("picture.money.choose", "Valitse summa näppäimellä a - f")), 49, Ramp(kGold, 30), kInk);

  struct Amount {
    const char* value;
    const char* label;
  };
  // Paired by index with MoneyChoices(), which must hold at least six boxes. The first three rows
  // are drawn as coins, the rest as notes.
  static constexpr Amount kAmounts[] = {
      {"1", "1 mk"}, {"5", "5 mk"}, {"10", "10 mk"}, {"20", "20 mk"}, {"50", "50 mk"}, {"100", "100 mk"},
  };
  // Indexed by i - 3: 20 mk takes the accent ramp, 50 mk red, 100 mk glow. Accent and glow come
  // from the theme above, so changing those recolours the notes too.
  const uint8_t noteRamps[3] = {kAccent, kRed, kGlow};
  const auto boxes = MoneyChoices();
  for (int i = 0; i < 6; ++i) {
    const Amount& a = kAmounts[i];
    const ChoiceBox& b = boxes[static_cast<std::size_t>(i)];
    const int x = b.left, y = b.top;
    Panel(c, x, y, b.right, b.bottom);
    c.KeyCap(x + 6, y + 6, 16, std::string(1, b.key), Ramp(kGold, 22), Ramp(kGold, 31), Ramp(kGold, 6), kInk);
    if (i < 3)
      Coin(c, x + 54, y + 22, Utf8ToCp437(a.value));
    else
      Note(c, x + 28, y + 8, Utf8ToCp437(a.value), noteRamps[i - 3]);
    // Centred on x + 50: a label 40 pixels wide starts at x + 30. The coin's shadow reaches down
    // to y + 42, so the text begins just below it.
    c.TextShadowed(Utf8ToCp437(a.label), x + 44 - Canvas::TextWidth(Utf8ToCp437(a.label)) / 2 + 6, y + 43, kWhite,
                   kInk);
  }
  return {"raha.dat", c.Pixels(), ScreenPalette(theme), c.TextBoxes()};
}

}  // namespace revovi::pictures
