// revovi in a browser page: the machine on the web backend, its pictures in
// the page's own file system under /data.
#include <memory>

#include "app/options.h"
#include "app/run.h"
#include "platform/web/web_platform.h"

// The page's ?seed=N, or -1 when there is none.
extern "C" double revovi_web_seed();

int main() {
  const double seed = revovi_web_seed();
  auto platform = std::make_unique<revovi::WebPlatform>(seed >= 0 ? static_cast<int64_t>(seed) : -1);
  platform->SetDataFolders({"/data"});
  const int code = revovi::RunOnPlatform(*platform, revovi::Options{});
  platform->Finish(code);
  return code;
}
