// A panel of text beside the machine's screen, for the coach. The machine
// itself never draws into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace revovi {

// kClose and kCostly mark the player's selection: within 1 % of the best's
// value, or further off.
enum class PanelStyle : uint8_t { kPlain, kHeading, kBest, kMine, kClose, kCostly };

struct PanelLine {
  std::string text;  // UTF-8, code page 437 characters only
  PanelStyle style = PanelStyle::kPlain;
  bool operator==(const PanelLine&) const = default;
};

struct Panel {
  std::vector<PanelLine> lines;
  bool operator==(const Panel&) const = default;
};

}  // namespace revovi
