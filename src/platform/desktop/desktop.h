// The desktop backend: an SDL2 window, the speaker as a square-wave
// synthesizer, keys as typed, delays in real time.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace revovi {

struct DesktopOptions {
  int scale = 0;  // start size as a multiple of 320x240; 0 picks one that fits
  bool fullscreen = false;
  bool panel = false;  // room for the coach's panel beside the screen
};

// Null and *error when no window can be opened.
std::unique_ptr<Platform> CreateDesktopPlatform(const DesktopOptions& options, std::string* error);

}  // namespace revovi
