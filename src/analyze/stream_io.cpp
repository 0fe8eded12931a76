/*
 * Moves whole streams through the POSIX read and write calls, which may transfer less than asked
 * or be interrupted by a signal, so both directions loop until done.
 */
#include "analyze/stream_io.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace revovi::analyze {

std::optional<std::string> ReadStandardInput() {
  std::string data;
  std::size_t used = 0;
  data.resize(1 << 20);
  for (;;) {
    // Doubling a full buffer leaves room for the next read; a zero-length request would return 0
    // and look like the end of input.
    if (used == data.size()) data.resize(data.size() * 2);
    const ssize_t n = read(STDIN_FILENO, data.data() + used, data.size() - used);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      std::fprintf(stderr, "revovi-analyze: cannot read standard input: %s\n", std::strerror(errno));
      return std::nullopt;
    }
    used += static_cast<std::size_t>(n);
  }
  data.resize(used);
  return data;
}

Output::Output() { buffer_.reserve(kBlock + 4096); }

Output::~Output() = default;

void Output::Flush() {
  std::size_t done = 0;
  // After one failure later flushes write nothing and just empty the buffer; Finish reports it.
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
