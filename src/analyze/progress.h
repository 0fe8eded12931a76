// A progress line on a terminal for work that runs over a second; nothing
// when the output is piped or JSON.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

namespace revovi::analyze {

class Progress {
 public:
  Progress(std::string what, bool quiet)
      : what_(std::move(what)), on_(!quiet && isatty(STDOUT_FILENO) && isatty(STDERR_FILENO)) {}
  ~Progress() { Done(); }
  // share: 0..1 of the work done. Safe from any thread.
  void Show(double share) {
    if (!on_) return;
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    std::fprintf(stderr, "\r%s: %3.0f %%", what_.c_str(), 100 * share);
    std::fflush(stderr);
    shown_ = true;
  }
  void Done() {
    if (!shown_) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(what_.size() + 8), "");
    std::fflush(stderr);
    shown_ = false;
  }

 private:
  std::string what_;
  bool on_;
  bool shown_ = false;
  std::mutex mutex_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now(), last_{};
};

}  // namespace revovi::analyze
