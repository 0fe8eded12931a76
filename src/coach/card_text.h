// Cards as text, as the analyzer and the session record write them (the
// engine's notation, on the machine's rank and suit bytes): rank
// A 2..10 J Q K (T also for 10 when read), suit h d s c (hearts, diamonds,
// spades, clubs), any case when read; "*" is the joker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace revovi {

struct CardCode {
  uint8_t rank = 0;  // 1..13, or 100 for the joker
  uint8_t suit = 0;  // 1..4; 0 for the joker
  bool operator==(const CardCode&) const = default;
};

// "?" for bytes that are no card.
std::string CardText(uint8_t rank, uint8_t suit);
std::optional<CardCode> ParseCard(std::string_view text);

// Held positions of a hold mask (bit p-1 for position p): "1,4,5", "-" for none.
std::string HoldPositions(uint8_t mask);

}  // namespace revovi
