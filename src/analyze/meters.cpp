// meters: a cabinet's meters, as its operator reads them.
#include <cstdio>
#include <cstdlib>

#include "analyze/commands.h"
#include "analyze/play.h"
#include "cabinet/meters.h"

namespace revovi::analyze {

namespace {

// An empty path means that --file was not given and the default place is used.
struct MetersOptions {
  std::string path;
  bool json = false;
};

// Built from several Format calls because each one holds at most 255 characters.
std::string Text(const Meters& m) {
  std::string out = Format("power-ups %lld\ncoins", static_cast<long long>(m.powerUps));
  // coins runs parallel to kCoinAmounts: coins[i] counts the coins worth kCoinAmounts[i] markka.
  for (std::size_t i = 0; i < kCoinAmounts.size(); ++i)
    out += Format(" %d mk: %lld", kCoinAmounts[i], static_cast<long long>(m.coins[i]));
  out += Format("\nmoney in %lld mk\nmoney bet %lld mk\npaid %lld mk\n", static_cast<long long>(m.moneyIn),
                static_cast<long long>(m.moneyBet), static_cast<long long>(m.Paid()));
  // Paying classes count from 1 but paid counts from 0, so class 1 is in paid[0].
  for (int c = 1; c <= kPayingClasses; ++c)
    out +=
        Format("  %-30s %lld mk\n", PaidClassName(c), static_cast<long long>(m.paid[static_cast<std::size_t>(c - 1)]));
  // Whole seconds, the rest dropped: 3,725,999 ms gives 3725 s, shown as 1:02:05 (3725 / 3600 = 1,
  // 62 % 60 = 2, 3725 % 60 = 5).
  const long long s = m.playMs / 1000;
  out += Format(
      "double-ups won %lld, lost %lld\nhands %lld\ngames %lld\nplay time %lld:%02lld:%02lld\ncoins held %zu\n"
      "coins rejected %lld\n",
      static_cast<long long>(m.doubleUpsWon), static_cast<long long>(m.doubleUpsLost), static_cast<long long>(m.hands),
      static_cast<long long>(m.games), s / 3600, s / 60 % 60, s % 60, m.held.size(),
      static_cast<long long>(m.rejected));
  return out;
}

int ShowMeters(const MetersOptions& options) {
  // --file wins over the environment, which is looked at only without it.
  const std::string path =
      options.path.empty() ? DefaultMetersPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")) : options.path;
  if (path.empty()) return UsageError("meters", "no place for the meters (neither XDG_DATA_HOME nor HOME is set)");
  MetersFile f;
  std::string error;
  // Nothing has been printed to standard output yet, so a failed load leaves it empty for a
  // program reading it.
  if (!LoadMetersFile(path, &f, &error)) {
    std::fprintf(stderr, "revovi-analyze meters: %s (the file is left as it is)\n", error.c_str());
    return kExitFailed;
  }
  if (options.json) {
    // ordered_json keeps the keys as inserted, which is the order the help gives. Each clearing
    // carries its full meters here, while the text below sums it up in one line.
    nlohmann::ordered_json log = nlohmann::ordered_json::array();
    for (const MetersClearing& c : f.log) log.push_back({{"cleared", c.time}, {"meters", MetersJson(c.cleared)}});
    return WriteOut(nlohmann::ordered_json{{"file", path}, {"meters", MetersJson(f.meters)}, {"log", log}}.dump(2) +
                    "\n");
  }
  std::string out = Format("Meters in %s:\n", path.c_str()) + Text(f.meters);
  for (const MetersClearing& c : f.log)
    out += Format("Cleared %s: %lld mk in, %lld mk bet, %lld mk paid, %lld hands.\n", c.time.c_str(),
                  static_cast<long long>(c.cleared.moneyIn), static_cast<long long>(c.cleared.moneyBet),
                  static_cast<long long>(c.cleared.Paid()), static_cast<long long>(c.cleared.hands));
  return WriteOut(out);
}

}  // namespace

Command AddMeters(CLI::App& app) {
  // The parser writes into these fields through references after this function has returned. The
  // struct is therefore shared with the lambda, and the Command that main keeps holds it alive
  // through parsing and the run.
  auto options = std::make_shared<MetersOptions>();
  CLI::App* sub = app.add_subcommand("meters", "a cabinet's meters: coins, money in, bet and paid, hands, play time");
  sub->add_option("--file", options->path, "another meters file than $XDG_DATA_HOME/revovi/meters.json");
  sub->add_flag("--json", options->json, "write JSON for programs");
  sub->footer(std::string(R"(
meters reads the meters a cabinet (revovi --cabinet) keeps in
$XDG_DATA_HOME/revovi/meters.json (~/.local/share/revovi/meters.json when
XDG_DATA_HOME is unset; [cabinet] meters = PATH in settings.ini names
another): coins by amount, money in, money bet, paid by the hand's class,
double-ups won and lost, hands, games, play time, power-ups, coins held for
the money screen and rejected, and each clearing with its time. All are zero
before the first coin. Clearing is done on the cabinet's operator screen.
--json: {"file","meters":{...},"log":[{"cleared","meters":{...}}]}. A file
that is no meters file is said on standard error and left as it is (exit 1).

)") + kExitCodesText);
  return {sub, [options] { return ShowMeters(*options); }};
}

}  // namespace revovi::analyze
