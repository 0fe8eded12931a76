// Classification of the final hand, with and without the joker.
#pragma once

#include <cstdint>

namespace revovi {

struct Machine;

// Win categories; 0 is no win.
enum HandClass : uint8_t {
  kNoWin = 0,
  kThreeOfAKindOrTwoPairs = 1,
  kStraight = 2,
  kFlush = 3,
  kFullHouse = 4,
  kFourOfAKind = 5,
  kStraightFlush = 6,
  kFiveOfAKind = 7,
};

// The class of five cards (rank 1..13 or 100 for the joker, suit 1..4; at
// most one joker, no card twice). The joker's suit byte is not looked at.
// Other hands have no defined class, but any bytes are safe to pass.
HandClass ClassifyHand(const uint8_t rank[5], const uint8_t suit[5]);

// The joker's rules when a rank is 100, else the plain ones. A win sets
// WinPending and WinAmount (the class); then CountUpWin, win or not.
void EvaluateHand(Machine& m, uint8_t r1, uint8_t s1, uint8_t r2, uint8_t s2, uint8_t r3, uint8_t s3, uint8_t r4,
                  uint8_t s4, uint8_t r5, uint8_t s5, uint8_t bet);

}  // namespace revovi
