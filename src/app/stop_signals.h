// SIGINT, SIGTERM, SIGHUP and SIGQUIT as a request to stop: taken by a thread
// of their own (blocked everywhere else), so the run ends at its next wait
// like any other ending, with its outputs written and the exit code 128 +
// the signal. An open or a read of an outside path that blocks (a FIFO with
// no peer) is interrupted once a stop is asked. SIGPIPE and SIGXFSZ are
// ignored: a write they would have ended fails and is reported instead.
#pragma once

#include <pthread.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace revovi {

class StopSignals {
 public:
  // On the main thread, before any other thread starts: they inherit the
  // blocked signals, and the main thread is the one interrupted.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal taken, 0 before one comes; for Platform::SetStopSignal.
  const std::atomic<int>& Caught() const { return caught_; }
  // `code`, or 128 + the signal once one was taken: a step that failed
  // because the stop interrupted it ends the run as the stop does.
  int ExitCode(int code) const;
  // Called from the signal thread after a signal is stored (empty: none).
  void OnSignal(std::function<void()> wake);

 private:
  void Watch();

  std::atomic<int> caught_{0};
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::function<void()> wake_;  // guarded by mutex_
  pthread_t main_;
  std::thread thread_;
};

}  // namespace revovi
