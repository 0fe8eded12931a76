// libFuzzer target for the drill's progress reader: whatever the bytes, it
// gives the progress or an error, never a crash; what it gives, written back,
// reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "practice/drill.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<revovi::practice::Progress> progress = revovi::practice::ReadProgress(text, &error);
  if (!progress) {
    if (error.empty()) std::abort();
    return 0;
  }
  for (const revovi::practice::RuleProgress& r : progress->rules) {
    if (r.Accuracy() < 0 || r.Accuracy() > 1 || r.recent.size() > revovi::practice::kRecentAnswers) std::abort();
    (void)r.Mastered();
  }
  const std::string again = revovi::practice::ProgressJson(*progress).dump();
  const std::optional<revovi::practice::Progress> back = revovi::practice::ReadProgress(again, &error);
  if (!back || revovi::practice::ProgressJson(*back).dump() != again) std::abort();
  return 0;
}
