// What each backend (headless, desktop, web) supplies to the platform: its
// window, its sound, its clock and its input. Everything else the machine
// uses is shared in Platform, so the game behaves the same on all of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/panel.h"

namespace revovi {

// A data file (a picture) as a backend found it: where, for the messages
// about it, its size, and its bytes when it was read.
struct DataFile {
  std::string path;
  std::uintmax_t size = 0;
  std::vector<uint8_t> bytes;  // all of them, or none when size is over the limit asked
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Milliseconds since start on this backend's clock.
  virtual uint64_t NowMs() = 0;
  // Called from another thread once the stop signal is set, so a backend
  // blocked in a wait looks at it.
  virtual void WakeForStop() {}
  // The coach's panel beside the screen; a backend without room for one
  // ignores it, and says so, so that none is made for it.
  virtual void ShowPanel(const Panel& /*panel*/) {}
  // A watcher says the machine's title waits for a key (a cabinet's attract
  // loop starts from there); a backend without one ignores it.
  virtual void TitleWaits() {}
  virtual bool ShowsPanel() const { return false; }
  // A data file by the name the game gives it, read whole when it is at
  // most `limit` bytes. One that is not there or cannot be read stops the
  // program with a run-time error naming it. The native backends read the
  // data folders (Platform::ReadFromFolders); the page's gets what the page
  // fetched.
  virtual DataFile ReadDataFile(std::string_view name, std::uintmax_t limit) = 0;

 protected:
  // Shows the current page or text screen; called at every wait so each
  // animation step shows.
  virtual void Present() = 0;
  // Gathers input into the key queue. Blocks until an event arrives when
  // `block` is true; a backend with no more input to give throws ProgramExit.
  virtual void PumpEvents(bool block) = 0;
  virtual void Sleep(uint16_t ms) = 0;
  // The speaker's state changed: hz, or 0 for silence.
  virtual void SpeakerChanged(uint16_t hz) = 0;
  // Time of day in milliseconds since midnight, for ReseedFromClock.
  virtual uint32_t TimeOfDayMs() = 0;
  // Called once on the way out, before the exit code is known to main.
  virtual void OnExit(int /*code*/) {}
  // Text written to the text console, as the trace has it (the page reads
  // it out).
  virtual void TextWritten(std::string_view /*cp437*/) {}
};

}  // namespace revovi
