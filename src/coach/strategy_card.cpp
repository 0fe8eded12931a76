#include "coach/strategy_card.h"

#include <algorithm>
#include <cctype>

#include "coach/json_read.h"
#include "coach/session.h"

namespace revovi {

nlohmann::ordered_json CardToJson(const odds::StrategyCard& card) {
  nlohmann::ordered_json rules = nlohmann::ordered_json::array();
  for (const odds::Rule& r : card.rules) {
    nlohmann::ordered_json patterns = nlohmann::ordered_json::array();
    for (const odds::Pattern& p : r.patterns) patterns.push_back(p.Code());
    rules.push_back(
        {{"rule", r.english}, {"holds", r.share}, {"pay", r.pay}, {"patterns", patterns}, {"fi", r.finnish}});
  }
  return {{"bet", card.play.bet},
          {"double", card.play.doubleUp ? "best" : "none"},
          {"rules", rules},
          {"return", card.cardReturn},
          {"optimal", card.optimal}};
}

std::optional<odds::StrategyCard> CardFromJson(const nlohmann::json& j, std::string* error) {
  const auto fail = [&](const std::string& what) {
    *error = what;
    return std::nullopt;
  };
  if (!j.is_object()) return fail("not a card: a JSON object was expected");
  // Compared as read: 4294967297 is no 1.
  if (!j.contains("bet") || !j["bet"].is_number_integer() || j["bet"] < 1 || j["bet"] > 5)
    return fail("\"bet\" must be a whole number from 1 to 5");
  if (!j.contains("double") || !j["double"].is_string() || (j["double"] != "none" && j["double"] != "best"))
    return fail("\"double\" must be \"none\" or \"best\"");
  if (!j.contains("rules") || !j["rules"].is_array() || j["rules"].empty())
    return fail("\"rules\" must be a list of rules");
  if (j["rules"].size() > kMaxCardRules)
    return fail("\"rules\" holds " + std::to_string(j["rules"].size()) + " rules, more than a card's " +
                std::to_string(kMaxCardRules));
  odds::StrategyCard card;
  card.play = {j["bet"].get<int>(), j["double"] == "best"};
  if (j.contains("return") && j["return"].is_number()) card.cardReturn = j["return"].get<double>();
  if (j.contains("optimal") && j["optimal"].is_number()) card.optimal = j["optimal"].get<double>();
  for (std::size_t i = 0; i < j["rules"].size(); ++i) {
    const nlohmann::json& r = j["rules"][i];
    const std::string where = "rule " + std::to_string(i + 1) + ": ";
    if (!r.is_object() || !r.contains("patterns") || !r["patterns"].is_array() || r["patterns"].empty())
      return fail(where + "\"patterns\" must be a list of pattern codes");
    if (r["patterns"].size() > kMaxCardRules) return fail(where + "more patterns than a card has");
    odds::Rule rule;
    for (const nlohmann::json& code : r["patterns"]) {
      const auto p = code.is_string() ? odds::Pattern::FromCode(code.get<std::string>()) : std::nullopt;
      if (!p) return fail(where + JsonPrefix(code) + " is no pattern");
      rule.patterns.push_back(*p);
    }
    rule.english =
        r.contains("rule") && r["rule"].is_string() ? r["rule"].get<std::string>() : rule.patterns[0].English();
    rule.finnish = r.contains("fi") && r["fi"].is_string() ? r["fi"].get<std::string>() : rule.patterns[0].Finnish();
    if (r.contains("holds") && r["holds"].is_number()) rule.share = r["holds"].get<double>();
    card.rules.push_back(std::move(rule));
  }
  return card;
}

std::optional<odds::StrategyCard> ReadStrategyCard(std::string_view text, std::string* error) {
  if (text.size() > kMaxCardBytes) {
    *error = "over " + std::to_string(kMaxCardBytes >> 20) + " MiB, too large for a card";
    return std::nullopt;
  }
  const std::optional<nlohmann::json> j = ReadJson<nlohmann::json>(text, kMaxCardDepth, error);
  return j ? CardFromJson(*j, error) : std::nullopt;
}

std::string CardCoverFault(const odds::StrategyCard& card, const odds::DealPatterns& deals) {
  const std::optional<odds::PackedDeal> deal = deals.FirstUncovered(CardPatterns(card));
  if (!deal) return {};
  std::string cards;
  for (int p = 1; p <= 5; ++p)
    if (p != deal->joker) cards += CardText(odds::CardOfIndex(deal->cards[static_cast<std::size_t>(p - 1)])) + " ";
  if (deal->joker) cards += "* ";
  cards.pop_back();
  return "no rule holds anything of the deal " + cards;
}

const std::vector<std::string>& ShortCardRules(int bet, bool doubleUp) {
  static const std::vector<std::string> kLowBets = {"neloset tai suora tai parempi",
                                                    "kolmoset tai kaksi paria",
                                                    "4 värisuoraan",
                                                    "pari",
                                                    "ässäpari",
                                                    "4 väriin",
                                                    "4 avoimeen suoraan",
                                                    "jokeri tai ässä yksin",
                                                    "3 värisuoraan",
                                                    "4 sisäsuoraan",
                                                    "3 väriin",
                                                    "yksi kortti"};
  static const std::vector<std::string> kJokerBets = {"neloset tai suora tai parempi",
                                                      "kolmoset tai kaksi paria",
                                                      "4 värisuoraan",
                                                      "ässäpari",
                                                      "4 väriin",
                                                      "4 avoimeen suoraan",
                                                      "pari",
                                                      "3 värisuoraan",
                                                      "4 sisäsuoraan",
                                                      "jokeri tai ässä yksin",
                                                      "3 väriin",
                                                      "yksi kortti"};
  static const std::vector<std::string> kHighBetsDoubling = {"neloset tai suora tai parempi",
                                                             "kolmoset tai kaksi paria",
                                                             "4 värisuoraan",
                                                             "ässäpari",
                                                             "4 väriin",
                                                             "pari",
                                                             "4 avoimeen suoraan",
                                                             "3 värisuoraan",
                                                             "4 sisäsuoraan",
                                                             "jokeri tai ässä yksin",
                                                             "3 väriin",
                                                             "yksi kortti"};
  if (bet <= 2) return kLowBets;
  return doubleUp && bet >= 4 ? kHighBetsDoubling : kJokerBets;
}

std::string RuleName(const std::string& finnish, const Language& language) {
  // Every family of holds a rule can name; "{}" stands for a count of cards.
  static constexpr PlainTextId kNames[] = {
      PlainText("coach.rule.made", "neloset tai suora tai parempi"),
      PlainText("coach.rule.win", "kolmoset tai kaksi paria"),
      PlainText("coach.rule.ace-pair", "ässäpari"),
      PlainText("coach.rule.pair", "pari"),
      PlainText("coach.rule.joker-or-ace", "jokeri tai ässä yksin"),
      PlainText("coach.rule.one-card", "yksi kortti"),
      PlainText("coach.rule.open-straight", "4 avoimeen suoraan"),
      PlainText("coach.rule.inside-straight", "4 sisäsuoraan"),
      PlainText("coach.rule.straight-flush", "{} värisuoraan"),
      PlainText("coach.rule.flush", "{} väriin"),
      PlainText("coach.rule.straight", "{} suoraan"),
      PlainText("coach.rule.no-draw", "{} korttia"),
  };
  std::size_t digits = 0;
  while (digits < finnish.size() && std::isdigit(static_cast<unsigned char>(finnish[digits]))) ++digits;
  for (const PlainTextId& name : kNames) {
    if (name.finnish == finnish) return std::string(language.Get(name));
    if (digits > 0 && name.finnish.starts_with("{}") &&
        name.finnish.substr(2) == std::string_view(finnish).substr(digits))
      return Fill(language.Get(name), {finnish.substr(0, digits)});
  }
  return finnish;
}

std::string CardRuleLine(const Deal& dealt, uint8_t held, int bet, bool doubleUp, const Language& language) {
  const std::string rule = odds::RuleOfHold(odds::DealOf(dealt), held, true);
  const std::vector<std::string>& card = ShortCardRules(bet, doubleUp);
  const auto at = std::find(card.begin(), card.end(), rule);
  const std::string name = RuleName(rule, language);
  if (at == card.end()) return Fill(language.Get(PlainText("coach.rule-line.off-card", "Sääntö: {}")), {name});
  return Fill(language.Get(PlainText("coach.rule-line", "Sääntö {}: {}")),
              {std::to_string(at - card.begin() + 1), name});
}

std::vector<std::vector<odds::Pattern>> CardPatterns(const odds::StrategyCard& card) {
  std::vector<std::vector<odds::Pattern>> out;
  for (const odds::Rule& r : card.rules) out.push_back(r.patterns);
  return out;
}

}  // namespace revovi
