// What the machine takes from its platform: keys, speaker and clock, random
// numbers, number formatting, the text console, the video adapter, the heap
// and the process end. Every backend (headless, desktop, web) derives from
// Platform and supplies only its window, its sound and its clock; everything
// else is shared here, so the game behaves the same on all of them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text_screen.h"
#include "platform/trace.h"
#include "platform/vga_palette.h"

namespace revovi {

// Thrown to leave the game from wherever it is; main catches it, so every
// backend gets to clean up. `keysRanOut` marks the end of a headless run.
struct ProgramExit {
  int code = 0;
  bool keysRanOut = false;
};

inline constexpr uint16_t kGraphicsMode = 19;  // 320x200, 256 colours
inline constexpr uint16_t kTextMode = 3;       // 80x25 colour text
inline constexpr std::size_t kVideoWindowSize = 65536;
inline constexpr std::size_t kVisibleBytes = 64000;

// Run-time error numbers of the platform's error stop.
inline constexpr int kErrorReadError = 100;
inline constexpr int kErrorFileNotOpen = 103;
inline constexpr int kErrorHeapOverflow = 203;

class Platform {
 public:
  Platform();
  virtual ~Platform();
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

  // Random numbers: exactly uniform over 0..n-1 (n >= 1). Virtual only so a
  // test can script the numbers.
  virtual uint16_t RandomBelow(uint16_t n);
  void ReseedFromClock();

  // Decimal digits, '-' when negative, right-justified with spaces to width.
  static std::string FormatNumber(long value, int width);

  // Text console (code page 437 bytes).
  void ClearTextScreen();
  void WriteText(std::string_view cp437);
  void WriteLine(std::string_view cp437);
  const TextScreen& Text() const { return text_; }

  // Video adapter. SetVideoMode takes a BIOS mode below 256, or a saved mode
  // of 256 and more, which stands for text mode 3 with the 8x8 set (50 rows).
  void SetVideoMode(uint16_t mode);
  uint16_t GetVideoMode() const;
  uint8_t CurrentMode() const { return mode_; }
  bool InGraphicsMode() const { return mode_ == kGraphicsMode; }
  // The 65,536-byte mode-19 window; the first 64,000 bytes are shown.
  uint8_t* VideoWindow() { return window_.data(); }
  const uint8_t* VideoWindow() const { return window_.data(); }
  // The palette ports: set the write index, then feed red, green, blue bytes
  // (6 bits each); the index steps on after every third byte.
  void SetPaletteIndex(uint8_t index);
  void WritePaletteData(std::span<const uint8_t> bytes);
  const Palette& Dac() const { return dac_; }
  void SelectDisplayPage(uint8_t page) { displayPage_ = page; }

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

  // The trace of a run (tones, keys, modes, text); off unless set.
  void SetTrace(Trace* trace) { trace_ = trace; }
  // Milliseconds since start on this backend's clock.
  virtual uint64_t NowMs() = 0;

  // A stop asked from outside, as a signal number (0: none), looked at in
  // every wait: the run ends there with exit code 128 + the number.
  void SetStopSignal(const std::atomic<int>* signal) { stopSignal_ = signal; }
  // Called from another thread once the stop signal is set, so a backend
  // blocked in a wait looks at it.
  virtual void WakeForStop() {}

  // Queue a key as if typed (backends, tests).
  void PushKey(uint8_t code) { keys_.push_back(code); }
  std::size_t QueuedKeys() const { return keys_.size(); }

 protected:
  // Backend hooks. Present shows the current page or text screen; it is called
  // at every wait so each animation step shows.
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

  Trace* trace() { return trace_; }
  bool StopAsked() const { return stopSignal_ && stopSignal_->load(std::memory_order_relaxed) != 0; }

 private:
  void StopIfAsked();
  void ToneEnded();

  std::deque<uint8_t> keys_;
  std::mt19937 rng_;
  TextScreen text_;
  std::array<uint8_t, kVideoWindowSize> window_{};
  Palette dac_{};
  uint16_t dacIndex_ = 0;  // byte position: colour index * 3 + component
  uint8_t mode_ = kTextMode;
  uint8_t displayPage_ = 0;
  uint16_t toneHz_ = 0;
  uint64_t toneStart_ = 0;
  std::vector<std::string> dataFolders_;
  Trace* trace_ = nullptr;
  const std::atomic<int>* stopSignal_ = nullptr;
};

}  // namespace revovi
