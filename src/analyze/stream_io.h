// Whole-stream input and buffered output for the analyzer's commands.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace revovi::analyze {

// Standard input a line at a time, read in large blocks: the memory is that
// of the longest line, which may be at most `maxLine` bytes.
class StandardInputLines {
 public:
  explicit StandardInputLines(std::size_t maxLine) : max_(maxLine) {}
  enum class Got { kLine, kEnd, kTooLong, kFailed };
  // The next line without its '\n' (a last line may lack it), valid until
  // the next call; kFailed with a message on stderr.
  Got Next(std::string_view& line);

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  std::size_t max_;
  std::string buffer_;
  std::size_t begin_ = 0, end_ = 0, scanned_ = 0;  // the unread bytes, those searched for '\n'
  bool atEnd_ = false;
};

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
