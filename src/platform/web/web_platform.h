// The web backend: the page's canvas, its keyboard and Web Audio, through the
// small JavaScript library beside this file. The game stays the blocking code
// it is; every wait suspends the program (Asyncify) and gives the page back
// to the browser until a key or the end of the delay resumes it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/shown_screen.h"

namespace revovi {

class WebPlatform : public Platform {
 public:
  // `seed`: when set, the time of day is seed + the milliseconds slept so far,
  // as in a headless run, so a run with the same keys repeats (for tests).
  explicit WebPlatform(int64_t seed = -1);

  uint64_t NowMs() override;
  // From the files the page fetched, under the data folders' names.
  DataFile ReadDataFile(std::string_view name, std::uintmax_t limit) override;

  // After the program has ended: the last screen stays, the page stops.
  void Finish(int code);

 protected:
  void Present() override;
  void PumpEvents(bool block) override;
  void Sleep(uint16_t ms) override;
  void SpeakerChanged(uint16_t hz) override;
  uint32_t TimeOfDayMs() override;
  void TextWritten(std::string_view cp437) override;

 private:
  // The time an event belongs to on the game's own timeline: the end of the
  // delay just waited for, unless the game has fallen behind it.
  double EventTime();

  int64_t seed_;
  uint64_t sleptMs_ = 0;
  double startMs_;
  double deadlineMs_;  // where the delays so far should have ended
  // What the canvas shows, to skip a Present that would change nothing.
  ShownScreen shown_;
  std::vector<uint8_t> rgba_;
};

}  // namespace revovi
