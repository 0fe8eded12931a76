/*
 * Runs the machine's keys, sound, delays, random numbers, text and memory on top of hooks such as
 * Present, PumpEvents and Sleep that a backend fills in. Waiting for a key and delaying show the
 * screen first and check for a requested stop on the way. Stops, exits and run-time errors silence
 * the speaker and leave by throwing ProgramExit.
 */
#include "platform/platform.h"

#include <cstdio>
#include <new>

namespace revovi {

Platform::Platform() : rng_(0) {}

Platform::~Platform() = default;

void Platform::StopIfAsked() {
  if (!StopAsked()) return;
  // Comes before the trace ends, so a tone still sounding gets its record.
  SpeakerOff();
  if (trace_) trace_->End(NowMs());
  // A signal's number is added to 128, as shells do: 15 gives 143.
  throw ProgramExit{128 + stopSignal_->load(std::memory_order_relaxed), false};
}

uint8_t Platform::WaitKey() {
  StopIfAsked();
  Present();
  PumpEvents(false);
  for (;;) {
    while (keys_.empty()) {
      StopIfAsked();
      PumpEvents(true);
    }
    const uint8_t key = keys_.front();
    keys_.pop_front();
    // A zero byte announces a scan code, which may be taken by a later call, so the state is a
    // member. For 0, 59 the filter sees the 0 but not the 59.
    const bool scanCode = afterPrefix_;
    afterPrefix_ = !scanCode && key == 0;
    if (!scanCode && keyFilter_ && !keyFilter_(key)) {
      Present();  // what the filter showed instead
      continue;
    }
    if (trace_) trace_->Key(NowMs(), key);
    return key;
  }
}

bool Platform::TypeKey(std::span<const uint8_t> key) {
  if (key.empty() || KeysWaiting() >= kTypeAheadKeys) return false;
  for (uint8_t byte : key) keys_.push_back(byte);
  return true;
}

// Counts keys, not bytes: 0, 59, 65 is two keys, and a lone 0 at the end counts as one.
std::size_t Platform::KeysWaiting() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < keys_.size(); ++i, ++n)
    if (keys_[i] == 0 && i + 1 < keys_.size()) ++i;
  return n;
}

bool Platform::KeyAvailable() {
  StopIfAsked();
  Present();
  PumpEvents(false);
  // A poll that finds nothing waits for the next event rather than spinning;
  // the caller polls again at once, so nothing is missed.
  if (keys_.empty()) PumpEvents(true);
  StopIfAsked();
  return !keys_.empty();
}

void Platform::SpeakerOn(uint16_t hz) {
  // Records the running tone before its pitch and start are overwritten.
  if (toneHz_ != 0) ToneEnded();
  toneHz_ = hz;
  toneStart_ = NowMs();
  SpeakerChanged(hz);
}

void Platform::SpeakerOff() {
  if (toneHz_ == 0) return;
  ToneEnded();
  toneHz_ = 0;
  SpeakerChanged(0);
}

void Platform::ToneEnded() {
  if (trace_) trace_->Tone(toneStart_, toneHz_, NowMs() - toneStart_);
}

void Platform::DelayMs(uint16_t ms) {
  StopIfAsked();
  Present();
  Sleep(ms);
  StopIfAsked();
}

uint16_t Platform::RandomBelow(uint16_t n) {
  if (randomScript_)
    if (const std::optional<uint16_t> scripted = randomScript_(n)) return *scripted;
  // Also keeps zero out of the remainders below.
  if (n <= 1) return 0;
  // Rejection sampling: take the top of the 32-bit range that is a whole
  // multiple of n, so every value is exactly equally likely.
  const uint32_t limit = UINT32_MAX - (UINT32_MAX % n + 1) % n;
  uint32_t r;
  // For n = 52, 2^32 leaves 48 over, so draws above 4294967247 are thrown back; for n = 256
  // nothing is left over and every draw counts.
  do {
    r = static_cast<uint32_t>(rng_());
  } while (r > limit);
  return static_cast<uint16_t>(r % n);
}

void Platform::ReseedFromClock() { rng_.Seed(TimeOfDayMs()); }

std::string FormatNumber(long value, int width) {
  std::string digits = std::to_string(value);
  // Pads on the left and never cuts: 42 in width 5 gets three spaces.
  if (width > 0 && digits.size() < static_cast<std::size_t>(width))
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits;
}

void Platform::ClearTextScreen() {
  text.Clear();
  if (trace_) trace_->Clear(NowMs());
}

void Platform::WriteText(std::string_view cp437) {
  text.Write(cp437);
  if (trace_) trace_->Text(NowMs(), cp437);
  TextWritten(cp437);
}

void Platform::WriteLine(std::string_view cp437) {
  std::string line(cp437);
  line += '\n';
  WriteText(line);
}

void Platform::SetVideoMode(uint16_t mode) {
  if (trace_) trace_->Mode(NowMs(), mode);
  Pc::SetVideoMode(mode);
}

std::unique_ptr<uint8_t[]> Platform::Allocate(std::size_t size) {
  if (size > kVisibleBytes) RunTimeError(kErrorHeapOverflow, "heap overflow");
  std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size]);
  // RunTimeError throws, so a caller never receives a null block.
  if (!block) RunTimeError(kErrorHeapOverflow, "heap overflow");
  return block;
}

void Platform::Exit(int code) {
  SpeakerOff();
  OnExit(code);
  throw ProgramExit{code, false};
}

void Platform::RunTimeError(int code, std::string_view what) {
  SpeakerOff();
  OnExit(code);  // a desktop backend closes its window first
  std::fprintf(stderr, "revovi: run-time error %d: %.*s\n", code, static_cast<int>(what.size()), what.data());
  throw ProgramExit{code, false};
}

void Platform::NoDataFile(std::string_view name) {
  std::string where;
  for (const std::string& folder : dataFolders_) {
    where += (where.empty() ? "" : ", ") + folder;
    if (!folder.empty() && folder.back() != '/') where += '/';
    where += name;
  }
  RunTimeError(kErrorFileNotOpen,
               std::string(name) + ": no such file" + (where.empty() ? "" : " (looked for " + where + ")"));
}

}  // namespace revovi
