// rtp: the exact return of every bet from the odds engine.
#include <chrono>
#include <cstdio>
#include <thread>

#include "analyze/commands.h"
#include "analyze/play.h"
#include "analyze/progress.h"
#include "odds/odds.h"

namespace revovi::analyze {

namespace {

int Rtp(const PlayOptions& options, int threads) {
  // "all" is allowed here; ParsePlays has already printed its message when it returns nothing.
  const auto plays = ParsePlays("rtp", options, true);
  if (!plays) return kExitUsage;
  const auto start = std::chrono::steady_clock::now();
  const odds::Odds engine;
  // Quiet with --json.
  Progress progress("rtp", options.json);
  const std::vector<odds::Return> returns =
      engine.Returns(*plays, threads, [&](double share) { progress.Show(share); });
  // Wipes the progress line before the results are printed.
  progress.Done();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (options.json) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const odds::Return& r : returns) {
      nlohmann::ordered_json frequencies = nlohmann::ordered_json::object();
      // All classes are in the JSON at every bet, while the text leaves out five of a kind where
      // there is no joker.
      for (int c = 0; c < odds::kClasses; ++c) frequencies[ClassName(c)] = r.classes[c];
      nlohmann::ordered_json one = {
          {"bet", r.play.bet},          {"double", DoubleName(r.play)},
          {"return", r.perBet},         {"pay", r.pay},
          {"frequencies", frequencies}, {"joker", {{"deal", r.dealJoker}, {"draw", r.drawJoker}}},
          {"winnings_cap", "left out"}};
      // The policy is present only with --double best.
      if (r.play.doubleUp) one["policy"] = PolicyJson(r.play.bet);
      all.push_back(one);
    }
    // One bet gives a bare object and --bet all gives an array, so the shape follows from the
    // option.
    return WriteOut((all.size() == 1 && options.bet != "all" ? all[0] : all).dump(2) + "\n");
  }

  std::string text;
  // The first play speaks for all of them, since they share one double-up choice.
  text += Format("Exact return with the best hold of every ordered deal, double-up %s.\n", DoubleName(plays->front()));
  text += "\n bet   return per markka   pay per hand\n";
  for (const odds::Return& r : returns)
    text += Format("  %d      %.6f          %.6f mk\n", r.play.bet, r.perBet, r.pay);
  for (const odds::Return& r : returns) {
    text += Format("\nBet %d: chance of each final hand\n", r.play.bet);
    // Counts down so that the highest class comes first.
    for (int c = odds::kClasses - 1; c >= 0; --c) {
      // Class 7, five of a kind, needs the joker, so its row would be an empty one at bets dealt
      // without it.
      if (c == 7 && !odds::JokerAtBet(r.play.bet)) continue;
      text += Format("  %-30s %.8f\n", ClassName(c), r.classes[c]);
    }
    if (odds::JokerAtBet(r.play.bet))
      text += Format("  joker at the deal %.6f, joker into the hand at the draw %.6f\n", r.dealJoker, r.drawJoker);
    if (r.play.doubleUp) text += "  " + PolicyText(r.play.bet);
  }
  text += std::string("\n") + kWinningsCapNote + "\n";
  // The clock started before the engine was built, so its setup is in the time.
  text += Format("Computed in %.2f s with %d threads.\n", seconds, threads);
  return WriteOut(text);
}

}  // namespace

Command AddRtp(CLI::App& app) {
  auto play = std::make_shared<PlayOptions>();
  // hardware_concurrency may return 0 when the count is unknown; at least one thread is then used.
  // The value is set before parsing and stays when --threads is not given.
  auto threads = std::make_shared<int>(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  CLI::App* sub = app.add_subcommand("rtp", "the exact return of a bet with the best hold of every deal");
  AddPlay(*sub, *play, true, false);
  sub->footer(std::string("\n") + kDealingText + "Without --double the wins are collected (none).\n\n" +
              kExitCodesText);
  sub->add_option("--threads", *threads, "threads to use (default: every core)")->check(CLI::Range(1, 256));
  return {sub, [play, threads] { return Rtp(*play, *threads); }};
}

}  // namespace revovi::analyze
