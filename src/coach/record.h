// The session record: one JSON line per hand, appended and flushed as each
// hand ends, so a crash or a closed window loses at most the hand in play.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "coach/hand_log.h"

namespace revovi {

// The line for a hand (no line end); `time` as ISO 8601, e.g. from NowIso8601.
std::string RecordLine(const HandLog& hand, std::string_view time);
// False and *error (what is wrong, without the line number) for a line that
// is not a hand of the record.
bool ParseRecordLine(std::string_view line, HandLog& hand, std::string* error);

// The wall-clock time in UTC: "2026-12-24T07:10:10Z".
std::string NowIso8601();

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens for appending (creating it); false and *error when it cannot.
  bool Open(const std::string& path, std::string* error);
  // Appends one line, whole or not at all (a file that ended mid-line gets
  // a line end first); false and *error when that failed.
  bool Append(std::string_view line, std::string* error);

 private:
  std::string path_;
  int fd_ = -1;
  bool torn_ = false;  // the file ends without a line end
  std::string text_;   // the line being written, kept for its room
};

// A record's lines are short; a longer one means the file is no record.
inline constexpr std::size_t kMaxRecordLineBytes = 64 * 1024;
enum class LineRead { kLine, kEnd, kTooLong };
// The next line of `in` without its line end (and a CR before it), reading
// no more than `max` bytes into it; kEnd after the last line.
LineRead ReadRecordLine(std::istream& in, std::string& line, std::size_t max = kMaxRecordLineBytes);

}  // namespace revovi
