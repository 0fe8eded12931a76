// libFuzzer target for the picture decoder: whatever the bytes, it must stay
// inside the buffer and the data, and an error must leave the buffer and the
// colours as they were.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "display/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static constexpr uint8_t kBefore = 0xA5;
  // Exactly 64,000 bytes on the heap, so a write past the end is caught;
  // taken once, as a fresh block per input would cost most of the run.
  // Whole-block calls, not byte loops, which the fuzzer would trace byte by
  // byte.
  static uint8_t* const buffer = new uint8_t[64000];
  static const std::array<uint8_t, 64000> before = [] {
    std::array<uint8_t, 64000> b;
    b.fill(kBefore);
    return b;
  }();
  std::memcpy(buffer, before.data(), 64000);
  std::array<uint8_t, 768> colours;
  colours.fill(kBefore);

  const revovi::PcxResult result = revovi::DecodePcx({data, size}, std::span<uint8_t, 64000>(buffer, 64000), colours);
  if (result.ok()) {
    for (uint8_t c : colours)
      if (c > 63) std::abort();
    return 0;
  }
  if (result.error != 100 || result.message.empty()) std::abort();
  if (std::memcmp(buffer, before.data(), 64000) != 0) std::abort();
  for (uint8_t c : colours)
    if (c != kBefore) std::abort();
  return 0;
}
