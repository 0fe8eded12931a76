// The twelve built-in images, drawn at compile time (kBuiltImages is
// constexpr): the small ones as text art with a colour legend, the lettering
// from little glyph arts composed into words, the card back and the logo by
// code. A malformed art (a row of the wrong length, a character missing from
// its legend, a word that does not fit) stops the build.
#include "display/catalogue_images.h"

#include <cstddef>
#include <string_view>

namespace revovi {

namespace {

// ---------------------------------------------------------------- tools

template <int W, int H>
struct Canvas {
  std::array<uint8_t, W * H> px{};

  constexpr bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
  constexpr uint8_t Get(int x, int y, uint8_t outside) const {
    return Inside(x, y) ? px[static_cast<std::size_t>(y * W + x)] : outside;
  }
  constexpr void Set(int x, int y, uint8_t v) {
    if (Inside(x, y)) px[static_cast<std::size_t>(y * W + x)] = v;
  }
  constexpr void Fill(uint8_t v) {
    for (auto& p : px) p = v;
  }
};

// Text art: one string per row, every row W characters.
template <int W, int H>
constexpr Canvas<W, H> Art(const std::array<std::string_view, H>& rows) {
  Canvas<W, H> c;
  for (int y = 0; y < H; ++y) {
    if (rows[static_cast<std::size_t>(y)].size() != static_cast<std::size_t>(W))
      throw "text art row of the wrong length";
    for (int x = 0; x < W; ++x)
      c.Set(x, y, static_cast<uint8_t>(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]));
  }
  return c;
}

struct Ink {
  char c;
  uint8_t colour;
};

template <std::size_t N>
constexpr uint8_t InkFor(uint8_t c, const std::array<Ink, N>& legend) {
  for (const Ink& ink : legend)
    if (static_cast<uint8_t>(ink.c) == c) return ink.colour;
  throw "text art character missing from its legend";
}

template <int W, int H, std::size_t N>
constexpr std::array<uint8_t, W * H> Paint(const Canvas<W, H>& art, const std::array<Ink, N>& legend) {
  std::array<uint8_t, W * H> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = InkFor(art.px[i], legend);
  return out;
}

// A glyph of a lettering: G rows of text art, '#' ink and '.' ground; any
// other character is ink with a colour of its own (a highlight).
template <std::size_t G>
using Glyph = std::array<std::string_view, G>;

template <std::size_t G>
constexpr int GlyphWidth(const Glyph<G>& g) {
  for (const auto& row : g)
    if (row.size() != g[0].size()) throw "glyph rows of different lengths";
  return static_cast<int>(g[0].size());
}

// Lays glyphs side by side, `gap` columns apart, centred across the canvas
// (plus `shift`), their top row at `top`. With `slant`, every `slant` rows
// up lean one column to the right, as in handwriting.
template <int W, int H, std::size_t G, std::size_t N>
constexpr Canvas<W, H> Word(const std::array<Glyph<G>, N>& glyphs, int gap, int top, int shift = 0, int slant = 0) {
  constexpr int rows = static_cast<int>(G);
  const int lean = slant > 0 ? (rows - 1) / slant : 0;
  int total = gap * static_cast<int>(N - 1) + lean;
  for (const auto& g : glyphs) total += GlyphWidth(g);
  if (total > W || top < 0 || top + rows > H) throw "lettering does not fit its image";
  Canvas<W, H> c;
  c.Fill('.');
  int x = (W - total) / 2 + shift;
  if (x < 0 || x + total > W) throw "lettering does not fit its image";
  for (const auto& g : glyphs) {
    const int w = GlyphWidth(g);
    for (int gy = 0; gy < rows; ++gy) {
      const int dx = slant > 0 ? (rows - 1 - gy) / slant : 0;
      for (int gx = 0; gx < w; ++gx) {
        const char ch = g[static_cast<std::size_t>(gy)][static_cast<std::size_t>(gx)];
        if (ch != '.') c.Set(x + gx + dx, top + gy, static_cast<uint8_t>(ch));
      }
    }
    x += w + gap;
  }
  return c;
}

// A quarter turn to the left: the lettering then reads upward, its tops
// facing the left edge.
template <int W, int H>
constexpr Canvas<H, W> TurnToReadUpward(const Canvas<W, H>& in) {
  Canvas<H, W> out;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) out.Set(y, W - 1 - x, in.Get(x, y, '.'));
  return out;
}

