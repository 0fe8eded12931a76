// revovi-analyze COMMAND [OPTIONS]: small tools on the machine's rules and
// numbers, one subcommand each.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <thread>

#include "commands.h"

namespace revovi::analyze {

// Turns the command line into one call of a command function, whose return value becomes the exit
// code. Each option is bound to a local variable or struct in main, the parser fills these in, and
// main then hands them to the command whose subcommand was parsed. Bad arguments end in kExitUsage
// whether main, the parser or a command finds them; UsageError serves the commands, whose own
// checks, such as the cards of a deal, come after the parse.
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

// The parser keeps references to the fields of play, so play must outlive app.parse. The bet stays
// a string with no check here; allBets only changes its help text, and must agree with the allBets
// the command passes to ParsePlays.
void AddPlay(CLI::App* app, PlayOptions& play, bool allBets) {
  app->add_option("--bet", play.bet, allBets ? "bet 1..5, or all" : "bet 1..5")->required();
  app->add_option("--double", play.doubleUp, "none: collect every win; best: the double-up's best play")
      ->check(CLI::IsMember({"none", "best"}))
      ->required();
  app->add_flag("--json", play.json, "write JSON for programs");
}

}  // namespace
}  // namespace revovi::analyze

int main(int argc, char** argv) {
  using namespace revovi::analyze;
  CLI::App app{"revovi-analyze: tools on the machine's rules and numbers", "revovi-analyze"};
  // Set before the subcommands are added, because each takes over its parent's footer when it is
  // created.
  app.footer(kFooter);
  app.require_subcommand(1);
  // hardware_concurrency may return 0 when the count is unknown; the max keeps the default at one
  // thread or more.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  CLI::App* classify = app.add_subcommand("classify", "read hands from standard input, write the class of each");
  CLI::App* hands = app.add_subcommand("hands", "write every possible final hand in classify's input form");

  PlayOptions rtpPlay;
  int rtpThreads = cores;
  CLI::App* rtp = app.add_subcommand("rtp", "the exact return of a bet with the best hold of every deal");
  AddPlay(rtp, rtpPlay, true);
  rtp->add_option("--threads", rtpThreads, "threads to use (default: every core)")->check(CLI::Range(1, 256));

  PlayOptions bestPlay;
  std::vector<std::string> cards;
  CLI::App* best = app.add_subcommand("best", "the 31 holds of a deal, best first");
  AddPlay(best, bestPlay, false);
  // Exactly five, so Best can read texts[0] to texts[4] without looking at the size.
  best->add_option("cards", cards, "the five cards, position 1 first")->expected(5)->required();

  SimulateOptions sim;
  sim.threads = 1;
  CLI::App* simulate = app.add_subcommand("simulate", "play hands through the real game, best holds and calls");
  AddPlay(simulate, sim.play, false);
  simulate->add_option("--hands", sim.hands, "how many hands")->required()->check(CLI::Range(uint64_t{1}, uint64_t{1} << 40));
  simulate->add_option("--seed", sim.seed, "seed of the machine's clock (default 1)");
  simulate->add_option("--threads", sim.threads, "machines played side by side (default 1)")->check(CLI::Range(1, 256));

  std::string recordPath;
  CLI::App* review = app.add_subcommand("review", "a session record of revovi --record against the best holds");
  review->add_option("record", recordPath, "the record, one JSON line per hand")->required();

  for (CLI::App* sub : {classify, hands, rtp, best, simulate, review}) sub->fallthrough(false);

  // Runs before the parse so that a mistyped command is named: "rpt" gives "unknown command
  // 'rpt'". A first argument starting with a dash, or none at all, is left to the parser.
  if (argc > 1 && argv[1][0] != '-') {
    bool known = false;
    // A new subcommand has to join this list too, or its name is refused here before the parser
    // sees it.
    for (CLI::App* sub : {classify, hands, rtp, best, simulate, review}) known |= sub->get_name() == argv[1];
    if (!known) {
      std::fprintf(stderr, "revovi-analyze: unknown command '%s'\n%s (see revovi-analyze --help)\n", argv[1], kUsage);
      return kExitUsage;
    }
  }
  // CallForHelp is itself a kind of ParseError, so its handler has to come first; otherwise --help
  // would print to stderr and exit with 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::printf("%s\n\n", kUsage);
    for (CLI::App* sub : {classify, hands, rtp, best, simulate, review})
      if (sub->parsed()) {
        std::printf("%s", sub->help().c_str());
        return kExitDone;
      }
    std::printf("%s", app.help().c_str());
    return kExitDone;
  } catch (const CLI::ParseError& e) {
    std::string where;
    // Stays empty when parsing failed before any subcommand was reached; otherwise the message
    // starts like "revovi-analyze rtp:".
    for (CLI::App* sub : {classify, hands, rtp, best, simulate, review})
      if (sub->parsed()) where = " " + sub->get_name();
    std::fprintf(stderr, "revovi-analyze%s: %s\n%s (see revovi-analyze --help)\n", where.c_str(), e.what(), kUsage);
    return kExitUsage;
  }
  // The parse let through exactly one subcommand, so the last return needs no test. A new command
  // needs its line above that return, or it would run Simulate.
  if (classify->parsed()) return Classify();
  if (hands->parsed()) return Hands();
  if (rtp->parsed()) return Rtp(rtpPlay, rtpThreads);
  if (best->parsed()) return Best(bestPlay, cards);
  if (review->parsed()) return Review(recordPath);
  return Simulate(sim);
}
