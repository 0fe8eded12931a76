// The cards as the machine stores them: rank 1..13 (ace 1) and suit 1..4,
// with the joker as one rank of its own.
#pragma once

#include <cstdint>

namespace revovi {

inline constexpr uint8_t kJokerRank = 100;

}  // namespace revovi
