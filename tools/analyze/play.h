// What rtp, best and simulate share: the play from the options, the names of
// the classes, the double-up's policy in words.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "commands.h"
#include "odds/odds.h"

namespace revovi::analyze {

// The plays the options ask for (all bets with --bet all when allowed);
// nullopt after a message when they are bad.
std::optional<std::vector<odds::Play>> ParsePlays(const std::string& command, const PlayOptions& options,
                                                  bool allBets);

const char* ClassName(int handClass);
const char* DoubleName(const odds::Play& play);

// The double-up's best play at this bet, in words, and for JSON.
std::string PolicyText(int bet);
nlohmann::ordered_json PolicyJson(int bet);

inline constexpr const char* kWinningsCapNote =
    "The winnings bank's cap of 32,767 markka is left out: every win is counted in full.";

// Writes the text or JSON to standard output; kExitFailed after a message
// when writing failed.
int WriteOut(const std::string& text);

}  // namespace revovi::analyze