// How a lettering is shaded onto its ground; light falls from the top left.
struct Shading {
  std::array<uint8_t, 16> core{};  // ink colours from the top row of ink to the bottom
  int coreCount = 1;
  int inkTop = 0;  // rows of the canvas the core gradient spans
  int inkBottom = 0;
  int lit = -1;         // ink with ground above or to the left
  int dim = -1;         // ink with ground below or to the right
  int shadow = -1;      // ground just below and right of ink
  int halo = -1;        // other ground beside ink
  int haloCorner = -1;  // ground touching ink only at a corner
  uint8_t ground = 0;
};

template <int W, int H, std::size_t N>
constexpr std::array<uint8_t, W * H> Shade(const Canvas<W, H>& mask, const Shading& s,
                                           const std::array<Ink, N>& highlights) {
  const auto ink = [&](int x, int y) { return mask.Get(x, y, '.') != '.'; };
  std::array<uint8_t, W * H> out{};
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const uint8_t c = mask.Get(x, y, '.');
      uint8_t colour = s.ground;
      if (c == '#') {
        const int span = s.inkBottom > s.inkTop ? s.inkBottom - s.inkTop : 1;
        int k = (y - s.inkTop) * (s.coreCount - 1) * 2 / span;
        k = (k + 1) / 2;
        if (k < 0) k = 0;
        if (k >= s.coreCount) k = s.coreCount - 1;
        colour = s.core[static_cast<std::size_t>(k)];
        if (s.dim >= 0 && (!ink(x + 1, y) || !ink(x, y + 1))) colour = static_cast<uint8_t>(s.dim);
        if (s.lit >= 0 && (!ink(x - 1, y) || !ink(x, y - 1))) colour = static_cast<uint8_t>(s.lit);
      } else if (c != '.') {
        colour = InkFor(c, highlights);
      } else if (s.shadow >= 0 && (ink(x - 1, y - 1) || ink(x - 1, y) || ink(x, y - 1)) && !ink(x + 1, y) &&
                 !ink(x, y + 1)) {
        colour = static_cast<uint8_t>(s.shadow);
      } else if (s.halo >= 0 && (ink(x - 1, y) || ink(x + 1, y) || ink(x, y - 1) || ink(x, y + 1))) {
        colour = static_cast<uint8_t>(s.halo);
      } else if (s.haloCorner >= 0 &&
                 (ink(x - 1, y - 1) || ink(x + 1, y - 1) || ink(x - 1, y + 1) || ink(x + 1, y + 1))) {
        colour = static_cast<uint8_t>(s.haloCorner);
      }
      out[static_cast<std::size_t>(y * W + x)] = colour;
    }
  }
  return out;
}

constexpr std::array<Ink, 0> kNoHighlights{};

// ---------------------------------------------------------------- colours

constexpr uint8_t kTable = 0;
constexpr uint8_t kCard = 31;
constexpr uint8_t kRed = 94;
constexpr uint8_t kOnCard = 247;  // ground of images that sit on a card face

// ---------------------------------------------------------------- pips

constexpr std::array<Ink, 3> kRedPipInk{{{'.', kCard}, {'#', kRed}, {'+', kRed}}};
constexpr std::array<Ink, 2> kBlackPipInk{{{'.', kCard}, {'#', kTable}}};

constexpr auto kHeartPip = Paint(Art<9, 8>({
                                     ".##...##.",
                                     "####.####",
                                     "#########",
                                     "#########",
                                     ".#######.",
                                     "..#####..",
                                     "...###...",
                                     "....#....",
                                 }),
                                 kRedPipInk);

constexpr auto kDiamondPip = Paint(Art<9, 9>({
                                       "....#....",
                                       "...###...",
                                       "..#####..",
                                       ".#######.",
                                       "#########",
                                       ".#######.",
                                       "..#####..",
                                       "...###...",
                                       "....#....",
                                   }),
                                   kRedPipInk);

