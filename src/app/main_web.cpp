// revovi in a browser page: the machine on the web backend, its pictures in
// the page's own file system under /data. Built twice: revovi.js, the
// machine alone, and revovi-coach.js (REVOVI_WEB_COACH), the machine with the
// coach and the session record, which the page loads instead while its
// "Valmentaja" switch is on; the first keeps the page's first load small.
#include <memory>

#include "app/options.h"
#include "app/run.h"
#include "platform/web/web_platform.h"
#ifdef REVOVI_WEB_COACH
#include "coach/companion.h"
#include "coach/exact_ranker.h"
#endif

extern "C" {
// The page's ?seed=N, or -1 when there is none.
double revovi_web_seed();
#ifdef REVOVI_WEB_COACH
// The coach's panel, one line each with its style's digit first, and how
// long its latest ranking took.
void revovi_web_panel(const char* lines, double rankingMs);
// One line of the session record, for the page's download link.
void revovi_web_record(const char* line);
#endif
}

namespace {

#ifdef REVOVI_WEB_COACH
class CoachedWebPlatform : public revovi::WebPlatform {
 public:
  using WebPlatform::WebPlatform;
  void ShowPanel(const revovi::Panel& panel) override {
    std::string text;
    for (const revovi::PanelLine& line : panel.lines) {
      text += static_cast<char>('0' + static_cast<int>(line.style));
      text += line.text;
      text += '\n';
    }
    revovi_web_panel(text.c_str(), panel.rankingMs);
  }
};
using PagePlatform = CoachedWebPlatform;
#else
using PagePlatform = revovi::WebPlatform;
#endif

}  // namespace

int main() {
  const double seed = revovi_web_seed();
  auto platform = std::make_unique<PagePlatform>(seed >= 0 ? static_cast<int64_t>(seed) : -1);
  platform->SetDataFolders({"/data"});
  revovi::Options options;
  revovi::Watcher watcher;
#ifdef REVOVI_WEB_COACH
  options.coach = true;
  revovi::Companion watch;
  // One bet's exact return takes seconds here; the native build wrote them.
  watch.UseRanker(revovi::MakeExactRanker("/data/returns.json"));
  watch.ShowCoach(true);
  watch.RecordTo([](const std::string& line) { revovi_web_record(line.c_str()); });
  watcher = [&](revovi::Trace* trace) { return watch.Attach(*platform, trace); };
#endif
  const int code = revovi::RunOnPlatform(*platform, options, watcher);
  platform->Finish(code);
  return code;
}
