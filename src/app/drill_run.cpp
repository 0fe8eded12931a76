/*
 * Runs one drill session from start to exit code. The history gives the rules to drill and the
 * progress file gives the earlier answers; both feed a drill that the table loop plays on a
 * machine made for this run. Afterwards the closing lines are gathered, the progress saved, the
 * screenshot written and the closing text shown, in that order, so the text can tell how the
 * saving went. The trace spans all of this and is closed last, with the final code.
 */
#include "app/drill_run.h"

#include <cstdio>

#include "coach/history.h"
#include "coach/session.h"
#include "machine/machine.h"
#include "platform/png_file.h"
#include "platform/trace.h"
#include "practice/drill_table.h"
#include "practice/progress_file.h"

namespace revovi {

int RunDrill(Platform& platform, const Options& options, const DrillPlaces& places) {
  auto report = [](const std::string& what) { std::fprintf(stderr, "revovi: %s\n", what.c_str()); };
  const Language& language = Language::Of(options.language);
  std::string error;
  // The rules of the history; one that cannot be read is said and left as
  // it is, and the drill starts as without one.
  std::vector<nlohmann::ordered_json> sessions;
  if (!places.historyPath.empty() && !LoadHistory(places.historyPath, sessions, &error)) {
    report(error + " (left as it is; the drill starts without it)");
    sessions.clear();
  }
  const StatisticsSummary summary = Summarize(sessions);
  // Valued as the player plays the double-up in most of the sessions.
  long doubling = 0;
  // A majority vote: sessions with best, best and another value give 1 and count as doubling; a
  // tie or an empty history gives 0 and does not.
  for (const auto& s : sessions) doubling += s.contains("double") && s["double"] == "best" ? 1 : -1;
  // A progress that cannot be read is never written over.
  practice::Progress progress;
  bool keep = places.keep && !places.historyPath.empty();
  // Kept apart from `error`, which later steps reuse, because the closing text still needs this
  // reason.
  std::string refused;
  if (!places.historyPath.empty() && !practice::LoadProgress(places.historyPath, progress, &refused)) {
    report(refused + " (left as it is; this drill's answers are not kept)");
    keep = false;
  }

  Trace trace;
  if (!options.tracePath.empty()) {
    if (!trace.WriteTo(options.tracePath, &error)) {
      report(error);
      return 1;
    }
    platform.SetTrace(&trace);
  }
  int code = 0;
  {
    const std::unique_ptr<practice::Drill> own =
        practice::Drill::WithOwnEngine({1, doubling > 0}, summary.byRule, std::move(progress), places.seed);
    practice::Drill& drill = *own;
    Machine m(platform, language);
    bool ended = false;
    try {
      practice::RunDrillTable(m, drill, options.tracePath.empty() ? nullptr : &trace);
      // Stays false when a ProgramExit cut the table short; the closing text is then skipped, but
      // saving and the screenshot still happen.
      ended = true;
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    std::vector<std::string> lines = drill.ClosingLines(language);
    const auto notKept = [&](const std::string& why) {
      lines.push_back(Fill(language.Get(PlainText("drill.closing.not-kept", "Edistymistä ei tallennettu: {}")), {why}));
      // The first nonzero code wins, so a later failure never hides an earlier one.
      code = code ? code : 1;
    };
    // A session without rules has nothing to lose, so it gives no warning and no failure code.
    if (!refused.empty() && !drill.session().rules.empty()) notKept(refused);
    if (keep && !drill.session().rules.empty()) {
      if (practice::SaveSession(places.historyPath, drill.session(), nullptr, &error, places.stopAsked)) {
        lines.push_back(Fill(language.Get(PlainText("drill.closing.kept", "Edistyminen tallessa: {}")),
                             {practice::ProgressPath(places.historyPath)}));
      } else {
        report(error);
        lines.push_back(
            Fill(language.Get(PlainText("drill.closing.not-kept", "Edistymistä ei tallennettu: {}")), {error}));
        code = code ? code : 1;
      }
    }
    if (!options.screenshotPath.empty()) {
      if (!WriteIndexedPng(options.screenshotPath, CaptureScreen(platform), &error)) {
        report("cannot write the screenshot " + error);
        code = code ? code : 1;
      }
    }
    if (ended) {
      try {
        practice::ShowClosingText(m, lines);
      } catch (const ProgramExit& e) {
        code = code ? code : e.code;
      }
    }
  }
  // The trace is local to this function, so the platform must let go of it before the return.
  platform.SetTrace(nullptr);
  if (!options.tracePath.empty()) {
    trace.Exit(platform.NowMs(), code);
    if (!trace.Close(&error)) {
      report(error);
      code = code ? code : 1;
    }
  }
  return code;
}

}  // namespace revovi
