// revovi-analyze COMMAND [OPTIONS]: small tools on the machine's rules and
// numbers, one subcommand each.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "analyze/commands.h"

namespace revovi::analyze {

int UsageError(const std::string& command, const std::string& what) {
  std::fprintf(stderr, "revovi-analyze %s: %s (see revovi-analyze %s --help)\n", command.c_str(), what.c_str(),
               command.c_str());
  return kExitUsage;
}

namespace {

constexpr const char* kUsage = "usage: revovi-analyze COMMAND [OPTIONS]";

constexpr const char* kFooter = R"(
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

rtp, best and simulate work with the machine's own dealing: every card a roll
with the ace at 2 in 14, repeats rolled again, all five replacements rolled in
position order whatever is held, the joker from bet 3. Cards for best: rank
A 2..10 J Q K (T for 10), suit h d s c, any case; * is a dealt joker.

review reads a session record of revovi --record (one JSON line per hand)
and writes every hold that was not the best with its cost (holds valued as
best --double none values them), the session's return beside the machine's
exact return for the bets played, and the hands by final class. A line that
is not a hand of the record gets "error: line N: WHAT" on standard error and
the rest is still read.

Exit codes: 0 done; 1 a line was not a valid hand, or input or output failed;
2 an unknown command or a bad argument.
)";

}  // namespace
}  // namespace revovi::analyze

int main(int argc, char** argv) {
  using namespace revovi::analyze;
  CLI::App app{"revovi-analyze: tools on the machine's rules and numbers", "revovi-analyze"};
  app.footer(kFooter);
  app.require_subcommand(1);
  std::vector<Command> commands;
  for (const AddCommand add : kCommands) {
    commands.push_back(add(app));
    commands.back().sub->fallthrough(false);
  }

  if (argc > 1 && argv[1][0] != '-') {
    bool known = false;
    for (const Command& c : commands) known |= c.sub->get_name() == argv[1];
    if (!known) {
      std::fprintf(stderr, "revovi-analyze: unknown command '%s'\n%s (see revovi-analyze --help)\n", argv[1], kUsage);
      return kExitUsage;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::printf("%s\n\n", kUsage);
    for (const Command& c : commands)
      if (c.sub->parsed()) {
        std::printf("%s", c.sub->help().c_str());
        return kExitDone;
      }
    std::printf("%s", app.help().c_str());
    return kExitDone;
  } catch (const CLI::ParseError& e) {
    std::string where;
    for (const Command& c : commands)
      if (c.sub->parsed()) where = " " + c.sub->get_name();
    std::fprintf(stderr, "revovi-analyze%s: %s\n%s (see revovi-analyze --help)\n", where.c_str(), e.what(), kUsage);
    return kExitUsage;
  }
  for (const Command& c : commands)
    if (c.sub->parsed()) return c.run();
  return kExitUsage;
}
