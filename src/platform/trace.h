// The event trace of a run: one line per event, milliseconds since start
// first. Headless runs write it with --trace; the golden replays diff it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace revovi {

class Trace {
 public:
  Trace() = default;
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // From now on the lines go to this file as they come, so a long run keeps
  // only a small buffer. False and *error when it cannot be created.
  bool WriteTo(const std::string& path, std::string* error);
  // Writes what is buffered and closes the file; false and *error when any
  // write failed or the close did, and then a regular file is removed.
  bool Close(std::string* error);

  void Tone(uint64_t startMs, uint16_t hz, uint64_t lengthMs);
  void Key(uint64_t ms, uint8_t code);
  void Mode(uint64_t ms, uint16_t mode);
  void Clear(uint64_t ms);
  void Text(uint64_t ms, std::string_view cp437);
  void End(uint64_t ms);
  void Exit(uint64_t ms, int code);
  // A line of the coach's, beside the machine's own: "coach WHAT".
  void Coach(uint64_t ms, std::string_view what);

  // The lines not yet written: all of them when there is no file.
  const std::string& Lines() const { return lines_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  void Line(uint64_t ms, std::string_view rest);
  void Flush();

  std::string lines_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::string path_;
  int writeErrno_ = 0;  // the first failed write's
};

// Text written to the trace: UTF-8, with \" \\ and \n escaped.
std::string EscapeTraceText(std::string_view cp437);

}  // namespace revovi
