#include "app/stop_signals.h"

#include <signal.h>

#include <ctime>

namespace revovi {

namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
  return set;
}

// Sent to the main thread after a stop: its handler does nothing, and as it
// is installed without SA_RESTART a blocking open, read or write there
// returns EINTR.
int InterruptSignal() { return SIGRTMIN; }
void Interrupted(int) {}

// How often the interrupt is sent again while the stop is pending: a call
// entered just after one still ends within this time.
constexpr long kResendNs = 20'000'000;

}  // namespace

StopSignals::StopSignals() : main_(pthread_self()) {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  struct sigaction interrupt {};
  interrupt.sa_handler = Interrupted;
  sigemptyset(&interrupt.sa_mask);
  sigaction(InterruptSignal(), &interrupt, nullptr);
  const sigset_t set = StopSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  thread_ = std::thread([this] { Watch(); });
}

StopSignals::~StopSignals() {
  OnSignal({});
  stopping_ = true;
  // Wakes the thread's wait; the signals stay blocked, as the process ends.
  pthread_kill(thread_.native_handle(), SIGTERM);
  thread_.join();
}

int StopSignals::ExitCode(int code) const {
  const int signal = caught_.load();
  return signal ? 128 + signal : code;
}

void StopSignals::OnSignal(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void StopSignals::Watch() {
  const sigset_t set = StopSet();
  for (;;) {
    int signal = 0;
    if (caught_ == 0) {
      if (sigwait(&set, &signal) != 0) continue;
    } else {
      // Stopping: the main thread is interrupted until the process ends.
      pthread_kill(main_, InterruptSignal());
      const timespec resend{0, kResendNs};
      signal = sigtimedwait(&set, nullptr, &resend);
    }
    if (stopping_) return;
    if (signal <= 0) continue;
    int none = 0;
    caught_.compare_exchange_strong(none, signal);  // the first one counts
    std::lock_guard lock(mutex_);
    if (wake_) wake_();
  }
}

}  // namespace revovi