constexpr auto kSpadePip = Paint(Art<9, 8>({
                                     "....#....",
                                     "...###...",
                                     "..#####..",
                                     ".#######.",
                                     "#########",
                                     "#########",
                                     ".##.#.##.",
                                     "...###...",
                                 }),
                                 kBlackPipInk);

// The club is drawn as a Latin cross, as on the machine.
constexpr auto kClubPip = Paint(Art<7, 9>({
                                    "...#...",
                                    "...#...",
                                    "...#...",
                                    "#######",
                                    "...#...",
                                    "...#...",
                                    "...#...",
                                    "...#...",
                                    "...#...",
                                }),
                                kBlackPipInk);

// ---------------------------------------------------------------- hold marker

// Five rows (row 2 to 6), so the word keeps a row of ground above and below
// it and three columns at either end.
constexpr Glyph<5> kHoldV = {"##...##", "##...##", ".##.##.", "..###..", "...#..."};
constexpr Glyph<5> kHoldA = {".....", ".....", ".####", "##.##", ".####"};
constexpr Glyph<5> kHoldL = {"##.", "##.", "##.", "##.", ".##"};
constexpr Glyph<5> kHoldI = {"##", "..", "##", "##", "##"};
constexpr Glyph<5> kHoldT = {".##.", ".##.", "####", ".##.", "..##"};
constexpr Glyph<5> kHoldU = {".....", ".....", "##.##", "##.##", ".####"};

constexpr auto kHoldWord =
    Word<43, 8>(std::array<Glyph<5>, 7>{kHoldV, kHoldA, kHoldL, kHoldI, kHoldT, kHoldT, kHoldU}, 1, 2, 1);

// The marker in English: capitals in the same five rows and stroke weight,
// spaced wider, as the word is shorter.
constexpr Glyph<5> kHeldH = {"##..##", "##..##", "######", "##..##", "##..##"};
constexpr Glyph<5> kHeldE = {"#####", "##...", "####.", "##...", "#####"};
constexpr Glyph<5> kHeldL = {"##...", "##...", "##...", "##...", "#####"};
constexpr Glyph<5> kHeldD = {"####.", "##.##", "##.##", "##.##", "####."};

constexpr auto kHeldWord = Word<43, 8>(std::array<Glyph<5>, 4>{kHeldH, kHeldE, kHeldL, kHeldD}, 2, 2, 1);

// The marker in Swedish, HÅLL: the ring of the Å takes the row above the
// capitals, which stand on the same base line as HELD's.
constexpr Glyph<6> kHallH = {"......", "##..##", "##..##", "######", "##..##", "##..##"};
constexpr Glyph<6> kHallAring = {"..##..", ".####.", "##..##", "######", "##..##", "##..##"};
constexpr Glyph<6> kHallL = {".....", "##...", "##...", "##...", "##...", "#####"};

constexpr auto kSwedishHoldWord = Word<43, 8>(std::array<Glyph<6>, 4>{kHallH, kHallAring, kHallL, kHallL}, 2, 1, 1);

constexpr std::array<uint8_t, 43 * 8> HoldMarker(const Canvas<43, 8>& word) {
  std::array<uint8_t, 43 * 8> out{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 43; ++x) {
      uint8_t c = 109;                          // ground
      if (word.Get(x, y, '.') == '#') c = 113;  // the word
      if (y == 0 || x == 0) c = 110;            // lit edge
      out[static_cast<std::size_t>(y * 43 + x)] = c;
    }
  return out;
}

// ---------------------------------------------------------------- ace emblem

// Upright capitals and small letters, seven rows.
constexpr Glyph<7> kAceR = {"1####.", "##..##", "##..##", "#####.", "##.##.", "##..##", "##..##"};
constexpr Glyph<7> kAceE = {".....", ".....", ".3##.", "##.##", "#####", "##...", ".####"};
constexpr Glyph<7> kAceV = {"......", "......", "2#..##", "##..##", "##..##", ".####.", "..##.."};
constexpr Glyph<7> kAceO = {".....", ".....", ".4##.", "##.##", "##.##", "##.##", ".###."};
constexpr Glyph<7> kAceI = {"5#", "..", "##", "##", "##", "##", "##"};

