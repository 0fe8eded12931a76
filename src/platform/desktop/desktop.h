// The desktop backend: an SDL2 window, the speaker as a square-wave
// synthesizer, keys as typed, delays in real time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/language.h"
#include "platform/platform.h"
#include "platform/screen_image.h"

namespace revovi {

// What the player changed in the window: its size out of fullscreen (told
// at the next key or when the window closes, not at every step of a drag),
// fullscreen, the sound, or the coach's panel.
struct WindowChange {
  enum class What { Size, Fullscreen, Sound, Coach };
  What what = What::Size;
  int width = 0, height = 0;
  bool fullscreen = false;
  bool soundOn = true;
  bool coachOn = false;
};

// A cabinet's operator side, outside the machine (each may be empty): where
// its coins go, what shows under the machine's picture, and the operator's
// screen, which holds the machine where it is while it shows.
struct CabinetLink {
  std::function<void(int mk)> coin;
  std::function<void()> rejected;  // a pulse train of no coin's length
  // Code page 437 lines: under the picture (empty: none), the operator's screen.
  std::function<std::string()> status;
  std::function<std::vector<std::string>()> operatorPage;
  // A machine's key on the operator's screen; false closes it.
  std::function<bool(uint8_t key)> operatorKey;
  // The machine's own pictures the attract loop shows in turn.
  std::function<std::vector<IndexedImage>()> attractPictures;
};

struct DesktopOptions {
  int scale = 0;              // start size as a multiple of 320x240; 0 picks one that fits
  int width = 0, height = 0;  // or a start size, when scale is 0
  bool fullscreen = false;
  bool soundOn = true;
  std::function<void(const WindowChange&)> changed;  // may be empty
  std::string iconPath;                              // a PNG for the window's icon; empty: none
  bool panel = false;                                // the coach's panel beside the screen at the start (F9 toggles it)
  const Language* language = &Language::Finnish();   // of the window's titles; outlives the window
  // The [pad] and [cabinet] lines of settings.ini, "key = value" in order.
  using Lines = std::vector<std::pair<std::string, std::string>>;
  Lines pad;
  Lines cabinetLines;
  // A cabinet: fullscreen at a whole scale, no mouse cursor, no window keys
  // unless [cabinet] "window keys = on", no way out but its quit combination.
  bool cabinet = false;
  CabinetLink link;
  std::string padMappings;  // a gamecontrollerdb.txt to read, when it exists
};

// Null and *error when no window can be opened.
std::unique_ptr<Platform> CreateDesktopPlatform(const DesktopOptions& options, std::string* error);

}  // namespace revovi
