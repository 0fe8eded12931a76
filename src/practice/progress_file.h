// The drill's progress as a file beside the history (drill.json in the
// history's folder), read within bounds and written whole under the
// history's lock, so two runs ending together both keep their answers.
#pragma once

#include <functional>
#include <string>

#include "practice/drill.h"

namespace revovi::practice {

// The file beside the history at `historyPath`; empty when that is.
std::string ProgressPath(const std::string& historyPath);

// The progress kept; a missing file keeps none. False and *error ("PATH:
// what") when it cannot be read or is no progress of the drill.
bool LoadProgress(const std::string& historyPath, Progress& out, std::string* error);

// Adds the session's answers to the file under the history's lock: read,
// checked, added to, written whole; *all (may be null) gets the sum. A file
// that is no progress is left as it is: false and *error, as for a failure
// to write.
bool SaveSession(const std::string& historyPath, const Progress& session, Progress* all, std::string* error,
                 const std::function<bool()>& stopAsked = {});

}  // namespace revovi::practice
