// review: a session record read back against the exact engine.
#include <cstdio>
#include <fstream>

#include "analyze/commands.h"
#include "analyze/play.h"
#include "coach/exact_ranker.h"
#include "coach/review.h"
#include "platform/whole_file.h"

namespace revovi::analyze {

namespace {

// An empty html means that no page is asked for; language is given its default by AddLanguage.
struct ReviewOptions {
  std::string path, html, language;
  bool json = false;
};

int Review(const ReviewOptions& options) {
  const std::string& path = options.path;
  // Checked before anything is opened: the page is opened with trunc, which would empty the record
  // if both names led to the same file.
  if (const std::string same = SameFile({{"the record", path}, {"--html", options.html}}); !same.empty())
    return UsageError("review", same);
  std::ifstream in(path, std::ios::binary);
  if (!in) return UsageError("review", "cannot read " + path);
  auto ranker = MakeExactRankerOf(std::string(BuiltReturns()));
  // Messages on bad lines go to standard error as they come, so standard output holds nothing but
  // the report or the JSON.
  const ReviewResult r = ReviewRecord(in, *ranker, Language::Of(options.language),
                                      [](const std::string& line) { std::fputs(line.c_str(), stderr); });
  // The end of the file sets eof and fail but not bad, so this catches real read errors only.
  if (in.bad()) {
    std::fprintf(stderr, "revovi-analyze review: reading %s failed\n", path.c_str());
    return kExitFailed;
  }
  if (!options.html.empty()) {
    // The page is English: its report too.
    std::ifstream again(path, std::ios::binary);
    // The first stream has been read to its end, so the record is opened anew. This reading gets
    // no message callback, or each bad line would be said twice. An English report is reused as it
    // is.
    const ReviewResult english = options.language == "en" ? r : ReviewRecord(again, *ranker, Language::Of("en"));
    std::ofstream page(options.html, std::ios::binary | std::ios::trunc);
    page << ReviewHtml(english);
    // Closed before the test because buffered data may fail to be written only now. A page that
    // could not be opened fails the same test.
    page.close();
    if (!page) {
      std::fprintf(stderr, "revovi-analyze review: cannot write %s\n", options.html.c_str());
      return kExitFailed;
    }
  }
  if (WriteOut(options.json ? ReviewJson(r).dump(2) + "\n" : r.report) != kExitDone) return kExitFailed;
  // The tail is added only when some lines went unsaid: with a limit of 100, 130 bad lines end in
  // "(the first 100 said)", while 100 get no tail.
  if (r.badLines)
    std::fprintf(stderr, "%d line(s) of %s could not be read%s\n", r.badLines, path.c_str(),
                 r.badLines > kMaxErrorLines ? Format(" (the first %d said)", kMaxErrorLines).c_str() : "");
  // The report has been written in full by now, yet a single bad line still makes the exit code a
  // failure, so scripts can notice it.
  return r.badLines ? kExitFailed : kExitDone;
}

}  // namespace

Command AddReview(CLI::App& app) {
  auto options = std::make_shared<ReviewOptions>();
  CLI::App* sub = app.add_subcommand("review", "a session record of revovi --record against the best holds");
  // Positional and required, so the record is named without an option.
  sub->add_option("record", options->path, "the record, one JSON line per hand")->required();
  sub->add_flag("--json", options->json, "write JSON for programs");
  sub->add_option("--html", options->html, "also write a page with charts to FILE");
  AddLanguage(*sub, options->language);
  sub->footer(std::string(R"(
review reads a session record of revovi --record (one JSON line per hand)
and writes every hold that was not the best with its cost (holds valued as
best values them: --double best once a win of the record went on to the
double-up, else none), the misses by the rule of the strategy card the best
hold follows, every double-up decision (collect, call high, call low) that was
not the best play with its cost, the session's return beside the machine's
exact return for the bets played, and the hands by final class. --json:
{"hands","hold_cost","best_holds","by_rule":[{"rule","times","cost","opportunities"}],
"double_up":{"decisions","misses","cost"},"staked","paid","return",
"exact_return","double","classes","bad_lines"}; --html FILE: a page of its
own with charts (money and return hand by hand against the exact expectation
and its 95 % band, the cost by rule, the final hands against their shares). A line that
is not a hand of the record, or a hand the machine could not have played (a
card twice, a joker below bet 3, a final hand, class, pay or double-up that
does not follow from the deal), gets "error: line N: WHAT" on standard error
as it is read (the first 100 such lines; the rest are counted) and the rest
is still read; a line over 64 KiB ends the reading.

)") + kExitCodesText);
  return {sub, [options] { return Review(*options); }};
}

}  // namespace revovi::analyze
