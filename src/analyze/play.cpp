/*
 * Registers the play options on a subcommand, turns their parsed text into plays for the odds
 * engine, and puts the double-up policy into words or JSON. The options must be registered before
 * the command line is parsed, and ParsePlays read them after. The policy's text and JSON ask the
 * same odds functions, so they agree on the call and on the stakes to double. No state is kept
 * between calls.
 */
#include "analyze/play.h"

#include <cstdio>

#include "odds/model.h"
#include "platform/language.h"

namespace revovi::analyze {

// The bet is taken as plain text and checked later by ParsePlays, while a wrong --double is
// already refused by the parser. The play is bound by reference and must outlive the parsing.
void AddPlay(CLI::App& sub, PlayOptions& play, bool allBets, bool doubleRequired) {
  sub.add_option("--bet", play.bet, allBets ? "bet 1..5, or all" : "bet 1..5")->required();
  CLI::Option* doubleUp = sub.add_option("--double", play.doubleUp,
                                         std::string("none: collect every win; best: the double-up's best play") +
                                             (doubleRequired ? "" : " (default: none)"))
                              ->check(CLI::IsMember({"none", "best"}));
  if (doubleRequired) doubleUp->required();
  sub.add_flag("--json", play.json, "write JSON for programs");
}

void AddLanguage(CLI::App& sub, std::string& code) {
  // Set before the option is added, so the default stands when --lang is not given.
  code = std::string(kFinnishCode);
  std::string codes;
  for (const std::string& c : Language::Codes()) codes += (codes.empty() ? "" : "|") + c;
  sub.add_option("--lang", code, "the language of the text for people: " + codes + " (fi unless given)")
      ->check(CLI::IsMember(Language::Codes()));
}

std::optional<std::vector<odds::Play>> ParsePlays(const std::string& command, const PlayOptions& options,
                                                  bool allBets) {
  std::vector<int> bets;
  if (allBets && options.bet == "all") {
    // One length and one digit are asked for, so "05", "+3" and "10" are refused; '3' - '0' gives
    // 3.
    bets = {1, 2, 3, 4, 5};
  } else if (options.bet.size() == 1 && options.bet[0] >= '1' && options.bet[0] <= '5') {
    bets = {options.bet[0] - '0'};
  } else {
    UsageError(command, "--bet: '" + options.bet + "' is not a bet 1..5" + (allBets ? " or all" : ""));
    return std::nullopt;
  }
  std::vector<odds::Play> plays;
  // Every play gets the same double-up choice, and the list has at least one play, so callers may
  // take front().
  for (int bet : bets) plays.push_back({bet, options.doubleUp == "best"});
  return plays;
}

// handClass must be 0..7: it indexes the table unchecked. The names also serve as JSON keys, so
// changing one changes the output programs read.
const char* ClassName(int handClass) {
  static constexpr const char* kNames[] = {"no win",         "three of a kind or two pairs",
                                           "straight",       "flush",
                                           "full house",     "four of a kind",
                                           "straight flush", "five of a kind"};
  return kNames[handClass];
}

const char* DoubleName(const odds::Play& play) { return play.doubleUp ? "best" : "none"; }

namespace {

// Runs of stakes 1..100 where doubling gains, or not.
std::vector<std::pair<int, int>> Runs(int bet, bool gains) {
  std::vector<std::pair<int, int>> runs;
  for (int s = 1; s <= odds::kDoublingLimit; ++s) {
    // A stake next to the last run lengthens it, another starts a new one: stakes 1, 2, 3 and 7
    // give {1,3} and {7,7}.
    if (odds::DoublingGains(s, bet) != gains) continue;
    if (!runs.empty() && runs.back().second == s - 1)
      runs.back().second = s;
    else
      runs.push_back({s, s});
  }
  return runs;
}

// The runs {1,3} and {7,7} read "1..3, 7".
std::string RunsText(const std::vector<std::pair<int, int>>& runs) {
  std::string t;
  for (const auto& [from, to] : runs) {
    if (!t.empty()) t += ", ";
    t += from == to ? std::to_string(from) : std::to_string(from) + ".." + std::to_string(to);
  }
  return t;
}

}  // namespace

std::string PolicyText(int bet) {
  // A tie goes to the low call, here and in PolicyJson alike.
  const bool low = odds::LowCallWins(bet) >= odds::HighCallWins(bet);
  char calls[160];
  std::snprintf(calls, sizeof calls, "call %s ('%c'): it wins %.4f, %s %.4f", low ? "low" : "high", low ? 'p' : 's',
                low ? odds::LowCallWins(bet) : odds::HighCallWins(bet), low ? "high" : "low",
                low ? odds::HighCallWins(bet) : odds::LowCallWins(bet));
  const auto gains = Runs(bet, true);
  std::string text = std::string("double-up: ") + calls + ".\n";
  if (gains.empty()) {
    text +=
        "  Doubling never gains here: a double is a fair bet at best, so collect every win (doubling\n"
        "  any win of at most 100 is worth exactly as much, never more).\n";
  } else {
    text += "  Double a win of " + RunsText(gains) +
            " markka, again after every right call, until it passes 100 and\n"
            "  is collected";
    // The other stakes up to the limit; when there are none the sentence ends without a collect
    // part.
    const auto collect = Runs(bet, false);
    text += collect.empty() ? ".\n" : "; collect " + RunsText(collect) + ".\n";
  }
  return text;
}

nlohmann::ordered_json PolicyJson(int bet) {
  const bool low = odds::LowCallWins(bet) >= odds::HighCallWins(bet);
  // Stakes are listed one by one instead of as runs.
  nlohmann::ordered_json doubleAt = nlohmann::ordered_json::array();
  for (int s = 1; s <= odds::kDoublingLimit; ++s)
    if (odds::DoublingGains(s, bet)) doubleAt.push_back(s);
  return {{"call", low ? "low" : "high"},
          {"low_wins", odds::LowCallWins(bet)},
          {"high_wins", odds::HighCallWins(bet)},
          {"double_at", doubleAt},
          {"limit", odds::kDoublingLimit}};
}

// Output is buffered, so a full disk may show only at the flush; both steps must succeed for
// kExitDone.
int WriteOut(const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::perror("revovi-analyze: cannot write the output");
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace revovi::analyze
