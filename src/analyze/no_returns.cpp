// The analyzer that writes the returns data has none: every return it is
// asked for is computed.
#include "coach/exact_ranker.h"

namespace revovi {

std::string_view BuiltReturns() { return {}; }

}  // namespace revovi
