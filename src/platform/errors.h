// The run-time error numbers of the machine's error stop; each becomes the
// exit code.
#pragma once

namespace revovi {

inline constexpr int kErrorReadError = 100;
inline constexpr int kErrorFileNotOpen = 103;
inline constexpr int kErrorHeapOverflow = 203;

}  // namespace revovi
