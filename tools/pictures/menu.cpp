// menu.dat: the main menu, three buttons with their keys. Colour 31 fills the
// whole screen for a moment when the menu is left, so it is a dark blue.
#include <string>

#include "canvas.h"
#include "choices.h"
#include "decor.h"
#include "palette.h"
#include "pictures.h"
#include "platform/cp437.h"

namespace revovi::pictures {

// Later drawing covers earlier, so the background goes down first, then the panels, then keys and
// texts. The canvas holds only palette indexes; the theme gives them their colours in
// ScreenPalette at the end.
Picture MakeMenu(const Language& language) {
  // Components run 0 to 63; EncodePcx throws on anything higher. The sky pair also decides colour
  // 31: it is step 15 of the sky ramp (16 + 15), which comes out as {5, 11, 26}, so a brighter sky
  // brightens the flash on leaving the menu.
  const Theme theme{.skyDark = {0, 1, 8},
                    .skyLight = {10, 22, 46},
                    .accentDark = {0, 8, 12},
                    .accentLight = {40, 63, 63},
                    .panelDark = {1, 2, 10},
                    .panelLight = {18, 26, 52},
                    .glowDark = {0, 4, 14},
                    .glowLight = {20, 40, 63},
                    .shade = {0, 0, 3}};
  Canvas c(language);
  Sky(c);
  Marquee(c, 6);
  GlowBand(c, 14, 46, 18);
  Heading(c, c.Say(PlainText("picture.menu.heading", "PÄÄVALIKKO")), 22);

  struct Choice {
    PlainTextId label, hint;
  };
  // Paired with MenuChoices() by index, so the rows must keep its order and there must be a row
  // for each box.
  static constexpr Choice kChoices[] = {
      {PlainText("picture.menu.label.play", "Pelaa"), PlainText("picture.menu.hint.play", "rahat sisään ja peliin")},
      {PlainText("picture.menu.label.help", "Ohjeet"), PlainText("picture.menu.hint.help", "näppäimet ja voitot")},
      {PlainText("picture.menu.label.quit", "Lopeta"), PlainText("picture.menu.hint.quit", "takaisin DOSiin")},
  };
  const Lettering label{.scale = 2,
                        .fillTop = Ramp(kAccent, 31),
                        .fillBottom = Ramp(kAccent, 14),
                        .outline = kInk,
                        .shadow = kShade,
                        .shadowDx = 1,
                        .shadowDy = 1};
  // TapRegionsScript reads the same boxes, so moving one there moves the drawn button and its tap
  // area together.
  const auto boxes = MenuChoices();
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const ChoiceBox& b = boxes[i];
    const int x = b.left, y = b.top;
    Panel(c, x, y, b.right, b.bottom);
    c.KeyCap(x + 10, y + 6, 20, std::string(1, b.key), Ramp(kGold, 22), Ramp(kGold, 31), Ramp(kGold, 6), kInk);
    c.DrawLettering(c.Say(kChoices[i].label), x + 44, y + 4, label);
    c.TextShadowed(c.Say(kChoices[i].hint), x + 44, y + 21, Ramp(kGold, 28), kInk);
  }
  c.TextCentred(c.Say(PlainText("picture.menu.choose", "Valitse näppäimellä a, b tai q")), 180, Ramp(kAccent, 26),
                kInk);
  // TextBoxes() reports where texts were drawn, so it is read after the last one.
  return {"menu.dat", c.Pixels(), ScreenPalette(theme), c.TextBoxes()};
}

}  // namespace revovi::pictures
