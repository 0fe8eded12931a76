#include "canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/rom_font.h"

namespace revovi::pictures {

namespace {

constexpr int kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// A position along a ramp as a fraction, dithered to an index.
uint8_t Dither(int x, int y, double position, uint8_t from, uint8_t to) {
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
  int w = 0, h = 0;
  std::vector<uint8_t> bits;
  Mask(int width, int height) : w(width), h(height), bits(static_cast<std::size_t>(width * height), 0) {}
  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && bits[static_cast<std::size_t>(y * w + x)]; }
  void Set(int x, int y) {
    if (x >= 0 && y >= 0 && x < w && y < h) bits[static_cast<std::size_t>(y * w + x)] = 1;
  }
};

Mask Glyph(uint8_t c) {
  Mask m(8, 8);
  for (int row = 0; row < 8; ++row)
    for (int bit = 0; bit < 8; ++bit)
      if (kRomFont8x8[static_cast<std::size_t>(c * 8 + row)] & (0x80 >> bit)) m.Set(bit, row);
  return m;
}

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

Mask ScaledGlyph(uint8_t c, int scale, bool smooth) {
  const Mask g = Glyph(c);
  if (!smooth || scale == 1) return Nearest(g, scale);
  switch (scale) {
    case 2: return Scale2x(g);
    case 3: return Scale3x(g);
    case 4: return Scale2x(Scale2x(g));
    case 6: return Scale2x(Scale3x(g));
    default: return Nearest(g, scale);
  }
}

}  // namespace

Canvas::Canvas() : engine_(platform_) {
  engine_.EngineStartUp();
  engine_.SetVideoMode(kGraphicsMode);
}

Canvas::~Canvas() { engine_.EngineShutDown(); }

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
  engine_.DrawText(cp437, static_cast<int16_t>(x - 8), static_cast<int16_t>(y), colour);
}

void Canvas::TextShadowed(std::string_view cp437, int x, int y, uint8_t colour, uint8_t shadow) {
  Text(cp437, x + 1, y + 1, shadow);
  Text(cp437, x, y, colour);
}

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
  const double mid = (y1 + y2) / 2.0;
  const double half = std::max(1.0, (y2 - y1) / 2.0);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Put(x, y, Dither(x, y, 1.0 - std::fabs(y - mid) / half, edge, centre));
}

int Canvas::LetteringWidth(std::string_view cp437, const Lettering& s) {
  const int n = static_cast<int>(cp437.size());
  return n == 0 ? 0 : n * 8 * s.scale + (n - 1) * s.spacing;
}

void Canvas::DrawLettering(std::string_view cp437, int x, int y, const Lettering& s) {
  const int cell = 8 * s.scale;
  Mask m(LetteringWidth(cp437, s), cell);
  int cx = 0;
  for (char ch : cp437) {
    const Mask g = ScaledGlyph(static_cast<uint8_t>(ch), s.scale, s.smooth);
    for (int j = 0; j < g.h; ++j)
      for (int i = 0; i < g.w; ++i)
        if (g.At(i, j)) m.Set(cx + i, j);
    cx += cell + s.spacing;
  }
  auto near = [&](int i, int j) {
    for (int dj = -1; dj <= 1; ++dj)
      for (int di = -1; di <= 1; ++di)
        if (m.At(i + di, j + dj)) return true;
    return false;
  };
  const bool outlined = s.outline >= 0;
  if (s.shadow >= 0)
    for (int j = -1; j <= m.h; ++j)
      for (int i = -1; i <= m.w; ++i)
        if (outlined ? near(i, j) : m.At(i, j)) Put(x + i + s.shadowDx, y + j + s.shadowDy, static_cast<uint8_t>(s.shadow));
  if (outlined)
    for (int j = -1; j <= m.h; ++j)
      for (int i = -1; i <= m.w; ++i)
        if (!m.At(i, j) && near(i, j)) Put(x + i, y + j, static_cast<uint8_t>(s.outline));
  const double span = std::max(1, m.h - 1);
  for (int j = 0; j < m.h; ++j)
    for (int i = 0; i < m.w; ++i) {
      if (!m.At(i, j)) continue;
      uint8_t c = Dither(x + i, y + j, j / span, s.fillTop, s.fillBottom);
      if (s.highlight >= 0 && !m.At(i, j - 1)) c = static_cast<uint8_t>(s.highlight);
      else if (s.lowlight >= 0 && !m.At(i, j + 1)) c = static_cast<uint8_t>(s.lowlight);
      Put(x + i, y + j, c);
    }
}

int Canvas::LetteringCentred(std::string_view cp437, int y, const Lettering& s) {
  const int x = (320 - LetteringWidth(cp437, s)) / 2;
  DrawLettering(cp437, x, y, s);
  return x;
}

void Canvas::Bevel(int x1, int y1, int x2, int y2, uint8_t light, uint8_t dark, int width) {
  for (int k = 0; k < width; ++k) {
    const int a = x1 + k, b = y1 + k, c = x2 - k, d = y2 - k;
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
  const double lx = -0.45, ly = -0.55, lz = 0.70;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const double d2 = dx * dx + dy * dy;
      if (d2 > (r + 0.4) * (r + 0.4)) continue;
      if (rim >= 0 && d2 > (r - 0.6) * (r - 0.6)) {
        Put(cx + dx, cy + dy, static_cast<uint8_t>(rim));
        continue;
      }
      const double nx = dx / (r + 0.5), ny = dy / (r + 0.5);
      const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
      const double lit = std::clamp(nx * lx + ny * ly + nz * lz, 0.0, 1.0);
      Put(cx + dx, cy + dy, Dither(cx + dx, cy + dy, lit, dark, light));
    }
}

void Canvas::KeyCap(int x, int y, int size, std::string_view cp437, uint8_t face, uint8_t light, uint8_t dark,
                    uint8_t letter) {
  Box(x + 1, y + 1, x + size - 2, y + size - 2, face);
  Bevel(x, y, x + size - 1, y + size - 1, light, dark, 2);
  const int w = TextWidth(cp437);
  Text(cp437, x + (size - w) / 2, y + (size - 8) / 2, letter);
}

std::vector<uint8_t> Canvas::Pixels() const {
  return std::vector<uint8_t>(platform_.VideoWindow(), platform_.VideoWindow() + kVisibleBytes);
}

}  // namespace revovi::pictures
