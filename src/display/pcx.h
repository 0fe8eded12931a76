// The decoder of 256-colour PCX picture files, as the machine reads them:
// header fields Ymin, Ymax and BytesPerLine, run-length data, a marker byte
// (ignored) and 768 palette bytes turned into 6-bit components. Pure: no
// files, no platform; the loader and the fuzzer share it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace revovi {

inline constexpr std::size_t kPcxHeaderSize = 128;
inline constexpr std::size_t kPcxTrailerSize = 1 + 768;                           // marker and palette
inline constexpr std::size_t kPcxMinFileSize = kPcxHeaderSize + kPcxTrailerSize;  // 897
inline constexpr std::size_t kPcxMaxDataSize = 65535;
inline constexpr std::size_t kPcxMaxFileSize = kPcxMinFileSize + kPcxMaxDataSize;
inline constexpr int kPcxMaxRows = 200;
inline constexpr int kPcxMaxBytesPerLine = 320;

struct PcxResult {
  int error = 0;        // 0 when decoded, else the run-time error number
  std::string message;  // what is wrong, without the file name
  bool ok() const { return error == 0; }
};

// Whether a file of `size` bytes can be a picture at all, so a loader can
// refuse a huge file before reading it. Same verdict DecodePcx gives.
PcxResult CheckPcxSize(std::uintmax_t size);

// Decodes `file` into the 320-byte-stride buffer from its first byte and
// fills `colours` with 6-bit components. Rows and columns the picture does
// not cover keep what they held; a picture of no rows changes only the
// colours. A file beyond the format's limits (0 to 200 rows, 1 to 320 bytes
// per line, no run crossing a row's end, data
// enough for every row and under 65,536 bytes) gives error 100 and leaves
// both the buffer and the colours untouched: everything is checked before
// the first byte is written.
PcxResult DecodePcx(std::span<const uint8_t> file, std::span<uint8_t, 64000> buffer, std::array<uint8_t, 768>& colours);

}  // namespace revovi
