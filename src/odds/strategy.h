// A strategy card for the machine: a ranked list of hold patterns a person
// can read ("four to a flush", "pair of aces", "joker + pair"), played as
// "the first rule that matches the deal", found and valued with the exact
// engine over every deal.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "odds/odds.h"

namespace revovi::odds {

// What a hold keeps, in the card's terms.
struct Pattern {
  int made = 0;         // all five held and winning: the class; the rest is then left at 0
  int real = 0;         // real cards held
  bool joker = false;   // the joker held
  std::string groups;   // the real ranks' counts, largest first: "2+1", "1+1+1+1"
  int aces = 0;         // aces among the real cards
  bool suited = false;  // two or more real cards, all different ranks, of one suit
  int ways = 0;         // with different ranks only: the straights (A-5 .. 9-K, 10-A) that hold them all
  bool operator==(const Pattern&) const = default;
  bool operator<(const Pattern& o) const {
    return std::tie(made, real, joker, groups, aces, suited, ways) <
           std::tie(o.made, o.real, o.joker, o.groups, o.aces, o.suited, o.ways);
  }

  // "r2 j0 g1+1 a1 s1 w1 m0", read back by FromCode.
  std::string Code() const;
  static std::optional<Pattern> FromCode(const std::string& code);
};

// The pattern of the items `held` (bit i for cards[i]; with four cards, bit
// 4 the joker) of a deal's cards.
Pattern Describe(const uint8_t* cards, int count, unsigned held);

// A rule: one pattern, or on a short card a family of them ("four to a
// flush"), the first of them that the deal has being held.
struct Rule {
  std::vector<Pattern> patterns;
  std::string english, finnish;  // a family's name; empty for a rule of one pattern
  double share = 0;              // of the deals, those the rule decides
  double pay = 0;                // expected pay of those deals' holds, times their chance
  // By pattern: the share of the deals each decides (0 for one that a
  // pattern before it always forestalls). Made cards only, not read back.
  std::vector<double> shares;
};

struct StrategyCard {
  Play play;
  std::vector<Rule> rules;
  double cardReturn = 0;  // per markka bet, playing by the card
  double optimal = 0;     // per markka bet, with the best hold of every deal
};

// The card for a way of playing: every pattern that helps, one a rule; or,
// with `maxRules`, at most that many rules of families of patterns. Takes a
// few seconds on `threads` threads.
StrategyCard MakeStrategyCard(const Odds& odds, const Play& play, int maxRules, int threads);
// The cards of several plays at once, in one pass of the engine over the
// deals: the same cards as one by one.
std::vector<StrategyCard> MakeStrategyCards(const Odds& odds, const std::vector<Play>& plays, int maxRules,
                                            int threads);

// The family of patterns a hold of a deal (bit p - 1 for position p)
// belongs to, as a short card names its rules: "pair", "4 to a flush".
std::string RuleOfHold(const PackedDeal& deal, uint8_t held, bool finnish = false);

// The hold (bit p - 1 for position p) the card plays for a deal, and the
// index of the rule that chose it; -1 and no hold when no rule matches.
struct CardChoice {
  uint8_t held = 0;
  int rule = -1;
};
CardChoice PlayByCard(const std::vector<std::vector<Pattern>>& rules, const PackedDeal& deal);
// The same, with the card's patterns read once: for a choice a hand.
class CardPlay {
 public:
  explicit CardPlay(const std::vector<std::vector<Pattern>>& rules);
  CardChoice Choose(const PackedDeal& deal) const;

 private:
  std::vector<std::pair<uint32_t, int>> keys_;  // each pattern's key and first place, by key
  std::vector<int> rules_;                      // by place: the rule
};

// Playing by the card's rules, exactly: its return and the chance of each
// final class. Deals no rule matches are left out of allChances.
Return ReturnByCard(const Odds& odds, const Play& play, const std::vector<std::vector<Pattern>>& rules, int threads);

// The patterns every deal of a play offers, gathered once (a second or so):
// whether a card has a rule for every deal.
class DealPatterns {
 public:
  explicit DealPatterns(const Play& play, const Deck& deck = {});
  // The first deal (its cards lowest first, the joker last) for which no
  // rule of the card matches any hold; nothing when every deal has one.
  std::optional<PackedDeal> FirstUncovered(const std::vector<std::vector<Pattern>>& rules) const;

 private:
  struct Offer {
    std::vector<int> ids;  // of the patterns, by ids_
    PackedDeal deal;       // the first deal that offers them
  };
  std::map<Pattern, int> ids_;
  std::vector<Offer> offers_;
};

}  // namespace revovi::odds
