#include "platform/desktop/audio.h"

#include <chrono>
#include <climits>

#ifdef REVOVI_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace revovi {

namespace {

constexpr int kRate = 48000;
// 10 ms: SDL's disk driver waits whole milliseconds per buffer, and only
// with a whole number of them does its recording keep real time.
constexpr int kBufferSamples = 480;
// Far enough ahead that every event is queued before its sample is rendered,
// even when the device asks for several buffers at once.
constexpr int kLatencyMs = 45;
constexpr int kSlackMs = 20;

#ifdef REVOVI_HAVE_ALSA
// ALSA writes every step of a failed open to stderr, eight lines where there
// is no sound card; SDL's own error, said once by the caller, is enough.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

}  // namespace

SoundLibraryQuiet::SoundLibraryQuiet() {
#ifdef REVOVI_HAVE_ALSA
  snd_lib_error_set_handler(&QuietAlsa);
#endif
}

SoundLibraryQuiet::~SoundLibraryQuiet() {
#ifdef REVOVI_HAVE_ALSA
  snd_lib_error_set_handler(nullptr);
#endif
}

int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::unique_ptr<SpeakerOutput> SpeakerOutput::Open(std::string* error) {
  std::unique_ptr<SpeakerOutput> out(new SpeakerOutput());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  want.callback = &SpeakerOutput::Callback;
  SDL_AudioSpec have{};
  want.userdata = out.get();
  // The device opens paused, so the callback sees the synthesizer only once
  // it is set up for the rate the device gave.
  out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (out->device_ == 0) {
    if (error) *error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  out->clock_ = StreamClock(have.freq, have.freq * kLatencyMs / 1000, have.freq * kSlackMs / 1000);
  out->synth_ = SquareSynth(have.freq);
  out->pending_.reserve(256);
  out->taken_.reserve(256);
  SDL_PauseAudioDevice(out->device_, 0);
  return out;
}

SpeakerOutput::~SpeakerOutput() {
  if (device_ == 0) return;
  Release();
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SpeakerOutput::Tone(int64_t timeNs, uint16_t hz) {
  askedHz_ = hz;
  askedNs_ = timeNs;
  std::lock_guard lock(mutex_);
  pending_.emplace_back(timeNs, hz);
}

int SpeakerOutput::MsUntilQuiet(int64_t nowNs) const {
  if (askedHz_ != 0) return -1;
  if (askedNs_ == INT64_MIN) return 0;
  // The last change sounds one latency later, rendered up to two buffers
  // ahead, and fades out within a millisecond.
  const int64_t quietNs = askedNs_ + (kLatencyMs + 2 * kBufferSamples * 1000 / kRate + 5) * 1'000'000LL;
  return nowNs >= quietNs ? 0 : static_cast<int>((quietNs - nowNs + 999'999) / 1'000'000);
}

void SpeakerOutput::Hold() {
  if (held_) return;
  SDL_LockAudioDevice(device_);
  held_ = true;
}

void SpeakerOutput::Release() {
  if (!held_) return;
  // No callback runs while held, so the clock is ours to touch.
  clock_.Restart();
  held_ = false;
  SDL_UnlockAudioDevice(device_);
}

void SpeakerOutput::Callback(void* self, Uint8* stream, int len) {
  auto* out = static_cast<SpeakerOutput*>(self);
  float* samples = reinterpret_cast<float*>(stream);
  const int count = len / static_cast<int>(sizeof(float));
  out->Fill(samples, count);
}

void SpeakerOutput::Fill(float* out, int count) {
  clock_.OnCallback(SteadyNowNs(), synth_.Position());
  {
    std::lock_guard lock(mutex_);
    taken_.swap(pending_);
  }
  for (const auto& [timeNs, hz] : taken_) {
    synth_.Schedule(clock_.Place(timeNs, lastHz_ == 0 && hz != 0), hz);
    lastHz_ = hz;
  }
  taken_.clear();
  synth_.SetMuted(muted_.load(std::memory_order_relaxed));
  synth_.Render(out, count);
}

}  // namespace revovi
