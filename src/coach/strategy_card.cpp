/*
 * Carries strategy cards to and from JSON, checks that a card covers its deals, and puts rules and
 * patterns into words. Reading passes through a size limit, a JSON reader with a depth limit and
 * then the field checks of CardFromJson, all sharing one error string. The Finnish rule names
 * serve as keys as well as text: CardRuleLine finds a rule's number by its name in the short card,
 * and RuleName finds the translation by comparing the Finnish wording. A change to such a wording
 * must therefore be made everywhere it is compared.
 */
#include "coach/strategy_card.h"

#include <algorithm>
#include <cctype>

#include "coach/json_read.h"
#include "coach/session.h"

namespace revovi {

// Patterns go out as codes, which CardFromJson parses back with FromCode; the names beside them
// are words for the reader. The ordered JSON type keeps the keys in the order written here.
nlohmann::ordered_json CardToJson(const odds::StrategyCard& card) {
  nlohmann::ordered_json rules = nlohmann::ordered_json::array();
  for (const odds::Rule& r : card.rules) {
    nlohmann::ordered_json patterns = nlohmann::ordered_json::array();
    for (const odds::Pattern& p : r.patterns) patterns.push_back(p.Code());
    // A rule of one pattern by the pattern's words.
    const auto name = [&](const std::string& family, const Language& l) {
      // A rule with neither a family name nor a pattern keeps its empty name, as there is no first
      // pattern to describe.
      return family.empty() && !r.patterns.empty() ? PatternName(r.patterns[0], l) : family;
    };
    rules.push_back({{"rule", name(r.english, Language::Of("en"))},
                     {"holds", r.share},
                     {"pay", r.pay},
                     {"patterns", patterns},
                     {"fi", name(r.finnish, Language::Finnish())}});
  }
  return {{"bet", card.play.bet},
          {"double", card.play.doubleUp ? "best" : "none"},
          {"rules", rules},
          {"return", card.cardReturn},
          {"optimal", card.optimal}};
}

std::optional<odds::StrategyCard> CardFromJson(const nlohmann::json& j, std::string* error) {
  // Writes through `error` without a check, so the caller must pass a real string. The nullopt it
  // returns converts to the function's optional, which lets each check be a single return.
  const auto fail = [&](const std::string& what) {
    *error = what;
    return std::nullopt;
  };
  if (!j.is_object()) return fail("not a card: a JSON object was expected");
  // Compared as read: 4294967297 is no 1.
  if (!j.contains("bet") || !j["bet"].is_number_integer() || j["bet"] < 1 || j["bet"] > 5)
    return fail("\"bet\" must be a whole number from 1 to 5");
  // The order within each condition matters: presence, then type, then value. Indexing a const
  // JSON object with a key it lacks is undefined, and || stops before that happens.
  if (!j.contains("double") || !j["double"].is_string() || (j["double"] != "none" && j["double"] != "best"))
    return fail("\"double\" must be \"none\" or \"best\"");
  if (!j.contains("rules") || !j["rules"].is_array() || j["rules"].empty())
    return fail("\"rules\" must be a list of rules");
  // Checked before the loop, so an overlong list is refused without building any rule.
  if (j["rules"].size() > kMaxCardRules)
    return fail("\"rules\" holds " + std::to_string(j["rules"].size()) + " rules, more than a card's " +
                std::to_string(kMaxCardRules));
  odds::StrategyCard card;
  card.play = {j["bet"].get<int>(), j["double"] == "best"};
  // Both returns are optional in the file: a missing or non-numeric one leaves the card's default
  // in place.
  if (j.contains("return") && j["return"].is_number()) card.cardReturn = j["return"].get<double>();
  if (j.contains("optimal") && j["optimal"].is_number()) card.optimal = j["optimal"].get<double>();
  for (std::size_t i = 0; i < j["rules"].size(); ++i) {
    const nlohmann::json& r = j["rules"][i];
    // Rules are numbered from 1 in messages, so index 0 is reported as "rule 1".
    const std::string where = "rule " + std::to_string(i + 1) + ": ";
    if (!r.is_object() || !r.contains("patterns") || !r["patterns"].is_array() || r["patterns"].empty())
      return fail(where + "\"patterns\" must be a list of pattern codes");
    // The limit on rules serves here as the limit on the patterns of one rule too.
    if (r["patterns"].size() > kMaxCardRules) return fail(where + "more patterns than a card has");
    odds::Rule rule;
    for (const nlohmann::json& code : r["patterns"]) {
      // The type is tested first because get<std::string>() throws on a JSON value that is no
      // string; such a value ends as nullopt and gets the same message as an unknown code.
      const auto p = code.is_string() ? odds::Pattern::FromCode(code.get<std::string>()) : std::nullopt;
      if (!p) return fail(where + JsonPrefix(code) + " is no pattern");
      rule.patterns.push_back(*p);
    }
    // Missing names are made from the first pattern, so the patterns must be read before this. The
    // check above has made sure that there is at least one.
    rule.english = r.contains("rule") && r["rule"].is_string() ? r["rule"].get<std::string>()
                                                               : PatternName(rule.patterns[0], Language::Of("en"));
    rule.finnish = r.contains("fi") && r["fi"].is_string() ? r["fi"].get<std::string>()
                                                           : PatternName(rule.patterns[0], Language::Finnish());
    if (r.contains("holds") && r["holds"].is_number()) rule.share = r["holds"].get<double>();
    card.rules.push_back(std::move(rule));
  }
  return card;
}

std::optional<odds::StrategyCard> ReadStrategyCard(std::string_view text, std::string* error) {
  // Tested before parsing, so an oversized text costs no parse. The shift turns bytes into MiB for
  // the message: 1 << 20 bytes read as 1.
  if (text.size() > kMaxCardBytes) {
    *error = "over " + std::to_string(kMaxCardBytes >> 20) + " MiB, too large for a card";
    return std::nullopt;
  }
  const std::optional<nlohmann::json> j = ReadJson<nlohmann::json>(text, kMaxCardDepth, error);
  return j ? CardFromJson(*j, error) : std::nullopt;
}

// Asks the deals for the first one that no pattern of the card matches and spells it out. `joker`
// is a position from 1 to 5, or 0 for a deal without one; the card at that position is skipped and
// "*" is put last. With the joker at 3, indexes 0, 1, 3 and 4 are written before the star.
std::string CardCoverFault(const odds::StrategyCard& card, const odds::DealPatterns& deals) {
  const std::optional<odds::PackedDeal> deal = deals.FirstUncovered(CardPatterns(card));
  if (!deal) return {};
  std::string cards;
  for (int p = 1; p <= 5; ++p)
    if (p != deal->joker) cards += CardText(odds::CardOfIndex(deal->cards[static_cast<std::size_t>(p - 1)])) + " ";
  if (deal->joker) cards += "* ";
  // Drops the space after the last card. The text can't be empty here, as at least four cards have
  // been written.
  cards.pop_back();
  return "no rule holds anything of the deal " + cards;
}

// The order of each list carries meaning: CardRuleLine shows a rule's position as its number, so
// "pari" is rule 4 in the first list, 7 in the second and 6 in the third. The lists are static, so
// the returned reference stays valid.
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
  // Compared with the low bets, "pari" falls from fourth to seventh and "jokeri tai ässä yksin"
  // from eighth to tenth.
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
  // Differs from kJokerBets in one swap: "pari" comes before "4 avoimeen suoraan".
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
  // Bet 3 gets kJokerBets with or without the double-up; for bets 4 and 5 the double-up decides.
  if (bet <= 2) return kLowBets;
  return doubleUp && bet >= 4 ? kHighBetsDoubling : kJokerBets;
}