constexpr auto kAceLine = Word<45, 9>(std::array<Glyph<7>, 6>{kAceR, kAceE, kAceV, kAceO, kAceV, kAceI}, 2, 1);

constexpr std::array<Ink, 5> kAceHighlights{{{'1', 63}, {'2', 64}, {'3', 228}, {'4', 229}, {'5', 250}}};

constexpr Shading AceShading() {
  Shading s;
  s.core = {29};
  s.coreCount = 1;
  s.shadow = 119;
  s.ground = kOnCard;
  return s;
}

constexpr std::array<uint8_t, 45 * 19> AceEmblem() {
  const auto line = Shade(kAceLine, AceShading(), kAceHighlights);
  std::array<uint8_t, 45 * 19> out{};
  out.fill(kOnCard);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 45; ++x) {
      out[static_cast<std::size_t>(y * 45 + x)] = line[static_cast<std::size_t>(y * 45 + x)];
      out[static_cast<std::size_t>((y + 10) * 45 + x)] = line[static_cast<std::size_t>(y * 45 + x)];
    }
  return out;
}

// ---------------------------------------------------------------- court words

// Handwriting-like letters: dark ink shading from blue at the top to navy at
// the bottom, a soft shadow to the lower right.
constexpr Shading CourtShading(int inkTop, int inkBottom) {
  Shading s;
  s.core = {112, 111, 108, 107};
  s.coreCount = 4;
  s.inkTop = inkTop;
  s.inkBottom = inkBottom;
  s.shadow = 118;
  s.ground = kOnCard;
  return s;
}

constexpr Glyph<11> kJackJ = {".......", "..#####", ".....##", ".....##", "....##.", "....##.",
                              "....##.", "...##..", "#..##..", ".###...", "......."};
constexpr Glyph<11> kJackAe = {"......", "......", "......", ".#..#.", "......", "..###.",
                               ".##.##", "##..##", "##.###", ".##.##", "......"};
constexpr Glyph<11> kJackT = {"....", "....", ".##.", ".##.", "####", ".##.", ".##.", "##..", "##.#", ".##.", "...."};
constexpr Glyph<11> kJackK = {".....", "..##.", "..##.", ".##..", ".##..", ".##.#",
                              "####.", "###..", "##.#.", "##..#", "....."};

constexpr auto kJackWord = Word<33, 13>(std::array<Glyph<11>, 5>{kJackJ, kJackAe, kJackT, kJackK, kJackAe}, 1, 0);

constexpr Glyph<9> kQueenA = {"....##..", "...###..", "...#.##.", "..##.##.", "..#..##.",
                              ".######.", ".#...##.", "##...##.", "#....###"};
constexpr Glyph<9> kQueenK = {"..##..", "..##..", ".##...", ".##...", ".##.##", "####..", "###...", "##.##.", "##..##"};
constexpr Glyph<9> kQueenSmallA = {"......", "......", "......", "......", "..###.",
                                   ".##.##", "##..##", "##.###", ".##.##"};

constexpr auto kQueenWord = Word<31, 10>(std::array<Glyph<9>, 4>{kQueenA, kQueenK, kQueenK, kQueenSmallA}, 1, 0);

constexpr Glyph<6> kKingK = {"##..##", "##.##.", "####..", "####..", "##.##.", "##..##"};
constexpr Glyph<6> kKingU = {".....", ".....", "##.##", "##.##", "##.##", ".####"};
constexpr Glyph<6> kKingN = {".....", ".....", "####.", "##.##", "##.##", "##.##"};
constexpr Glyph<6> kKingSmallK = {"##...", "##...", "##.##", "####.", "####.", "##.##"};

constexpr auto kKingWord =
    Word<41, 7>(std::array<Glyph<6>, 6>{kKingK, kKingU, kKingN, kKingSmallK, kKingSmallK, kKingU}, 1, 0, 0, 3);

// The court words in English, in the same hand, sizes and rows: a capital
// and small letters on the Finnish word's base line.
constexpr Glyph<11> kJackSmallA = {"......", "......", "......", "......", "......", "..###.",
                                   ".##.##", "##..##", "##.###", ".##.##", "......"};
constexpr Glyph<11> kJackSmallC = {".....", ".....", ".....", ".....", ".....", "..###",
                                   ".##..", "##...", "##..#", ".###.", "....."};

