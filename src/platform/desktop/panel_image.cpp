#include "platform/desktop/panel_image.h"

#include <stdexcept>

#include "platform/cp437.h"
#include "platform/rom_font.h"

namespace revovi {

namespace {

constexpr uint32_t kGround = 0x101418;
constexpr int kLeft = 4, kTop = 6, kLineHeight = 10;

uint32_t Colour(PanelStyle style) {
  switch (style) {
    case PanelStyle::kHeading: return 0xFFFF55;
    case PanelStyle::kBest: return 0x55FF55;
    case PanelStyle::kMine: return 0x55FFFF;
    case PanelStyle::kPlain: break;
  }
  return 0xAAAAAA;
}

}  // namespace

std::vector<uint32_t> PanelImage(const Panel& panel, bool shown) {
  std::vector<uint32_t> pixels(static_cast<std::size_t>(kPanelWidth * kPanelHeight), kGround);
  if (!shown) return pixels;
  for (std::size_t line = 0; line < panel.lines.size(); ++line) {
    const int y0 = kTop + static_cast<int>(line) * kLineHeight;
    if (y0 + 8 > kPanelHeight) break;
    std::string text;
    try {
      text = Utf8ToCp437(panel.lines[line].text);
    } catch (const std::invalid_argument&) {
      text = "?";
    }
    const uint32_t colour = Colour(panel.lines[line].style);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int x0 = kLeft + static_cast<int>(i) * 8;
      if (x0 + 8 > kPanelWidth) break;
      const auto c = static_cast<uint8_t>(text[i]);
      for (int row = 0; row < 8; ++row) {
        const uint8_t bits = kRomFont8x8[static_cast<std::size_t>(c * 8 + row)];
        uint32_t* out = &pixels[static_cast<std::size_t>((y0 + row) * kPanelWidth + x0)];
        for (int bit = 0; bit < 8; ++bit)
          if (bits & (0x80 >> bit)) out[bit] = colour;
      }
    }
  }
  return pixels;
}

}  // namespace revovi
