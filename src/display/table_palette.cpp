// The table palette, built at compile time from named ramps. Components are
// 6-bit (0..63). Several indexes carry more than one role; each colour is
// chosen so that all its roles read well.
//
// Fixed roles (sprites and game drawing):
//     0        the table under the cards, black pips and labels, logo ground
//    19, 20    joker edge pixels (greys between the cap and the card)
//    29        ace emblem letters
//    31        card face; text of the top bar and of the pay-table panel
//    38, 42    joker edge pixels;  40 the joker's cap (dark wine red)
//    46..49    logo top bar;  50..77 logo pillars, top to bottom;
//    78..89    logo base (all a gold ramp); 51, 70 joker edge pixels;
//    63, 64    highlights of the ace emblem
//    93        card back border and inner band
//    94        hearts and diamonds, red labels
//    99        lines between the card back's cells
//   100        message text, on 109
//   101..151   the blue family: card back cells (101..105, 124..151),
//              106..123 letter shading (joker 106..123, court words
//              107..118, ace emblem edges 112..123, card back REVOVI
//              108..114; soft edges 115..123), with these extra roles:
//   109        message strip and hold marker ground (navy)
//   110        hold marker's top row and left column (lighter bevel)
//   111        top bar (deep blue under white text)
//   113, 114   gold: the hold marker's word (reads on 109), the card back's
//              REVOVI and its shaded side
//   144        the card back's central panel
//   221, 230   joker edge pixels;  228, 229 ace emblem highlights
//   247        image ground on card faces (the card colour), the card
//              back's second band, the logo's letters
//   250        ace emblem highlight
//
// Free for the pictures (no sprite or game role): 1..18, 21..28, 30, 32..37,
// 39, 41, 43..45, 90..92, 95..98, 152..219, 220, 222..227, 231..246, 248,
// 249, 251..255. Ramps there: 1..15 basic colours, 16..30 greys, 32..45
// reds, 46..89 golds, 90..92 and 95..98 wine reds, 152..191 felt greens
// (dark to light), 192..219 wood browns, 220..235 violets, 236..246 cool
// greys, 248..255 warm whites and yellows.
#include "display/table_palette.h"

namespace revovi {

namespace {

struct Rgb {
  int r, g, b;
};

class PaletteBuilder {
 public:
  constexpr void Set(int index, Rgb c) {
    p_[3 * index + 0] = static_cast<uint8_t>(c.r);
    p_[3 * index + 1] = static_cast<uint8_t>(c.g);
    p_[3 * index + 2] = static_cast<uint8_t>(c.b);
  }
  // first..last inclusive, evenly from `from` to `to`.
  constexpr void Ramp(int first, int last, Rgb from, Rgb to) {
    const int n = last - first;
    for (int i = 0; i <= n; ++i) {
      const auto mix = [&](int a, int b) { return n == 0 ? a : (a * (n - i) + b * i + n / 2) / n; };
      Set(first + i, {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)});
    }
  }
  // Through three colours: first..mid and mid..last.
  constexpr void Ramp3(int first, int mid, int last, Rgb a, Rgb b, Rgb c) {
    Ramp(first, mid, a, b);
    Ramp(mid, last, b, c);
  }
  constexpr Palette Get() const { return p_; }

 private:
  Palette p_{};
};

constexpr Rgb kTable{0, 8, 5};  // near-black felt: black pips still read as black
constexpr Rgb kCard{63, 63, 59};
constexpr Rgb kPipRed{52, 3, 6};
constexpr Rgb kNavy{8, 10, 30};
constexpr Rgb kWhite{63, 63, 63};

constexpr Palette BuildTablePalette() {
  PaletteBuilder p;

  // Basic colours for the pictures (EGA order).
  constexpr Rgb kBasic[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
                              {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                              {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 1; i < 16; ++i) p.Set(i, kBasic[i]);
  p.Set(0, kTable);

  p.Ramp(16, 30, {2, 2, 2}, {54, 54, 54});  // greys
  p.Set(29, {8, 10, 38});                   // ace emblem letters: royal navy
  p.Set(31, kCard);

  p.Ramp(32, 45, {63, 22, 20}, {14, 0, 2});  // reds, bright to dark
  p.Set(40, {24, 2, 8});                     // the joker's cap

  // Gold metal of the logo: bar light, pillars with a sheen, base brightening
  // to the right as it sweeps up.
  p.Ramp(46, 49, {63, 58, 30}, {50, 38, 8});
  p.Ramp3(50, 60, 77, {60, 50, 18}, {63, 60, 36}, {34, 20, 2});
  p.Ramp(78, 89, {44, 26, 4}, {63, 56, 26});

  p.Ramp(90, 92, {30, 2, 6}, {46, 6, 12});  // wine reds
  p.Set(93, {12, 18, 48});                  // card back border and band: royal blue
  p.Set(94, kPipRed);
  p.Ramp(95, 98, {56, 14, 18}, {63, 40, 42});  // light reds
  p.Set(99, {3, 4, 16});                       // lines between card back cells
  p.Set(100, {63, 58, 18});                    // message text: yellow

  // The blue family.
  p.Ramp(101, 105, {20, 28, 58}, {36, 46, 63});  // card back cells
  p.Ramp(106, 108, {3, 3, 14}, {6, 7, 24});      // letter cores
  p.Set(109, kNavy);                             // message strip, hold ground
  p.Set(110, {24, 30, 56});                      // hold marker bevel, letter edge
  p.Set(111, {4, 8, 26});                        // top bar
  p.Set(112, {13, 16, 42});
  p.Set(113, {63, 54, 22});                                          // hold marker word, card back letters: gold
  p.Set(114, {42, 28, 6});                                           // their shaded side: deep gold
  p.Ramp(115, 123, {22, 26, 52}, {54, 56, 62});                      // soft edges, fading to white
  p.Ramp3(124, 137, 151, {10, 14, 44}, {26, 40, 63}, {12, 18, 48});  // cells
  p.Set(144, {6, 9, 32});                                            // card back panel: deep blue

  p.Ramp(152, 191, {0, 10, 4}, {18, 50, 26});                     // felt greens
  p.Ramp3(192, 205, 219, {10, 5, 1}, {36, 20, 8}, {58, 42, 24});  // wood
  p.Ramp(220, 235, {10, 4, 18}, {58, 50, 63});                    // violets
  p.Ramp(236, 246, {8, 12, 16}, {50, 54, 58});                    // cool greys
  p.Set(247, kCard);                                              // images sit seamlessly on the card
  p.Ramp(248, 255, {63, 63, 50}, {63, 56, 8});                    // warm whites to yellow
  p.Set(250, kWhite);                                             // sparkle
  return p.Get();
}

}  // namespace

constinit const Palette kTablePalette = BuildTablePalette();

}  // namespace revovi
