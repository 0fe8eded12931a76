// hands: every final hand once, as classify reads them.
#include <array>
#include <cstdint>
#include <string>

#include "analyze/commands.h"
#include "analyze/stream_io.h"
#include "machine/cards.h"

namespace revovi::analyze {
namespace {

// "rank suit " for card 0..51 (rank card % 13 + 1, suit card / 13 + 1).
std::array<std::string, 52> CardTexts() {
  // The suit changes every 13 cards: card 0 is "1 1 ", card 12 is "13 1 ", card 13 is "1 2 " and
  // card 51 is "13 4 ". The space at the end is part of the text and Hands counts on it.
  std::array<std::string, 52> t;
  for (int card = 0; card < 52; ++card)
    t[card] = std::to_string(card % 13 + 1) + " " + std::to_string(card / 13 + 1) + " ";
  return t;
}

int Hands() {
  const std::array<std::string, 52> card = CardTexts();
  // The joker needs a suit from 1 to 4 because classify refuses any other, though the suit tells
  // nothing about it.
  const std::string joker = std::to_string(kJokerRank) + " 1 ";
  Output out;
  std::string& b = out.Buffer();
  const auto line = [&](int c1, int c2, int c3, int c4, const std::string& last) {
    for (const int c : {c1, c2, c3, c4}) b += card[c];
    b += last;
    // Every card text ends in a space, so the last one is turned into the newline. A text without
    // it would lose its last digit.
    b.back() = '\n';
    out.MaybeFlush();
  };
  // Each index starts above the one before, so a set of five cards comes up in one order only and
  // no hand is repeated.
  for (int c1 = 0; c1 < 52; ++c1)
    for (int c2 = c1 + 1; c2 < 52; ++c2)
      for (int c3 = c2 + 1; c3 < 52; ++c3)
        for (int c4 = c3 + 1; c4 < 52; ++c4)
          for (int c5 = c4 + 1; c5 < 52; ++c5) line(c1, c2, c3, c4, card[c5]);
  // Then four cards and the joker, last.
  for (int c1 = 0; c1 < 52; ++c1)
    for (int c2 = c1 + 1; c2 < 52; ++c2)
      for (int c3 = c2 + 1; c3 < 52; ++c3)
        for (int c4 = c3 + 1; c4 < 52; ++c4) line(c1, c2, c3, c4, joker);
  return out.Finish() ? kExitDone : kExitFailed;
}

}  // namespace

Command AddHands(CLI::App& app) {
  CLI::App* sub = app.add_subcommand("hands", "write every possible final hand in classify's input form");
  sub->footer(std::string("\nhands writes the 2,598,960 hands of five cards, then the 270,725 hands of four\n"
                          "cards and the joker (last, suit byte 1).\n\n") +
              kExitCodesText);
  return {sub, Hands};
}

}  // namespace revovi::analyze
