// SIGINT and SIGTERM as a request to stop: taken by a thread of their own
// (blocked everywhere else), so the run ends at its next wait like any other
// ending, with its outputs written and the exit code 128 + the signal.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace revovi {

class StopSignals {
 public:
  // Before any other thread starts: they inherit the blocked signals.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal taken, 0 before one comes; for Platform::SetStopSignal.
  const std::atomic<int>& Caught() const { return caught_; }
  // Called from the signal thread after a signal is stored (empty: none).
  void OnSignal(std::function<void()> wake);

 private:
  void Watch();

  std::atomic<int> caught_{0};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::function<void()> wake_;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace revovi
