#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/cp437.h"
#include "platform/screen_image.h"

// The page's side, in library_revovi.js.
extern "C" {
void revovi_web_init();
// Suspends until the page has a key (Asyncify import).
void revovi_web_wait_key();
// The next key from the page: a code point as typed, -scan code for a key
// without a character, 0 when there is none.
int revovi_web_take_key();
// Whether the page asked the game to leave (a new language where nothing
// is at stake).
int revovi_web_leave_asked();
// Tells the page which byte went into the key queue (its test reads them).
void revovi_web_key_queued(int byte);
void revovi_web_present(const uint8_t* rgba, int width, int height, int cursorX, int cursorY, int cellHeight);
void revovi_web_speaker(int hz, double atMs);
uint32_t revovi_web_time_of_day();
void revovi_web_finished(int code);
// Text for the text console, in UTF-8.
void revovi_web_text(const char* utf8);
// A data file the page holds: its size, or -1 when it has none by that path;
// and its bytes.
int revovi_web_data_size(const char* path);
void revovi_web_data_read(const char* path, uint8_t* out);
}

namespace revovi {

namespace {

// A delay that the page overran by more than this starts a new timeline
// instead of being made up by shorter delays later.
constexpr double kMaxLagMs = 40;

}  // namespace

WebPlatform::WebPlatform(int64_t seed) : seed_(seed), startMs_(emscripten_get_now()), deadlineMs_(startMs_) {
  revovi_web_init();
}

uint64_t WebPlatform::NowMs() { return static_cast<uint64_t>(emscripten_get_now() - startMs_); }

DataFile WebPlatform::ReadDataFile(std::string_view name, std::uintmax_t limit) {
  for (const std::string& folder : DataFolders()) {
    DataFile file{folder + "/" + std::string(name), 0, {}};
    const int size = revovi_web_data_size(file.path.c_str());
    if (size < 0) continue;
    file.size = static_cast<std::uintmax_t>(size);
    if (file.size <= limit) {
      file.bytes.resize(file.size);
      revovi_web_data_read(file.path.c_str(), file.bytes.data());
    }
    return file;
  }
  NoDataFile(name);
}

double WebPlatform::EventTime() {
  const double now = emscripten_get_now();
  if (now - deadlineMs_ > kMaxLagMs) deadlineMs_ = now;
  return deadlineMs_;
}

void WebPlatform::Present() {
  if (shown_.Matches(*this)) return;
  shown_.Take(*this);
  const bool graphics = InGraphicsMode();
  const IndexedImage image = CaptureScreen(*this);
  RgbaOf(image, rgba_);
  const int cellHeight = graphics ? 0 : image.height / Text().rows;
  revovi_web_present(rgba_.data(), image.width, image.height, graphics ? -1 : Text().cursorX,
                     graphics ? -1 : Text().cursorY, cellHeight);
}

void WebPlatform::PumpEvents(bool block) {
  if (block) {
    revovi_web_wait_key();
    deadlineMs_ = emscripten_get_now();  // a key wait is not a delay to make up
    if (revovi_web_leave_asked()) throw ProgramExit{0};
  }
  const auto type = [this](std::initializer_list<uint8_t> key) {
    if (!TypeKey(std::span(key.begin(), key.size()))) return;
    for (uint8_t byte : key) revovi_web_key_queued(byte);
  };
  for (int key; (key = revovi_web_take_key()) != 0;) {
    if (key < 0) {
      type({0, static_cast<uint8_t>(-key)});
    } else if (key < 0x80) {
      type({static_cast<uint8_t>(key)});
    } else {
      // A character beyond ASCII as code page 437 has it (ä 132, ö 148); one
      // that it lacks is no key.
      const int byte = Cp437Byte(static_cast<char32_t>(key));
      if (byte >= 0) type({static_cast<uint8_t>(byte)});
    }
  }
}

void WebPlatform::Sleep(uint16_t ms) {
  sleptMs_ += ms;
  // Sleep to the end of this delay on the game's timeline, so the timer's
  // overshoot of one delay is taken off the next and the pace stays right.
  const double deadline = EventTime() + ms;
  deadlineMs_ = deadline;
  const double wait = deadline - emscripten_get_now();
  emscripten_sleep(wait > 0 ? static_cast<unsigned>(wait + 0.5) : 0);
}

void WebPlatform::SpeakerChanged(uint16_t hz) { revovi_web_speaker(hz, EventTime()); }

uint32_t WebPlatform::TimeOfDayMs() {
  if (seed_ >= 0) return static_cast<uint32_t>(static_cast<uint64_t>(seed_) + sleptMs_);
  return revovi_web_time_of_day();
}

// Line ends stay line ends, not the PC's pictures of them.
void WebPlatform::TextWritten(std::string_view cp437) {
  std::string utf8;
  for (char c : cp437)
    utf8 += static_cast<uint8_t>(c) < 0x20 ? std::string(1, c) : Cp437ToUtf8(static_cast<uint8_t>(c));
  revovi_web_text(utf8.c_str());
}

void WebPlatform::Finish(int code) {
  Present();
  revovi_web_finished(code);
}

}  // namespace revovi
