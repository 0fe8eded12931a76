// The PC speaker as a square-wave synthesizer. Tones arrive as on/off events
// stamped with the game's clock; each is placed at its own output sample, a
// fixed latency later, so a 5 ms click lasts 5 ms whatever the buffer size.
#pragma once

#include <cstdint>
#include <deque>

namespace revovi {

// Maps the game's clock (nanoseconds) to sample indexes of the output stream.
// Every audio callback reports when it ran and which sample it starts; an
// alpha-beta filter follows the offset between the two clocks and the drift
// of the sound card's clock, so callback jitter does not move tones.
//
// Place() gives an event its sample: each event is spaced from the one before
// by its own time stamp at the nominal rate, so a tone keeps its length to the
// sample. The card's drift is taken up at the start of each tone, a little at
// a time (a fifth of the silence before it at most, and under a millisecond),
// so every gap keeps its length too while the stream stays in time; only a
// jump of more than `slack` early or half a second late (a device suspended)
// places a tone's start at once where the clocks say, as does the first tone
// after a Restart.
class StreamClock {
 public:
  StreamClock(int sampleRate, int latencySamples, int slackSamples)
      : rate_(sampleRate), latency_(latencySamples), slack_(slackSamples), maxStep_(sampleRate * 9 / 10000) {}
  void OnCallback(int64_t nowNs, int64_t firstSample);
  // Where the stream is at timeNs, as the callbacks tell it.
  int64_t ToSample(int64_t timeNs) const;
  int64_t Place(int64_t timeNs, bool startsTone);
  // The stream stopped for a while (the device held): the next callback
  // tells the offset afresh and the next event is placed by it; the card's
  // rate is kept.
  void Restart() {
    started_ = false;
    placed_ = false;
  }

 private:
  int rate_;
  int latency_;
  int slack_;
  int maxStep_;  // the most one gap is stretched or shortened by, in samples
  bool started_ = false;
  int64_t baseNs_ = 0;
  int64_t lastNs_ = 0;
  double offset_ = 0;  // samples at lastNs_: stream position minus clock position
  double drift_ = 0;   // samples per second the card runs ahead of its rate
  int64_t updates_ = 0;
  bool placed_ = false;
  int64_t lastEventNs_ = 0;
  int64_t lastSample_ = 0;
};

class SquareSynth {
 public:
  explicit SquareSynth(int sampleRate, float volume = 0.18f, double rampMs = 0.5);

  // From `sample` on the speaker sounds hz (0: silent). Events come in time
  // order; one placed before the current position takes effect at once.
  void Schedule(int64_t sample, uint16_t hz);
  // Writes the next `count` samples.
  void Render(float* out, int count);
  int64_t Position() const { return position_; }
  void SetMuted(bool muted) { muted_ = muted; }

 private:
  struct Event {
    int64_t sample;
    uint16_t hz;
  };
  float Next();

  int rate_;
  float volume_;
  int ramp_;  // samples
  std::deque<Event> events_;
  int64_t position_ = 0;
  uint16_t hz_ = 0;      // what sounds now
  uint16_t lastHz_ = 0;  // frequency kept while a tone fades out
  int64_t toneStart_ = 0;
  double phase_ = 0;  // 0..1
  float fade_ = 0;    // release level after an off came late
  float level_ = 0;   // the gain of the last sample while sounding
  float master_ = 1;
  bool muted_ = false;
};

}  // namespace revovi
