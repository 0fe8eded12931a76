/*
 * Draws pictures on a 320x200 page of colour indexes, partly through the game's engine and partly
 * pixel by pixel. Lettering starts as one-bit glyph masks, which are enlarged, gathered into one
 * mask for the whole string and then painted as shadow, outline and fill. Ramps and shaded discs
 * pick their colours through one ordered dither keyed to the pixel's place. Pixels set by the code
 * here go through Put, which clips them to the page, while boxes and plain text go straight to the
 * engine. Text and DrawLettering also report the box they cover to Mark.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/rom_font.h"

namespace revovi::pictures {

namespace {

// The 4x4 Bayer thresholds row by row, each of 0..15 once, so neighbouring pixels step up at
// different fractions.
constexpr int kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// A position along a ramp as a fraction, dithered to an index.
uint8_t Dither(int x, int y, double position, uint8_t from, uint8_t to) {
  // The span is signed, so a ramp may also run down to a lower index. From 16 to 20 at 0.6 the
  // value is 2.4: the step is 2, and 0.4 * 16 = 6.4 passes the thresholds 0 to 5, so 6 pixels in
  // 16 get 19 and the rest 18. At position 1 no fraction is left, so the step cannot pass `to`.
  const double span = static_cast<double>(to) - static_cast<double>(from);
  const double v = span * std::clamp(position, 0.0, 1.0);
  const double magnitude = std::fabs(v);
  int step = static_cast<int>(magnitude);
  const double frac = magnitude - step;
  if (frac * 16.0 > kBayer[(y & 3) * 4 + (x & 3)] + 0.5) ++step;
  return static_cast<uint8_t>(span >= 0 ? from + step : from - step);
}

// A one-bit picture for lettering.
struct Mask {
  // One byte per pixel, row by row. Reads outside the mask give no ink and writes outside are
  // dropped, which lets the scalers and the outline look at neighbours without edge checks.
  int w = 0, h = 0;
  std::vector<uint8_t> bits;
  Mask(int width, int height) : w(width), h(height), bits(static_cast<std::size_t>(width * height), 0) {}
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < w && y < h && bits[static_cast<std::size_t>(y * w + x)];
  }
  void Set(int x, int y) {
    if (x >= 0 && y >= 0 && x < w && y < h) bits[static_cast<std::size_t>(y * w + x)] = 1;
  }
};

// The font has 8 bytes per character, top row first, with the leftmost pixel in the highest bit.
Mask Glyph(uint8_t c) {
  Mask m(8, 8);
  for (int row = 0; row < 8; ++row)
    for (int bit = 0; bit < 8; ++bit)
      if (kRomFont8x8[static_cast<std::size_t>(c * 8 + row)] & (0x80 >> bit)) m.Set(bit, row);
  return m;
}

// The Scale2x rule: each pixel becomes four, and a corner takes the value of the two neighbours
// that meet there when they agree and each differs from the neighbour opposite it. Diagonals get
// smoother and straight edges stay as they are.
Mask Scale2x(const Mask& s) {
  Mask d(s.w * 2, s.h * 2);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      const bool p = s.At(x, y), a = s.At(x, y - 1), b = s.At(x + 1, y), c = s.At(x - 1, y), e = s.At(x, y + 1);
      const bool e0 = (c == a && c != e && a != b) ? a : p;
      const bool e1 = (a == b && a != c && b != e) ? b : p;
      const bool e2 = (e == c && e != b && c != a) ? c : p;
      const bool e3 = (b == e && b != a && e != c) ? e : p;
      if (e0) d.Set(2 * x, 2 * y);
      if (e1) d.Set(2 * x + 1, 2 * y);
      if (e2) d.Set(2 * x, 2 * y + 1);
      if (e3) d.Set(2 * x + 1, 2 * y + 1);
    }
  return d;
}

Mask Scale3x(const Mask& s) {
  Mask d(s.w * 3, s.h * 3);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      const bool A = s.At(x - 1, y - 1), B = s.At(x, y - 1), C = s.At(x + 1, y - 1);
      const bool D = s.At(x - 1, y), E = s.At(x, y), F = s.At(x + 1, y);
      const bool G = s.At(x - 1, y + 1), H = s.At(x, y + 1), I = s.At(x + 1, y + 1);
      bool o[9] = {E, E, E, E, E, E, E, E, E};
      // Where the pixels above and below match, or those left and right, no diagonal edge is
      // assumed and all nine copy E.
      if (B != H && D != F) {
        o[0] = D == B ? D : E;
        o[1] = (D == B && E != C) || (B == F && E != A) ? B : E;
        o[2] = B == F ? F : E;
        o[3] = (D == B && E != G) || (D == H && E != A) ? D : E;
        o[5] = (B == F && E != I) || (H == F && E != C) ? F : E;
        o[6] = D == H ? D : E;
        o[7] = (D == H && E != I) || (H == F && E != G) ? H : E;
        o[8] = H == F ? F : E;
      }
      for (int k = 0; k < 9; ++k)
        if (o[k]) d.Set(3 * x + k % 3, 3 * y + k / 3);
    }
  return d;
}

Mask Nearest(const Mask& s, int f) {
  Mask d(s.w * f, s.h * f);
  for (int y = 0; y < d.h; ++y)
    for (int x = 0; x < d.w; ++x)
      if (s.At(x / f, y / f)) d.Set(x, y);
  return d;
}

// Smooth enlarging exists for 2, 3, 4 (twice 2) and 6 (3, then 2). Any other factor, such as 5,
// gives plain square blocks even when smooth is asked for.
Mask Scaled(const Mask& g, int scale, bool smooth) {
  if (!smooth || scale == 1) return Nearest(g, scale);
  switch (scale) {
    case 2: return Scale2x(g);
    case 3: return Scale3x(g);
    case 4: return Scale2x(Scale2x(g));
    case 6: return Scale2x(Scale3x(g));
    default: return Nearest(g, scale);
  }
}

// A glyph from text art, '#' ink: as wide as its rows, 8 rows high.
Mask FromArt(std::span<const std::string_view> rows) {
  // The first row sets the width, so the other rows must be at least as long. With seven rows, as
  // in the narrow digits, the eighth stays blank.
  Mask m(static_cast<int>(rows[0].size()), 8);
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < m.w; ++x)
      if (rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#') m.Set(x, y);
  return m;
}

// The font's V has straight sides down to a one-step bottom: enlarged it
// reads as a U. The display V runs in to a point.
Mask DisplayV() {
  static constexpr std::string_view kV[] = {"##...##.", "##...##.", "##...##.", ".##.##..",
                                            ".##.##..", "..###...", "...#....", "........"};
  return FromArt(kV);
}

// Narrow figures (a column or two slimmer than the font's) for amounts that
// must fit inside a coin.
Mask NarrowDigit(uint8_t c) {
  // The 1 is four columns wide and the others five; Advance reads the width from the mask, so a
  // figure can be redrawn at another width here alone.
  static constexpr std::string_view kDigits[10][7] = {
      {".###.", "##.##", "##.##", "##.##", "##.##", "##.##", ".###."},
      {".##.", "###.", ".##.", ".##.", ".##.", ".##.", "####"},
      {".###.", "##.##", "...##", "..##.", ".##..", "##...", "#####"},
      {".###.", "##.##", "...##", "..##.", "...##", "##.##", ".###."},
      {"...##", "..###", ".####", "##.##", "#####", "...##", "...##"},
      {"#####", "##...", "####.", "...##", "...##", "##.##", ".###."},
      {".###.", "##...", "####.", "##.##", "##.##", "##.##", ".###."},
      {"#####", "...##", "..##.", "..##.", ".##..", ".##..", ".##.."},
      {".###.", "##.##", "##.##", ".###.", "##.##", "##.##", ".###."},
      {".###.", "##.##", "##.##", "##.##", ".####", "...##", ".###."},
  };
  return FromArt(kDigits[c - '0']);
}

// Capitals with dots: the font's own squeeze the dots onto the first row
// (its Ö also a smaller O), which runs together when enlarged. Here the
// plain capital keeps its height and the dots sit above it.
constexpr uint8_t kCapitalADots = 0x8E, kCapitalODots = 0x99;

// Text is in code page 437, where these two codes are Ä and Ö.
bool HasDots(uint8_t c) { return c == kCapitalADots || c == kCapitalODots; }

// Dots of side s + 1, a gap of s above the capital.
int DotRoom(int scale) { return 2 * scale + 1; }

bool IsNarrowDigit(uint8_t c, const Lettering& s) { return s.narrowDigits && c >= '0' && c <= '9'; }

// The dotted capitals come back bare: DrawLettering adds their dots after enlarging, at the final
// size.
Mask SourceGlyph(uint8_t c, const Lettering& s) {
  if (IsNarrowDigit(c, s)) return NarrowDigit(c);
  if (c == 'V') return DisplayV();
  if (c == kCapitalADots) return Glyph('A');
  if (c == kCapitalODots) return Glyph('O');
  return Glyph(c);
}

// Width in font pixels a character takes before the next one starts.
int Advance(uint8_t c, const Lettering& s) { return IsNarrowDigit(c, s) ? NarrowDigit(c).w + 1 : 8; }

// The runs of ink in one row of a glyph, as centres in font pixels.
std::vector<double> StemCentres(const Mask& g, int row) {
  std::vector<double> centres;
  for (int x = 0; x < g.w;) {
    if (!g.At(x, row)) {
      ++x;
      continue;
    }
    const int start = x;
    while (g.At(x, row)) ++x;
    // x is one past the run, so the centre is measured between pixel edges: ink in columns 0 and 1
    // gives 1.0, the line between them.
    centres.push_back((start + x) / 2.0);
  }
  return centres;
}

// The shapes of the four suits, drawn to their size rather than enlarged
// from 8x8 (at 32 pixels the font's club reads as a vase, its spade as an
// arrowhead). Coordinates are fractions of the square.
bool InSuit(int suit, double u, double v) {
  const auto disc = [&](double cx, double cy, double r) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r; };
  // Inside the triangle (ax,ay) (bx,by) (cx,cy).
  const auto tri = [&](double ax, double ay, double bx, double by, double cx, double cy) {
    const auto side = [&](double px, double py, double qx, double qy) {
      return (qx - px) * (v - py) - (qy - py) * (u - px);
    };
    // The three signs agree for a point inside whichever way round the corners are given, and a
    // point on an edge counts as inside.
    const double d1 = side(ax, ay, bx, by), d2 = side(bx, by, cx, cy), d3 = side(cx, cy, ax, ay);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
  };
  switch (suit) {
    case 1:  // heart: two lobes at the top, the point at the bottom
      return disc(0.285, 0.3, 0.235) || disc(0.715, 0.3, 0.235) || tri(0.06, 0.38, 0.94, 0.38, 0.5, 0.93);
    case 2:  // diamond
      return std::fabs(u - 0.5) / 0.4 + std::fabs(v - 0.5) / 0.47 <= 1.0;
    case 3:  // spade: the heart upside down on a flared foot
      return disc(0.29, 0.58, 0.215) || disc(0.71, 0.58, 0.215) || tri(0.08, 0.5, 0.92, 0.5, 0.5, 0.04) ||
             tri(0.5, 0.6, 0.3, 0.96, 0.7, 0.96);
    default:  // club: three leaves on a flared foot
      return disc(0.5, 0.26, 0.2) || disc(0.265, 0.57, 0.2) || disc(0.735, 0.57, 0.2) || disc(0.5, 0.5, 0.12) ||
             tri(0.5, 0.55, 0.32, 0.96, 0.68, 0.96);
  }
}

// Each pixel is tested at 16 points, at 1/8, 3/8, 5/8 and 7/8 of its width and height, and is
// inked when at least 8 fall within the shape.
Mask SuitMask(int suit, int size) {
  constexpr int kSamples = 4;
  Mask m(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      int inside = 0;
      for (int j = 0; j < kSamples; ++j)
        for (int i = 0; i < kSamples; ++i)
          inside += InSuit(suit, (x + (i + 0.5) / kSamples) / size, (y + (j + 0.5) / kSamples) / size);
      if (2 * inside >= kSamples * kSamples) m.Set(x, y);
    }
  return m;
}

// A mask painted in a lettering's style, its top left at (x, y); the fill
// ramp starts `top` rows down, the rows above take its first colour.
void PaintLettering(Canvas& c, const Mask& m, int x, int y, const Lettering& s, int top) {
  // True for ink and for the eight pixels around it. The loops below start at -1 and run one past
  // the mask because the outline lies outside the letters.
  auto near = [&](int i, int j) {
    for (int dj = -1; dj <= 1; ++dj)
      for (int di = -1; di <= 1; ++di)
        if (m.At(i + di, j + dj)) return true;
    return false;
  };
  const bool outlined = s.outline >= 0;
  // A negative shadow, outline, highlight or lowlight means none. The order matters, as each layer
  // paints over the one before; with an outline, the outlined shape casts the shadow.
  if (s.shadow >= 0)
    for (int j = -1; j <= m.h; ++j)
      for (int i = -1; i <= m.w; ++i)
        if (outlined ? near(i, j) : m.At(i, j))
          c.Put(x + i + s.shadowDx, y + j + s.shadowDy, static_cast<uint8_t>(s.shadow));
  if (outlined)
    for (int j = -1; j <= m.h; ++j)
      for (int i = -1; i <= m.w; ++i)
        if (!m.At(i, j) && near(i, j)) c.Put(x + i, y + j, static_cast<uint8_t>(s.outline));
  // For a mask 16 high and top 0 the span is 15, so row 0 gets fillTop and row 15 fillBottom. Rows
  // above `top` give a negative position, which Dither clamps to 0.
  const double span = std::max(1, m.h - top - 1);
  for (int j = 0; j < m.h; ++j)
    for (int i = 0; i < m.w; ++i) {
      if (!m.At(i, j)) continue;
      // The dither goes by page coordinates, not the mask's, so the pattern runs on unbroken
      // between pieces painted separately.
      uint8_t colour = Dither(x + i, y + j, (j - top) / span, s.fillTop, s.fillBottom);
      // Where a stroke is a single row high both edges fall on it, and the highlight wins.
      if (s.highlight >= 0 && !m.At(i, j - 1))
        colour = static_cast<uint8_t>(s.highlight);
      else if (s.lowlight >= 0 && !m.At(i, j + 1))
        colour = static_cast<uint8_t>(s.lowlight);
      c.Put(x + i, y + j, colour);
    }
}

}  // namespace

// The engine is running in graphics mode once the constructor ends, so drawing can start at once;
// the destructor shuts it down.
Canvas::Canvas(const Language& language) : language_(language), engine_(platform_) {
  engine_.EngineStartUp();
  engine_.SetVideoMode(kGraphicsMode);
}

Canvas::~Canvas() { engine_.EngineShutDown(); }

// Pixels off the page are dropped, so shapes may hang over its edges.
void Canvas::Put(int x, int y, uint8_t c) {
  if (x >= 0 && y >= 0 && x < 320 && y < 200) platform_.VideoWindow()[y * 320 + x] = c;
}

uint8_t Canvas::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= 320 || y >= 200) return 0;
  return platform_.VideoWindow()[y * 320 + x];
}

void Canvas::Box(int x1, int y1, int x2, int y2, uint8_t colour) {
  engine_.FillBox(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                  static_cast<int16_t>(y2), colour);
}

void Canvas::Text(std::string_view cp437, int x, int y, uint8_t colour) {
  // Empty text covers nothing, so no box is marked.
  if (!cp437.empty()) Mark(x, y, x + TextWidth(cp437) - 1, y + 7);
  // The engine is given a column 8 pixels left of x, while the marked box starts at x. The two
  // must change together.
  engine_.DrawText(cp437, static_cast<int16_t>(x - 8), static_cast<int16_t>(y), colour);
}

void Canvas::TextShadowed(std::string_view cp437, int x, int y, uint8_t colour, uint8_t shadow) {
  Text(cp437, x + 1, y + 1, shadow);
  Text(cp437, x, y, colour);
}

// The shadow is an int so that a negative value can mean none, since every byte is a colour.
void Canvas::TextCentred(std::string_view cp437, int y, uint8_t colour, int shadow) {
  const int x = (320 - TextWidth(cp437)) / 2;
  if (shadow >= 0)
    TextShadowed(cp437, x, y, colour, static_cast<uint8_t>(shadow));
  else
    Text(cp437, x, y, colour);
}

void Canvas::VerticalRamp(int x1, int y1, int x2, int y2, uint8_t top, uint8_t bottom) {
  const int span = std::max(1, y2 - y1);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Put(x, y, Dither(x, y, static_cast<double>(y - y1) / span, top, bottom));
}

void Canvas::BandRamp(int x1, int y1, int x2, int y2, uint8_t edge, uint8_t centre) {
  // For rows 10 to 20 the middle is 15 and half is 5: row 10 is all edge colour, row 15 all
  // centre, row 20 edge again. With an even number of rows, none lies on the middle and the full
  // centre colour is not reached.
  const double mid = (y1 + y2) / 2.0;
  const double half = std::max(1.0, (y2 - y1) / 2.0);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Put(x, y, Dither(x, y, 1.0 - std::fabs(y - mid) / half, edge, centre));
}

int Canvas::LetteringWidth(std::string_view cp437, const Lettering& s) {
  int w = 0;
  for (char ch : cp437) w += Advance(static_cast<uint8_t>(ch), s) * s.scale + s.spacing;
  // No spacing follows the last character. "10" in narrow digits at scale 2 with spacing 1 is (5 *
  // 2 + 1) + (6 * 2 + 1) - 1 = 23.
  return cp437.empty() ? 0 : w - s.spacing;
}

// y is the top of the capitals; dots rise above it. The whole string is gathered in one mask
// before painting, so one letter's outline or shadow cannot cover its neighbour's fill.
void Canvas::DrawLettering(std::string_view cp437, int x, int y, const Lettering& s) {
  // The fill ramp runs over the capitals' cell; dots above it take its top.
  const bool dots = std::any_of(cp437.begin(), cp437.end(), [](char ch) { return HasDots(static_cast<uint8_t>(ch)); });
  // At scale 2 this is 5 rows: dots 3 high and a gap of 2.
  const int room = dots ? DotRoom(s.scale) : 0;
  Mask m(LetteringWidth(cp437, s), room + 8 * s.scale);
  int cx = 0;
  for (char ch : cp437) {
    const auto code = static_cast<uint8_t>(ch);
    const Mask source = SourceGlyph(code, s);
    const Mask g = Scaled(source, s.scale, s.smooth);
    for (int j = 0; j < g.h; ++j)
      for (int i = 0; i < g.w; ++i)
        if (g.At(i, j)) m.Set(cx + i, room + j);
    if (HasDots(code)) {
      const int side = s.scale + 1;
      // One dot goes over each run of ink in row 3 of the capital as it was before enlarging.
      for (double centre : StemCentres(source, 3)) {
        // The centre is scaled up from font pixels: centre 1.0 at scale 4 with a dot 5 wide gives
        // 1.5, rounded to 2.
        const int left = cx + static_cast<int>(std::lround(centre * s.scale - side / 2.0));
        for (int j = 0; j < side; ++j)
          for (int i = 0; i < side; ++i) m.Set(left + i, j);
      }
    }
    cx += Advance(code, s) * s.scale + s.spacing;
  }
  PaintLettering(*this, m, x, y - room, s, room);
  if (m.w > 0) {
    // The box grows by one pixel all round for an outline, and by the shadow's offset only on the
    // side where the shadow falls.
    const int around = s.outline >= 0 ? 1 : 0;
    const int dx = s.shadow >= 0 ? s.shadowDx : 0, dy = s.shadow >= 0 ? s.shadowDy : 0;
    Mark(x - around + std::min(dx, 0), y - room - around + std::min(dy, 0), x + m.w - 1 + around + std::max(dx, 0),
         y - room + m.h - 1 + around + std::max(dy, 0));
  }
}

// The suit fills a square the size of a glyph's cell at this scale. Unlike DrawLettering, this
// marks no box.
void Canvas::DrawSuit(int suit, int x, int y, const Lettering& s) {
  PaintLettering(*this, SuitMask(suit, 8 * s.scale), x, y, s, 0);
}

int Canvas::LetteringCentred(std::string_view cp437, int y, const Lettering& s) {
  const int x = (320 - LetteringWidth(cp437, s)) / 2;
  DrawLettering(cp437, x, y, s);
  return x;
}

void Canvas::Bevel(int x1, int y1, int x2, int y2, uint8_t light, uint8_t dark, int width) {
  for (int k = 0; k < width; ++k) {
    const int a = x1 + k, b = y1 + k, c = x2 - k, d = y2 - k;
    // The corners of each ring are skipped and keep what was there, so light and dark never meet
    // on one pixel.
    for (int x = a + 1; x < c; ++x) {
      Put(x, b, light);
      Put(x, d, dark);
    }
    for (int y = b + 1; y < d; ++y) {
      Put(a, y, light);
      Put(c, y, dark);
    }
  }
}

void Canvas::Outline(int x1, int y1, int x2, int y2, uint8_t colour) {
  for (int x = x1 + 1; x < x2; ++x) {
    Put(x, y1, colour);
    Put(x, y2, colour);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    Put(x1, y, colour);
    Put(x2, y, colour);
  }
}

void Canvas::Disc(int cx, int cy, int r, uint8_t dark, uint8_t light, int rim) {
  // The direction to the light, close to unit length: up, to the left and towards the viewer.
  const double lx = -0.45, ly = -0.55, lz = 0.70;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const double d2 = dx * dx + dy * dy;
      // The extra 0.4 rounds the edge. At radius 5 the limit is 29.16, so (5, 2) with 29 is in and
      // (4, 4) with 32 is out.
      if (d2 > (r + 0.4) * (r + 0.4)) continue;
      if (rim >= 0 && d2 > (r - 0.6) * (r - 0.6)) {
        Put(cx + dx, cy + dy, static_cast<uint8_t>(rim));
        continue;
      }
      // Dividing by r + 0.5 keeps nx and ny within the unit circle for every pixel let through,
      // and nz is then the height of a ball's surface there.
      const double nx = dx / (r + 0.5), ny = dy / (r + 0.5);
      const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
      const double lit = std::clamp(nx * lx + ny * ly + nz * lz, 0.0, 1.0);
      Put(cx + dx, cy + dy, Dither(cx + dx, cy + dy, lit, dark, light));
    }
}

void Canvas::KeyCap(int x, int y, int size, std::string_view cp437, uint8_t face, uint8_t light, uint8_t dark,
                    uint8_t letter) {
  // The face goes down first and the two bevel rings over its edge. The cap's four corner pixels
  // are never painted, so the background shows there.
  Box(x + 1, y + 1, x + size - 2, y + size - 2, face);
  Bevel(x, y, x + size - 1, y + size - 1, light, dark, 2);
  const int w = TextWidth(cp437);
  Text(cp437, x + (size - w) / 2, y + (size - 8) / 2, letter);
}

std::vector<uint8_t> Canvas::Pixels() const {
  // A copy, so later drawing does not change what the caller holds.
  return std::vector<uint8_t>(platform_.VideoWindow(), platform_.VideoWindow() + kVisibleBytes);
}

}  // namespace revovi::pictures
