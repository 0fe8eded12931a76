// The coach's holds and returns from the machine's exact numbers, the same
// engine as revovi-analyze best and rtp.
#pragma once

#include <memory>
#include <string>

#include "coach/holds.h"

namespace revovi {

// `returnsFile`: the returns as `revovi-analyze rtp --bet all --json` writes
// them, read instead of computed where it has them (in a browser, where one
// bet's return takes seconds); empty or unreadable, each is computed once,
// when first asked for.
std::unique_ptr<HoldRanker> MakeExactRanker(const std::string& returnsFile = "");

}  // namespace revovi
