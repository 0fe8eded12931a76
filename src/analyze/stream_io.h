// Whole-stream input and buffered output for the analyzer's commands.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace revovi::analyze {

// All of standard input; nullopt (with a message on stderr) when it cannot be read.
std::optional<std::string> ReadStandardInput();

// Collects output and writes it to standard output in large blocks.
class Output {
 public:
  Output();
  ~Output();
  std::string& Buffer() { return buffer_; }
  // Writes the buffer out once it is large; call after each line or so.
  void MaybeFlush() {
    if (buffer_.size() >= kBlock) Flush();
  }
  // Writes what is left; false (with a message on stderr) when writing failed.
  bool Finish();

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  void Flush();
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace revovi::analyze
