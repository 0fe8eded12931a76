// The held positions as text, for the coach's trace lines. The cards' own
// text is machine/cards.h's CardText and ParseCard.
#pragma once

#include <cstdint>
#include <string>

#include "machine/cards.h"

namespace revovi {

// Held positions of a hold mask (bit p-1 for position p): "1,4,5", "-" for none.
std::string HoldPositions(uint8_t mask);

}  // namespace revovi
