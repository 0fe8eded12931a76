// libFuzzer target for the settings reader: whatever the bytes, it gives
// settings or an error ("line N: ..." or about the size), never a crash,
// and settings it gives are written as a text it reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<revovi::Settings> s = revovi::ParseSettings(text, &error);
  if (!s) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::optional<revovi::Settings> back = revovi::ParseSettings(revovi::FormatSettings(*s), &error);
  if (!back || !(*back == *s)) std::abort();
  return 0;
}
