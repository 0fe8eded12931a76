// The display engine: the page drawing goes to, filled boxes and block
// copies, numbered sprites, 8x8 bitmap text and the palette. Everything is
// drawn straight onto the visible screen; nothing is clipped. Offsets are
// 16-bit, as on the machine, so a write can only land inside the 65,536-byte
// video window.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/platform.h"
#include "platform/vga_palette.h"

namespace revovi {

using PictureBuffer = std::array<uint8_t, 64000>;

// A page that drawing can be directed to.
struct Page {
  uint8_t* data = nullptr;
  std::size_t size = 0;  // bytes that exist; writes beyond are dropped
};

struct Sprite {
  int16_t OldX = 0;
  int16_t OldY = 0;
  int16_t X = 0;
  int16_t Y = 0;
  uint16_t Width = 0;
  uint16_t Height = 0;
  const uint8_t* Pixels = nullptr;
  int16_t TransparentColour = 0;
  uint8_t OrMode = 0;

  bool operator==(const Sprite&) const = default;
};

inline constexpr uint8_t kFont8x8 = 3;
inline constexpr uint8_t kFont8x16 = 6;

class Engine {
 public:
  explicit Engine(Platform& platform);

  // Start-up and exit steps.
  void EngineStartUp();
  void EngineShutDown();

  // Screen pages and primitives.
  void SetVideoMode(uint16_t mode) { platform_.SetVideoMode(mode); }
  uint16_t GetVideoMode() const { return platform_.GetVideoMode(); }
  void SetActivePage(Page page) { ActivePage = page; }
  void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
  void PutBlock(int16_t x, int16_t y, const uint8_t* source, int16_t width, int16_t height);
  Page VideoMemory() { return {platform_.VideoWindow(), kVideoWindowSize}; }

  // Sprites, numbered 1..255.
  void SetSpritePos(uint8_t n, int16_t x, int16_t y);
  void MoveSprite(uint8_t n, int16_t dx, int16_t dy);
  void DrawSprite(uint8_t n);
  Sprite& SpriteRecord(uint8_t n) { return SpriteTable[n]; }

  // Bitmap text: the first character is drawn 8 pixels right of x.
  void SelectFont(uint8_t id);
  void DrawText(std::string_view cp437, int16_t x, int16_t y, uint8_t colour);

  // Picture files and palette.
  // `buffer` holds 64,000 bytes (a PictureBuffer).
  void LoadPicture(std::string_view fileName, uint8_t* buffer, Palette& colours);
  void SetPalette(const Palette& colours);

  Platform& platform() { return platform_; }

  // Engine state, public for tests as on the machine.
  std::array<uint16_t, 200> RowOffset{};
  Page ActivePage;
  std::unique_ptr<uint8_t[]> OffscreenPage;
  std::unique_ptr<uint8_t[]> SpareBuffer;
  std::array<Sprite, 256> SpriteTable{};  // index 0 unused
  uint8_t FontId = 0;
  const uint8_t* FontTable = nullptr;
  uint16_t SavedVideoMode = 0;

 private:
  void Poke(uint16_t offset, uint8_t value) {
    if (offset < ActivePage.size) ActivePage.data[offset] = value;
  }

  Platform& platform_;
};

}  // namespace revovi
