// The coach's panel as a picture: its lines in the machine's 8x8 font on a
// dark ground, one colour per kind of line.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/panel.h"

namespace revovi {

inline constexpr int kPanelWidth = 320;   // 40 characters and a margin
inline constexpr int kPanelHeight = 240;  // beside the 4:3 screen, square pixels

// XRGB pixels, kPanelWidth x kPanelHeight; `shown` false leaves it black
// (a text mode, where the panel would give the boss screen away). A line
// longer than the panel is wide goes on in the next, broken at a space.
std::vector<uint32_t> PanelImage(const Panel& panel, bool shown);

}  // namespace revovi
