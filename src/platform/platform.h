// What the machine takes from its platform: the emulated PC (pc.h) and the
// services on it: keys, speaker and clock, random numbers, the text console,
// the heap and the process end. A backend (headless, desktop, web) derives
// from Platform and supplies only the hooks of backend.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/errors.h"
#include "platform/mt19937.h"
#include "platform/pc.h"
#include "platform/trace.h"

namespace revovi {

// Thrown to leave the game from wherever it is; main catches it, so every
// backend gets to clean up. `keysRanOut` marks the end of a headless run.
struct ProgramExit {
  int code = 0;
  bool keysRanOut = false;
};

// Decimal digits, '-' when negative, right-justified with spaces to width.
std::string FormatNumber(long value, int width);

// Numbers for RandomBelow ahead of the generator, so a test can walk every
// outcome of a roll: it gets n and gives a number below n, or none to leave
// this roll to the generator.
using RandomScript = std::function<std::optional<uint16_t>(uint16_t n)>;

// The machine's services, written once over the emulated PC and the hooks of
// a backend; each backend derives from Platform and supplies only the hooks.
class Platform : public Pc, public Backend {
 public:
  Platform();
  ~Platform() override;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Keyboard. A key without a character code arrives as 0 followed by its
  // scan code.
  uint8_t WaitKey();
  bool KeyAvailable();

  // Speaker and timing.
  void SpeakerOn(uint16_t hz);
  void SpeakerOff();
  void DelayMs(uint16_t ms);
  // A tone of hz for ms, then silence.
  void Tone(uint16_t hz, uint16_t ms) {
    SpeakerOn(hz);
    DelayMs(ms);
    SpeakerOff();
  }

  // Random numbers: exactly uniform over 0..n-1 (n >= 1).
  uint16_t RandomBelow(uint16_t n);
  void ReseedFromClock();
  void ScriptRandom(RandomScript script) { randomScript_ = std::move(script); }

  // Text console (code page 437 bytes).
  void ClearTextScreen();
  void WriteText(std::string_view cp437);
  void WriteLine(std::string_view cp437);

  // The video mode as the PC sets it, written to the trace.
  void SetVideoMode(uint16_t mode);

  // Heap: blocks of at most 64,000 bytes; a failed allocation stops the
  // program with run-time error 203.
  std::unique_ptr<uint8_t[]> Allocate(std::size_t size);

  // Process end. Both unwind to main through ProgramExit.
  [[noreturn]] void Exit(int code);
  // The run-time error stop: the number becomes the exit code; `what` goes to
  // stderr so a player can see which file or resource failed.
  [[noreturn]] void RunTimeError(int code, std::string_view what);

  // Picture files: the name as the game gives it, searched in the folders
  // given here (the current directory first when none are set).
  void SetDataFolders(std::vector<std::string> folders) { dataFolders_ = std::move(folders); }
  const std::vector<std::string>& DataFolders() const { return dataFolders_; }
  std::string FindDataFile(std::string_view name) const;
  // The run-time error for a data file found in none of the folders, naming
  // every place looked at.
  [[noreturn]] void NoDataFile(std::string_view name);

  // The trace of a run (tones, keys, modes, text); off unless set.
  void SetTrace(Trace* trace) { trace_ = trace; }

  // A stop asked from outside, as a signal number (0: none), looked at in
  // every wait: the run ends there with exit code 128 + the number.
  void SetStopSignal(const std::atomic<int>* signal) { stopSignal_ = signal; }

  // A filter outside the machine: each key the machine would read is shown
  // to it first (the byte after a 0 is not), and a key it refuses is never
  // read nor traced, as if it had not been typed. None: every key passes.
  using KeyFilter = std::function<bool(uint8_t key)>;
  void SetKeyFilter(KeyFilter filter) { keyFilter_ = std::move(filter); }

  // Queue a key byte for the game, unbounded (scripted keys, tests).
  void PushKey(uint8_t code) { keys_.push_back(code); }
  std::size_t QueuedKeys() const { return keys_.size(); }
  // A key typed at the keyboard: one byte, or 0 and its scan code. The PC's
  // keyboard buffer holds 15 keys and drops a key typed while it is full, so
  // bashed keys cannot play hands on long after; false when dropped.
  static constexpr std::size_t kTypeAheadKeys = 15;
  bool TypeKey(std::span<const uint8_t> key);
  // Keys waiting, a 0 and its scan code counted as one.
  std::size_t KeysWaiting() const;

 protected:
  // ReadDataFile from the data folders on the disk (data_folders.cpp: a
  // backend that has no disk links none of it).
  DataFile ReadFromFolders(std::string_view name, std::uintmax_t limit);
  Trace* trace() { return trace_; }
  bool StopAsked() const { return stopSignal_ && stopSignal_->load(std::memory_order_relaxed) != 0; }

 private:
  void StopIfAsked();
  void ToneEnded();

  std::deque<uint8_t> keys_;
  KeyFilter keyFilter_;
  bool afterPrefix_ = false;  // the last key read was a 0: its scan code comes next
  Mt19937 rng_;
  RandomScript randomScript_;
  uint16_t toneHz_ = 0;
  uint64_t toneStart_ = 0;
  std::vector<std::string> dataFolders_;
  Trace* trace_ = nullptr;
  const std::atomic<int>* stopSignal_ = nullptr;
};

}  // namespace revovi