constexpr auto kEnglishJackWord =
    Word<33, 13>(std::array<Glyph<11>, 4>{kJackJ, kJackSmallA, kJackSmallC, kJackK}, 1, 0);

constexpr Glyph<9> kQueenQ = {"..###..", ".##.##.", "##...##", "##...##", "##...##",
                              "##...##", ".##.##.", "..####.", "....###"};
constexpr Glyph<9> kQueenSmallU = {".....", ".....", ".....", ".....", "##.##", "##.##", "##.##", "##.##", ".####"};
constexpr Glyph<9> kQueenSmallE = {".....", ".....", ".....", ".....", ".###.", "##.##", "#####", "##...", ".####"};
constexpr Glyph<9> kQueenSmallN = {".....", ".....", ".....", ".....", "####.", "##.##", "##.##", "##.##", "##.##"};

// Five letters fill the 31 columns exactly.
constexpr auto kEnglishQueenWord =
    Word<31, 10>(std::array<Glyph<9>, 5>{kQueenQ, kQueenSmallU, kQueenSmallE, kQueenSmallE, kQueenSmallN}, 1, 0);

// Seven rows, one more than Kunkku's, for the tail of the g.
constexpr Glyph<7> kKingCapitalK = {"##..##", "##.##.", "####..", "####..", "##.##.", "##..##", "......"};
constexpr Glyph<7> kKingSmallI = {"##", "..", "##", "##", "##", "##", ".."};
constexpr Glyph<7> kKingSmallN = {".....", ".....", "####.", "##.##", "##.##", "##.##", "....."};
constexpr Glyph<7> kKingSmallG = {".....", ".....", ".####", "##.##", "##.##", ".####", "####."};

constexpr auto kEnglishKingWord =
    Word<41, 7>(std::array<Glyph<7>, 4>{kKingCapitalK, kKingSmallI, kKingSmallN, kKingSmallG}, 1, 0, 0, 3);

// The court words in Swedish: Knekt, Dam and Kung, in the same hand.
constexpr Glyph<11> kKnektK = {".......", "##...##", "##..##.", "##.##..", "####...", "###....",
                               "####...", "##.##..", "##..##.", "##...##", "......."};
constexpr Glyph<11> kKnektN = {".....", ".....", ".....", ".....", ".....", "####.",
                               "##.##", "##.##", "##.##", "##.##", "....."};
constexpr Glyph<11> kKnektE = {".....", ".....", ".....", ".....", ".....", ".###.",
                               "##.##", "#####", "##...", ".####", "....."};

constexpr auto kSwedishJackWord =
    Word<33, 13>(std::array<Glyph<11>, 5>{kKnektK, kKnektN, kKnektE, kJackK, kJackT}, 1, 0);

constexpr Glyph<9> kDamD = {"#####..", ".##.##.", ".##..##", ".##..##", ".##..##",
                            ".##..##", ".##..##", ".##.##.", "#####.."};
constexpr Glyph<9> kDamM = {".......", ".......", ".......", ".......", "##.##..",
                            "#######", "##.#.##", "##.#.##", "##.#.##"};

constexpr auto kSwedishQueenWord = Word<31, 10>(std::array<Glyph<9>, 3>{kDamD, kQueenSmallA, kDamM}, 1, 0);

constexpr Glyph<7> kKungU = {".....", ".....", "##.##", "##.##", "##.##", ".####", "....."};

constexpr auto kSwedishKingWord =
    Word<41, 7>(std::array<Glyph<7>, 4>{kKingCapitalK, kKungU, kKingSmallN, kKingSmallG}, 1, 0, 0, 3);

// ---------------------------------------------------------------- joker

constexpr Glyph<14> kJokerJ = {"..########", "..########", ".......##.", "......###.", "......##..",
                               "......##..", ".....###..", ".....##...", ".....##...", "##..###...",
                               "##..##....", "###.##....", ".####.....", "..##......"};
constexpr Glyph<14> kJokerO = {"........", "........", "........", "........", "..####..", ".##..##.", "##....##",
                               "##....##", "##....##", "##....##", ".##..##.", "..####..", "........", "........"};
