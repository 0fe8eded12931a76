// A pulse coin acceptor: one input that pulses N times for one coin, the
// train ended by a gap without a pulse ("coin pulses = 1:mk1 5:mk5 10:mk10",
// "coin gap = 150" in [cabinet]). A train of a length no coin has is
// rejected, never credited. Times are SDL's ticks, given by the caller (no
// clock and no SDL here): 32-bit milliseconds, which wrap after 49.7 days of
// uptime, so only their differences are read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace revovi {

struct CoinPulses {
  std::vector<std::pair<int, int>> coins;  // pulses, mk
  int gapMs = 150;
};

// "1:mk1 5:mk5 10:mk10": false and *error for a bad word, a count given
// twice or an amount the money screen has not.
bool ParseCoinPulses(std::string_view value, CoinPulses& pulses, std::string* error);

class PulseTrain {
 public:
  explicit PulseTrain(CoinPulses pulses) : pulses_(std::move(pulses)) {}

  // What an ended train gave: mk, or 0 when rejected.
  struct Coin {
    int amount = 0;
    int pulses = 0;
  };
  // A pulse at `ms`, when it came. A train whose gap had passed before it
  // ends first.
  std::optional<Coin> Pulse(uint32_t ms);
  // A pulse at `ms`, when it was read, which a held-up reader makes late: it
  // never ends the train (Poll does, with no pulse waiting). Read a gap or
  // more after the last one, or in the same read as such a one, it may be
  // the next coin's: if the train so far was a whole coin, the train may be
  // two, and is rejected rather than credited as a bigger one.
  void PulseRead(uint32_t ms);
  // The train, when its gap has passed by `ms`.
  std::optional<Coin> Poll(uint32_t ms);
  // Milliseconds until the train's gap has passed; -1 with no train.
  int MsToEnd(uint32_t ms) const;
  int GapMs() const { return pulses_.gapMs; }

 private:
  Coin End();

  bool IsCoin(int count) const;
  // Milliseconds from the last pulse to `ms`, right across the ticks' wrap.
  int32_t SinceLast(uint32_t ms) const { return static_cast<int32_t>(ms - last_); }

  CoinPulses pulses_;
  int count_ = 0;
  uint32_t last_ = 0;
  std::optional<uint32_t> lateRead_;  // a pulse read a gap or more after the one before
  bool maybeTwo_ = false;
};

}  // namespace revovi
