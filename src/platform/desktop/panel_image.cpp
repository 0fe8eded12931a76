/*
 * Draws a panel's text lines into a fixed-size pixel buffer with the 8x8 ROM font. Each line is
 * converted to code page 437, given its style's colour, wrapped at kColumns and drawn downwards
 * until no full row of glyphs fits. A hidden panel gives a buffer of the same size filled with
 * zeros.
 */
#include "platform/desktop/panel_image.h"

#include <stdexcept>

#include "platform/cp437.h"
#include "platform/rom_font.h"

namespace revovi {

namespace {

constexpr uint32_t kGround = 0x101418;
constexpr int kLeft = 4, kTop = 6, kLineHeight = 10;
constexpr std::size_t kColumns = (kPanelWidth - kLeft) / 8;  // 39

uint32_t Colour(PanelStyle style) {
  switch (style) {
    case PanelStyle::kHeading: return 0xFFFF55;
    case PanelStyle::kBest: return 0x55FF55;
    case PanelStyle::kMine: return 0x55FFFF;
    case PanelStyle::kClose: return 0xFFAA00;
    case PanelStyle::kCostly: return 0xFF5555;
    case PanelStyle::kPlain: break;
  }
  return 0xAAAAAA;
}

}  // namespace

std::vector<uint32_t> PanelImage(const Panel& panel, bool shown) {
  if (!shown) return std::vector<uint32_t>(static_cast<std::size_t>(kPanelWidth * kPanelHeight), 0);
  std::vector<uint32_t> pixels(static_cast<std::size_t>(kPanelWidth * kPanelHeight), kGround);
  int y0 = kTop;
  // Does no bounds check: callers pass at most kColumns characters and make sure that y0 + 8 is
  // within the height.
  const auto draw = [&](const std::string& text, uint32_t colour) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int x0 = kLeft + static_cast<int>(i) * 8;
      const auto c = static_cast<uint8_t>(text[i]);
      for (int row = 0; row < 8; ++row) {
        // Eight bytes a glyph, top row first, with the leftmost pixel in the high bit.
        const uint8_t bits = kRomFont8x8[static_cast<std::size_t>(c * 8 + row)];
        uint32_t* out = &pixels[static_cast<std::size_t>((y0 + row) * kPanelWidth + x0)];
        for (int bit = 0; bit < 8; ++bit)
          if (bits & (0x80 >> bit)) out[bit] = colour;
      }
    }
    y0 += kLineHeight;
  };
  for (const PanelLine& line : panel.lines) {
    // One byte per character after conversion, so size() counts columns. Text that cannot be
    // converted shows as a single "?".
    std::string text;
    try {
      text = Utf8ToCp437(line.text);
    } catch (const std::invalid_argument&) {
      text = "?";
    }
    const uint32_t colour = Colour(line.style);
    // The rest of a long line goes on, indented, in the next.
    for (bool first = true; y0 + 8 <= kPanelHeight; first = false) {
      const std::string lead = first ? "" : "  ";
      if (lead.size() + text.size() <= kColumns) {
        draw(lead + text, colour);
        break;
      }
      // A space just past the last column still counts, since the text before it fills the line
      // exactly. With no usable space the word is cut at the edge, so every pass consumes
      // something.
      std::size_t cut = text.rfind(' ', kColumns - lead.size());
      if (cut == std::string::npos || cut == 0) cut = kColumns - lead.size();
      draw(lead + text.substr(0, cut), colour);
      text = text.substr(text[cut] == ' ' ? cut + 1 : cut);
    }
    if (y0 + 8 > kPanelHeight) break;
  }
  return pixels;
}

}  // namespace revovi
