// simulate: hands played through the real game on the headless platform,
// their return beside the exact one.
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "analyze/bankroll.h"
#include "analyze/commands.h"
#include "analyze/play.h"
#include "analyze/progress.h"
#include "analyze/simulation.h"
#include "coach/exact_ranker.h"
#include "coach/strategy_card.h"

namespace revovi::analyze {

namespace {

// A money above 0 selects whole sessions, where hands is the most played in each; otherwise hands
// is the total over all machines. sessions at 0 means that it was not given.
struct SimulateOptions {
  PlayOptions play;
  uint64_t hands = 0;
  uint32_t seed = 1;
  int threads = 1;
  std::string strategy;  // a card of revovi-analyze strategy --json to hold by
  int money = 0;         // whole sessions of this money put in (0: hands with the money topped up)
  uint64_t sessions = 0;
};

// The card in the file, for the options' play; nothing after a message.
std::optional<odds::StrategyCard> ReadCard(const std::string& path, const odds::Play& play) {
  // Reads in chunks and stops once the text is over kMaxCardBytes, so a huge file is never taken
  // in whole; the text can pass the limit by one chunk at most. The last short read fails the
  // stream but still reports its bytes through gcount, so the tail is kept.
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) {
    std::array<char, 65536> chunk;
    while (text.size() <= kMaxCardBytes && in.read(chunk.data(), chunk.size()).gcount() > 0)
      text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end of the file fails the stream too, hence the look at eof. What is left is a
  // file that did not open or a read that broke off. Stopping at the size limit leaves the stream
  // good.
  if (!in && !in.eof()) {
    UsageError("simulate", "cannot read " + path);
    return std::nullopt;
  }
  std::string error;
  const std::optional<odds::StrategyCard> card = ReadStrategyCard(text, &error);
  if (!card) {
    UsageError("simulate", path + ": " + error);
    return std::nullopt;
  }
  // A card holds for one bet and one double-up choice; with another play the hands would be
  // measured against the wrong exact return.
  if (card->play.bet != play.bet || card->play.doubleUp != play.doubleUp) {
    UsageError("simulate", path + " is the card of bet " + std::to_string(card->play.bet) + ", double-up " +
                               DoubleName(card->play) + ": give the same --bet and --double");
    return std::nullopt;
  }
  // A deal without a rule would leave the player at the keys with nothing to hold.
  if (const std::string fault = CardCoverFault(*card, odds::DealPatterns(play)); !fault.empty()) {
    UsageError("simulate", path + ": " + fault);
    return std::nullopt;
  }
  return card;
}

// A share of the sessions and its 95 % interval (Wilson's), beside the exact
// chance.
nlohmann::ordered_json ShareJson(uint64_t count, uint64_t n, double exact) {
  // n must be above 0. Unlike the plain mean and deviation, this interval keeps a width when the
  // count is 0 or n: 0 of 10,000 gives p = 0, centre and half both about 0.000192, so the interval
  // runs from about 0 to 0.000384.
  const double z = 1.959963984540054, p = static_cast<double>(count) / static_cast<double>(n);
  const double d = 1 + z * z / n, centre = (p + z * z / (2.0 * n)) / d;
  const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4.0 * n * n)) / d;
  return {{"share", p}, {"ci95", {centre - half, centre + half}}, {"exact", exact}};
}

// The ends count as inside. j must hold the named number and a ci95 pair, as both the shares and
// the money do.
bool Inside(const nlohmann::ordered_json& j, const char* value) {
  return j[value].get<double>() >= j["ci95"][0].get<double>() && j[value].get<double>() <= j["ci95"][1].get<double>();
}

