#include "app/stop_signals.h"

#include <pthread.h>
#include <signal.h>

namespace revovi {

namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

StopSignals::StopSignals() {
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  thread_ = std::thread([this] { Watch(); });
}

StopSignals::~StopSignals() {
  OnSignal({});
  stopping_ = true;
  // Wakes the thread's sigwait; the signals stay blocked, as the process ends.
  pthread_kill(thread_.native_handle(), SIGTERM);
  thread_.join();
}

void StopSignals::OnSignal(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void StopSignals::Watch() {
  const sigset_t set = StopSet();
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    if (stopping_) return;
    int none = 0;
    caught_.compare_exchange_strong(none, signal);  // the first one counts
    std::lock_guard lock(mutex_);
    if (wake_) wake_();
  }
}

}  // namespace revovi
