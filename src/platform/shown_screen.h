// What a window or canvas shows now, so that a backend redraws only when the
// page, the palette or the text screen has changed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/text_screen.h"

namespace revovi {

class Platform;

class ShownScreen {
 public:
  // True when the screen `platform` would show is the one last taken.
  bool Matches(const Platform& platform) const;
  void Take(const Platform& platform);

 private:
  bool taken_ = false;
  bool graphics_ = false;
  std::vector<uint8_t> page_;
  std::array<uint8_t, 768> dac_{};
  TextScreen text_;
};

}  // namespace revovi
