#include "platform/desktop/synth.h"

#include <algorithm>
#include <cmath>

namespace revovi {

void StreamClock::OnCallback(int64_t nowNs, int64_t firstSample) {
  const double measured = static_cast<double>(firstSample) - static_cast<double>(nowNs - baseNs_) * rate_ / 1e9;
  if (!started_) {
    started_ = true;
    baseNs_ = lastNs_ = nowNs;
    offset_ = static_cast<double>(firstSample);
    return;
  }
  const double dt = static_cast<double>(nowNs - lastNs_) / 1e9;
  lastNs_ = nowNs;
  const double predicted = offset_ + drift_ * dt;
  const double residual = measured - predicted;
  // A stall or a jump (a suspended device) is taken at once.
  if (std::abs(residual) > rate_ * 0.1) {
    offset_ = measured;
    drift_ = 0;
    updates_ = 0;
    return;
  }
  // Least-squares gains while the history is short, then slow fixed ones, so
  // the card's rate is known within a second and callback jitter barely
  // moves the estimate afterwards.
  const double n = static_cast<double>(updates_++);
  constexpr double kAlpha = 1.0 / 64;
  constexpr double kBeta = kAlpha * kAlpha / 2;
  const double alpha = std::max(kAlpha, 2 * (2 * n + 1) / ((n + 2) * (n + 1)));
  const double beta = std::max(kBeta, 6 / ((n + 2) * (n + 1)));
  offset_ = predicted + alpha * residual;
  if (dt > 0) drift_ += beta * residual / dt;
}

int64_t StreamClock::ToSample(int64_t timeNs) const {
  const double ahead = static_cast<double>(timeNs - lastNs_) / 1e9;
  return std::llround(static_cast<double>(timeNs - baseNs_) * rate_ / 1e9 + offset_ + drift_ * ahead);
}

int64_t StreamClock::Place(int64_t timeNs, bool startsTone) {
  const int64_t ideal = ToSample(timeNs) + latency_;
  if (!placed_) {
    placed_ = true;
    lastEventNs_ = timeNs;
    lastSample_ = ideal;
    return ideal;
  }
  const int64_t spacing = std::llround(static_cast<double>(timeNs - lastEventNs_) * rate_ / 1e9);
  int64_t sample = lastSample_ + spacing;
  if (startsTone) {
    // Early (a fast card) leaves the stream little room before an event is
    // late: a jump forward only lengthens a gap. Late (a slow card, a sound
    // thread that stalled under load) only delays the sound, and a jump back
    // would swallow the gap, so it is taken up gap by gap unless it is half a
    // second (the device suspended).
    const int64_t error = ideal - sample;
    if (error > slack_ || error < -rate_ / 2) {
      sample = ideal;
    } else {
      const int64_t room = std::min<int64_t>(maxStep_, spacing / 5);
      sample += std::clamp(error, -room, room);
    }
  }
  lastEventNs_ = timeNs;
  lastSample_ = sample;
  return sample;
}

SquareSynth::SquareSynth(int sampleRate, float volume, double rampMs)
    : rate_(sampleRate),
      volume_(volume),
      ramp_(std::max(1, static_cast<int>(std::lround(rampMs * sampleRate / 1000)))) {}

void SquareSynth::Schedule(int64_t sample, uint16_t hz) {
  sample = std::max(sample, position_);
  if (!events_.empty()) sample = std::max(sample, events_.back().sample);
  events_.push_back({sample, hz});
}

namespace {

// The step correction of a band-limited square (polynomial BLEP).
double Blep(double t, double dt) {
  if (t < dt) {
    const double x = t / dt;
    return x + x - x * x - 1;
  }
  if (t > 1 - dt) {
    const double x = (t - 1) / dt;
    return x * x + x + x + 1;
  }
  return 0;
}

}  // namespace

float SquareSynth::Next() {
  const int64_t n = position_++;
  const float step = 1.0f / static_cast<float>(ramp_);
  while (!events_.empty() && events_.front().sample <= n) {
    const uint16_t hz = events_.front().hz;
    events_.pop_front();
    if (hz != 0 && hz_ == 0) {
      toneStart_ = n;
      phase_ = 0.25;  // mid-way through the high half: no step at the start
      fade_ = 0;
    } else if (hz == 0 && hz_ != 0) {
      // An off that came too late for the fade-out: release from where it was.
      fade_ = std::max(0.0f, level_ - step);
    }
    hz_ = hz;
    if (hz != 0) lastHz_ = hz;
  }

  master_ = muted_ ? std::max(0.0f, master_ - step) : std::min(1.0f, master_ + step);

  float gain = 0;
  if (hz_ != 0) {
    gain = std::min(1.0f, static_cast<float>(n - toneStart_ + 1) * step);
    // Fade out inside the tone, so it ends on its own sample.
    if (!events_.empty() && events_.front().hz == 0)
      gain = std::min(gain, static_cast<float>(events_.front().sample - n) * step);
  } else if (fade_ > 0) {
    gain = fade_;
    fade_ = std::max(0.0f, fade_ - step);
  }
  level_ = hz_ != 0 ? gain : 0;
  if (gain <= 0 || lastHz_ == 0) return 0;

  const double dt = std::min(0.5, static_cast<double>(lastHz_) / rate_);
  double second = phase_ + 0.5;
  if (second >= 1) second -= 1;
  const double value = (phase_ < 0.5 ? 1.0 : -1.0) + Blep(phase_, dt) - Blep(second, dt);
  phase_ += dt;
  if (phase_ >= 1) phase_ -= 1;
  return static_cast<float>(value) * gain * master_ * volume_;
}

void SquareSynth::Render(float* out, int count) {
  int i = 0;
  while (i < count) {
    if (hz_ == 0 && fade_ <= 0) {
      // Silent until the next event: no need to step sample by sample.
      const int64_t until = events_.empty() ? position_ + (count - i) : events_.front().sample;
      const int quiet = static_cast<int>(std::min<int64_t>(count - i, until - position_));
      if (quiet > 0) {
        std::fill(out + i, out + i + quiet, 0.0f);
        position_ += quiet;
        i += quiet;
        master_ = muted_ ? 0.0f : 1.0f;
        continue;
      }
    }
    out[i++] = Next();
  }
}

}  // namespace revovi
