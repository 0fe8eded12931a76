// The coach's holds and returns from the machine's exact numbers, the same
// engine as revovi-analyze best and rtp.
#pragma once

#include <memory>

#include "coach/holds.h"

namespace revovi {

std::unique_ptr<HoldRanker> MakeExactRanker();

}  // namespace revovi
