// The coach's holds and returns from the machine's exact numbers, the same
// engine as revovi-analyze best and rtp.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "coach/holds.h"

namespace revovi {

// `returnsFile`: the returns as `revovi-analyze rtp --bet all --json` writes
// them, read instead of computed where it has them (in a browser, where one
// bet's return takes seconds); empty or unreadable, each is computed once,
// when first asked for, the return and the class shares in one pass.
std::unique_ptr<HoldRanker> MakeExactRanker(const std::string& returnsFile = "");
// The same with the returns' text itself (BuiltReturns()).
std::unique_ptr<HoldRanker> MakeExactRankerOf(std::string returnsText);

// The returns of every bet, without and with the double-up, as the build
// wrote them with rtp --json into the programs that take them (revovi,
// revovi-analyze); empty in the analyzer that writes them.
std::string_view BuiltReturns();

}  // namespace revovi
