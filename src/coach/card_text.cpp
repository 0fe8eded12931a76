#include "coach/card_text.h"

#include <cctype>

#include "machine/state.h"

namespace revovi {

namespace {

constexpr std::string_view kSuits = "hdsc";

}  // namespace

std::string CardText(uint8_t rank, uint8_t suit) {
  if (rank == kJokerRank) return "*";
  static constexpr std::string_view kCourt[] = {"A", "J", "Q", "K"};
  std::string out;
  if (rank == 1)
    out = kCourt[0];
  else if (rank >= 11 && rank <= 13)
    out = kCourt[rank - 10];
  else
    out = std::to_string(rank);
  if (suit >= 1 && suit <= 4) out += kSuits[suit - 1];
  return out;
}

std::optional<CardCode> ParseCard(std::string_view text) {
  if (text == "*") return CardCode{kJokerRank, 0};
  if (text.size() < 2 || text.size() > 3) return std::nullopt;
  const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  const std::size_t suitAt = kSuits.find(lower(text.back()));
  if (suitAt == std::string_view::npos) return std::nullopt;
  const std::string_view r = text.substr(0, text.size() - 1);
  uint8_t rank = 0;
  if (r == "10") {
    rank = 10;
  } else if (r.size() == 1) {
    const char c = lower(r[0]);
    if (c >= '2' && c <= '9') rank = static_cast<uint8_t>(c - '0');
    else if (c == 'a') rank = 1;
    else if (c == 't') rank = 10;
    else if (c == 'j') rank = 11;
    else if (c == 'q') rank = 12;
    else if (c == 'k') rank = 13;
  }
  if (rank == 0) return std::nullopt;
  return CardCode{rank, static_cast<uint8_t>(suitAt + 1)};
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
