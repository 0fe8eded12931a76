// revovi-spritesheet OUT.png: draws every sprite of the catalogue, enlarged
// with the pixel shape of a 4:3 screen, and below them a table drawn by the
// game's own card and sprite code, all over the table palette.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cards/faces.h"
#include "cards/hand_phases.h"
#include "display/catalogue.h"
#include "display/engine.h"
#include "display/table_palette.h"
#include "machine/machine.h"
#include "mock.h"
#include "money/money.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/png_file.h"
#include "platform/rom_font.h"

namespace revovi {
namespace {

// 320x200 on a 4:3 screen: pixels 1.2 times as tall as wide.
constexpr int kScaleX = 5;
constexpr int kScaleY = 6;
constexpr int kSheetWidth = 320 * kScaleX;
constexpr uint8_t kSheetGround = 236;  // a dark grey, so every image's edge shows
constexpr uint8_t kLabelColour = 31;

class Sheet {
 public:
  explicit Sheet(int height) {
    image_.width = kSheetWidth;
    image_.height = height;
    image_.pixels.assign(static_cast<std::size_t>(kSheetWidth * height), kSheetGround);
    image_.palette = kTablePalette;
  }

  void Blit(const uint8_t* pixels, int w, int h, int x, int y, int sx, int sy) {
    for (int j = 0; j < h * sy; ++j)
      for (int i = 0; i < w * sx; ++i) Put(x + i, y + j, pixels[(j / sy) * w + i / sx]);
  }

  // Text in the 8x8 font, each font pixel sx by sy.
  void Text(std::string_view cp437, int x, int y, uint8_t colour, int sx, int sy) {
    for (char ch : cp437) {
      const auto c = static_cast<uint8_t>(ch);
      for (int row = 0; row < 8; ++row)
        for (int bit = 0; bit < 8; ++bit)
          if (kRomFont8x8[static_cast<std::size_t>(c * 8 + row)] & (0x80 >> bit))
            for (int j = 0; j < sy; ++j)
              for (int i = 0; i < sx; ++i) Put(x + bit * sx + i, y + row * sy + j, colour);
      x += 8 * sx;
    }
  }

  const IndexedImage& image() const { return image_; }

 private:
  void Put(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < image_.width && y < image_.height)
      image_.pixels[static_cast<std::size_t>(y * image_.width + x)] = c;
  }
  IndexedImage image_;
};

struct Entry {
  const char* name;
  void (*define)(Engine&, uint8_t);
};

constexpr Entry kEntries[] = {
    {"DefineCardBack", DefineCardBack},   {"DefineJokerPicture", DefineJokerPicture},
    {"DefineLogo", DefineLogo},           {"DefineAceEmblem", DefineAceEmblem},
    {"DefineJackLabel", DefineJackLabel}, {"DefineQueenLabel", DefineQueenLabel},
    {"DefineKingLabel", DefineKingLabel}, {"DefineHoldMarker", DefineHoldMarker},
    {"DefineHeartPip", DefineHeartPip},   {"DefineDiamondPip", DefineDiamondPip},
    {"DefineSpadePip", DefineSpadePip},   {"DefineClubPip", DefineClubPip},
};

// A table as the game draws it: top bar, deck pile, logo, a hand with two
// cards held and a win on the message line (the pay table, which a hand
// clears, is in docs/pictures/table-mock.png). No table picture is
// loaded, so the top bar's field names stand in for the picture's own.
void DrawTable(Machine& m) {
  Engine& e = m.engine;
  e.FillBox(0, 0, 319, 10, 111);
  e.DrawText(Cp437("Panos"), -8, 2, 31);
  e.DrawText(Cp437("Raha"), 90, 2, 31);
  e.DrawText(Cp437("Voitot"), 200, 2, 31);
  m.state.Credits = 47;
  m.state.Winnings = 120;
  m.state.Bet = 3;
  ShowMoney(m);
  DrawUnitLabels(m);

  DefineCardBack(e, 1);
  for (int i = 0; i < 3; ++i) {
    e.DrawSprite(1);
    e.MoveSprite(1, 1, 1);
  }
  DefineLogo(e, 12);
  e.DrawSprite(12);

  pictures::PlayMockHand(m, m.state.Bet);
  // The message line moves below the hold strip, so both show at once.
  std::vector<uint8_t> line(320 * 10);
  std::copy_n(m.platform.VideoWindow() + 151 * 320, line.size(), line.begin());
  e.PutBlock(0, 170, line.data(), 320, 10);

  e.FillBox(0, 151, 318, 160, 109);
  ShowHoldMarker(m, 1);
  ShowHoldMarker(m, 3);
}

int Run(const std::string& out) {
  HeadlessPlatform platform;
  Machine m(platform);
  Engine& e = m.engine;
  e.EngineStartUp();
  e.SetVideoMode(19);
  e.SetPalette(kTablePalette);

  // The catalogue, in rows, each image with its name above it.
  constexpr int kPad = 40;
  constexpr int kLabelSx = 2, kLabelSy = 3;
  struct Placed {
    const Entry* entry;
    Sprite sprite;
    int x, y;
  };
  std::vector<Placed> placed;
  int x = kPad, y = kPad, rowHeight = 0;
  for (const Entry& entry : kEntries) {
    entry.define(e, 13);
    const Sprite s = e.SpriteRecord(13);
    const int w =
        std::max<int>(s.Width * kScaleX, static_cast<int>(std::string_view(entry.name).size()) * 8 * kLabelSx);
    const int h = 8 * kLabelSy + 8 + s.Height * kScaleY;
    if (x + w > kSheetWidth - kPad) {
      x = kPad;
      y += rowHeight + kPad;
      rowHeight = 0;
    }
    placed.push_back({&entry, s, x, y});
    x += w + kPad;
    rowHeight = std::max(rowHeight, h);
  }
  const int tableTop = y + rowHeight + kPad;
  Sheet sheet(tableTop + 200 * kScaleY);
  for (const Placed& p : placed) {
    sheet.Text(p.entry->name, p.x, p.y, kLabelColour, kLabelSx, kLabelSy);
    sheet.Blit(p.sprite.Pixels, p.sprite.Width, p.sprite.Height, p.x, p.y + 8 * kLabelSy + 8, kScaleX, kScaleY);
  }

  DrawTable(m);
  const IndexedImage screen = CaptureScreen(platform);
  sheet.Blit(screen.pixels.data(), 320, 200, 0, tableTop, kScaleX, kScaleY);

  std::string error;
  if (!WriteIndexedPng(out, sheet.image(), &error)) {
    std::fprintf(stderr, "revovi-spritesheet: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace revovi

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: revovi-spritesheet OUT.png\n");
    return 2;
  }
  return revovi::Run(argv[1]);
}
