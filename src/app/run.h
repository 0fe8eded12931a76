// Runs the machine on a platform and writes what the options ask for.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"
#include "coach/companion.h"
#include "platform/platform.h"

namespace revovi {

class HoldRanker;

// Where the picture files may be, besides the current directory.
struct DataPlaces {
  std::string xdgDataHome;  // $XDG_DATA_HOME; used only when absolute
  std::string home;         // $HOME, for ~/.local/share when the above is not
  std::string exeDir;       // the folder of the running executable
};
DataPlaces DataPlacesOfThisProcess(const char* argv0);

// The folders searched for picture files, in order: --data alone when given;
// else the current directory (as the machine did), the player's own data
// folder, the installed data folder relative to the executable and the
// build's data folder beside it (each of these two only when it exists; the
// installed one when neither does).
std::vector<std::string> DataFolders(const Options& options, const DataPlaces& places);

// What watches the run for the player: the coach (with options.coach, from
// `ranker`) and where each finished hand goes (the session record).
struct Extras {
  HoldRanker* ranker = nullptr;
  Companion::HandSink record;
  // The session's lines in the closing text; by default with the coach or
  // the record.
  std::function<bool()> summary;
};

// Runs until the program ends; returns its exit code. Writes the trace and the
// screenshot when asked; on a failure to write them returns 1.
int RunOnPlatform(Platform& platform, const Options& options, const Extras& extras = {});

}  // namespace revovi
