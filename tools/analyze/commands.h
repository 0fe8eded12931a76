// The commands of revovi-analyze. Each returns the exit code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace revovi::analyze {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // an invalid input line, or input/output failed
inline constexpr int kExitUsage = 2;

int Classify();
int Hands();

// How the player plays, as given on the command line.
struct PlayOptions {
  std::string bet = "1";  // 1..5, or "all" where allowed
  std::string doubleUp = "none";  // none or best
  bool json = false;
};

int Rtp(const PlayOptions& play, int threads);
int Best(const PlayOptions& play, const std::vector<std::string>& cards);

struct SimulateOptions {
  PlayOptions play;
  uint64_t hands = 0;
  uint32_t seed = 1;
  int threads = 1;
};
int Simulate(const SimulateOptions& options);

// A session record of revovi --record against the best holds.
int Review(const std::string& path);

// A message on stderr, for bad input; returns kExitUsage.
int UsageError(const std::string& command, const std::string& what);

}  // namespace revovi::analyze
