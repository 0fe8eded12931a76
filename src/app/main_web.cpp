// revovi in a browser page: the machine on the web backend, its pictures in
// the page's own file system under /data. The coach always watches; the page
// shows its panel while the "Valmentaja" switch is on, and keeps the session
// record for its download link.
#include <memory>

#include "app/options.h"
#include "app/run.h"
#include "coach/exact_ranker.h"
#include "coach/record.h"
#include "platform/web/web_platform.h"

extern "C" {
// The page's ?seed=N, or -1 when there is none.
double revovi_web_seed();
// Whether the "Valmentaja" switch is on.
int revovi_web_coach_on();
// One line of the session record, for the page's download link.
void revovi_web_record(const char* line);
}

int main() {
  const double seed = revovi_web_seed();
  auto platform = std::make_unique<revovi::WebPlatform>(seed >= 0 ? static_cast<int64_t>(seed) : -1);
  platform->SetDataFolders({"/data"});
  revovi::Options options;
  options.coach = true;
  auto ranker = revovi::MakeExactRanker();
  revovi::Extras extras;
  extras.ranker = ranker.get();
  extras.record = [](const revovi::HandLog& hand) {
    revovi_web_record(revovi::RecordLine(hand, revovi::NowIso8601()).c_str());
  };
  extras.summary = [] { return revovi_web_coach_on() != 0; };
  const int code = revovi::RunOnPlatform(*platform, options, extras);
  platform->Finish(code);
  return code;
}
