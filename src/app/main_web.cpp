// revovi in a browser page: the machine on the web backend, its pictures in
// the page's own file system under /data. The machine's events go to the
// page, which shows its buttons by them and passes them to the coach's
// worker (coach_worker.cpp) while the "Valmentaja" switch is on; the coach's
// engine stays out of the page's first load.
#include <memory>

#include "app/options.h"
#include "app/page_events.h"
#include "app/run.h"
#include "platform/web/web_platform.h"

extern "C" {
// The page's ?seed=N, or -1 when there is none.
double revovi_web_seed();
// One of the machine's events, with the state's numbers.
void revovi_web_event(int kind, int arg, const int16_t* numbers, int n);
}

int main() {
  const double seed = revovi_web_seed();
  auto platform = std::make_unique<revovi::WebPlatform>(seed >= 0 ? static_cast<int64_t>(seed) : -1);
  platform->SetDataFolders({"/data"});
  revovi::Options options;
  revovi::EventRelay relay([](int kind, int arg, const revovi::StateRow& numbers) {
    revovi_web_event(kind, arg, numbers.data(), static_cast<int>(numbers.size()));
  });
  const int code = revovi::RunOnPlatform(*platform, options, [&](revovi::Trace*, const revovi::Language&) { return &relay; });
  platform->Finish(code);
  return code;
}
