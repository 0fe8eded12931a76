// Runs the machine on a platform and writes what the options ask for.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"
#include "platform/platform.h"

namespace revovi {

// The folders searched for picture files: --data, or the current directory
// followed by the data folder beside the executable.
std::vector<std::string> DataFolders(const Options& options, const char* argv0);

// Runs until the program ends; returns its exit code. Writes the trace and the
// screenshot when asked; on a failure to write them returns 1.
int RunOnPlatform(Platform& platform, const Options& options);

}  // namespace revovi
