// revovi-analyze COMMAND [ARGS]: a table of commands, each a small tool on the
// machine's rules.
#include <cstdio>
#include <span>
#include <string_view>

#include "commands.h"

namespace revovi::analyze {
namespace {

struct Command {
  std::string_view name;
  std::string_view summary;
  int (*run)(std::span<char* const> args);
};

constexpr Command kCommands[] = {
    {"classify", "read hands from standard input, write the class of each", Classify},
    {"hands", "write every possible final hand in classify's input form", Hands},
};

constexpr std::string_view kDetails = R"(
classify reads one hand a line: ten whole numbers R1 S1 R2 S2 R3 S3 R4 S4 R5 S5
(rank, then suit, for positions 1 to 5) separated by spaces or tabs. Ranks are
1..13 (1 ace, 11 jack, 12 queen, 13 king) or 100 for the joker, suits 1..4
(1 hearts, 2 diamonds, 3 spades, 4 clubs); at most one joker and no card twice.
For each line it writes one line with the class:
  0 no win, 1 three of a kind or two pairs, 2 straight, 3 flush,
  4 full house, 5 four of a kind, 6 straight flush, 7 five of a kind.
A line that is not a valid hand, a blank line too, gets "error: line N: WHAT"
in place of its class, so that output line N always answers input line N; the
number of such lines is written to standard error at the end.

hands writes the 2,598,960 hands of five cards, then the 270,725 hands of four
cards and the joker (last, suit byte 1).

Exit codes: 0 done; 1 a line was not a valid hand, or input or output failed;
2 an unknown command or argument.
)";

void PrintUsage(std::FILE* to) {
  std::fprintf(to, "usage: revovi-analyze COMMAND\n       revovi-analyze --help\n\ncommands:\n");
  for (const Command& c : kCommands) {
    std::fprintf(to, "  %-10.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.summary.size()), c.summary.data());
  }
  std::fprintf(to, "%.*s", static_cast<int>(kDetails.size()), kDetails.data());
}

}  // namespace
}  // namespace revovi::analyze

int main(int argc, char** argv) {
  using namespace revovi::analyze;
  if (argc < 2) {
    PrintUsage(stderr);
    return kExitUsage;
  }
  const std::string_view name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(stdout);
    return kExitDone;
  }
  for (const Command& c : kCommands) {
    if (c.name == name) return c.run(std::span<char* const>(argv + 2, static_cast<std::size_t>(argc - 2)));
  }
  std::fprintf(stderr, "revovi-analyze: unknown command '%s'\n\n", argv[1]);
  PrintUsage(stderr);
  return kExitUsage;
}
