// history: the statistics revovi keeps between sessions, read or cleared.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "analyze/commands.h"
#include "analyze/play.h"
#include "coach/history.h"

namespace revovi::analyze {

namespace {

struct HistoryOptions {
  std::string path;
  bool json = false, clear = false;
};

nlohmann::ordered_json SummaryJson(const StatisticsSummary& s) {
  nlohmann::ordered_json rules = nlohmann::ordered_json::array();
  for (const RuleCost& rc : s.byRule)
    rules.push_back({{"rule", rc.rule},
                     {"fi", rc.finnish},
                     {"times", rc.times},
                     {"cost", rc.cost},
                     {"opportunities", rc.opportunities}});
  return {{"sessions", s.sessions}, {"hands", s.hands},          {"staked", s.staked},      {"paid", s.paid},
          {"return", s.Return()},   {"best_holds", s.bestHolds}, {"hold_cost", s.holdCost}, {"by_rule", rules}};
}

std::string Costliest(const StatisticsSummary& s) {
  if (s.byRule.empty() || s.byRule.front().cost <= 0) return "none";
  return Format("%s (%.3f mk)", s.byRule.front().rule.c_str(), s.byRule.front().cost);
}

// Every rule: the deals whose best hold followed it, the misses and their
// cost, the dearest per deal first.
std::string RulesText(const StatisticsSummary& s) {
  std::vector<const RuleCost*> rules;
  for (const RuleCost& rc : s.byRule) rules.push_back(&rc);
  std::stable_sort(rules.begin(), rules.end(), [](const RuleCost* a, const RuleCost* b) {
    return a->CostPerOpportunity() > b->CostPerOpportunity();
  });
  std::string out =
      "By rule (deals: those whose best hold follows it; 0 in sessions kept before they were counted):\n"
      "  rule                                   deals  misses    cost mk  mk a deal\n";
  for (const RuleCost* rc : rules)
    out += Format("  %-38s %5d %7d %10.6f %10.6f\n", rc->rule.c_str(), rc->opportunities, rc->times, rc->cost,
                  rc->CostPerOpportunity());
  return out;
}

int History(const HistoryOptions& options) {
  const std::string path =
      options.path.empty() ? HistoryPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")) : options.path;
  if (path.empty()) return UsageError("history", "no place for the statistics (neither XDG_DATA_HOME nor HOME is set)");
  std::vector<nlohmann::ordered_json> sessions;
  std::string error;
  const bool read = LoadHistory(path, sessions, &error);
  if (options.clear) {
    if (!ClearHistory(path, &error)) {
      std::fprintf(stderr, "revovi-analyze history: %s\n", error.c_str());
      return kExitFailed;
    }
    return WriteOut(options.json ? nlohmann::ordered_json{{"file", path}, {"cleared", true}}.dump(2) + "\n"
                                 : Format("Cleared %s.\n", path.c_str()));
  }
  if (!read) {
    std::fprintf(stderr, "revovi-analyze history: %s (the file is left as it is; --clear removes it)\n", error.c_str());
    return kExitFailed;
  }
  const StatisticsSummary all = Summarize(sessions);
  if (options.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& s : sessions) list.push_back(s);
    return WriteOut(nlohmann::ordered_json{{"file", path}, {"sessions", list}, {"all", SummaryJson(all)}}.dump(2) +
                    "\n");
  }
  if (sessions.empty()) return WriteOut(Format("No sessions kept in %s.\n", path.c_str()));
  std::string out = Format("%d session(s) in %s:\n  %-22s %6s %8s %10s  %s\n", all.sessions, path.c_str(), "ended",
                           "hands", "return", "best holds", "costliest rule");
  for (const auto& s : sessions) {
    StatisticsSummary one;
    one.Add(s);
    const std::string ended = s.contains("ended") && s["ended"].is_string() ? s["ended"].get<std::string>() : "?";
    out += Format("  %-22s %6ld %8.4f %8.1f %%  %s\n", ended.c_str(), one.hands, one.Return(), 100.0 * one.BestShare(),
                  Costliest(one).c_str());
  }
  out += Format(
      "All: %ld hands, %ld mk bet, %ld mk paid: return %.4f; best holds %.1f %%; holds cost %.3f mk;\n"
      "costliest rule: %s.\n",
      all.hands, all.staked, all.paid, all.Return(), 100.0 * all.BestShare(), all.holdCost, Costliest(all).c_str());
  if (!all.byRule.empty()) out += "\n" + RulesText(all);
  return WriteOut(out);
}

}  // namespace

Command AddHistory(CLI::App& app) {
  auto options = std::make_shared<HistoryOptions>();
  CLI::App* sub = app.add_subcommand("history", "the statistics revovi keeps between sessions, or clear them");
  sub->add_option("--file", options->path, "another history than $XDG_DATA_HOME/revovi/history.jsonl");
  sub->add_flag("--json", options->json, "write JSON for programs");
  sub->add_flag("--clear", options->clear, "remove the history (all sessions)");
  sub->footer(std::string(R"(
history reads the statistics revovi keeps of the sessions played with the
coach shown or with --record (unless settings.ini says [statistics] keep =
off): one JSON line per session in $XDG_DATA_HOME/revovi/history.jsonl
(~/.local/share/revovi/history.jsonl when XDG_DATA_HOME is unset), each the
figures of review --json for the session's hands with "ended" first. It
writes each session (hands, return, best holds, the costliest rule) and all of
them added up. --json: {"file","sessions":[...],"all":{"sessions","hands",
"staked","paid","return","best_holds","hold_cost","by_rule":[{"rule","fi",
"times","cost","opportunities"}]}} (opportunities: the deals whose best hold
follows the rule; the text lists every rule by its cost a deal). --clear removes the file, also one that is no history. A
file that is no history is said on standard error and left as it is (exit 1).

)") + kExitCodesText);
  return {sub, [options] { return History(*options); }};
}

}  // namespace revovi::analyze
