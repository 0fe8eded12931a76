// revovi --drill: the practice table, in the window or headless, outside
// the machine: the history read for its rules, the progress kept beside it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/options.h"
#include "platform/platform.h"

namespace revovi {

struct DrillPlaces {
  // The statistics' file: its rules are drilled, the progress is kept beside
  // it. Empty: none read, nothing kept.
  std::string historyPath;
  bool keep = true;   // the progress written back (headless: --history)
  uint64_t seed = 0;  // the drill's own random numbers
  std::function<bool()> stopAsked;
};

// Until Esc or the drill's end; the closing text then says the session's
// answers and where they are kept. Writes the trace and the screenshot when
// asked. Returns the exit code.
int RunDrill(Platform& platform, const Options& options, const DrillPlaces& places);

}  // namespace revovi