constexpr Glyph<14> kJokerK = {"###.....", ".##.....", ".##.....", ".##.....", ".##..###", ".##..##.", ".##.##..",
                               ".####...", ".#####..", ".##.##..", ".##..##.", "###..###", "........", "........"};
constexpr Glyph<14> kJokerE = {"........", "........", "........", "........", "..####..", ".##..##.", "##....##",
                               "########", "##......", "##......", ".##...##", "..#####.", "........", "........"};
constexpr Glyph<14> kJokerR = {".......", ".......", ".......", ".......", "###.##.", ".#####.", ".##..##",
                               ".##....", ".##....", ".##....", ".##....", "####...", ".......", "......."};
constexpr Glyph<14> kJokerI = {".##.", ".##.", "....", "....", "###.", ".##.", ".##.",
                               ".##.", ".##.", ".##.", ".##.", "####", "....", "...."};

constexpr auto kJokerWordFlat =
    Word<50, 16>(std::array<Glyph<14>, 6>{kJokerJ, kJokerO, kJokerK, kJokerE, kJokerR, kJokerI}, 1, 1);
constexpr auto kJokerWord = TurnToReadUpward(kJokerWordFlat);  // 16 x 50
// English drops the last letter; the word stays where the Finnish one starts.
constexpr auto kEnglishJokerWord = TurnToReadUpward(
    Word<50, 16>(std::array<Glyph<14>, 5>{kJokerJ, kJokerO, kJokerK, kJokerE, kJokerR}, 1, 1));  // 16 x 50

// The cap: a jester's cap with three points and bells, dark wine red.
constexpr std::array<Ink, 10> kCapInk{{{'.', kOnCard},
                                       {'C', 40},
                                       {'r', 38},
                                       {'R', 42},
                                       {'v', 221},
                                       {'V', 230},
                                       {'g', 19},
                                       {'G', 20},
                                       {'b', 51},
                                       {'B', 70}}};

// Light from the top left: 38 lights the cap's left edges, 221 darkens its
// right ones, 230 and the greys soften it into the card, 42 is the band.
constexpr auto kCapArt = Art<16, 20>({
    "................", "........bB......", "........BB......", "........rC......", "bB.....rCCv...bB",
    "BB.....rCCv...BB", ".rC...rCCCv..Cv.", ".rCC..rCCCv.CCv.", "..rCC.rCCCvCCv..", "..rCCCrCCCCCCv..",
    "...rCCCCCCCCv...", "...rCCCCCCCCv...", "....rCCCCCCvV...", "....rCCCCCCvV...", "...RRRRRRRRRRG..",
    "...RCRRCRRCRRG..", "...RRRRRRRRRRG..", "....GggggggggG..", "................", "................",
});

constexpr Shading JokerShading() {
  Shading s;
  s.core = {106, 107, 108, 111, 109, 112};
  s.coreCount = 6;
  s.inkTop = 15;
  s.inkBottom = 64;
  s.shadow = 118;
  s.ground = kOnCard;
  return s;
}

constexpr std::array<uint8_t, 31 * 66> JokerPicture(const Canvas<16, 50>& word) {
  // The word runs up the right-hand part of the picture, under the cap.
  Canvas<31, 66> mask;
  mask.Fill('.');
  constexpr int kWordX = 14;
  constexpr int kWordY = 15;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 16; ++x) mask.Set(kWordX + x, kWordY + y, word.Get(x, y, '.'));
  auto out = Shade(mask, JokerShading(), kNoHighlights);
  const auto cap = Paint(kCapArt, kCapInk);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint8_t c = cap[static_cast<std::size_t>(y * 16 + x)];
      if (c != kOnCard) out[static_cast<std::size_t>(y * 31 + x)] = c;
    }
  return out;
}

// ---------------------------------------------------------------- card back

constexpr Glyph<10> kBackR = {"######.", "##...##", "##...##", "##...##", "######.",
                              "##.##..", "##..##.", "##...##", "##...##", "##...##"};
constexpr Glyph<10> kBackE = {"#######", "##.....", "##.....", "##.....", "######.",
                              "##.....", "##.....", "##.....", "##.....", "#######"};