namespace {

// Shared by CardRuleName, which returns the Finnish text, and the table in RuleName, which looks
// for that same text, so the two can't drift apart.
constexpr PlainTextId kAceAlone = PlainText("coach.rule.ace", "ässä yksin");
constexpr PlainTextId kPairNotAces = PlainText("coach.rule.pair-not-aces", "pari (ei ässiä)");

}  // namespace

// Two names change and the rest pass through. The result is for showing: the lists in
// ShortCardRules hold the unchanged names, so a search there must use the name from before this
// call.
std::string CardRuleName(const std::string& finnish, int bet) {
  if (finnish == "pari") return std::string(kPairNotAces.finnish);
  if (finnish == "jokeri tai ässä yksin" && !odds::JokerAtBet(bet)) return std::string(kAceAlone.finnish);
  return finnish;
}

// Tests from the most specific shape to the least: a made hand, the joker alone, groups of equal
// ranks, a single card, then loose cards. The later branches rely on the earlier ones having taken
// their cases. The real cards are described first and the joker is put in front at the end.
std::string PatternName(const odds::Pattern& p, const Language& l) {
  static constexpr PlainTextId kMade[] = {
      PlainText("card.made.win", "valmis kolmoset tai kaksi paria"),
      PlainText("card.made.straight", "valmis suora"),
      PlainText("card.made.flush", "valmis väri"),
      PlainText("card.made.full-house", "valmis täyskäsi"),
      PlainText("card.made.four", "valmiit neloset"),
      PlainText("card.made.straight-flush", "valmis värisuora"),
      PlainText("card.made.five", "valmiit vitoset"),
  };
  const auto text = [&](const PlainTextId& id) { return std::string(l.Get(id)); };
  // Wraps the words so far in a text with two holes, the words first and the number second; `n`
  // also selects the singular or plural form.
  const auto count = [&](const PluralTextId& id, const std::string& before, int n) {
    return Fill(l.Get(id, n), {before, std::to_string(n)});
  };
  // `made` counts from 1 and the table from 0, so the order of kMade must follow the values of
  // `made`. This returns before the joker prefix is added, so a made hand is named without it.
  if (p.made >= 1 && p.made <= 7) return text(kMade[p.made - 1]);
  if (p.real == 0) return text(PlainText("card.joker-alone", "jokeri yksin"));
  std::string cards;
  const bool threeAces = p.aces == 3;
  if (p.groups == "4") {
    cards = text(p.aces ? PlainText("card.four-aces", "neljä ässää") : PlainText("coach.class.four", "neloset"));
  } else if (p.groups == "3" || p.groups == "3+1") {
    cards = text(threeAces ? PlainText("card.three-aces", "kolme ässää") : PlainText("card.three", "kolmoset"));
    // With three equal cards and one more, a single ace must be the extra card, while three aces
    // are the group itself.
    if (p.groups == "3+1")
      cards =
          Fill(l.Get(p.aces == 1 ? PlainText("card.and-ace", "{} + ässä") : PlainText("card.and-card", "{} + kortti")),
               {cards});
  } else if (p.groups == "2+2") {
    cards = text(p.aces ? PlainText("card.two-pairs-aces", "kaksi paria, toinen ässiä")
                        : PlainText("card.two-pairs", "kaksi paria"));
  } else if (p.groups == "3+2") {
    // "2+2" was taken above, so a leading '2' here means one pair, with or without kickers.
    cards = text(PlainText("coach.class.full-house", "täyskäsi"));
  } else if (!p.groups.empty() && p.groups[0] == '2') {
    const bool acePair = p.aces >= 2;
    // Splits the aces between pair and kickers. A pair of aces among 4 real cards gives 2 kickers
    // and 0 ace kickers; a lower pair with one ace gives 1 and 1, in Finnish "pari + 1 kortti (1
    // ässä)".
    const int kickers = p.real - 2, aceKickers = acePair ? p.aces - 2 : p.aces;
    cards = text(acePair ? PlainText("coach.rule.ace-pair", "ässäpari") : PlainText("coach.rule.pair", "pari"));
    if (kickers > 0) cards = count(PluralText("card.kickers", "{} + {} kortti", "{} + {} korttia"), cards, kickers);
    if (aceKickers > 0) cards = count(PluralText("card.aces", "{} ({} ässä)", "{} ({} ässää)"), cards, aceKickers);
  } else if (p.real == 1) {
    cards = p.aces ? text(kAceAlone)
                   : count(PluralText("card.ways", "{}, {} suora", "{}, {} suoraa"),
                           text(PlainText("coach.rule.one-card", "yksi kortti")), p.ways);
  } else {
    cards =
        Fill(l.Get(p.suited ? PlainText("card.suited", "{} samaa maata") : PlainText("card.unsuited", "{} eri maata")),
             {std::to_string(p.real)});
    // Straights and aces are mentioned when there are some: 3 unsuited cards with 2 ways and 1 ace
    // become "3 eri maata, 2 suoraa (1 ässä)".
    if (p.ways) cards = count(PluralText("card.ways", "{}, {} suora", "{}, {} suoraa"), cards, p.ways);
    if (p.aces) cards = count(PluralText("card.aces", "{} ({} ässä)", "{} ({} ässää)"), cards, p.aces);
  }
  return p.joker ? Fill(l.Get(PlainText("card.joker-and", "jokeri + {}")), {cards}) : cards;
}

