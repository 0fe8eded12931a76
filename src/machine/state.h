// Everything the game remembers: money, bet and pay table, the cards and
// flags of the hand being played, the win being paid, the last keys, and the
// text and picture buffers the screens share. One record, zero at start.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <string>

#include "machine/cards.h"
#include "platform/vga_palette.h"

namespace revovi {

// Five values indexed by card position 1..5, left to right.
template <typename T>
struct ByPosition {
  std::array<T, 5> v{};
  T& operator[](int p) {
    assert(p >= 1 && p <= 5);
    return v[static_cast<std::size_t>(p - 1)];
  }
  const T& operator[](int p) const {
    assert(p >= 1 && p <= 5);
    return v[static_cast<std::size_t>(p - 1)];
  }
  bool operator==(const ByPosition&) const = default;
};

// Rows of the pay-table panel, in the order PayTable holds them.
enum PayRow : int {
  kRowThreeOfAKind = 0,  // "Kolmoset"
  kRowTwoPairs,          // "2 paria"
  kRowFullHouse,         // "Täyskäsi"
  kRowFlush,             // "Väri"
  kRowStraight,          // "Suora"
  kRowStraightFlush,     // "Värisuora"
  kRowFourOfAKind,       // "Neloset"
  kRowFiveOfAKind,       // "Vitoset"
};

struct GameState {
  // Money and bet.
  int16_t Credits = 0;
  int16_t Winnings = 0;
  uint8_t Bet = 0;
  std::array<uint8_t, 8> PayTable{};

  // Control.
  uint8_t QuitRequested = 0;
  uint8_t LastKey = 0;
  uint8_t ScreenKey = 0;

  // The hand being played.
  ByPosition<uint8_t> DealtSuit, DealtRank;
  ByPosition<uint8_t> DrawSuit, DrawRank;
  ByPosition<uint8_t> Held, Replaced;
  uint8_t JokerInHand = 0;
  uint8_t JokerFromDraw = 0;
  uint8_t JokerPosition = 0;
  uint8_t JokerRoll = 0;
  uint8_t RandomSuit = 0;
  uint8_t RandomRank = 0;
  uint8_t LabelColour = 0;
  ByPosition<uint8_t> FinalSuit, FinalRank;

  // The win being paid.
  uint8_t WinPending = 0;
  int16_t WinAmount = 0;
  int16_t CountUpCounter = 0;
  int16_t ShownAmount = 0;

  // Text and picture buffers.
  std::string CreditsText, WinningsText, WorkText;
  Palette PictureColours{};
  std::unique_ptr<uint8_t[]> PicturePtr;
  Palette ScreenColours{};
  std::unique_ptr<uint8_t[]> ScreenPicturePtr;
};

// The cards of the hand as the game state holds them, in the one form the
// watchers and the odds engine take.
inline Card CardAt(const ByPosition<uint8_t>& rank, const ByPosition<uint8_t>& suit, int position) {
  return rank[position] == kJokerRank ? kJoker : Card{rank[position], suit[position]};
}
inline Deal DealtCards(const GameState& s) {
  Deal d;
  for (int p = 1; p <= 5; ++p) d[static_cast<std::size_t>(p - 1)] = CardAt(s.DealtRank, s.DealtSuit, p);
  return d;
}
inline Deal FinalCards(const GameState& s) {
  Deal d;
  for (int p = 1; p <= 5; ++p) d[static_cast<std::size_t>(p - 1)] = CardAt(s.FinalRank, s.FinalSuit, p);
  return d;
}
// The double-up's card, turned at position 3 once a call is taken.
inline Card DoubleUpCard(const GameState& s) { return CardAt(s.DealtRank, s.DealtSuit, 3); }
// Bit p - 1 for each held position p.
inline uint8_t HeldMask(const GameState& s) {
  uint8_t mask = 0;
  for (int p = 1; p <= 5; ++p)
    if (s.Held[p]) mask = static_cast<uint8_t>(mask | 1u << (p - 1));
  return mask;
}

}  // namespace revovi
