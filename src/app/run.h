// Runs the machine on a platform and writes what the options ask for.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"
#include "coach/companion.h"
#include "platform/platform.h"

namespace revovi {

class HoldRanker;

// The folders searched for picture files: --data, or the current directory
// followed by the data folder beside the executable.
std::vector<std::string> DataFolders(const Options& options, const char* argv0);

// What watches the run for the player: the coach (with options.coach, from
// `ranker`) and where each finished hand goes (the session record).
struct Extras {
  HoldRanker* ranker = nullptr;
  Companion::HandSink record;
  // The session's lines in the closing text; by default with the coach or
  // the record.
  std::function<bool()> summary;
  // Told of the coach, once it is made (the web page's timing).
  std::function<void(const Coach&)> coachMade;
};

// Runs until the program ends; returns its exit code. Writes the trace and the
// screenshot when asked; on a failure to write them returns 1.
int RunOnPlatform(Platform& platform, const Options& options, const Extras& extras = {});

}  // namespace revovi
