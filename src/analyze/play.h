// What rtp, best and simulate share: the options of the play, the play from
// them, the names of the classes, the double-up's policy in words.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analyze/commands.h"
#include "odds/odds.h"

namespace revovi::analyze {

// How the player plays, as given on the command line.
struct PlayOptions {
  std::string bet = "1";          // 1..5, or "all" where allowed
  std::string doubleUp = "none";  // none or best
  bool json = false;
};

// --bet (with "all" when allBets), --double (none when not given, unless
// doubleRequired) and --json on a subcommand.
void AddPlay(CLI::App& sub, PlayOptions& play, bool allBets, bool doubleRequired);

// --lang on a subcommand: the language of its output for people, one of
// the game's (Finnish unless given); its JSON is the same in every one.
void AddLanguage(CLI::App& sub, std::string& code);

// How rtp, best and simulate deal, for their help.
inline constexpr const char* kDealingText =
    "Dealing is the machine's own: every card a roll with the ace at 2 in 14,\n"
    "repeats rolled again, all five replacements rolled in position order whatever\n"
    "is held, the joker from bet 3.\n";

// The plays the options ask for (all bets with --bet all when allowed);
// nullopt after a message when they are bad.
std::optional<std::vector<odds::Play>> ParsePlays(const std::string& command, const PlayOptions& options, bool allBets);

const char* ClassName(int handClass);
const char* DoubleName(const odds::Play& play);

// The double-up's best play at this bet, in words, and for JSON.
std::string PolicyText(int bet);
nlohmann::ordered_json PolicyJson(int bet);

// printf into a string, for the lines of a table.
std::string Format(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

inline constexpr const char* kWinningsCapNote =
    "The winnings bank's cap of 32,767 markka is left out: every win is counted in full.";

// Writes the text or JSON to standard output; kExitFailed after a message
// when writing failed.
int WriteOut(const std::string& text);

}  // namespace revovi::analyze
