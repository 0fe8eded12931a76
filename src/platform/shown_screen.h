// What a window or canvas shows now, so that a backend redraws only when the
// page, the palette or the text screen has changed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/text_screen.h"
#include "platform/vga_palette.h"

namespace revovi {

struct Pc;

class ShownScreen {
 public:
  // True when the screen `platform` would show is the one last taken.
  bool Matches(const Pc& pc) const;
  void Take(const Pc& pc);

 private:
  bool taken_ = false;
  bool graphics_ = false;
  std::vector<uint8_t> page_;
  Palette dac_{};
  TextScreen text_;
};

}  // namespace revovi
