// The event trace of a run: one line per event, milliseconds since start
// first. Headless runs write it with --trace; the golden replays diff it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace revovi {

class Trace {
 public:
  void Tone(uint64_t startMs, uint16_t hz, uint64_t lengthMs);
  void Key(uint64_t ms, uint8_t code);
  void Mode(uint64_t ms, uint16_t mode);
  void Clear(uint64_t ms);
  void Text(uint64_t ms, std::string_view cp437);
  void End(uint64_t ms);
  void Exit(uint64_t ms, int code);
  // A line of the coach's, beside the machine's own: "coach WHAT".
  void Coach(uint64_t ms, std::string_view what);

  const std::string& Lines() const { return lines_; }

 private:
  void Line(uint64_t ms, std::string_view rest);
  std::string lines_;
};

// Text written to the trace: UTF-8, with \" \\ and \n escaped.
std::string EscapeTraceText(std::string_view cp437);

}  // namespace revovi
