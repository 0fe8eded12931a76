#include "coach/exact_ranker.h"

namespace revovi {

std::unique_ptr<HoldRanker> MakeExactRanker() { return nullptr; }

}  // namespace revovi
