// ohje.dat and ohje2.dat: the rules. Page one the keys and the play, page two
// the pay table for bets 1 and 5, the joker and the double-up. Body text is
// the 8x8 font at its own size, light on a dark panel.
#include <string>
#include <utility>

#include "canvas.h"
#include "decor.h"
#include "palette.h"
#include "pictures.h"
#include "platform/cp437.h"

namespace revovi::pictures {

namespace {

// Both help pages take their palette from this one theme, so a change here recolours the two
// alike.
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

// Paints the whole screen through Sky, so it must run before anything else on the page.
void Page(Canvas& c, std::string_view title, std::string_view number) {
  Sky(c);
  const Lettering heading{.scale = 2,
                          .fillTop = Ramp(kGold, 31),
                          .fillBottom = Ramp(kGold, 12),
                          .highlight = kWhite,
                          .outline = kInk,
                          .shadow = kShade};
  // At scale 2 the dots of a capital Ä or Ö need 5 free rows above the text, and y = 5 leaves just
  // rows 0 to 4.
  c.LetteringCentred(title, 5, heading);
  // Right-aligned to end at pixel 299: "1/2" is 24 wide and starts at 276.
  c.TextShadowed(number, 300 - Canvas::TextWidth(number), 9, Ramp(kAccent, 24), kInk);
}

// Only the text is looked up by language; the key is converted to code page 437 as it stands.
struct Line {
  const char* key;  // the key's name, the same in every language
  PlainTextId text;
};

}  // namespace

Picture MakeHelp1(const Language& language) {
  Canvas c(language);
  Page(c, c.Say(PlainText("picture.help.heading", "PELIOHJEET")), Cp437("1/2"));

  Panel(c, 8, 26, 311, 122);
  c.TextShadowed(c.Say(PlainText("picture.help.keys", "Näppäimet")), 18, 32, kSectionColour, kInk);
  static constexpr Line kKeys[] = {
      {"p", PlainText("picture.help.key.bet", "panos 1-5 mk")},
      {"j", PlainText("picture.help.key.deal", "jako ja korttien vaihto")},
      {"1 - 5", PlainText("picture.help.key.hold", "pidä kortti / vapauta")},
      {"t / v", PlainText("picture.help.key.double-or-collect", "tuplaus / voitonmaksu")},
      {"s / p", PlainText("picture.help.key.high-or-low", "Suuri / Pieni (tuplaus)")},
      {"Backspace", PlainText("picture.help.key.menu", "takaisin valikkoon")},
      {"-", PlainText("picture.help.key.boss", "pomonäppäin")},
      {"Esc", PlainText("picture.help.key.quit", "lopetus")},
  };
  // Eight rows 9 pixels apart run from 44 to 107, the last ending at 114. A ninth would end at
  // 123, below the panel's edge at 122, so another key needs a taller panel or closer rows.
  int y = 44;
  for (const Line& l : kKeys) {
    c.TextShadowed(Utf8ToCp437(l.key), 26, y, kKeyColour, kInk);
    // The longest key, "Backspace", ends at pixel 97, clear of this column. From 114 there is room
    // for 24 characters before the bevel; the longest Finnish texts have 23.
    c.TextShadowed(c.Say(l.text), 114, y, kBodyColour, kInk);
    y += 9;
  }

  Panel(c, 8, 128, 311, 172);
  // Each entry is one drawn row, so a translation has to divide its sentences over the four
  // itself. From x = 18 a row holds 36 characters inside the panel.
  static constexpr PlainTextId kPlay[] = {
      PlainText("picture.help.play-1", "Panos p:llä, kortit jaetaan j:llä."),
      PlainText("picture.help.play-2", "Pidä hyvät kortit (vähintään yksi)"),
      PlainText("picture.help.play-3", "ja vaihda loput j:llä. Voiton voi"),
      PlainText("picture.help.play-4", "tuplata (t) tai ottaa talteen (v)."),
  };
  y = 134;
  for (const PlainTextId& line : kPlay) {
    c.TextShadowed(c.Say(line), 18, y, kBodyColour, kInk);
    y += 9;
  }
  PressAKey(c, 184);
  // Taken after the last drawing call, since the list of text boxes grows with each text drawn.
  return {"ohje.dat", c.Pixels(), ScreenPalette(kHelpTheme), c.TextBoxes()};
}

Picture MakeHelp2(const Language& language) {
  Canvas c(language);
  Page(c, c.Say(PlainText("picture.pays.heading", "VOITOT")), Cp437("2/2"));

  Panel(c, 8, 26, 311, 122);
  c.TextShadowed(c.Say(PlainText("picture.pays.hand", "Käsi")), 26, 32, kSectionColour, kInk);
  // Each bet's heading with its number over the last digits of the amounts
  // (x 170 and 274), as the Finnish ones stand at 114 and 218.
  for (const auto& [id, right] : {std::pair{PlainText("picture.pays.bet-1", "panos 1 mk"), 170},
                                  std::pair{PlainText("picture.pays.bet-5", "panos 5 mk"), 274}}) {
    // Converted to code page 437, where a character is one byte, so the digit's index below is
    // also its column; in UTF-8 an ä before it would count twice.
    const std::string text = c.Say(id);
    const std::size_t digit = text.find_first_of("0123456789");
    // Puts the first digit's cell just left of `right`. In "panos 1 mk" the digit has index 6, so
    // x = 170 - 8 * 7 = 114 and the digit fills 162 to 169, over the last digit of the amounts. A
    // heading with no digit falls back to the Finnish position, 56 pixels left of `right`.
    const int x = digit == std::string::npos ? right - 56 : right - 8 * static_cast<int>(digit + 1);
    c.TextShadowed(text, x, 32, kSectionColour, kInk);
  }
  c.Box(22, 42, 297, 42, Ramp(kGold, 12));
  // The hands by the names the machine's own pay table gives them.
  static constexpr struct {
    // The amounts are literal text, not worked out from the game's pay table, so a change in the
    // payouts has to be repeated here. Five of a kind shows "-" at 1 mk, as the joker it needs
    // plays only at 3-5 mk.
    PlainTextId name;
    const char* one;
    const char* five;
  } kRows[] = {
      {PlainText("paytable.five-of-a-kind", "Vitoset"), "-", "200"},
      {PlainText("paytable.straight-flush", "Värisuora"), "30", "150"},
      {PlainText("paytable.four-of-a-kind", "Neloset"), "15", "75"},
      {PlainText("paytable.full-house", "Täyskäsi"), "10", "50"},
      {PlainText("paytable.flush", "Väri"), "5", "25"},
      {PlainText("paytable.straight", "Suora"), "4", "20"},
      {PlainText("paytable.three-of-a-kind", "Kolmoset"), "3", "10"},
      {PlainText("paytable.two-pairs", "2 paria"), "3", "10"},
  };
  int y = 47;
  for (const auto& r : kRows) {
    c.TextShadowed(c.Say(r.name), 26, y, kBodyColour, kInk);
    // Amounts right-aligned under the numbers of the headings.
    for (const auto& [amount, right] : {std::pair{r.one, 170}, std::pair{r.five, 274}}) {
      // `right` is the first pixel after the amount: "30" is 16 wide, so it starts at 154 and ends
      // at 169.
      const std::string text = Utf8ToCp437(amount);
      c.TextShadowed(text, right - Canvas::TextWidth(text), y, kKeyColour, kInk);
    }
    y += 9;
  }

  Panel(c, 8, 126, 311, 178);
  c.TextShadowed(c.Say(PlainText("picture.pays.joker", "Jokeri mukana panoksella 3-5 mk.")), 18, 131, kBodyColour,
                 kInk);
  // Twelve characters from x = 18 end at 113, one blank cell before the column at 122. A
  // translation longer than 13 would run into the text there.
  c.TextShadowed(c.Say(PlainText("picture.pays.double-up", "Tuplaus (t):")), 18, 140, kSectionColour, kInk);
  c.TextShadowed(c.Say(PlainText("picture.pays.high", "Suuri (s) = 8-K")), 122, 140, kBodyColour, kInk);
  c.TextShadowed(c.Say(PlainText("picture.pays.low", "Pieni (p) = A-6")), 122, 149, kBodyColour, kInk);
  c.TextShadowed(c.Say(PlainText("picture.pays.seven", "Seiska häviää aina, jokeri voittaa.")), 18, 158, kBodyColour,
                 kInk);
  c.TextShadowed(c.Say(PlainText("picture.pays.over-100", "Yli 100 mk:n voitot maksetaan heti.")), 18, 167, kBodyColour,
                 kInk);
  // Two rows lower than on page one, because the panel above reaches 178; the band's outline then
  // spans 181 to 198.
  PressAKey(c, 186);
  return {"ohje2.dat", c.Pixels(), ScreenPalette(kHelpTheme), c.TextBoxes()};
}

}  // namespace revovi::pictures
