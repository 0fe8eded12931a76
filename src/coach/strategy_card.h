// The strategy card as a file: the JSON that revovi-analyze strategy --json
// writes, read back by simulate --strategy and by the coach.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "odds/strategy.h"
#include "platform/language.h"

namespace revovi {

// A card's limits as a file: the full card of any play is well within them.
inline constexpr std::size_t kMaxCardBytes = 1 << 20, kMaxCardRules = 1000;
inline constexpr int kMaxCardDepth = 8;

nlohmann::ordered_json CardToJson(const odds::StrategyCard& card);
// Nothing, and *error saying what is wrong, when it is no card.
std::optional<odds::StrategyCard> CardFromJson(const nlohmann::json& json, std::string* error);
// The card in a file's text, within the limits; nothing and *error
// otherwise.
std::optional<odds::StrategyCard> ReadStrategyCard(std::string_view text, std::string* error);
// Why a card cannot be played by: the first deal of its play no rule of
// it matches ("no rule holds anything of the deal 2c 3c 4c 5c 7d"); empty
// when every deal has a rule. `deals` are those of the card's play.
std::string CardCoverFault(const odds::StrategyCard& card, const odds::DealPatterns& deals);
// The rules of the short card, the coach's: the card everywhere unless the
// full one is asked for.
inline constexpr int kShortCardRules = 12;
// The twelve-rule card's rules, in Finnish, as revovi-analyze strategy
// --max-rules 12 makes them (bets 1 and 2 have one card whatever the
// double-up; bets 3 to 5 one without it, and with its best play one for bet 3
// and one for bets 4 and 5).
const std::vector<std::string>& ShortCardRules(int bet, bool doubleUp);
// The coach's line for the rule the hold `held` of a deal follows:
// "Sääntö 4: pari" ("Rule 4: pair"); without a number when the short card
// has none for it.
std::string CardRuleLine(const Deal& dealt, uint8_t held, int bet, bool doubleUp,
                         const Language& language = Language::Finnish());
// A rule's name, as the short card gives it in Finnish, in `language` as
// the card of `highestBet` names it (CardRuleName): a tally of hands at bets
// 1 and 2 only names no joker. The Finnish name itself where the catalogues
// have none for it.
std::string RuleName(const std::string& finnish, const Language& language, int highestBet = 5);

// A rule's name as the short card of a bet gives it, in Finnish: the pair
// rule says that it holds no aces (they have their own), and no joker is
// named where none is dealt.
std::string CardRuleName(const std::string& finnish, int bet);
// A pattern in words, in `language`: "jokeri + 2 samaa maata, 4 suoraa".
std::string PatternName(const odds::Pattern& pattern, const Language& language);

// The card's rules as PlayByCard takes them.
std::vector<std::vector<odds::Pattern>> CardPatterns(const odds::StrategyCard& card);

}  // namespace revovi