// Adapts the name to the bet first, then looks for its Finnish text in the table and returns that
// entry in `language`. The entries for the adapted names must therefore stay in kNames, or those
// rules would show in Finnish everywhere.
std::string RuleName(const std::string& cardName, const Language& language, int highestBet) {
  const std::string finnish = CardRuleName(cardName, highestBet);
  // Every family of holds a rule can name; "{}" stands for a count of cards.
  static constexpr PlainTextId kNames[] = {
      PlainText("coach.rule.made", "neloset tai suora tai parempi"),
      PlainText("coach.rule.win", "kolmoset tai kaksi paria"),
      PlainText("coach.rule.ace-pair", "ässäpari"),
      PlainText("coach.rule.pair", "pari"),
      kPairNotAces,
      PlainText("coach.rule.joker-or-ace", "jokeri tai ässä yksin"),
      kAceAlone,
      PlainText("coach.rule.one-card", "yksi kortti"),
      PlainText("coach.rule.open-straight", "4 avoimeen suoraan"),
      PlainText("coach.rule.inside-straight", "4 sisäsuoraan"),
      PlainText("coach.rule.straight-flush", "{} värisuoraan"),
      PlainText("coach.rule.flush", "{} väriin"),
      PlainText("coach.rule.straight", "{} suoraan"),
      PlainText("coach.rule.no-draw", "{} korttia"),
  };
  // Measures the leading number so it can be lifted out: "4 väriin" has one digit, and the rest, "
  // väriin", equals "{} väriin" after its hole. The cast matters because isdigit is undefined for
  // negative values, which the bytes of ä can be as plain char.
  std::size_t digits = 0;
  while (digits < finnish.size() && std::isdigit(static_cast<unsigned char>(finnish[digits]))) ++digits;
  for (const PlainTextId& name : kNames) {
    if (name.finnish == finnish) return std::string(language.Get(name));
    // The whole remainder must match, so "4 avoimeen suoraan" is not mistaken for "{} suoraan".
    if (digits > 0 && name.finnish.starts_with("{}") &&
        name.finnish.substr(2) == std::string_view(finnish).substr(digits))
      return Fill(language.Get(name), {finnish.substr(0, digits)});
  }
  return finnish;
}

std::string CardRuleLine(const Deal& dealt, uint8_t held, int bet, bool doubleUp, const Language& language) {
  const std::string rule = odds::RuleOfHold(odds::DealOf(dealt), held, true);
  const std::vector<std::string>& card = ShortCardRules(bet, doubleUp);
  // Searches by the unadapted rule name, as the short card lists it; RuleName's wording, such as
  // "pari (ei ässiä)", would not be found.
  const auto at = std::find(card.begin(), card.end(), rule);
  const std::string name = RuleName(rule, language, bet);
  if (at == card.end()) return Fill(language.Get(PlainText("coach.rule-line.off-card", "Sääntö: {}")), {name});
  // The first rule has offset 0 and is shown as number 1.
  return Fill(language.Get(PlainText("coach.rule-line", "Sääntö {}: {}")),
              {std::to_string(at - card.begin() + 1), name});
}

// One list per rule, in the card's order, so an index into the result is also an index into
// card.rules.
std::vector<std::vector<odds::Pattern>> CardPatterns(const odds::StrategyCard& card) {
  std::vector<std::vector<odds::Pattern>> out;
  for (const odds::Rule& r : card.rules) out.push_back(r.patterns);
  return out;
}

}  // namespace revovi
