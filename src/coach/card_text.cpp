#include "coach/card_text.h"

#include "machine/state.h"
#include "odds/model.h"
#include "odds/odds.h"

namespace revovi {

std::string CardText(uint8_t rank, uint8_t suit) {
  if (rank == kJokerRank) return "*";
  if (rank < 1 || rank > 13 || suit < 1 || suit > 4) return "?";
  return odds::CardText(odds::CardIndex(suit, rank));
}

std::optional<CardCode> ParseCard(std::string_view text) {
  const int card = odds::ParseCard(std::string(text));
  if (card == odds::kJokerCard) return CardCode{kJokerRank, 0};
  if (card < 0) return std::nullopt;
  return CardCode{static_cast<uint8_t>(odds::RankOf(card)), static_cast<uint8_t>(odds::SuitOf(card))};
}

std::string HoldPositions(uint8_t mask) {
  std::string out;
  for (int p = 1; p <= 5; ++p) {
    if (!(mask & (1u << (p - 1)))) continue;
    if (!out.empty()) out += ',';
    out += static_cast<char>('0' + p);
  }
  return out.empty() ? "-" : out;
}

}  // namespace revovi
