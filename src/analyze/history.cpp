// history: the statistics revovi keeps between sessions, read or cleared.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "analyze/commands.h"
#include "analyze/play.h"
#include "coach/history.h"
#include "coach/session.h"
#include "coach/strategy_card.h"
#include "practice/progress_file.h"

namespace revovi::analyze {

namespace {

// Loads the saved sessions, adds them up and writes them as text or JSON with the drill's progress
// after them, or removes the history when asked. The order in History matters: the load comes
// first, then --clear, and only then does a failed load end the command. Summarize gives the
// totals, while each row of the text comes from a summary of that one session. Trouble with the
// drill's progress changes the exit code but leaves the history's figures in the output.
struct HistoryOptions {
  std::string path, language;
  bool json = false, clear = false;
};

nlohmann::ordered_json SummaryJson(const StatisticsSummary& s) {
  // The rules keep the order of byRule, the order Costliest relies on, so the first entry here is
  // the rule the text names as the costliest.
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

// Looks only at the front of byRule, so the list has to come with the largest cost first. With no
// rules, or with a front that cost nothing, the answer is the word for none.
std::string Costliest(const StatisticsSummary& s, const Language& language) {
  if (s.byRule.empty() || s.byRule.front().cost <= 0)
    return std::string(language.Get(PlainText("history.none", "ei yhtään")));
  return RuleCostName(s.byRule.front(), language) + " (" + language.Money(s.byRule.front().cost, 3) + ")";
}

// Every rule: the deals whose best hold followed it, the misses and their
// cost, the dearest a deal first.
std::string RulesText(const StatisticsSummary& s, const Language& language) {
  // Makes a std::string of each text so that the pieces can be joined with +.
  auto L = [&](const PlainTextId& id) { return std::string(language.Get(id)); };
  // Nothing is sorted here: the order the heading promises, dearest a deal first, is left to
  // RulesByDealTable, and the lambda only supplies the names.
  return L(PlainText("history.by-rule",
                     "Säännöt, kallein jakoa kohden ensin (jakoja: paras pito "
                     "noudatti sääntöä; ennen laskentaa pidetyissä 0):")) +
         '\n' + RulesByDealTable(s.byRule, language, [&](const RuleCost& rc) { return RuleCostName(rc, language); });
}

// The drill's progress by rule, for programs.
nlohmann::ordered_json DrillJson(const practice::Progress& progress, const std::string& file) {
  // With no drill behind it the list stays empty but the object is still written, so a program
  // finds the drill key in every listing.
  nlohmann::ordered_json rules = nlohmann::ordered_json::array();
  for (const practice::RuleProgress& r : progress.rules)
    rules.push_back({{"rule", r.rule},
                     {"fi", r.finnish},
                     {"answers", r.answers},
                     {"best", r.best},
                     {"close", r.close},
                     {"accuracy", r.Accuracy()},
                     {"cost", r.cost},
                     {"best_value", r.bestValue},
                     {"mastered", r.Mastered()}});
  return {{"file", file}, {"rules", rules}};
}

// The drill's progress by rule, for people.
std::string DrillText(const practice::Progress& progress, const std::string& file, const Language& language) {
  auto L = [&](const PlainTextId& id) { return std::string(language.Get(id)); };
  // The widths 38, 10, 8 and 10 are repeated in the rows below; a change to one has to be made in
  // both, or the headings no longer stand over their figures.
  std::string out = Fill(L(PlainText("history.drill", "Harjoitus ({}):")), {file}) + "\n  " +
                    Padded(L(PlainText("review.column.rule", "sääntö")), 38) + ' ' +
                    Padded(L(PlainText("history.column.answers", "vastauksia")), 10, true) + ' ' +
                    Padded(L(PlainText("history.column.right", "oikein")), 8, true) + ' ' +
                    Padded(L(PlainText("review.column.cost", "hinta mk")), 10, true) + "  " +
                    L(PlainText("history.column.mastered", "osattu")) + '\n';
  // A rule stored without a Finnish name is shown by its plain rule text, since there is no name
  // to pass to RuleName.
  for (const practice::RuleProgress& r : progress.rules)
    out += "  " + Padded(r.finnish.empty() ? r.rule : RuleName(r.finnish, language), 38) + ' ' +
           Padded(std::to_string(r.answers), 10, true) + ' ' + Padded(language.Percent(r.Accuracy(), 1), 8, true) +
           ' ' + Padded(language.Decimal(r.cost, 3), 10, true) + "  " +
           (r.Mastered() ? L(PlainText("history.mastered", "kyllä")) : std::string("-")) + '\n';
  return out;
}

int History(const HistoryOptions& options) {
  const Language& language = Language::Of(options.language);
  auto L = [&](const PlainTextId& id) { return std::string(language.Get(id)); };
  // An empty --file counts as not given, and the place then comes from the environment.
  const std::string path =
      options.path.empty() ? HistoryPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")) : options.path;
  if (path.empty()) return UsageError("history", "no place for the statistics (neither XDG_DATA_HOME nor HOME is set)");
  std::vector<nlohmann::ordered_json> sessions;
  std::string error;
  // The result is kept and not acted on yet, because --clear has to work on a file that cannot be
  // read as a history too.
  const bool read = LoadHistory(path, sessions, &error);
  if (options.clear) {
    if (!ClearHistory(path, &error)) {
      std::fprintf(stderr, "revovi-analyze history: %s\n", error.c_str());
      return kExitFailed;
    }
    // Returns before the drill's progress is loaded, so a drill file that cannot be read has no
    // effect on the exit code of --clear.
    return WriteOut(options.json ? nlohmann::ordered_json{{"file", path}, {"cleared", true}}.dump(2) + "\n"
                                 : Fill(L(PlainText("history.cleared", "Poistettu {}.")), {path}) + '\n');
  }
  // Nothing goes to standard output in this case, so a program that reads the JSON cannot take an
  // unreadable history for an empty one.
  if (!read) {
    std::fprintf(stderr, "revovi-analyze history: %s (the file is left as it is; --clear removes it)\n", error.c_str());
    return kExitFailed;
  }
  const StatisticsSummary all = Summarize(sessions);
  // The drill's progress beside it; one that is no progress is said and
  // left as it is.
  practice::Progress drill;
  // Takes the history's path, from which the drill's own file is derived, so --file moves both
  // together.
  bool drillRead = practice::LoadProgress(path, drill, &error);
  if (!drillRead) std::fprintf(stderr, "revovi-analyze history: %s (the file is left as it is)\n", error.c_str());
  // Makes a successful write end with exit 1 when the drill's progress could not be read. A code
  // that is already a failure passes through unchanged: 0 becomes 1 and 1 stays 1.
  const auto written = [&](int code) { return code == 0 && !drillRead ? kExitFailed : code; };
  const std::string drillFile = practice::ProgressPath(path);
  if (options.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // The sessions go out as they were loaded, not rebuilt from a summary, so keys this command
    // does not use are kept as well.
    for (const auto& s : sessions) list.push_back(s);
    return written(WriteOut(
        nlohmann::ordered_json{
            {"file", path}, {"sessions", list}, {"all", SummaryJson(all)}, {"drill", DrillJson(drill, drillFile)}}
            .dump(2) +
        "\n"));
  }
  // Made before the test for an empty history because both ways out append it: there can be drill
  // answers without a single session. The newline in front sets it apart from the text above.
  const std::string drillText = drill.rules.empty() ? std::string() : '\n' + DrillText(drill, drillFile, language);
  if (sessions.empty())
    return written(
        WriteOut(Fill(L(PlainText("history.empty", "Tiedostossa {} ei ole istuntoja.")), {path}) + '\n' + drillText));
  // The number of sessions is used twice: first to choose the singular or the plural form, then as
  // text for the first {}. The path fills the second.
  std::string out =
      Fill(language.Get(PluralText("history.sessions", "{} istunto tiedostossa {}:", "{} istuntoa tiedostossa {}:"),
                        all.sessions),
           {std::to_string(all.sessions), path}) +
      "\n  " + Padded(L(PlainText("history.column.ended", "päättyi")), 22) + ' ' +
      Padded(L(PlainText("history.column.hands", "kättä")), 6, true) + ' ' +
      Padded(L(PlainText("history.column.return", "palautus")), 8, true) + ' ' +
      Padded(L(PlainText("history.column.best", "parhaat pidot")), 13, true) + "  " +
      L(PlainText("history.column.costliest", "kallein sääntö")) + '\n';
  for (const auto& s : sessions) {
    // A new summary for each session, so that its row does not carry figures over from the rows
    // before.
    StatisticsSummary one;
    one.Add(s);
    // The type is tested as well as the key, because get<std::string> throws on a value that is no
    // string. Such a session keeps its row, with a ? for its end.
    const std::string ended = s.contains("ended") && s["ended"].is_string() ? s["ended"].get<std::string>() : "?";
    // The widths 22, 6, 8 and 13 are those of the heading above and have to change together with
    // it.
    out += "  " + Padded(ended, 22) + ' ' + Padded(std::to_string(one.hands), 6, true) + ' ' +
           Padded(language.Percent(one.Return(), 1), 8, true) + ' ' +
           Padded(language.Percent(one.BestShare(), 1), 13, true) + "  " + Costliest(one, language) + '\n';
  }
  // Both forms have the same six places, filled in this order: hands, stakes, paid, return, share
  // of best holds, cost of the holds. A new place has to go into both forms and into the list of
  // values.
  out +=
      Fill(language.Get(PluralText("history.all",
                                   "Kaikki: {} käsi, panokset {} mk, maksettu {} mk: palautus {}; parhaat pidot {}; "
                                   "pitojen hinta {};",
                                   "Kaikki: {} kättä, panokset {} mk, maksettu {} mk: palautus {}; parhaat pidot {}; "
                                   "pitojen hinta {};"),
                        all.hands),
           {std::to_string(all.hands), std::to_string(all.staked), std::to_string(all.paid),
            language.Percent(all.Return(), 1), language.Percent(all.BestShare(), 1), language.Money(all.holdCost, 3)}) +
      '\n' + Fill(L(PlainText("history.costliest", "kallein sääntö: {}.")), {Costliest(all, language)}) + '\n';
  if (!all.byRule.empty()) out += '\n' + RulesText(all, language);
  // The drill's part comes last, and the code goes through written so that a failed drill load
  // still shows in it.
  return written(WriteOut(out + drillText));
}

}  // namespace

Command AddHistory(CLI::App& app) {
  auto options = std::make_shared<HistoryOptions>();
  CLI::App* sub = app.add_subcommand("history", "the statistics revovi keeps between sessions, or clear them");
  sub->add_option("--file", options->path, "another history than $XDG_DATA_HOME/revovi/history.jsonl");
  sub->add_flag("--json", options->json, "write JSON for programs");
  // Can be given together with --json, which then only changes the form of the confirmation.
  sub->add_flag("--clear", options->clear, "remove the history (all sessions)");
  AddLanguage(*sub, options->language);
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
follows the rule; the text lists every rule by its cost a deal),
"drill":{"file","rules":[{"rule","fi","answers","best","close","accuracy",
"cost","best_value","mastered"}]} (the progress of revovi --drill, kept
beside the history in drill.json). --clear removes the history, also one
that is no history, and leaves the drill's progress. A file that is no
history or no progress is said on standard error and left as it is (exit 1).

)") + kExitCodesText);
  return {sub, [options] { return History(*options); }};
}

}  // namespace revovi::analyze
