// libFuzzer target for the strategy card's reader and its check that every
// deal has a rule: whatever the bytes, a card or an error, never a crash;
// a card it reads is written as a text it reads back the same, and the deal
// the check names is one the card holds nothing of, while a card that
// passes has a rule for every deal tried (which may hold no card: "r0 …").
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "coach/strategy_card.h"
#include "odds/strategy.h"

namespace {

const revovi::odds::DealPatterns& DealsOf(const revovi::odds::Play& play) {
  // The deals offer the same patterns at every bet with the joker, and at
  // every bet without it; gathered once, as they take a second.
  static const revovi::odds::DealPatterns plain({1, false}), joker({3, false});
  return revovi::odds::JokerAtBet(play.bet) ? joker : plain;
}

// A deal from the input's bytes: five different cards, or four beside the joker.
revovi::odds::PackedDeal DealFrom(std::string_view bytes, bool joker) {
  revovi::odds::PackedDeal deal;
  uint64_t used = 0;
  std::size_t at = 0;
  for (int p = 0; p < 5; ++p) {
    if (joker && p == 4) {
      deal.joker = 5;
      break;
    }
    int card = at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) % 52 : p;
    while (used >> card & 1) card = (card + 1) % 52;
    used |= uint64_t{1} << card;
    deal.cards[static_cast<std::size_t>(p)] = static_cast<uint8_t>(card);
  }
  return deal;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<revovi::odds::StrategyCard> card = revovi::ReadStrategyCard(text, &error);
  if (!card) {
    if (error.empty() || error.size() > 300) std::abort();
    return 0;
  }
  const std::optional<revovi::odds::StrategyCard> back =
      revovi::ReadStrategyCard(revovi::CardToJson(*card).dump(), &error);
  if (!back || back->play.bet != card->play.bet || back->play.doubleUp != card->play.doubleUp ||
      revovi::CardPatterns(*back) != revovi::CardPatterns(*card))
    std::abort();

  const auto rules = revovi::CardPatterns(*card);
  const revovi::odds::DealPatterns& deals = DealsOf(card->play);
  const std::optional<revovi::odds::PackedDeal> uncovered = deals.FirstUncovered(rules);
  if (uncovered.has_value() == revovi::CardCoverFault(*card, deals).empty()) std::abort();
  if (uncovered && revovi::odds::PlayByCard(rules, *uncovered).rule != -1) std::abort();
  if (!uncovered)
    for (bool joker : {false, revovi::odds::JokerAtBet(card->play.bet)}) {
      const revovi::odds::CardChoice c = revovi::odds::PlayByCard(rules, DealFrom(text.substr(size / 2), joker));
      if (c.rule < 0) std::abort();
    }
  return 0;
}
