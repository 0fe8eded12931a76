// Runs the machine on a platform and writes what the options ask for.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "machine/observer.h"
#include "platform/language.h"
#include "platform/platform.h"

namespace revovi {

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
// installed one when neither does). In a language other than Finnish each
// folder's subfolder of that language's code comes before it (data/en, data).
std::vector<std::string> DataFolders(const Options& options, const DataPlaces& places);

// The window's icon: the installed one relative to the executable, else the
// build's beside it; empty when there is neither.
std::string WindowIconPath(const DataPlaces& places);

// What watches the run for the player (the coach, the session record), made
// once the trace is there (null when there is none); null: nothing watches.
using Watcher = std::function<HandObserver*(Trace* trace, const Language& language)>;

// Runs until the program ends; returns its exit code. Writes the trace and the
// screenshot when asked; on a failure to write them returns 1.
int RunOnPlatform(Platform& platform, const Options& options, const Watcher& watcher = {});
// The same in `language` (the browser's page hands its own over), whatever
// options.language says.
int RunOnPlatform(Platform& platform, const Options& options, const Watcher& watcher, const Language& language);

}  // namespace revovi