constexpr Glyph<10> kBackV = {"##...##", "##...##", "##...##", "##...##", "##...##",
                              ".##.##.", ".##.##.", ".##.##.", "..###..", "...#..."};
constexpr Glyph<10> kBackO = {".#####.", "##...##", "##...##", "##...##", "##...##",
                              "##...##", "##...##", "##...##", "##...##", ".#####."};
constexpr Glyph<10> kBackI = {"####", ".##.", ".##.", ".##.", ".##.", ".##.", ".##.", ".##.", ".##.", "####"};

constexpr auto kBackWord = TurnToReadUpward(
    Word<56, 12>(std::array<Glyph<10>, 6>{kBackR, kBackE, kBackV, kBackO, kBackV, kBackI}, 2, 1));  // 12 x 56

constexpr Shading BackShading() {
  Shading s;
  s.core = {113};
  s.coreCount = 1;
  s.dim = 114;
  s.shadow = 108;
  s.ground = 144;
  return s;
}

constexpr std::array<uint8_t, 49 * 70> CardBack() {
  constexpr int W = 49, H = 70;
  constexpr int kPanelLeft = 7, kPanelTop = 7, kPanelRight = 41, kPanelBottom = 62;  // 35 x 56
  std::array<uint8_t, W * H> out{};
  const auto ring = [](int x, int y) {
    const int dx = x < W - 1 - x ? x : W - 1 - x;
    const int dy = y < H - 1 - y ? y : H - 1 - y;
    return dx < dy ? dx : dy;
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int r = ring(x, y);
      uint8_t c = 144;
      if (r == 0)
        c = 93;  // border
      else if (r <= 2)
        c = kOnCard;  // light band
      else if (r <= 6)
        c = 93;  // dark band
      out[static_cast<std::size_t>(y * W + x)] = c;
    }
  for (int y : {0, H - 1})
    for (int x : {0, W - 1}) out[static_cast<std::size_t>(y * W + x)] = kTable;  // cut corners

  // Cell strips: 3 x 2 cells behind one-pixel lines; the left strip darkens
  // downward, the right one upward, so the back looks the same both ways up.
  for (int y = kPanelTop; y <= kPanelBottom; ++y) {
    const int row = y - kPanelTop;
    const int cell = row / 3;  // 19 cells, the last without a line below
    const bool line = row % 3 == 2;
    for (int i = 0; i < 4; ++i) {
      const int xl = kPanelLeft + i;
      const int xr = kPanelRight - i;
      const bool vline = i == 3;
      out[static_cast<std::size_t>(y * W + xl)] = (line || vline) ? uint8_t{99} : static_cast<uint8_t>(124 + cell);
      out[static_cast<std::size_t>(y * W + xr)] = (line || vline) ? uint8_t{99} : static_cast<uint8_t>(142 - cell);
    }
  }

  // REVOVI between the strips, reading upward.
  Canvas<W, H> mask;
  mask.Fill('.');
  constexpr int kWordX = (W - 12) / 2;
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 12; ++x) mask.Set(kWordX + x, kPanelTop + y, kBackWord.Get(x, y, '.'));
  const auto word = Shade(mask, BackShading(), kNoHighlights);
  for (int y = kPanelTop; y <= kPanelBottom; ++y)
    for (int x = kPanelLeft + 4; x <= kPanelRight - 4; ++x)
      out[static_cast<std::size_t>(y * W + x)] = word[static_cast<std::size_t>(y * W + x)];
  return out;
}

// ---------------------------------------------------------------- logo

constexpr Glyph<7> kLogoR = {"####.", "##.##", "##.##", "####.", "##.#.", "##.##", "##.##"};
constexpr Glyph<7> kLogoE = {"#####", "##...", "##...", "####.", "##...", "##...", "#####"};
constexpr Glyph<7> kLogoV = {"##.##", "##.##", "##.##", "##.##", "##.##", ".###.", "..#.."};
constexpr Glyph<7> kLogoO = {".###.", "##.##", "##.##", "##.##", "##.##", "##.##", ".###."};
constexpr Glyph<7> kLogoI = {"##", "##", "##", "##", "##", "##", "##"};
constexpr auto kLogoWord = Word<49, 7>(std::array<Glyph<7>, 6>{kLogoR, kLogoE, kLogoV, kLogoO, kLogoV, kLogoI}, 1, 0);

