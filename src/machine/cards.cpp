/*
 * Converts cards and hold masks to text, and card text back to cards. CardText and ParseCard must
 * keep the same suit order, h d s c for 1 to 4, or a card would not survive the round trip.
 */
#include "machine/cards.h"

#include <cctype>

namespace revovi {

std::string CardText(const Card& card) {
  // The joker goes first, since its rank of 100 would fail the range test below.
  if (card.IsJoker()) return "*";
  if (card.rank < 1 || card.rank > 13 || card.suit < 1 || card.suit > 4) return "?";
  static constexpr const char* kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  static constexpr char kSuits[] = {'h', 'd', 's', 'c'};
  return std::string(kRanks[card.rank - 1]) + kSuits[card.suit - 1];
}

std::optional<Card> ParseCard(std::string_view text) {
  if (text == "*") return kJoker;
  // This also keeps text.back() off an empty text. Three characters pass only with rank "10":
  // "10s" gives rank 10 and, from index 2, suit 3.
  if (text.size() < 2 || text.size() > 3) return std::nullopt;
  std::string rank;
  for (char ch : text.substr(0, text.size() - 1))
    rank += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const char suitChar = static_cast<char>(std::tolower(static_cast<unsigned char>(text.back())));
  static constexpr std::string_view kSuits = "hdsc";
  const std::size_t suit = kSuits.find(suitChar);
  if (suit == std::string_view::npos) return std::nullopt;
  int r = 0;
  if (rank == "A")
    r = 1;
  else if (rank == "J")
    r = 11;
  else if (rank == "Q")
    r = 12;
  else if (rank == "K")
    r = 13;
  else if (rank == "T" || rank == "10")
    r = 10;
  else if (rank.size() == 1 && rank[0] >= '2' && rank[0] <= '9')
    r = rank[0] - '0';
  else
    return std::nullopt;
  return Card{static_cast<uint8_t>(r), static_cast<uint8_t>(suit + 1)};
}

std::string HoldPattern(uint8_t mask) {
  std::string out;
  for (int p = 1; p <= 5; ++p) {
    if (p > 1) out += ' ';
    // Mask 25 is 1 + 8 + 16, so positions 1, 4 and 5 show their digits.
    out += (mask & (1u << (p - 1))) ? static_cast<char>('0' + p) : '.';
  }
  return out;
}

std::vector<int> HeldPositions(uint8_t mask) {
  std::vector<int> out;
  for (int p = 1; p <= 5; ++p)
    if (mask & (1u << (p - 1))) out.push_back(p);
  return out;
}

std::string HoldPositions(uint8_t mask) {
  std::string out;
  // The comma goes in front of each position but the first, so none trails.
  for (const int p : HeldPositions(mask)) out += (out.empty() ? "" : ",") + std::to_string(p);
  return out.empty() ? "-" : out;
}

}  // namespace revovi
