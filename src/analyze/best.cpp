// best: the 31 holds of one deal, valued by the odds engine.
#include <cstdio>
#include <set>

#include "analyze/commands.h"
#include "odds/odds.h"
#include "analyze/play.h"

namespace revovi::analyze {

namespace {

int Best(const PlayOptions& options, const std::vector<std::string>& texts) {
  const auto plays = ParsePlays("best", options, false);
  if (!plays) return kExitUsage;
  const odds::Play play = plays->front();
  odds::Deal deal;
  std::set<int> seen;
  for (int p = 0; p < 5; ++p) {
    const int card = odds::ParseCard(texts[p]);
    if (card < 0) return UsageError("best", "'" + texts[p] + "' is not a card (A 2..10 J Q K or T, then h d s c; * the joker)");
    if (card == odds::kJokerCard) {
      if (!odds::JokerAtBet(play.bet)) return UsageError("best", "the joker comes only at bets 3 to 5");
      if (deal.joker) return UsageError("best", "a deal has one joker at most");
      deal.joker = p + 1;
      continue;
    }
    if (!seen.insert(card).second) return UsageError("best", "the card " + odds::CardText(card) + " is dealt twice");
    deal.cards[p] = static_cast<uint8_t>(card);
  }
  const odds::Odds engine;
  const std::array<odds::HoldValue, 31> holds = engine.RankHolds(deal, play);
  const auto cardText = [&](int p) { return p + 1 == deal.joker ? std::string("*") : odds::CardText(deal.cards[p]); };

  if (options.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const odds::HoldValue& h : holds) {
      nlohmann::ordered_json positions = nlohmann::ordered_json::array();
      for (int p = 0; p < 5; ++p)
        if (h.held >> p & 1) positions.push_back(p + 1);
      list.push_back({{"positions", positions}, {"value", h.value}, {"per_bet", h.value / play.bet}});
    }
    nlohmann::ordered_json out = {{"bet", play.bet}, {"double", DoubleName(play)}, {"holds", list}};
    return WriteOut(out.dump(2) + "\n");
  }
  std::string text = "Deal:";
  for (int p = 0; p < 5; ++p) text += " " + cardText(p);
  text += Format("   bet %d, double-up %s\n\n rank  hold (positions)   cards              expected mk   per markka\n",
                 play.bet, DoubleName(play));
  for (std::size_t i = 0; i < holds.size(); ++i) {
    std::string positions, cards;
    for (int p = 0; p < 5; ++p)
      if (holds[i].held >> p & 1) positions += std::to_string(p + 1) + " ", cards += cardText(p) + " ";
    text += Format("  %2zu   %-18s  %-18s %10.6f   %10.6f\n", i + 1, positions.c_str(), cards.c_str(), holds[i].value,
                   holds[i].value / play.bet);
  }
  if (play.doubleUp) text += "\n" + PolicyText(play.bet);
  return WriteOut(text);
}

}  // namespace

Command AddBest(CLI::App& app) {
  auto play = std::make_shared<PlayOptions>();
  auto cards = std::make_shared<std::vector<std::string>>();
  CLI::App* sub = app.add_subcommand("best", "the 31 holds of a deal, best first");
  AddPlay(*sub, *play, false);
  sub->add_option("cards", *cards, "the five cards, position 1 first")->expected(5)->required();
  return {sub, [play, cards] { return Best(*play, *cards); }};
}

}  // namespace revovi::analyze
