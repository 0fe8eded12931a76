// bankroll: what M markka can expect over N hands at a bet, exactly, by the
// machine's money rules: the bet taken from the credits first and then the
// winnings, lowered to the money when less is left, every win collected into
// the winnings (a win above 100 markka always), the winnings stopping at
// 32,767 markka.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "analyze/bankroll.h"
#include "analyze/commands.h"
#include "analyze/play.h"
#include "coach/exact_ranker.h"
#include "coach/history.h"

namespace revovi::analyze {

// Builds a table of what a hand pays at each bet, then has PlayMoney work out what the money can
// expect from those tables. Each bet from 1 up to the one asked needs its own table, because a
// player short of money bets less. Bankroll does this once with the best holds and, when the
// history has stakes in it, a second time with the wins thinned out by the player's own cost per
// markka. Both outlooks then go out together, as text or as JSON.
std::vector<PayChances> PaysAtBets(HoldRanker& ranker, int bet, bool doubleUp, double costPerMarkka) {
  std::vector<PayChances> out;
  for (int b = 1; b <= bet; ++b) {
    const auto classes = ranker.Classes(b, doubleUp);
    // One bet without classes empties the whole result, so the list is either complete or empty
    // and [bet - 1] stays the right index.
    if (!classes) return {};
    PayChances pays = PaysOf(*classes, b, doubleUp, 1);
    // The player's misses as fewer wins, in proportion: the same pays, the
    // expected pay lower by the cost.
    const double e = Expected(pays);
    // At bet 2, with a cost of 0.05 a markka and an expected pay of 1.9, the share is 1 - 0.05 * 2
    // / 1.9, about 0.947, and the expected pay falls to 1.8. The floor at 0 covers a cost above
    // the whole expected pay, and e > 0 keeps the division defined.
    if (costPerMarkka > 0 && e > 0) pays = PaysOf(*classes, b, doubleUp, std::max(0.0, 1 - costPerMarkka * b / e));
    out.push_back(std::move(pays));
  }
  return out;
}

namespace {

// The zeros of money and hands do not reach Bankroll: both options are required and checked to be
// at least 1.
struct BankrollOptions {
  PlayOptions play;
  int money = 0;
  int hands = 0;
  std::string history;  // another history than the player's own
};

nlohmann::ordered_json OutlookJson(const Outlook& o) {
  return {{"lasts", o.lasts}, {"lasts_at_bet", o.lastsAtBet}, {"ahead", o.ahead}, {"expected_money", o.expected}};
}

std::string OutlookText(const Outlook& o, int hands) {
  return Format("  %-30s %10.6f\n", ("lasts all " + std::to_string(hands) + " hands").c_str(), o.lasts) +
         Format("  %-30s %10.6f\n", "all of them at the bet", o.lastsAtBet) +
         Format("  %-30s %10.6f\n", "ahead at the end", o.ahead) +
         Format("  %-30s %10.3f mk\n", "expected money at the end", o.expected);
}

int Bankroll(const BankrollOptions& options) {
  const auto plays = ParsePlays("bankroll", options.play, false);
  if (!plays) return kExitUsage;
  const odds::Play play = plays->front();
  // The player's own cost of the holds, per markka bet, from the history.
  std::optional<double> costPerMarkka;
  const std::string path =
      options.history.empty() ? HistoryPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")) : options.history;
  // Without a path costPerMarkka stays unset, which drops the player's part but does not stop the
  // command.
  if (!path.empty()) {
    std::vector<nlohmann::ordered_json> sessions;
    std::string error;
    if (!LoadHistory(path, sessions, &error)) {
      // A history named with --history has to load, so its failure ends the command; for the
      // default one a message is enough and the best holds' figures still come out.
      if (!options.history.empty()) return UsageError("bankroll", error);
      std::fprintf(stderr, "revovi-analyze bankroll: %s; the player's own figures are left out\n", error.c_str());
    } else if (const StatisticsSummary all = Summarize(sessions); all.staked > 0) {
      // The stake is above 0 here, so the division is defined: 60 mk of hold cost over 2,000 mk
      // staked gives 0.03.
      costPerMarkka = all.holdCost / static_cast<double>(all.staked);
    }
  }
  auto ranker = MakeExactRankerOf(std::string(BuiltReturns()));
  // A bet lowered to the money is played with that bet's best holds.
  const std::vector<PayChances> best = PaysAtBets(*ranker, play.bet, play.doubleUp);
  // PlayMoney looks the tables up by bet - 1, so an empty list has to stop here.
  if (best.empty()) return UsageError("bankroll", "no final classes for these bets");
  const Outlook outlook = PlayMoney(play.bet, options.money, options.hands, best);
  std::optional<Outlook> player;
  if (costPerMarkka)
    player =
        PlayMoney(play.bet, options.money, options.hands, PaysAtBets(*ranker, play.bet, play.doubleUp, *costPerMarkka));

  if (options.play.json) {
    nlohmann::ordered_json out = {
        {"bet", play.bet}, {"money", options.money}, {"hands", options.hands}, {"double", DoubleName(play)}};
    // These keys have the same names as those OutlookJson writes for the player, so a change to
    // one set belongs in the other too.
    out["lasts"] = outlook.lasts;
    out["lasts_at_bet"] = outlook.lastsAtBet;
    out["ahead"] = outlook.ahead;
    out["expected_money"] = outlook.expected;
    // Without a history the key is still written, as null. The cost is added afterwards, and only
    // when the value is an object.
    out["player"] = player ? OutlookJson(*player) : nlohmann::ordered_json();
    if (player) out["player"]["cost_per_markka"] = *costPerMarkka;
    return WriteOut(out.dump(2) + "\n");
  }
  std::string text = Format("%d mk at bet %d, double-up %s, over %d hands, with the best holds:\n", options.money,
                            play.bet, DoubleName(play), options.hands) +
                     OutlookText(outlook, options.hands);
  if (player)
    text += Format("\nWith your own holds (they cost %.4f mk per markka bet in the history):\n", *costPerMarkka) +
            OutlookText(*player, options.hands);
  else
    text += "\nNo history of your own holds: play with the coach or --record to have your figures here.\n";
  text +=
      "\nThe money's rules are the machine's: the bet comes from the credits first, then the winnings;\n"
      "with less money than the bet left the bet is lowered to it; every win is collected into the\n"
      "winnings, which stop at 32,767 mk.\n";
  return WriteOut(text);
}

}  // namespace

Command AddBankroll(CLI::App& app) {
  auto options = std::make_shared<BankrollOptions>();
  CLI::App* sub = app.add_subcommand("bankroll", "what a sum of money can expect over a number of hands, exactly");
  AddPlay(*sub, options->play, false, false);
  // The upper limit also bounds PlayMoney's arrays, which have money + 32,767 + 1 entries: 65,535
  // at the most.
  sub->add_option("--money", options->money, "the markka put in (1..32767)")->required()->check(CLI::Range(1, 32767));
  sub->add_option("--hands", options->hands, "how many hands (1..100000)")->required()->check(CLI::Range(1, 100000));
  sub->add_option("--history", options->history, "another history than $XDG_DATA_HOME/revovi/history.jsonl");
  sub->footer(std::string(R"(
bankroll gives, exactly, the chance that the money lasts the hands (every
one played, the last ones perhaps at a bet the machine lowered to the money
left), that it lasts them all at the bet asked, that there is more money at
the end than at the start, and the money expected at the end, with the best
hold of every deal; then the same with your own holds, from the cost of
your misses per markka bet in the history (as fewer wins, in proportion).
The money's rules are the machine's: the bet comes from the credits first,
then the winnings; every win is collected (a win above 100 mk always), and
the winnings stop at 32,767 mk. --json: {"bet","money","hands","double",
"lasts","lasts_at_bet","ahead","expected_money","player":{...} or null}.

)") + kExitCodesText);
  return {sub, [options] { return Bankroll(*options); }};
}

}  // namespace revovi::analyze
