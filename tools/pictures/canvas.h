// A 320x200 picture being drawn: the game's own engine on a headless
// platform's video window, plus the helpers the pictures need (dithered
// gradients, large shaded lettering from the 8x8 font, frames, discs).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "display/engine.h"
#include "platform/headless.h"
#include "platform/language.h"

namespace revovi::pictures {

// Large lettering: the 8x8 font enlarged (smoothed by Scale2x/Scale3x for 2x,
// 3x and 4x), filled with a ramp from top to bottom, with a bevel, an
// outline and a drop shadow. A few letters the font draws for 8 pixels have
// display forms: a pointed V, and Ä and Ö as full capitals with their dots
// above the capital height (leave 2 * scale + 1 rows free above y).
struct Lettering {
  int scale = 2;
  uint8_t fillTop = 0, fillBottom = 0;  // ramp indexes, top row to bottom row
  int highlight = -1;                   // top edges of the strokes, or none
  int lowlight = -1;                    // bottom edges
  int outline = -1;                     // one pixel around, or none
  int shadow = -1;                      // drop shadow, or none
  int shadowDx = 2, shadowDy = 2;
  bool smooth = true;
  int spacing = 0;            // extra pixels between characters
  bool narrowDigits = false;  // figures five pixels wide, set close
};

// Where a text went on a picture, corners included, shadow and outline with
// it: the parts of a picture that a language may change.
struct TextBox {
  int left, top, right, bottom;
  bool operator==(const TextBox&) const = default;
};

class Canvas {
 public:
  explicit Canvas(const Language& language = Language::Finnish());
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Engine& engine() { return engine_; }

  // A text of the picture in the canvas's language, in code page 437.
  std::string Say(const PlainTextId& id) const { return Utf8ToCp437(language_.Get(id)); }
  const Language& language() const { return language_; }
  // Every box that text or lettering was drawn into, in drawing order.
  const std::vector<TextBox>& TextBoxes() const { return textBoxes_; }

  void Put(int x, int y, uint8_t c);
  uint8_t Get(int x, int y) const;

  // Corners included, through the engine.
  void Box(int x1, int y1, int x2, int y2, uint8_t colour);
  // 8x8 text with its first character at x (the engine's DrawText, which
  // starts 8 pixels right of the x it is given).
  void Text(std::string_view cp437, int x, int y, uint8_t colour);
  void TextShadowed(std::string_view cp437, int x, int y, uint8_t colour, uint8_t shadow);
  void TextCentred(std::string_view cp437, int y, uint8_t colour, int shadow = -1);
  static int TextWidth(std::string_view cp437) { return 8 * static_cast<int>(cp437.size()); }

  // A box filled from ramp index `top` at y1 to `bottom` at y2, ordered
  // dithering between neighbouring entries.
  void VerticalRamp(int x1, int y1, int x2, int y2, uint8_t top, uint8_t bottom);
  // The same, ramp from the centre row outwards (a lit band).
  void BandRamp(int x1, int y1, int x2, int y2, uint8_t edge, uint8_t centre);

  void DrawLettering(std::string_view cp437, int x, int y, const Lettering& style);
  static int LetteringWidth(std::string_view cp437, const Lettering& style);
  int LetteringCentred(std::string_view cp437, int y, const Lettering& style);  // returns x
  // A suit (1 hearts, 2 diamonds, 3 spades, 4 clubs) filling an 8 * scale
  // square, shaded like lettering.
  void DrawSuit(int suit, int x, int y, const Lettering& style);

  // A raised frame: `light` on the top and left, `dark` on the bottom and
  // right, `width` pixels thick, corners cut by one pixel.
  void Bevel(int x1, int y1, int x2, int y2, uint8_t light, uint8_t dark, int width = 1);
  void Outline(int x1, int y1, int x2, int y2, uint8_t colour);
  // A shaded disc lit from the top left: ramp from `dark` (edge, away from
  // the light) to `light`; rim in `rim` when given.
  void Disc(int cx, int cy, int r, uint8_t dark, uint8_t light, int rim = -1);
  // A key cap with its letter, `size` pixels square.
  void KeyCap(int x, int y, int size, std::string_view cp437, uint8_t face, uint8_t light, uint8_t dark,
              uint8_t letter);

  std::vector<uint8_t> Pixels() const;  // the 64,000 visible bytes

 private:
  void Mark(int left, int top, int right, int bottom) { textBoxes_.push_back({left, top, right, bottom}); }

  const Language& language_;
  HeadlessPlatform platform_;
  Engine engine_;
  std::vector<TextBox> textBoxes_;
};

}  // namespace revovi::pictures
