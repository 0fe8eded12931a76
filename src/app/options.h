// The command line of revovi.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace revovi {

struct Options {
  bool headless = false;
  bool help = false;
  std::vector<uint8_t> keys;
  uint32_t seed = 0;
  std::string tracePath;
  std::string screenshotPath;
  std::string dataDir;  // empty: the folders DataFolders (app/run.h) lists
  int scale = 0;
  bool fullscreen = false;
  bool cabinet = false;    // an arcade cabinet's screen (settings.ini: [window] cabinet = on)
  bool coach = false;      // the coach's panel, and its lines in the trace
  bool lesson = false;     // the coach holds back a costly draw (implies coach)
  std::string recordPath;  // the session record, one JSON line per hand
  bool history = false;    // headless: the session into the statistics (the window always)
  bool drill = false;      // the practice table instead of the machine
  std::string language;    // --lang: a code of Language::Codes(); empty: not given
};

// A keys file longer than this is not a script.
inline constexpr std::size_t kMaxKeysFileBytes = std::size_t{64} << 20;

// False and *error for a bad option.
bool ParseOptions(int argc, const char* const* argv, Options& options, std::string* error);

extern const char* const kUsage;

}  // namespace revovi
