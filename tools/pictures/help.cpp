// ohje.dat and ohje2.dat: the rules. Page one the keys and the play, page two
// the pay table for bets 1 and 5, the joker and the double-up. Body text is
// the 8x8 font at its own size, light on a dark panel.
#include <string>
#include <utility>

#include "canvas.h"
#include "decor.h"
#include "platform/cp437.h"
#include "palette.h"
#include "pictures.h"

namespace revovi::pictures {

namespace {

const Theme kHelpTheme{.skyDark = {0, 0, 6},
                       .skyLight = {8, 12, 34},
                       .accentDark = {0, 8, 12},
                       .accentLight = {36, 60, 63},
                       .panelDark = {0, 0, 4},
                       .panelLight = {10, 14, 36},
                       .glowDark = {0, 2, 10},
                       .glowLight = {20, 30, 60},
                       .shade = {0, 0, 2}};

constexpr uint8_t kKeyColour = Ramp(kGold, 29);
constexpr uint8_t kBodyColour = Ramp(kGrey, 29);
constexpr uint8_t kSectionColour = Ramp(kAccent, 28);

void Page(Canvas& c, std::string_view title, std::string_view number) {
  Sky(c);
  const Lettering heading{.scale = 2,
                          .fillTop = Ramp(kGold, 31),
                          .fillBottom = Ramp(kGold, 12),
                          .highlight = kWhite,
                          .outline = kInk,
                          .shadow = kShade};
  c.LetteringCentred(title, 5, heading);
  c.TextShadowed(number, 300 - Canvas::TextWidth(number), 9, Ramp(kAccent, 24), kInk);
}

struct Line {
  const char* key;
  const char* text;
};

}  // namespace

Picture MakeHelp1() {
  Canvas c;
  Page(c, Cp437("PELIOHJEET"), Cp437("1/2"));

  Panel(c, 8, 26, 311, 122);
  c.TextShadowed(Cp437("Näppäimet"), 18, 32, kSectionColour, kInk);
  static constexpr Line kKeys[] = {
      {"p", "panos 1-5 mk"},
      {"j", "jako ja korttien vaihto"},
      {"1 - 5", "pidä kortti / vapauta"},
      {"t / v", "tuplaus / voitonmaksu"},
      {"s / p", "Suuri / Pieni (tuplaus)"},
      {"Backspace", "takaisin valikkoon"},
      {"-", "pomonäppäin"},
      {"Esc", "lopetus"},
  };
  int y = 44;
  for (const Line& l : kKeys) {
    c.TextShadowed(Utf8ToCp437(l.key), 26, y, kKeyColour, kInk);
    c.TextShadowed(Utf8ToCp437(l.text), 114, y, kBodyColour, kInk);
    y += 9;
  }

  Panel(c, 8, 128, 311, 172);
  static constexpr const char* kPlay[] = {
      "Panos p:llä, kortit jaetaan j:llä.",
      "Pidä hyvät kortit (vähintään yksi)",
      "ja vaihda loput j:llä. Voiton voi",
      "tuplata (t) tai ottaa talteen (v).",
  };
  y = 134;
  for (const auto& line : kPlay) {
    c.TextShadowed(Utf8ToCp437(line), 18, y, kBodyColour, kInk);
    y += 9;
  }
  PressAKey(c, 184);
  return {"ohje.dat", c.Pixels(), ScreenPalette(kHelpTheme)};
}

Picture MakeHelp2() {
  Canvas c;
  Page(c, Cp437("VOITOT"), Cp437("2/2"));

  Panel(c, 8, 26, 311, 122);
  c.TextShadowed(Cp437("Käsi"), 26, 32, kSectionColour, kInk);
  c.TextShadowed(Cp437("panos 1 mk"), 114, 32, kSectionColour, kInk);
  c.TextShadowed(Cp437("panos 5 mk"), 218, 32, kSectionColour, kInk);
  c.Box(22, 42, 297, 42, Ramp(kGold, 12));
  static constexpr struct {
    const char* name;
    const char* one;
    const char* five;
  } kRows[] = {
      {"Vitoset", "-", "200"},  {"Värisuora", "30", "150"}, {"Neloset", "15", "75"},
      {"Täyskäsi", "10", "50"}, {"Väri", "5", "25"},        {"Suora", "4", "20"},
      {"Kolmoset", "3", "10"},  {"2 paria", "3", "10"},
  };
  int y = 47;
  for (const auto& r : kRows) {
    c.TextShadowed(Utf8ToCp437(r.name), 26, y, kBodyColour, kInk);
    // Amounts right-aligned under the numbers of the headings.
    for (const auto& [amount, right] : {std::pair{r.one, 170}, std::pair{r.five, 274}}) {
      const std::string text = Utf8ToCp437(amount);
      c.TextShadowed(text, right - Canvas::TextWidth(text), y, kKeyColour, kInk);
    }
    y += 9;
  }

  Panel(c, 8, 126, 311, 178);
  c.TextShadowed(Cp437("Jokeri mukana panoksella 3-5 mk."), 18, 131, kBodyColour, kInk);
  c.TextShadowed(Cp437("Tuplaus (t):"), 18, 140, kSectionColour, kInk);
  c.TextShadowed(Cp437("Suuri (s) = 8-K"), 122, 140, kBodyColour, kInk);
  c.TextShadowed(Cp437("Pieni (p) = A-6"), 122, 149, kBodyColour, kInk);
  c.TextShadowed(Cp437("Seiska häviää aina, jokeri voittaa."), 18, 158, kBodyColour, kInk);
  c.TextShadowed(Cp437("Yli 100 mk:n voitot maksetaan heti."), 18, 167, kBodyColour, kInk);
  PressAKey(c, 186);
  return {"ohje2.dat", c.Pixels(), ScreenPalette(kHelpTheme)};
}

}  // namespace revovi::pictures
