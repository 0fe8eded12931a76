// libFuzzer target for --keys-file and the game it drives: whatever the
// bytes, the command line takes the file or says why; keys it takes play a
// whole headless run of the machine to its end, exit 0, without a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/options.h"
#include "app/run.h"
#include "platform/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // In the fuzzer's own working folder (the ctest run's).
  const char* const path = "keys-file-input";
  FILE* f = std::fopen(path, "wb");
  if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();
  const char* argv[] = {"revovi", "--headless", "--data", REVOVI_FUZZ_DATA, "--keys-file", path, nullptr};
  revovi::Options options;
  std::string error;
  if (!revovi::ParseOptions(6, argv, options, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::size_t lineEnds = 0;
  for (std::size_t i = 0; i < size; ++i) lineEnds += data[i] == '\n' || data[i] == '\r';
  if (options.keys.size() > size - lineEnds) std::abort();
  revovi::HeadlessPlatform platform(options.seed, options.keys);
  platform.SetDataFolders({REVOVI_FUZZ_DATA});
  if (revovi::RunOnPlatform(platform, options) != 0) std::abort();
  return 0;
}
