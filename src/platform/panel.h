// A panel of text beside the machine's screen, for the coach. The machine
// itself never draws into it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace revovi {

enum class PanelStyle : uint8_t { kPlain, kHeading, kBest, kMine };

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
