/*
 * Builds the whole 256-entry palette of a screen picture from its theme. Gold, red, grey and the
 * basic sixteen are fixed, while sky, accent, panel, glow and shade follow the theme. Drawing code
 * names colours by index through Ramp(), so the positions filled here must agree with the
 * constants in palette.h.
 */
#include "palette.h"

namespace revovi::pictures {

namespace {

void Set(Palette& p, int index, Rgb c) {
  p[static_cast<std::size_t>(3 * index + 0)] = static_cast<uint8_t>(c.r);
  p[static_cast<std::size_t>(3 * index + 1)] = static_cast<uint8_t>(c.g);
  p[static_cast<std::size_t>(3 * index + 2)] = static_cast<uint8_t>(c.b);
}

// Both ends are included and `last` must be above `first`, as their distance is the divisor.
// Adding n / 2 rounds to the nearest: black to 63 over 31 steps gives (63 * 15 + 15) / 31 = 30 at
// step 15.
void RampTo(Palette& p, int first, int last, Rgb a, Rgb b) {
  const int n = last - first;
  for (int i = 0; i <= n; ++i) {
    auto mix = [&](int u, int v) { return (u * (n - i) + v * i + n / 2) / n; };
    Set(p, first + i, {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)});
  }
}

// Through a middle colour at `mid` (0..31).
void Ramp3(Palette& p, int first, int mid, Rgb a, Rgb b, Rgb c) {
  // The middle entry is written by both halves with the same colour, so the ramp has no jump.
  RampTo(p, first, first + mid, a, b);
  RampTo(p, first + mid, first + kRampSize - 1, b, c);
}

}  // namespace

Palette ScreenPalette(const Theme& t) {
  Palette p{};
  constexpr Rgb kBasic[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
                              {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                              {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i) Set(p, i, kBasic[i]);
  RampTo(p, kSky, kSky + 31, t.skyDark, t.skyLight);
  Ramp3(p, kGold, 20, {14, 6, 0}, {60, 46, 8}, {63, 63, 44});
  Ramp3(p, kRed, 20, {14, 0, 2}, {60, 8, 10}, {63, 44, 40});
  RampTo(p, kAccent, kAccent + 31, t.accentDark, t.accentLight);
  RampTo(p, kGrey, kGrey + 31, {0, 0, 0}, {63, 63, 63});
  RampTo(p, kPanel, kPanel + 31, t.panelDark, t.panelLight);
  RampTo(p, kGlow, kGlow + 31, t.glowDark, t.glowLight);
  Set(p, kInk, {2, 1, 6});
  Set(p, kShade, t.shade);
  for (int i = 242; i < 255; ++i) Set(p, i, {32, 32, 32});
  Set(p, kWhite, {63, 63, 63});
  return p;
}

}  // namespace revovi::pictures
