// pok3.dat: the title. The brand in big gold letters under a marquee of
// lamps, the game's name, the four suits and the call to press a key.
#include "canvas.h"
#include "decor.h"
#include "palette.h"
#include "pictures.h"
#include "platform/cp437.h"

namespace revovi::pictures {

Picture MakeTitle(const Language& language) {
  // Red and gold are fixed in ScreenPalette, so the theme changes the sky, the glow band and the
  // accent-coloured lines but not the fill of the brand or of the game's name.
  const Theme theme{.skyDark = {1, 0, 8},
                    .skyLight = {24, 6, 30},
                    .accentDark = {0, 8, 12},
                    .accentLight = {40, 63, 63},
                    .panelDark = {1, 1, 8},
                    .panelLight = {16, 18, 46},
                    .glowDark = {4, 0, 10},
                    .glowLight = {44, 14, 40},
                    .shade = {0, 0, 3}};
  // The canvas carries the language, and each Say() below looks its text up in it.
  Canvas c(language);
  Sky(c);
  Marquee(c, 6);

  // A lit band behind the brand.
  GlowBand(c, 16, 64, 22);
  // The fill runs down the gold ramp from index 79, {63, 63, 44}, to index 56, {32, 22, 3}, which
  // makes the letters look lit from above.
  const Lettering brand{.scale = 4,
                        .fillTop = Ramp(kGold, 31),
                        .fillBottom = Ramp(kGold, 8),
                        .highlight = kWhite,
                        .lowlight = Ramp(kGold, 3),
                        .outline = kInk,
                        .shadow = kShade,
                        .shadowDx = 3,
                        .shadowDy = 3,
                        .spacing = 2};
  // The brand is the same in every language, so it is converted directly and does not pass through
  // Say().
  c.LetteringCentred(Cp437("REVOVI"), 24, brand);

  const Lettering name{.scale = 2,
                       .fillTop = Ramp(kRed, 30),
                       .fillBottom = Ramp(kRed, 14),
                       .highlight = kWhite,
                       .outline = kInk,
                       .shadow = kShade};
  c.LetteringCentred(c.Say(PlainText("picture.title.game", "VIDEOPOKERI")), 70, name);

  SuitRow(c, 91, 4, 14);

  c.TextCentred(c.Say(PlainText("picture.title.joker", "Jokeri mukana panoksella 3-5 mk")), 141, Ramp(kAccent, 28),
                kInk);
  c.TextCentred(c.Say(PlainText("picture.title.double-up", "Tuplaus: Suuri vai Pieni?")), 152, Ramp(kAccent, 28), kInk);

  PressAKey(c, 172);
  // The file name is also the key in TapRegionsScript; a change here has to be made there too.
  return {"pok3.dat", c.Pixels(), ScreenPalette(theme), c.TextBoxes()};
}

}  // namespace revovi::pictures
