/*
 * Reads standard input line by line and collects standard output in a buffer, using plain read and
 * write. Next serves lines from its buffer and reads another block only when no whole line is
 * left. The view it returns points into that buffer, so it is good only until the next call. Flush
 * writes the output out, and Finish does so a last time and tells whether all writing succeeded.
 */
#include "analyze/stream_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace revovi::analyze {

StandardInputLines::Got StandardInputLines::Next(std::string_view& line) {
  for (;;) {
    const char* const at = buffer_.data();
    if (const void* nl = std::memchr(at + scanned_, '\n', end_ - scanned_)) {
      // The search starts at scanned_, past bytes already searched, but the length counts from
      // begin_.
      const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(nl) - at) - begin_;
      if (length > max_) return Got::kTooLong;
      line = std::string_view(at + begin_, length);
      begin_ = scanned_ = begin_ + length + 1;
      return Got::kLine;
    }
    scanned_ = end_;
    if (end_ - begin_ > max_) return Got::kTooLong;
    if (atEnd_) {
      // A last line without a newline still counts as a line.
      if (begin_ == end_) return Got::kEnd;
      line = std::string_view(at + begin_, end_ - begin_);
      begin_ = scanned_ = end_;
      return Got::kLine;
    }
    // The line begun so far to the front, and room for a block after it.
    buffer_.erase(0, begin_);
    end_ -= begin_;
    scanned_ -= begin_;
    begin_ = 0;
    buffer_.resize(end_ + kBlock);
    const ssize_t n = read(STDIN_FILENO, buffer_.data() + end_, kBlock);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      std::fprintf(stderr, "revovi-analyze: cannot read standard input: %s\n", std::strerror(errno));
      return Got::kFailed;
    }
    if (n == 0) atEnd_ = true;
    end_ += static_cast<std::size_t>(n);
  }
}

Output::Output() { buffer_.reserve(kBlock + 4096); }

Output::~Output() = default;

// write may take only part, so the loop goes on from `done`. After a failure, later output is
// dropped.
void Output::Flush() {
  std::size_t done = 0;
  while (!failed_ && done < buffer_.size()) {
    const ssize_t n = write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      std::fprintf(stderr, "revovi-analyze: cannot write standard output: %s\n", std::strerror(errno));
      failed_ = true;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
}

bool Output::Finish() {
  Flush();
  return !failed_;
}

}  // namespace revovi::analyze
