/*
 * Keeps the drill's progress on disk next to the history. SaveSession reads the file afresh
 * through LoadProgress, adds the session and writes the sum back, all under one lock, so answers
 * another run has saved meanwhile are kept. LoadProgress takes no lock itself.
 */
#include "practice/progress_file.h"

#include <filesystem>

#include "coach/history.h"
#include "platform/whole_file.h"

namespace revovi::practice {

std::string ProgressPath(const std::string& historyPath) {
  if (historyPath.empty()) return {};
  // Only the folder of the history counts: data/a.jsonl and data/b.jsonl both give
  // data/drill.json.
  return (std::filesystem::path(historyPath).parent_path() / "drill.json").string();
}

bool LoadProgress(const std::string& historyPath, Progress& out, std::string* error) {
  const std::string path = ProgressPath(historyPath);
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  // Emptied before anything can fail, so a caller never keeps old figures after a false.
  out = {};
  if (path.empty()) {
    if (error) *error = "no place for the drill's progress (neither XDG_DATA_HOME nor HOME is set)";
    return false;
  }
  std::string text, why;
  switch (ReadWholeFile(path, kMaxProgressBytes, &text, &why)) {
    // Success with empty progress, which lets the first SaveSession create the file.
    case FileRead::kMissing: return true;
    case FileRead::kTooLarge: return fail("too large for the drill's progress");
    case FileRead::kFailed: return fail(why);
    case FileRead::kRead: break;
  }
  std::optional<Progress> read = ReadProgress(text, &why);
  if (!read) return fail(why + "; not the drill's progress");
  out = std::move(*read);
  return true;
}

bool SaveSession(const std::string& historyPath, const Progress& session, Progress* all, std::string* error,
                 const std::function<bool()>& stopAsked) {
  if (historyPath.empty()) {
    if (error) *error = "no place for the drill's progress (neither XDG_DATA_HOME nor HOME is set)";
    return false;
  }
  // Held until the function returns, so it covers the read, the sum and the write.
  const HistoryLock lock(historyPath, stopAsked);
  if (!lock.error().empty()) {
    if (error) *error = historyPath + ".lock: " + lock.error();
    return false;
  }
  const std::string path = ProgressPath(historyPath);
  // Under the lock no other run is writing: every copy is a killed write's.
  RemoveStaleCopies(path, std::chrono::seconds(0));
  Progress kept;
  if (!LoadProgress(historyPath, kept, error)) return false;
  AddAnswers(kept, session);
  if (!WriteWholeFile(path, ProgressJson(kept).dump() + '\n', error)) return false;
  // Set only once the file is written, so a failed save leaves *all as it was.
  if (all) *all = std::move(kept);
  return true;
}

}  // namespace revovi::practice
