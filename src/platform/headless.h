// The headless backend: a virtual clock that a delay advances at once, keys
// queued from the start, no window and no sound. When the keys run out and the
// game waits for another, the run ends with exit code 0.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace revovi {

class HeadlessPlatform : public Platform {
 public:
  // `seed` is the time of day at start, so a run with the same seed repeats.
  explicit HeadlessPlatform(uint32_t seed = 0, const std::vector<uint8_t>& keys = {});

  uint64_t NowMs() override { return clockMs_; }
  DataFile ReadDataFile(std::string_view name, std::uintmax_t limit) override { return ReadFromFolders(name, limit); }

 protected:
  void Present() override {}
  void PumpEvents(bool block) override;
  void Sleep(uint16_t ms) override { clockMs_ += ms; }
  void SpeakerChanged(uint16_t) override {}
  uint32_t TimeOfDayMs() override { return static_cast<uint32_t>(seed_ + clockMs_); }

 private:
  uint32_t seed_;
  uint64_t clockMs_ = 0;
};

}  // namespace revovi
