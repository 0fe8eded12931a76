// The colours of the five screen pictures (title, menu, help pages, money).
// They share one layout of ramps, each picture with its own hues; the table
// picture uses the game's table palette instead.
#pragma once

#include <cstdint>

#include "display/engine.h"

namespace revovi::pictures {

struct Rgb {
  int r, g, b;
};

// Ramps, 32 entries each, dark to light.
inline constexpr int kRampSize = 32;
inline constexpr uint8_t kSky = 16;      // 16..47 the background
inline constexpr uint8_t kGold = 48;     // 48..79
inline constexpr uint8_t kRed = 80;      // 80..111
inline constexpr uint8_t kAccent = 112;  // 112..143 the picture's second hue
inline constexpr uint8_t kGrey = 144;    // 144..175 black to white
inline constexpr uint8_t kPanel = 176;   // 176..207 panels and buttons
inline constexpr uint8_t kGlow = 208;    // 208..239 glow behind lettering
inline constexpr uint8_t kInk = 240;     // outlines: near black, cool
inline constexpr uint8_t kShade = 241;   // drop shadows
inline constexpr uint8_t kWhite = 255;

struct Theme {
  Rgb skyDark, skyLight;
  Rgb accentDark, accentLight;
  Rgb panelDark, panelLight;
  Rgb glowDark, glowLight;
  Rgb shade;
};

Palette ScreenPalette(const Theme& theme);

// A ramp entry by position 0..31, clamped.
constexpr uint8_t Ramp(uint8_t first, int step) {
  return static_cast<uint8_t>(first + (step < 0 ? 0 : step > kRampSize - 1 ? kRampSize - 1 : step));
}

}  // namespace revovi::pictures