int SimulateSessions(const SimulateOptions& options, const odds::Play& play) {
  // The limit also makes the conversion of hands to int below lossless.
  if (options.hands > 100000) return UsageError("simulate", "--hands: at most 100000 hands a session with --money");
  const uint64_t sessions = options.sessions ? options.sessions : 10000;
  const odds::Odds engine;
  // No more machines than sessions, so each has at least one to play.
  const int threads = static_cast<int>(std::min<uint64_t>(options.threads, sessions));
  const int hands = static_cast<int>(options.hands);
  Progress progress("simulate", options.play.json);
  // Each machine writes its own slot, so no lock is needed; the slots are added up after all have
  // ended.
  std::vector<SessionTally> tallies(static_cast<std::size_t>(threads));
  // Atomic because the first machine reads these counts while the others are still writing them.
  std::vector<std::atomic<uint64_t>> done(static_cast<std::size_t>(threads));
  const auto start = std::chrono::steady_clock::now();
  {
    // The closing brace of this block joins the threads. The tallies may be read only after it.
    std::vector<std::jthread> machines;
    for (int t = 0; t < threads; ++t) {
      // The remainder goes to the first machines: 10 sessions on 4 machines are shared as 3, 3, 2
      // and 2.
      const uint64_t share = sessions / threads + (static_cast<uint64_t>(t) < sessions % threads ? 1 : 0);
      // Spreads the seeds evenly over the 32-bit range, wrapping round at its end. Seed 1 on 4
      // machines gives 1, 1073741824, 2147483647 and 3221225470. Seeds and shares both depend on
      // the number of machines, so the same --seed with other --threads is another run.
      const uint32_t seed = options.seed + static_cast<uint32_t>(t) * (0xFFFFFFFFu / static_cast<uint32_t>(threads));
      // The machine's number, share and seed are copied because the loop moves on while the thread
      // runs; the rest is shared by reference and outlives the block.
      machines.emplace_back([&, t, share, seed] {
        tallies[t] = PlaySessions(engine, play, options.money, hands, share, seed, [&, t](uint64_t n) {
          done[t] = n;
          // One machine alone adds up the counts and shows the progress.
          if (t == 0) {
            uint64_t all = 0;
            for (const auto& d : done) all += d;
            progress.Show(static_cast<double>(all) / static_cast<double>(sessions));
          }
        });
      });
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  progress.Done();
  SessionTally total;
  for (const SessionTally& t : tallies) total.Add(t);
  auto ranker = MakeExactRankerOf(std::string(BuiltReturns()));
  // The value to compare with is calculated from the pays at each bet and does not come from the
  // played sessions.
  const Outlook exact = PlayMoney(play.bet, options.money, hands, PaysAtBets(*ranker, play.bet, play.doubleUp));
  const double n = static_cast<double>(total.sessions), mean = total.money / n;
  // Sample variance from the sums: sessions ending with 0 and 100 mk have mean 50 and mean square
  // 5000, so (5000 - 2500) * 2 / 1 = 5000. Rounding could push the difference just below 0, which
  // the square root would not bear, and a single session would divide by 0; the two max calls
  // prevent both.
  const double variance = std::max(0.0, total.moneySquares / n - mean * mean) * n / std::max(1.0, n - 1);
  const double half = 1.959963984540054 * std::sqrt(variance / n);
  // Built once and used by the JSON and the table alike, so the two show the same numbers.
  const nlohmann::ordered_json lasts = ShareJson(total.lasted, total.sessions, exact.lasts),
                               atBet = ShareJson(total.lastedAtBet, total.sessions, exact.lastsAtBet),
                               ahead = ShareJson(total.ahead, total.sessions, exact.ahead),
                               money = {
                                   {"mean", mean}, {"ci95", {mean - half, mean + half}}, {"exact", exact.expected}};
  if (options.play.json) {
    const nlohmann::ordered_json out = {{"bet", play.bet},
                                        {"double", DoubleName(play)},
                                        {"money", options.money},
                                        {"hands", hands},
                                        {"sessions", total.sessions},
                                        {"lasts", lasts},
                                        {"lasts_at_bet", atBet},
                                        {"ahead", ahead},
                                        {"expected_money", money},
                                        {"hands_played", total.hands},
                                        {"seed", options.seed},
                                        {"threads", threads},
                                        {"seconds", seconds}};
    return WriteOut(out.dump(2) + "\n");
  }
  std::string text =
      Format("%llu sessions of %d mk, up to %d hands at bet %d, double-up %s, through the game\n",
             static_cast<unsigned long long>(total.sessions), options.money, hands, play.bet, DoubleName(play));
  text += "\n                              share    95 % interval         exact (bankroll)\n";
  // Pointers, so that the list does not copy the JSON values.
  for (const auto& [name, j] : {std::pair{"lasts every hand", &lasts}, std::pair{"every hand at the bet", &atBet},
                                std::pair{"ahead at the end", &ahead}})
    text += Format("  %-24s %9.6f   %9.6f .. %9.6f   %9.6f (%s)\n", name, (*j)["share"].get<double>(),
                   (*j)["ci95"][0].get<double>(), (*j)["ci95"][1].get<double>(), (*j)["exact"].get<double>(),
                   Inside(*j, "exact") ? "inside" : "outside");
  // A row of its own, since money has a mean in markka where the others have a share.
  text += Format("  %-24s %9.3f   %9.3f .. %9.3f   %9.3f mk (%s)\n", "money at the end", mean, mean - half, mean + half,
                 exact.expected, Inside(money, "exact") ? "inside" : "outside");
  text += Format("\n%llu hands in %.2f s with %d machine%s\n", static_cast<unsigned long long>(total.hands), seconds,
                 threads, threads == 1 ? "" : "s");
  return WriteOut(text);
}

int Simulate(const SimulateOptions& options) {
  // "all" is not allowed here, so there is exactly one play.
  const auto plays = ParsePlays("simulate", options.play, false);
  if (!plays) return kExitUsage;
  const odds::Play play = plays->front();
  // The option's range starts at 1, so 0 can only mean that --money was not given. The options
  // that do not fit the chosen mode are refused, not ignored.
  if (options.money > 0) {
    if (!options.strategy.empty()) return UsageError("simulate", "--strategy and --money: give one of them");
    return SimulateSessions(options, play);
  }
  if (options.sessions > 0) return UsageError("simulate", "--sessions goes with --money");
  std::optional<odds::StrategyCard> card;
  // The card is read and checked before any machine starts; ReadCard has already said what was
  // wrong.
  if (!options.strategy.empty() && !(card = ReadCard(options.strategy, play))) return kExitUsage;
  // Empty without a card, and then not passed on: the machines get a null pointer instead. With a
  // card they all read this one list, which has to outlive them.
  const auto rules = card ? CardPatterns(*card) : std::vector<std::vector<odds::Pattern>>{};
  const odds::Odds engine;
  // At least one hand is required by the option, so there is at least one machine.
  const int threads = static_cast<int>(std::min<uint64_t>(options.threads, options.hands));

  Progress progress("simulate", options.play.json);
  std::vector<Tally> tallies(static_cast<std::size_t>(threads));
  std::vector<std::atomic<uint64_t>> done(static_cast<std::size_t>(threads));
  // What stopped a machine: said once all have stopped, and the others stop
  // at their next report.
  std::vector<std::string> failures(static_cast<std::size_t>(threads));
  // Set by the first machine that fails and read by the others at each report.
  std::atomic<bool> failed = false;
  // Thrown out of the report callback to leave PlayHands early. It has its own empty handler, so a
  // machine stopped this way does not count as a failure itself.
  struct Stopped {};
  const auto start = std::chrono::steady_clock::now();
  {
    std::vector<std::jthread> machines;
    for (int t = 0; t < threads; ++t) {
      const uint64_t share = options.hands / threads + (static_cast<uint64_t>(t) < options.hands % threads ? 1 : 0);
      // Each machine's clock starts elsewhere in the day, so the machines
      // deal different hands.
      const uint32_t seed = options.seed + static_cast<uint32_t>(t) * (0xFFFFFFFFu / static_cast<uint32_t>(threads));
      machines.emplace_back([&, t, share, seed] {
        // An exception leaving a thread's function would end the whole program, so every kind is
        // caught here and kept as text.
        try {
          tallies[t] = PlayHands(
              engine, play, share, seed,
              [&, t](uint64_t n) {
                if (failed) throw Stopped{};
                done[t] = n;
                if (t == 0) {
                  uint64_t all = 0;
                  for (const auto& d : done) all += d;
                  progress.Show(static_cast<double>(all) / static_cast<double>(options.hands));
                }
              },
              card ? &rules : nullptr);
        } catch (const Stopped&) {
        } catch (const std::exception& e) {
          // The text goes into the machine's own slot before the flag is raised; it is read after
          // the threads have joined.
          failures[t] = e.what();
          failed = true;
        } catch (...) {
          failures[t] = "an unknown error";
          failed = true;
        }
      });
    }
  }
  // The tallies are incomplete now, so no result is printed. Several machines may have failed
  // before seeing the flag; the message of the lowest numbered one is given.
  if (failed) {
    progress.Done();
    for (const std::string& f : failures)
      if (!f.empty()) {
        std::fprintf(stderr, "revovi-analyze simulate: a machine stopped: %s\n", f.c_str());
        break;
      }
    return kExitFailed;
  }
  // Taken before the exact returns are computed, so the hands per second measure the play alone.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  progress.Done();
  Tally total;
  for (const Tally& t : tallies) total.Add(t);

  // The machines have ended, so the exact calculation may use every core whatever --threads says.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const odds::Return exact = engine.Returns({play}, cores)[0];
  // Held by a card, the hands are measured against the card's exact return
  // and classes; the best holds' stand beside them.
  const std::optional<odds::Return> byCard =
      card ? std::optional(odds::ReturnByCard(engine, play, rules, cores)) : std::nullopt;
  // The chances that belong to the holds actually played: the card's if there is one, else the
  // best holds'.
  const odds::Return& played = byCard ? *byCard : exact;
  // With a card the return is the one written in it, while the class chances beside it are
  // computed from its rules.
  const double expected = card ? card->cardReturn : exact.perBet;
  const double n = static_cast<double>(total.hands);
  const double mean = total.pay / n;
  const double variance = std::max(0.0, total.paySquares / n - mean * mean) * n / std::max(1.0, n - 1);
  // Half the width of the 95 % interval of the mean pay, from the normal distribution. It shrinks
  // with the root of the number of hands: four times the hands halve it.
  const double half = 1.959963984540054 * std::sqrt(variance / n);
  // From markka per hand to return per markka bet: a mean of 1.90 mk at bet 2 is a return of 0.95.
  // The ends of the interval are divided in the same way.
  const double ret = mean / play.bet, lo = (mean - half) / play.bet, hi = (mean + half) / play.bet;
  const double perSecond = n / seconds;

  if (options.play.json) {
    nlohmann::ordered_json classes = nlohmann::ordered_json::object();
    for (int c = 0; c < odds::kClasses; ++c) {
      classes[ClassName(c)] = {{"count", total.classes[c]}, {"exact", played.classes[c]}};
      // Added only with a card; without one it would repeat "exact".
      if (card) classes[ClassName(c)]["best_holds_exact"] = exact.classes[c];
    }
    nlohmann::ordered_json drawJokers = {{"count", total.drawJokers}, {"exact", played.drawJoker}};
    if (card) drawJokers["best_holds_exact"] = exact.drawJoker;
    // exact_return belongs to the holds played and best_holds_return to the best holds, so the two
    // agree when no card is given. strategy is null without a card.
    nlohmann::ordered_json out = {
        {"bet", play.bet},
        {"double", DoubleName(play)},
        {"hands", total.hands},
        {"return", ret},
        {"ci95", {lo, hi}},
        {"exact_return", expected},
        {"best_holds_return", exact.perBet},
        {"classes", classes},
        {"deal_jokers", {{"count", total.dealJokers}, {"exact", exact.dealJoker}}},
        {"draw_jokers", drawJokers},
        {"seed", options.seed},
        {"strategy", card ? nlohmann::ordered_json(options.strategy) : nlohmann::ordered_json()},
        {"threads", threads},
        {"seconds", seconds},
        {"hands_per_second", perSecond}};
    return WriteOut(out.dump(2) + "\n");
  }
  char line[256];
  std::string text;
  std::snprintf(line, sizeof line, "%llu hands at bet %d, double-up %s, through the game on the headless platform\n",
                static_cast<unsigned long long>(total.hands), play.bet, DoubleName(play));
  text += line;
  // Joined directly because a path can be longer than the line buffer.
  if (card) text += "held by the strategy card " + options.strategy + "\n";
  std::snprintf(line, sizeof line, "return %.6f per markka bet, 95 %% interval %.6f .. %.6f; exact %.6f (%s)\n", ret,
                lo, hi, expected, expected >= lo && expected <= hi ? "inside" : "outside");
  text += line;
  if (card) text += Format("the best hold of every deal would return %.6f\n", exact.perBet);
  // The heading with a card has one more column, which row fills under the same condition.
  text += card ? "\n final hand                        count      share  by the card   best holds\n"
               : "\n final hand                        count      share        exact\n";
  // own is the chance under the holds played and best the one under the best holds, which is
  // printed only with a card. Counts are turned into shares of all hands played.
  const auto row = [&](const char* name, uint64_t count, double own, double best) {
    std::snprintf(line, sizeof line, "  %-30s %9llu   %.6f   %.6f", name, static_cast<unsigned long long>(count),
                  static_cast<double>(count) / n, own);
    text += line;
    if (card) text += Format("     %.6f", best);
    text += '\n';
  };
  // Highest class first; five of a kind is left out at bets without the joker.
  for (int c = odds::kClasses - 1; c >= 0; --c)
    if (c != 7 || odds::JokerAtBet(play.bet)) row(ClassName(c), total.classes[c], played.classes[c], exact.classes[c]);
  if (odds::JokerAtBet(play.bet)) {
    // The deal comes before any hold, so a card cannot change this chance and both columns get the
    // same value. The draw below depends on what was held.
    row("joker at the deal", total.dealJokers, exact.dealJoker, exact.dealJoker);
    row("joker from the draw", total.drawJokers, played.drawJoker, exact.drawJoker);
  }
  std::snprintf(line, sizeof line, "\n%.0f hands per second with %d machine%s (%.2f s)\n", perSecond, threads,
                threads == 1 ? "" : "s", seconds);
  text += line;
  return WriteOut(text);
}

}  // namespace

Command AddSimulate(CLI::App& app) {
  auto options = std::make_shared<SimulateOptions>();
  CLI::App* sub = app.add_subcommand("simulate", "play hands through the real game, best holds and calls");
  // One bet only, and --double must be given here, so the default in PlayOptions is not used.
  AddPlay(*sub, options->play, false, true);
  sub->footer(std::string("\n") + kDealingText + "\n" + kExitCodesText);
  // The lower bound keeps the number of machines and the divisions by the hand count away from 0.
  sub->add_option("--hands", options->hands, "how many hands")
      ->required()
      ->check(CLI::Range(uint64_t{1}, uint64_t{1} << 40));
  sub->add_option("--seed", options->seed, "seed of the machine's clock (default 1)");
  sub->add_option("--threads", options->threads, "machines played side by side (default 1)")->check(CLI::Range(1, 256));
  sub->add_option("--strategy", options->strategy, "hold as this card says (revovi-analyze strategy --json)");
  // Starting the range at 1 lets 0 stand for an option not given, here and for --sessions.
  sub->add_option("--money", options->money,
                  "whole sessions: this money put in (1..32767), --hands hands each or until it is gone")
      ->check(CLI::Range(1, 32767));
  sub->add_option("--sessions", options->sessions, "how many sessions with --money (default 10000)")
      ->check(CLI::Range(uint64_t{1}, uint64_t{1} << 40));
  return {sub, [options] { return Simulate(*options); }};
}

}  // namespace revovi::analyze
