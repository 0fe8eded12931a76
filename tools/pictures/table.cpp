// revovi2.dat: the table under the play, in the game's table palette. The
// game draws and erases its three numbers on the top bar (colour 111) and
// clears everything from y 11 to 160 (x 0..318) to colour 0 as it plays, so
// only the bar's captions, between the fields, and a footer below the
// message line are the picture's own.
#include <string>

#include "canvas.h"
#include "display/table_palette.h"
#include "pictures.h"
#include "platform/cp437.h"

namespace revovi::pictures {

namespace {

constexpr uint8_t kBar = 111;
constexpr uint8_t kCaption = 113;  // gold on the deep blue bar
constexpr uint8_t kTable = 0;
// Table palette ramps used for the footer.
constexpr uint8_t kWoodDark = 194, kWoodMid = 205, kWoodLight = 214;
constexpr uint8_t kGoldDark = 78, kGoldLight = 89;
constexpr uint8_t kWhiteSparkle = 250;
constexpr uint8_t kInkBlack = 16;

}  // namespace

Picture MakeTable(const Language& language) {
  Canvas c(language);
  c.Box(0, 0, 319, 199, kTable);

  // The top bar; captions only in the gaps the fields leave:
  // x 0..42, 80..149, 200..261, each ending where the Finnish one does.
  c.Box(0, 0, 319, 10, kBar);
  const auto caption = [&](const PlainTextId& id, int right) {
    const std::string text = c.Say(id);
    c.Text(text, right - Canvas::TextWidth(text), 2, kCaption);
  };
  caption(PlainText("picture.table.bet", "Panos"), 42);
  caption(PlainText("picture.table.credits", "Raha"), 144);
  caption(PlainText("picture.table.winnings", "Voitot"), 258);

  // The footer, below the message line's strip.
  c.Box(0, 161, 319, 161, kGoldDark);
  c.VerticalRamp(0, 162, 319, 199, kWoodMid, kWoodDark);
  c.Box(0, 162, 319, 162, kGoldLight);
  c.Outline(4, 166, 315, 196, kWoodLight);
  c.Outline(5, 167, 314, 197, 192);

  const Lettering brand{.scale = 2,
                        .fillTop = kGoldLight,
                        .fillBottom = kGoldDark,
                        .highlight = kWhiteSparkle,
                        .outline = kInkBlack,
                        .shadow = 192,
                        .shadowDx = 1,
                        .shadowDy = 1,
                        .spacing = 1};
  Lettering name = brand;
  name.fillTop = 248;
  name.fillBottom = 252;
  const auto word1 = Cp437("REVOVI");
  const std::string word2 = c.Say(PlainText("picture.table.poker", "POKERI"));
  const int w1 = Canvas::LetteringWidth(word1, brand);
  const int total = w1 + 14 + Canvas::LetteringWidth(word2, name);
  const int x = (320 - total) / 2;
  c.DrawLettering(word1, x, 174, brand);
  c.DrawLettering(word2, x + w1 + 14, 174, name);
  // The suits at both ends.
  constexpr char kSuits[4] = {3, 6, 4, 5};
  for (int i = 0; i < 2; ++i) {
    c.TextShadowed(std::string_view(&kSuits[i], 1), 20 + 12 * i, 178, i == 0 ? 94 : kInkBlack, 192);
    c.TextShadowed(std::string_view(&kSuits[2 + i], 1), 284 + 12 * i, 178, i == 0 ? 94 : kInkBlack, 192);
  }
  return {"revovi2.dat", c.Pixels(), kTablePalette, c.TextBoxes()};
}

}  // namespace revovi::pictures
