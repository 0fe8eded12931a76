// The cards as the machine stores them: rank 1..13 (ace 1) and suit 1..4,
// with the joker as one rank of its own. Card and Deal are how everything
// above the machine passes them (the coach, the record, the review, the
// odds engine, the analyzer); machine/state.h takes them from the game
// state, and the text forms are for the edges: the record, the trace, the
// analyzer's command line and its tables. A hold is a mask, bit p - 1 for
// position p, with one text for people and one list for programs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace revovi {

inline constexpr uint8_t kJokerRank = 100;

struct Card {
  uint8_t rank = 0;  // 1..13, or kJokerRank
  uint8_t suit = 0;  // 1..4; 0 for the joker
  bool IsJoker() const { return rank == kJokerRank; }
  bool operator==(const Card&) const = default;
};

inline constexpr Card kJoker{kJokerRank, 0};

// Five cards by position, position 1 first.
using Deal = std::array<Card, 5>;

// "Ah", "10d", "Ks"; the joker "*"; "?" for bytes that are no card.
std::string CardText(const Card& card);
// The same back (rank A 2..10 J Q K or T, suit h d s c, any case; "*" the
// joker); nullopt when it is not a card.
std::optional<Card> ParseCard(std::string_view text);

// A hold for people, every position in its place: "1 . . 4 5".
std::string HoldPattern(uint8_t mask);
// A hold for programs: the held positions, 1..5 in order (the record's and
// the analyzer's JSON lists); HoldPositions writes them "1,4,5", "-" for
// none (the trace).
std::vector<int> HeldPositions(uint8_t mask);
std::string HoldPositions(uint8_t mask);

}  // namespace revovi
