// The sound device behind the speaker: SDL audio feeding a SquareSynth from a
// queue of time-stamped tone events.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/desktop/synth.h"

namespace revovi {

// While one lives, the sound libraries below SDL say nothing on stderr of
// their own: their failures reach the player as SDL's error.
class SoundLibraryQuiet {
 public:
  SoundLibraryQuiet();
  ~SoundLibraryQuiet();
  SoundLibraryQuiet(const SoundLibraryQuiet&) = delete;
  SoundLibraryQuiet& operator=(const SoundLibraryQuiet&) = delete;
};

class SpeakerOutput {
 public:
  // Null and *error when there is no sound device.
  static std::unique_ptr<SpeakerOutput> Open(std::string* error);
  ~SpeakerOutput();
  SpeakerOutput(const SpeakerOutput&) = delete;
  SpeakerOutput& operator=(const SpeakerOutput&) = delete;

  // The speaker sounds hz (0: silent) from timeNs on the steady clock.
  void Tone(int64_t timeNs, uint16_t hz);
  void SetMuted(bool muted) { muted_ = muted; }

  // Silence costs nothing: while the game waits with the speaker silent the
  // sound thread is held (the device's lock taken, so no callback runs); the
  // first tone after is placed afresh. Hold and Release come from one thread.
  // Milliseconds until everything asked has been rendered, -1 while a tone
  // sounds.
  int MsUntilQuiet(int64_t nowNs) const;
  void Hold();
  void Release();

 private:
  SpeakerOutput() = default;
  static void Callback(void* self, Uint8* stream, int len);
  void Fill(float* out, int count);

  SoundLibraryQuiet quiet_;  // from before the device opens to after it closes
  SDL_AudioDeviceID device_ = 0;
  bool held_ = false;
  uint16_t askedHz_ = 0;         // the caller's last tone
  int64_t askedNs_ = INT64_MIN;  // and when it was asked for
  uint16_t lastHz_ = 0;          // the callback's own
  std::mutex mutex_;
  std::vector<std::pair<int64_t, uint16_t>> pending_;  // guarded by mutex_
  std::vector<std::pair<int64_t, uint16_t>> taken_;    // the callback's own
  StreamClock clock_{48000, 0, 0};
  SquareSynth synth_{48000};
  std::atomic<bool> muted_{false};
};

int64_t SteadyNowNs();

}  // namespace revovi
