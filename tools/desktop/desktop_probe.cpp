// Opens the desktop window and measures what the game relies on: how long
// DelayMs(5) really waits, and a fixed run of speaker clicks (700 Hz for
// 5 ms, 5 ms of silence, 700 Hz for 4 ms, then 120 ms; 8 times, or as many
// as the second argument says) for the recording.
//
// usage: desktop_probe [SCALE [GROUPS [EVENTS]]]: EVENTS, a file that gets a
// line per speaker change, "on|off BEFORE AFTER": the steady clock's
// nanoseconds just before the call and just after it, so whoever reads the
// recording knows how long the game really held each tone and pause however
// late a busy machine ran it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/desktop/desktop.h"

int main(int argc, char** argv) {
  const int scale = argc > 1 ? std::atoi(argv[1]) : 3;
  const int groups = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
  std::string error;
  revovi::DesktopOptions options;
  options.scale = scale;
  auto platform = revovi::CreateDesktopPlatform(options, &error);
  if (!platform) {
    std::fprintf(stderr, "desktop_probe: %s\n", error.c_str());
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  platform->SetVideoMode(revovi::kGraphicsMode);
  platform->DelayMs(300);  // let the sound device settle

  std::vector<double> waits;
  for (int i = 0; i < 200; ++i) {
    const auto t0 = Clock::now();
    platform->DelayMs(5);
    waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  const auto worst = std::max_element(waits.begin(), waits.end()) - waits.begin();
  std::printf("slowest DelayMs(5): number %td of %zu\n", worst, waits.size());
  std::sort(waits.begin(), waits.end());
  double sum = 0;
  for (double w : waits) sum += w;
  std::printf("DelayMs(5) x%zu: mean %.4f ms, min %.4f, median %.4f, 99th %.4f, max %.4f\n", waits.size(),
              sum / static_cast<double>(waits.size()), waits.front(), waits[waits.size() / 2],
              waits[waits.size() * 99 / 100], waits.back());

  // A changed page at every present: the cost of a full redraw.
  std::vector<double> draws;
  for (int i = 0; i < 100; ++i) {
    platform->VideoWindow()[i * 321] ^= 0xFF;
    const auto t0 = Clock::now();
    platform->DelayMs(0);
    draws.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(draws.begin(), draws.end());
  std::printf("full redraw of a %dx%d window: median %.3f ms, max %.3f ms\n", 320 * scale, 240 * scale,
              draws[draws.size() / 2], draws.back());

  struct Change {
    bool on;
    int64_t before, after;
  };
  std::vector<Change> changes;
  changes.reserve(static_cast<std::size_t>(groups) * 4);
  const auto nowNs = [] {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  };
  const auto speaker = [&](bool on) {
    const int64_t before = nowNs();
    if (on)
      platform->SpeakerOn(700);
    else
      platform->SpeakerOff();
    changes.push_back({on, before, nowNs()});
  };
  for (int i = 0; i < groups; ++i) {
    speaker(true);
    platform->DelayMs(5);
    speaker(false);
    platform->DelayMs(5);
    speaker(true);
    platform->DelayMs(4);
    speaker(false);
    platform->DelayMs(120);
  }
  platform->DelayMs(200);  // the last click leaves the device
  if (argc > 3) {
    std::FILE* out = std::fopen(argv[3], "w");
    if (!out) {
      std::fprintf(stderr, "desktop_probe: cannot write %s\n", argv[3]);
      return 1;
    }
    for (const Change& c : changes)
      std::fprintf(out, "%s %lld %lld\n", c.on ? "on" : "off", static_cast<long long>(c.before),
                   static_cast<long long>(c.after));
    if (std::fclose(out) != 0) {
      std::fprintf(stderr, "desktop_probe: cannot write %s\n", argv[3]);
      return 1;
    }
  }
  return 0;
}
