// libFuzzer target for the statistics' history reader: whatever the bytes, it
// gives sessions or an error ("line N: ..."), never a crash; the sessions it
// gives add up, and written back as the game writes them they add up the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "coach/history.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<nlohmann::ordered_json> sessions;
  std::string error;
  if (!revovi::ParseHistory(text, sessions, &error)) {
    if (error.rfind("line ", 0) != 0 || !sessions.empty()) std::abort();
    return 0;
  }
  const revovi::StatisticsSummary all = revovi::Summarize(sessions);
  if (all.sessions != static_cast<int>(sessions.size()) || all.bestHolds > all.hands) std::abort();
  revovi::StatisticsClosingLines(all, &all);
  std::string again;
  for (const auto& s : sessions) again += s.dump() + '\n';
  std::vector<nlohmann::ordered_json> back;
  if (!revovi::ParseHistory(again, back, &error)) std::abort();
  const revovi::StatisticsSummary b = revovi::Summarize(back);
  if (b.sessions != all.sessions || b.hands != all.hands || b.staked != all.staked || b.paid != all.paid ||
      b.bestHolds != all.bestHolds || b.byRule.size() != all.byRule.size())
    std::abort();
  return 0;
}
