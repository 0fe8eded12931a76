// The emulated PC the machine runs on: the VGA's 64 KB mode-19 window and
// its colour DAC, the video mode, and the text screen of modes 3. Plain data
// with the adapter's own operations; what a backend shows is read from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/text_screen.h"
#include "platform/vga_palette.h"

namespace revovi {

inline constexpr uint16_t kGraphicsMode = 19;  // 320x200, 256 colours
inline constexpr uint16_t kTextMode = 3;       // 80x25 colour text
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr std::size_t kVideoWindowSize = 65536;
inline constexpr std::size_t kVisibleBytes = kScreenWidth * kScreenHeight;  // 64,000

struct Pc {
  Pc() { text.Reset(25); }

  // SetVideoMode takes a BIOS mode below 256, or a saved mode of 256 and
  // more, which stands for text mode 3 with the 8x8 set (50 rows).
  void SetVideoMode(uint16_t mode);
  uint16_t GetVideoMode() const;
  uint8_t CurrentMode() const { return mode; }
  bool InGraphicsMode() const { return mode == kGraphicsMode; }
  // The 65,536-byte mode-19 window; the first 64,000 bytes are shown.
  uint8_t* VideoWindow() { return window.data(); }
  const uint8_t* VideoWindow() const { return window.data(); }
  // The palette ports: set the write index, then feed red, green, blue bytes
  // (6 bits each); the index steps on after every third byte.
  void SetPaletteIndex(uint8_t index) { dacIndex = static_cast<uint16_t>(index * 3); }
  void WritePaletteData(std::span<const uint8_t> bytes);
  const Palette& Dac() const { return dac; }
  void SelectDisplayPage(uint8_t page) { displayPage = page; }
  const TextScreen& Text() const { return text; }

  std::array<uint8_t, kVideoWindowSize> window{};
  Palette dac{};
  uint16_t dacIndex = 0;  // byte position: colour index * 3 + component
  uint8_t mode = kTextMode;
  uint8_t displayPage = 0;
  TextScreen text;
};

}  // namespace revovi
