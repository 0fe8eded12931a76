// The commands of revovi-analyze. Each command's file adds its subcommand
// and options to the program and hands back what to run once the command
// line is read; kCommands lists them in the order of the help.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

namespace revovi::analyze {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;  // an invalid input line, or input/output failed
inline constexpr int kExitUsage = 2;

// A subcommand on the program's app and its run, which reads the options
// the parse filled in and returns the exit code.
struct Command {
  CLI::App* sub;
  std::function<int()> run;
};
using AddCommand = Command (*)(CLI::App& app);

Command AddClassify(CLI::App& app);  // classify.cpp
Command AddHands(CLI::App& app);     // hands.cpp
Command AddRtp(CLI::App& app);       // rtp.cpp
Command AddBest(CLI::App& app);      // best.cpp
Command AddSimulate(CLI::App& app);  // simulate.cpp
Command AddReview(CLI::App& app);    // review.cpp
Command AddStrategy(CLI::App& app);  // strategy.cpp
Command AddHistory(CLI::App& app);   // history.cpp
Command AddMeters(CLI::App& app);    // meters.cpp
Command AddBankroll(CLI::App& app);  // bankroll.cpp

inline constexpr AddCommand kCommands[] = {AddClassify, AddHands,    AddRtp,     AddBest,   AddSimulate,
                                           AddReview,   AddStrategy, AddHistory, AddMeters, AddBankroll};

// The last lines of every help.
inline constexpr const char* kExitCodesText =
    "Exit codes: 0 done; 1 a line was not a valid hand, or input or output failed;\n"
    "2 an unknown command or a bad argument.";

// A message on stderr, for bad input; returns kExitUsage.
int UsageError(const std::string& command, const std::string& what);

}  // namespace revovi::analyze
