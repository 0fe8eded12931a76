// best: the 31 holds of one deal, valued by the odds engine.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "analyze/commands.h"
#include "analyze/play.h"
#include "machine/cards.h"
#include "odds/odds.h"

namespace revovi::analyze {

namespace {

// A card as a person writes it: the cards of ParseCard, and the joker
// also as "jk", which a shell leaves alone.
std::optional<Card> PersonsCard(const std::string& text) {
  // tolower is undefined for a negative char, hence the casts. Both letters are lowered, so jk, JK
  // and Jk all mean the joker.
  if (text.size() == 2 && std::tolower(static_cast<unsigned char>(text[0])) == 'j' &&
      std::tolower(static_cast<unsigned char>(text[1])) == 'k')
    return kJoker;
  return ParseCard(text);
}

// An unquoted * reaches us as the names of the files in the current folder.
bool NamesAFile(const std::string& text) {
  // symlink_status looks at the link itself, so a link that leads nowhere still counts as a name.
  // With the error_code a failed lookup gives false instead of an exception.
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(text, error));
}

constexpr const char* kQuoteTheJoker =
    " is a file's name, not a card: a shell puts the names of the files here for an unquoted *;"
    " write the joker as jk, or quote it: '*'";

// Checks the words, builds the deal from them and asks the engine twice: RankHolds for the order
// and the values, Classes for the chances behind them. Each check returns at the first problem, so
// one message comes out at a time.
int Best(const PlayOptions& options, const std::vector<std::string>& texts) {
  const auto plays = ParsePlays("best", options, false);
  if (!plays) return kExitUsage;
  const odds::Play play = plays->front();
  // Comes before the count of five, because an expanded * often changes the number of words and
  // the count alone would not tell why. A word that reads as a card is taken as one, even when a
  // file has the same name.
  for (const std::string& text : texts)
    if (!PersonsCard(text) && NamesAFile(text)) return UsageError("best", "'" + text + "'" + kQuoteTheJoker);
  if (texts.size() != 5)
    return UsageError("best", "the cards: five are needed, " + std::to_string(texts.size()) + " given");
  Deal deal;
  // The joker has a flag of its own because its branch below never gets to the search for equal
  // cards.
  bool joker = false;
  for (int p = 0; p < 5; ++p) {
    const std::optional<Card> card = PersonsCard(texts[p]);
    if (!card)
      return UsageError("best",
                        "'" + texts[p] + "' is not a card (A 2..10 J Q K or T, then h d s c; jk or '*' the joker)");
    if (card->IsJoker()) {
      if (!odds::JokerAtBet(play.bet)) return UsageError("best", "the joker comes only at bets 3 to 5");
      if (joker) return UsageError("best", "a deal has one joker at most");
      joker = true;
    } else if (std::find(deal.begin(), deal.begin() + p, *card) != deal.begin() + p) {
      return UsageError("best", "the card " + CardText(*card) + " is dealt twice");
    }
    // Stored only after the checks, so the search over the first p places compares with cards
    // already accepted.
    deal[static_cast<std::size_t>(p)] = *card;
  }
  const odds::Odds engine;
  const std::array<odds::HoldValue, 31> holds = engine.RankHolds(odds::DealOf(deal), play);
  // This list is ordered by the held mask, not by rank: the hold with held 5 is at why[4]. Rank i
  // in holds therefore has to go through holds[i].held to find its classes.
  const std::array<odds::HoldClasses, 31> why = engine.Classes(odds::DealOf(deal), play);
  const auto cardText = [&](int p) { return CardText(deal[static_cast<std::size_t>(p)]); };

  if (options.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const odds::HoldValue& h : holds) {
      nlohmann::ordered_json classes = nlohmann::ordered_json::object();
      const odds::HoldClasses& w = why[h.held - 1u];
      // Class 7, five of a kind, cannot be made without the joker, so its key appears only at the
      // bets that have one. The other classes are written even when their chance is 0.
      for (int c = 0; c < odds::kClasses; ++c)
        if (c != 7 || odds::JokerAtBet(play.bet))
          classes[ClassName(c)] = {{"chance", w.chance[c]}, {"adds", w.adds[c]}};
      list.push_back({{"positions", HeldPositions(h.held)},
                      {"value", h.value},
                      {"per_bet", h.value / play.bet},
                      {"classes", classes}});
    }
    nlohmann::ordered_json out = {{"bet", play.bet}, {"double", DoubleName(play)}, {"holds", list}};
    return WriteOut(out.dump(2) + "\n");
  }
  std::string text = "Deal:";
  for (int p = 0; p < 5; ++p) text += " " + cardText(p);
  text += Format("   bet %d, double-up %s\n\n rank  hold (positions)   cards              expected mk   per markka\n",
                 play.bet, DoubleName(play));
  for (std::size_t i = 0; i < holds.size(); ++i) {
    std::string cards;
    // HeldPositions counts from 1 and cardText from 0, so position 1 is deal[0].
    for (const int p : HeldPositions(holds[i].held)) cards += cardText(p - 1) + " ";
    text += Format("  %2zu   %-18s  %-18s %10.6f   %10.6f\n", i + 1, HoldPattern(holds[i].held).c_str(), cards.c_str(),
                   holds[i].value, holds[i].value / play.bet);
  }
  text += "\nWhy the best hold: the chance of each final hand and what it adds to the expected mk\n";
  const odds::HoldClasses& top = why[holds[0].held - 1u];
  // Highest class first, and unlike the JSON the text leaves out classes the hold cannot reach.
  for (int c = odds::kClasses - 1; c >= 0; --c)
    if (top.chance[c] > 0) text += Format("  %-30s %10.6f   %10.6f\n", ClassName(c), top.chance[c], top.adds[c]);
  text += "\nexpected mk: what the hold pays on average, in markka, over every draw the machine can make.\n";
  if (play.doubleUp) text += "\n" + PolicyText(play.bet);
  return WriteOut(text);
}

}  // namespace

Command AddBest(CLI::App& app) {
  // The parse fills these after this function has returned and the closure reads them later still,
  // so both share ownership of the same objects.
  auto play = std::make_shared<PlayOptions>();
  auto cards = std::make_shared<std::vector<std::string>>();
  CLI::App* sub = app.add_subcommand("best", "the 31 holds of a deal, best first");
  AddPlay(*sub, *play, false, false);
  // Any number is taken, so that a deal the shell has changed gets its own
  // message.
  sub->add_option("cards", *cards, "the five cards, position 1 first")
      ->expected(1, CLI::detail::expected_max_vector_size)
      ->required();
  sub->footer(std::string("\n") + kDealingText + R"(
A card is its rank, A 2..10 J Q K (T for 10), then its suit, h d s c, in any
case: As, 10h, td. A dealt joker (bets 3 to 5) is jk, in any case, or '*',
quoted: the shell turns an unquoted * into the names of files.
Without --double the wins are collected (none).

expected mk is what the hold pays on average, in markka, over every draw the
machine can make (with --double best, the double-up's worth on top); per
markka is that divided by the bet.

)" + kExitCodesText);
  return {sub, [play, cards] { return Best(*play, *cards); }};
}

}  // namespace revovi::analyze