constexpr Glyph<5> kLogo2 = {".##.", "#..#", "..#.", ".#..", "####"};
constexpr Glyph<5> kLogo0 = {".##.", "#..#", "#..#", "#..#", ".##."};

constexpr std::array<uint8_t, 49 * 37> Logo() {
  constexpr int W = 49, H = 37;
  std::array<uint8_t, W * H> out{};
  out.fill(kTable);
  const auto put = [&](int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < W && y < H) out[static_cast<std::size_t>(y * W + x)] = c;
  };
  // Top bar, rows 0..3.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < W; ++x) put(x, y, static_cast<uint8_t>(46 + y));
  // Base, rows 32..36 under the pillars: deep at the left, thinning to a
  // point under the right pillar. Its underside rises in steps that shorten
  // to the right, so it reads as a curve; each step's end is softened with a
  // darker shade, and the top row is lit.
  constexpr int kBaseTop = 32;
  constexpr int kRuns[5] = {14, 12, 9, 7, 7};  // columns 5, 4, 3, 2 and 1 rows deep
  const auto base = [](int x) { return static_cast<uint8_t>(78 + (x * 11 + 24) / 48); };
  for (int x = 0, run = 0, left = 0; x < W; ++x) {
    if (x - left == kRuns[run]) {
      left = x;
      ++run;
    }
    const int deep = 5 - run;
    for (int y = kBaseTop; y < kBaseTop + deep; ++y) put(x, y, base(x));
    put(x, kBaseTop, static_cast<uint8_t>(base(x) + 2 > 89 ? 89 : base(x) + 2));
    if (run > 0 && x - left < (kRuns[run] + 2) / 3)
      put(x, kBaseTop + deep, static_cast<uint8_t>(base(x) - 4 < 78 ? 78 : base(x) - 4));
  }
  put(0, 36, kTable);  // the rounded end
  // Pillars, rows 4..31, six pixels wide.
  for (int y = 4; y < 32; ++y)
    for (int i = 0; i < 6; ++i) {
      put(1 + i, y, static_cast<uint8_t>(50 + y - 4));
      put(W - 7 + i, y, static_cast<uint8_t>(50 + y - 4));
    }
  // The word across the middle and 2, 0, 0 one under the other.
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < W; ++x)
      if (kLogoWord.Get(x, y, '.') == '#') put(x, 12 + y, kOnCard);
  const Glyph<5> digits[3] = {kLogo2, kLogo0, kLogo0};
  const int digitTop[3] = {5, 20, 26};
  for (int d = 0; d < 3; ++d)
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 4; ++x)
        if (digits[d][static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#')
          put(23 + x, digitTop[d] + y, 31);
  return out;
}

}  // namespace

constexpr CatalogueImages kBuiltImages = {
    CardBack(),
    kHeartPip,
    kDiamondPip,
    kSpadePip,
    kClubPip,
    AceEmblem(),
    HoldMarker(kHoldWord),
    JokerPicture(kJokerWord),
    Shade(kJackWord, CourtShading(1, 11), kNoHighlights),
    Shade(kQueenWord, CourtShading(0, 8), kNoHighlights),
    Shade(kKingWord, CourtShading(0, 5), kNoHighlights),
    Logo(),
};

constinit const CatalogueImages kCatalogueImages = kBuiltImages;

constinit const EnglishImages kEnglishImages = {
    HoldMarker(kHeldWord),
    Shade(kEnglishJackWord, CourtShading(1, 11), kNoHighlights),
    Shade(kEnglishQueenWord, CourtShading(0, 8), kNoHighlights),
    Shade(kEnglishKingWord, CourtShading(0, 5), kNoHighlights),
    JokerPicture(kEnglishJokerWord),
};

constinit const SwedishImages kSwedishImages = {
    HoldMarker(kSwedishHoldWord),
    Shade(kSwedishJackWord, CourtShading(1, 11), kNoHighlights),
    Shade(kSwedishQueenWord, CourtShading(0, 8), kNoHighlights),
    Shade(kSwedishKingWord, CourtShading(0, 5), kNoHighlights),
};

}  // namespace revovi
