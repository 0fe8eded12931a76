// menu.dat: the main menu, three buttons with their keys. Colour 31 fills the
// whole screen for a moment when the menu is left, so it is a dark blue.
#include "canvas.h"
#include "decor.h"
#include "display/cp437.h"
#include "palette.h"
#include "pictures.h"

namespace revovi::pictures {

Picture MakeMenu() {
  const Theme theme{.skyDark = {0, 1, 8},
                    .skyLight = {10, 22, 46},
                    .accentDark = {0, 8, 12},
                    .accentLight = {40, 63, 63},
                    .panelDark = {1, 2, 10},
                    .panelLight = {18, 26, 52},
                    .glowDark = {0, 4, 14},
                    .glowLight = {20, 40, 63},
                    .shade = {0, 0, 3}};
  Canvas c;
  Sky(c);
  Marquee(c, 6);
  GlowBand(c, 14, 46, 18);
  Heading(c, Cp437("PÄÄVALIKKO"), 22);

  struct Choice {
    const char* key;
    const char* label;
    const char* hint;
  };
  static constexpr Choice kChoices[] = {
      {"a", "Pelaa", "rahat sisään ja peliin"},
      {"b", "Ohjeet", "näppäimet ja voitot"},
      {"q", "Lopeta", "takaisin DOSiin"},
  };
  const Lettering label{.scale = 2,
                        .fillTop = Ramp(kAccent, 31),
                        .fillBottom = Ramp(kAccent, 14),
                        .outline = kInk,
                        .shadow = kShade,
                        .shadowDx = 1,
                        .shadowDy = 1};
  int y = 58;
  for (const Choice& ch : kChoices) {
    Panel(c, 44, y, 275, y + 31);
    c.KeyCap(54, y + 6, 20, Utf8ToCp437(ch.key), Ramp(kGold, 22), Ramp(kGold, 31), Ramp(kGold, 6), kInk);
    c.DrawLettering(Utf8ToCp437(ch.label), 88, y + 4, label);
    c.TextShadowed(Utf8ToCp437(ch.hint), 88, y + 21, Ramp(kGold, 28), kInk);
    y += 40;
  }
  c.TextCentred(Cp437("Valitse näppäimellä a, b tai q"), 180, Ramp(kAccent, 26), kInk);
  return {"menu.dat", c.Pixels(), ScreenPalette(theme)};
}

}  // namespace revovi::pictures
