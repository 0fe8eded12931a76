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
  // How long the coach took over its latest ranking of a deal, in
  // milliseconds (for the page's timing).
  double rankingMs = 0.0;
  bool operator==(const Panel&) const = default;
};

}  // namespace revovi
