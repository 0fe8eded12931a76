// The commands of revovi-analyze. Each gets the arguments after its name and
// returns the exit code.
#pragma once

#include <cstdio>
#include <span>

namespace revovi::analyze {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // an invalid input line, or input/output failed
inline constexpr int kExitUsage = 2;

// False, with a message, when a command that takes none is given arguments.
inline bool NoArguments(const char* command, std::span<char* const> args) {
  if (args.empty()) return true;
  std::fprintf(stderr, "revovi-analyze %s: unexpected argument '%s' (see revovi-analyze --help)\n", command, args[0]);
  return false;
}

int Classify(std::span<char* const> args);
int Hands(std::span<char* const> args);

}  // namespace revovi::analyze
