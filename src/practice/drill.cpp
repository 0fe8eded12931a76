/*
 * Trains a player on the hold rules that cost them most. ChooseRules picks the rules from the
 * history, or from a simulated beginner's losses when the history shows none; Next deals a hand
 * for one of them or brings back one answered wrong, and Grade marks the hold, records it and
 * decides whether the deal or its rule is done. Calls alternate: Next repeats its deal until Grade
 * clears it, and Grade throws when there is none. Each answer goes into both the long-run progress
 * and the session's, which ProgressJson and ReadProgress can carry to JSON and back.
 */
#include "practice/drill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "coach/coach.h"
#include "coach/holds.h"
#include "coach/json_read.h"
#include "coach/session.h"
#include "coach/strategy_card.h"
#include "odds/strategy.h"
#include "payout/evaluator.h"

namespace revovi::practice {

namespace {

using Json = nlohmann::ordered_json;

// Tries for one deal of a rule before the rule is taken for one this bet
// never deals (the rarest family a best hold follows comes about 1 in 10^4).
constexpr int kMostTries = 400000;
// A look-alike is given up sooner: some rules always win where they appear.
constexpr int kMostLookAlikeTries = 20000;
// With this many waiting, Next gives the one due first even before its time, so the queue stops
// growing.
constexpr std::size_t kMostPending = 6;
// A deal answered wrong comes back after this many others.
constexpr int kComesBackAfter = 2;
// The nesting ProgressJson writes: the object, its list of rules, a rule, its "recent" list and
// one [cost, best] pair make five levels.
constexpr int kMaxProgressDepth = 5;

std::string BestRule(const odds::Odds& odds, const odds::PackedDeal& deal, const odds::Play& play, uint8_t* held) {
  const odds::HoldValue best = odds.BestHold(deal, play);
  if (held) *held = best.held;
  return odds::RuleOfHold(deal, best.held);
}

// Tries the 31 holds that keep at least one card, as five-bit masks, and tells whether any of them
// falls under the rule, good or bad.
bool Offers(const odds::PackedDeal& deal, const std::string& rule) {
  for (uint8_t held = 1; held < 32; ++held)
    if (odds::RuleOfHold(deal, held) == rule) return true;
  return false;
}

// With `whole`, a number written as 3.0 is refused too. The range is checked here so that the
// caller converts only finite values from 0 to `most`.
bool Number(const nlohmann::json& j, const char* key, double most, bool whole) {
  if (!j.contains(key) || !j[key].is_number()) return false;
  if (whole && !j[key].is_number_integer()) return false;
  const double v = j[key].get<double>();
  return std::isfinite(v) && v >= 0 && v <= most;
}

}  // namespace

uint64_t Dealer::Next() {
  // splitmix64: the same numbers on every platform for a seed.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Draws again when x falls in the incomplete last run of n values, so that the remainder is even
// over 0 to n - 1. For n = 14 the limit is 2^64 - 2, a multiple of 14, and just the top two values
// are redrawn. n must not be 0.
uint32_t Dealer::Below(uint32_t n) {
  const uint64_t limit = std::numeric_limits<uint64_t>::max() - std::numeric_limits<uint64_t>::max() % n;
  uint64_t x;
  do x = Next();
  while (x >= limit);
  return static_cast<uint32_t>(x % n);
}

// The order and number of draws are part of the result: a change to either gives other deals for
// the same seed. A bet without the joker takes no draw for it.
Deal Dealer::DealFor(int bet) {
  // As the machine rolls: the joker first, then five cards.
  const bool joker = odds::JokerAtBet(bet) && Below(45) == 0;
  Deal d{};
  for (std::size_t k = 0; k < 5; ++k) {
    Card c;
    bool repeats;
    do {
      c.suit = static_cast<uint8_t>(Below(4) + 1);
      const uint32_t r = Below(14);
      // Both 0 and 1 become the ace, so a single roll gives an ace 2 times in 14 and any other
      // rank once in 14.
      c.rank = static_cast<uint8_t>(r == 0 ? 1 : r);
      repeats = std::any_of(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(k),
                            [&](const Card& o) { return o.rank == c.rank && o.suit == c.suit; });
    } while (repeats);
    d[k] = c;
  }
  // The joker replaces one of the five cards already drawn, at a random place, so the hand still
  // has five.
  if (joker) d[Below(5)] = kJoker;
  return d;
}

// Judges the cost of the whole window against its best value, not the number of right answers, so
// one dear miss can outweigh many good holds. Too few answers never count as mastered, and neither
// does a window whose best values sum to 0, as the comparison is strict.
bool RuleProgress::Mastered() const {
  if (static_cast<int>(recent.size()) < kRecentAnswers) return false;
  double cost = 0, best = 0;
  for (const auto& [c, b] : recent) cost += c, best += b;
  return cost < kLeaveShare * best;
}

const RuleProgress* Progress::Find(std::string_view rule) const {
  for (const RuleProgress& r : rules)
    if (r.rule == rule) return &r;
  return nullptr;
}

// Adds the rule at the end when it is new. That may move the vector's elements, so a pointer from
// Find or an earlier reference must not be kept across this call.
RuleProgress& Progress::Of(const std::string& rule, const std::string& finnish) {
  for (RuleProgress& r : rules)
    if (r.rule == rule) return r;
  RuleProgress& added = rules.emplace_back();
  added.rule = rule;
  added.finnish = finnish;
  return added;
}

// Adds totals on top of totals, so `session` must hold only answers that `kept` does not have yet.
// The session's recent answers go last as the newer ones, and the trim then drops from the old
// end.
void AddAnswers(Progress& kept, const Progress& session) {
  for (const RuleProgress& r : session.rules) {
    RuleProgress& k = kept.Of(r.rule, r.finnish);
    k.answers += r.answers;
    k.best += r.best;
    k.close += r.close;
    k.cost += r.cost;
    k.bestValue += r.bestValue;
    k.recent.insert(k.recent.end(), r.recent.begin(), r.recent.end());
    if (k.recent.size() > static_cast<std::size_t>(kRecentAnswers))
      k.recent.erase(k.recent.begin(), k.recent.end() - kRecentAnswers);
  }
}

Json ProgressJson(const Progress& progress) {
  Json rules = Json::array();
  for (const RuleProgress& r : progress.rules) {
    Json recent = Json::array();
    for (const auto& [cost, best] : r.recent) recent.push_back({cost, best});
    rules.push_back({{"rule", r.rule},
                     {"fi", r.finnish},
                     {"answers", r.answers},
                     {"best", r.best},
                     {"close", r.close},
                     {"cost", r.cost},
                     {"best_value", r.bestValue},
                     {"recent", recent}});
  }
  return {{"drill", 1}, {"rules", rules}};
}

// Accepts the text whole or not at all: the first bad entry gives up the entire progress, with the
// reason in *error when asked for. The size is checked before the parse, and each field's type and
// range before it is converted.
std::optional<Progress> ReadProgress(std::string_view text, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  if (text.size() > kMaxProgressBytes) return fail("over 1 MiB, too large for the drill's progress");
  std::string why;
  const std::optional<nlohmann::json> j = ReadJson<nlohmann::json>(text, kMaxProgressDepth, &why);
  if (!j) return fail(why);
  if (!j->is_object() || !j->contains("drill") || (*j)["drill"] != 1)
    return fail("not the drill's progress (no \"drill\": 1)");
  if (!j->contains("rules") || !(*j)["rules"].is_array()) return fail("no list \"rules\"");
  const nlohmann::json& rules = (*j)["rules"];
  if (rules.size() > kMaxProgressRules)
    return fail("more than " + std::to_string(kMaxProgressRules) + " rules in \"rules\"");
  Progress out;
  constexpr double kMostCount = 1e12, kMostAmount = 1e15;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const nlohmann::json& r = rules[i];
    const std::string where = "rule " + std::to_string(i + 1) + ": ";
    if (!r.is_object() || !r.contains("rule") || !r["rule"].is_string() ||
        r["rule"].get_ref<const std::string&>().empty() || r["rule"].get_ref<const std::string&>().size() > 100)
      return fail(where + "no \"rule\" name");
    if (r.contains("fi") && (!r["fi"].is_string() || r["fi"].get_ref<const std::string&>().size() > 100))
      return fail(where + "\"fi\" must be a rule's name");
    for (const char* key : {"answers", "best", "close"})
      if (!Number(r, key, kMostCount, true)) return fail(where + "no count \"" + key + "\"");
    for (const char* key : {"cost", "best_value"})
      if (!Number(r, key, kMostAmount, false)) return fail(where + "no amount \"" + key + "\"");
    RuleProgress p;
    p.rule = r["rule"].get<std::string>();
    // Without a Finnish name the rule's own name stands in, so there is always something to show.
    p.finnish = r.contains("fi") ? r["fi"].get<std::string>() : p.rule;
    p.answers = r["answers"].get<long>();
    p.best = r["best"].get<long>();
    p.close = r["close"].get<long>();
    p.cost = r["cost"].get<double>();
    p.bestValue = r["best_value"].get<double>();
    // An answer is graded either best or close, never both, so the two counts together cannot pass
    // the answers.
    if (p.best + p.close > p.answers) return fail(where + "more right answers than answers");
    // Find and Of stop at the first match, so a second entry of the same name would never be read
    // or updated.
    if (out.Find(p.rule)) return fail(where + "\"" + JsonPrefix(r["rule"]) + "\" twice");
    // The window is part of the answers counted, so it can be longer neither than kRecentAnswers
    // nor than the rule's own count.
    if (!r.contains("recent") || !r["recent"].is_array() || r["recent"].size() > kRecentAnswers ||
        static_cast<long>(r["recent"].size()) > p.answers)
      return fail(where + "\"recent\" must list at most " + std::to_string(kRecentAnswers) + " answers");
    for (const nlohmann::json& a : r["recent"]) {
      if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number())
        return fail(where + "an answer of \"recent\" must be [cost, best value]");
      const double c = a[0].get<double>(), b = a[1].get<double>();
      if (!std::isfinite(c) || !std::isfinite(b) || c < 0 || b < 0 || c > kMostAmount || b > kMostAmount)
        return fail(where + "an answer of \"recent\" must be [cost, best value]");
      p.recent.emplace_back(c, b);
    }
    out.rules.push_back(std::move(p));
  }
  return out;
}

// Plays by fixed habits, the first that applies: a made hand from a straight up, cards of a
// repeated rank, high cards, four of one suit, the highest card. A joker is kept in each case
// where there is one. Bit p of the result is card p, and the result is never 0, which
// BeginnerCosts relies on when it looks the hold up.
uint8_t BeginnerHold(const Deal& cards) {
  std::array<uint8_t, 5> rank{}, suit{};
  for (std::size_t p = 0; p < 5; ++p) rank[p] = cards[p].rank, suit[p] = cards[p].suit;
  if (ClassifyHand(rank.data(), suit.data()) >= kStraight) return 31;
  uint8_t joker = 0, group = 0, high = 0;
  // Indexed by rank, 1 to 13; the joker goes into its own mask instead and never counts towards a
  // pair.
  std::array<int, 14> ofRank{};
  for (std::size_t p = 0; p < 5; ++p)
    if (rank[p] == kJokerRank)
      joker |= static_cast<uint8_t>(1u << p);
    else
      ++ofRank[rank[p]];
  for (std::size_t p = 0; p < 5; ++p) {
    if (rank[p] == kJokerRank) continue;
    if (ofRank[rank[p]] >= 2) group |= static_cast<uint8_t>(1u << p);
    // The ace is rank 1, so it needs its own test beside jack, queen and king.
    if (rank[p] == 1 || rank[p] >= 11) high |= static_cast<uint8_t>(1u << p);
  }
  if (group) return group | joker;
  // Comes before the four-of-a-suit test on purpose: with K 7 5 2 of spades and the 9 of hearts
  // the beginner keeps the king alone and gives up the flush draw.
  if (high || joker) return high | joker;
  for (uint8_t s = 1; s <= 4; ++s) {
    uint8_t suited = 0;
    for (std::size_t p = 0; p < 5; ++p)
      if (suit[p] == s) suited |= static_cast<uint8_t>(1u << p);
    if (__builtin_popcount(suited) == 4) return suited;
  }
  // No ace gets this far, since it counts as high above, so the largest rank number is the highest
  // card.
  std::size_t top = 0;
  for (std::size_t p = 1; p < 5; ++p)
    if (rank[p] > rank[top]) top = p;
  return static_cast<uint8_t>(1u << top);
}

// The seed is fixed, so the same engine, play and number of deals give the same table. Each deal
// is counted under the rule of its best hold, not of the beginner's, and the result is sorted
// dearest per opportunity first, with equal ones in name order from the map.
std::vector<RuleCost> BeginnerCosts(const odds::Odds& odds, const odds::Play& play, int deals) {
  Dealer dealer(0x5EED'BE61'77E5ull);
  std::map<std::string, RuleCost> byRule;
  for (int i = 0; i < deals; ++i) {
    const Deal cards = dealer.DealFor(play.bet);
    const odds::PackedDeal deal = odds::DealOf(cards);
    const std::array<odds::HoldValue, 31> ranking = odds.RankHolds(deal, play);
    const uint8_t mine = BeginnerHold(cards);
    const double value =
        std::find_if(ranking.begin(), ranking.end(), [&](const odds::HoldValue& h) { return h.held == mine; })->value;
    RuleCost& rc = byRule[odds::RuleOfHold(deal, ranking[0].held)];
    if (rc.rule.empty()) {
      rc.rule = odds::RuleOfHold(deal, ranking[0].held);
      rc.finnish = odds::RuleOfHold(deal, ranking[0].held, true);
    }
    ++rc.opportunities;
    // A hold that ties with the best still counts as an opportunity, but not as a miss.
    if (IsBest(value, ranking[0].value)) continue;
    ++rc.times;
    rc.cost += ranking[0].value - value;
  }
  std::vector<RuleCost> out;
  for (auto& [name, rc] : byRule) out.push_back(rc);
  std::stable_sort(out.begin(), out.end(), [](const RuleCost& a, const RuleCost& b) {
    return a.CostPerOpportunity() > b.CostPerOpportunity();
  });
  return out;
}

// The session starts empty whatever progress is passed in. ChooseRules reads the play, the history
// and the progress, so it has to run after they are set.
Drill::Drill(const odds::Odds& odds, const odds::Play& play, const std::vector<RuleCost>& history, Progress progress,
             uint64_t seed)
    : odds_(odds), play_(play), history_(history), progress_(std::move(progress)), dealer_(seed) {
  ChooseRules();
}

// The engine lives on the heap, so handing its pointer to the drill leaves it at the address the
// drill was built with, and own_ then keeps it alive.
std::unique_ptr<Drill> Drill::WithOwnEngine(const odds::Play& play, const std::vector<RuleCost>& history,
                                            Progress progress, uint64_t seed) {
  auto own = std::make_unique<const odds::Odds>();
  const odds::Odds& odds = *own;
  std::unique_ptr<Drill> drill(new Drill(odds, play, history, std::move(progress), seed));
  drill->own_ = std::move(own);
  return drill;
}

// Drops the deal on the table and all that wait to come back, since their values belonged to the
// old play. The answers recorded so far stay.
void Drill::ChangePlay(const odds::Play& play) {
  play_ = play;
  ChooseRules();
}

void Drill::ChooseRules() {
  active_.clear();
  unreachable_.clear();
  pending_.clear();
  current_.reset();
  currentPending_.reset();
  std::vector<RuleCost> rules;
  for (const RuleCost& rc : history_)
    if (rc.cost > 0) rules.push_back(rc);
  // A history in which no rule cost anything counts as none.
  fromBeginner_ = rules.empty();
  if (fromBeginner_) rules = BeginnerCosts(odds_, play_);
  // The dearest a deal first (an older history has no opportunities: the dearest in all).
  const bool counted = std::any_of(rules.begin(), rules.end(), [](const RuleCost& r) { return r.opportunities > 0; });
  std::stable_sort(rules.begin(), rules.end(), [&](const RuleCost& a, const RuleCost& b) {
    return counted ? a.CostPerOpportunity() > b.CostPerOpportunity() : a.cost > b.cost;
  });
  for (const RuleCost& rc : rules) {
    if (static_cast<int>(active_.size()) == kDrilledRules) break;
    // Once any rule has opportunities, those without are left out, as they have no cost per deal
    // to compare.
    if (rc.cost <= 0 || (counted && rc.opportunities == 0)) continue;
    // Mastered rules are passed over before the limit is counted, so the next dearest takes the
    // place.
    if (const RuleProgress* p = ProgressOf(rc.rule); p && p->Mastered()) continue;
    active_.push_back({rc.rule, rc.finnish.empty() ? rc.rule : rc.finnish});
  }
}

std::vector<std::string> Drill::Rules() const {
  std::vector<std::string> out;
  for (const Active& a : active_)
    if (!a.left) out.push_back(a.rule);
  return out;
}

// The queue has to be empty as well: a look-alike answered wrong waits under its own rule, which
// may not be among the drilled ones.
bool Drill::Finished() const {
  return pending_.empty() && std::none_of(active_.begin(), active_.end(), [](const Active& a) { return !a.left; });
}

bool Drill::Pends(const std::string& rule) const {
  return std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.deal.rule == rule; });
}

// A look-alike is a deal where some hold follows the target rule but the best hold follows
// another. False means the tries ran out; `out` may then hold a rejected deal, so it is good only
// on true.
bool Drill::Draw(const Active& target, bool lookAlike, DrillDeal& out) {
  const int tries = lookAlike ? kMostLookAlikeTries : kMostTries;
  for (int i = 0; i < tries; ++i) {
    const Deal cards = dealer_.DealFor(play_.bet);
    const odds::PackedDeal deal = odds::DealOf(cards);
    const std::string rule = BestRule(odds_, deal, play_, nullptr);
    // The rule of BestHold sorts out most deals before the full ranking is asked for.
    if (lookAlike ? rule == target.rule || !Offers(deal, target.rule) : rule != target.rule) continue;
    // The best by the ranking's order, as the review counts it, where holds tie.
    const uint8_t first = odds_.RankHolds(deal, play_)[0].held;
    out = {cards,     deal, odds::RuleOfHold(deal, first), odds::RuleOfHold(deal, first, true), target.rule,
           lookAlike, false};
    // Where holds tie, the ranking's first may follow another rule than BestHold's, so the
    // condition is tested again on the rule that is stored.
    if (lookAlike ? out.rule == target.rule : out.rule != target.rule) continue;
    return true;
  }
  return false;
}

const DrillDeal& Drill::Next() {
  if (current_) return *current_;
  if (Finished()) throw std::logic_error("the drill is finished");
  // A deal answered wrong, once due (the oldest first); every one of them
  // when nothing else is drilled or too many wait.
  std::optional<std::size_t> back;
  for (std::size_t i = 0; i < pending_.size(); ++i)
    if (!back || pending_[i].due < pending_[*back].due) back = i;
  const bool onlyPending = std::none_of(active_.begin(), active_.end(), [](const Active& a) { return !a.left; });
  // The last two conditions bring a deal back early: no rule is open for fresh deals, or the queue
  // is full.
  if (back && (pending_[*back].due <= given_ || onlyPending || pending_.size() >= kMostPending)) {
    // An index into pending_, good until Grade, as nothing between the two changes the queue.
    currentPending_ = back;
    current_ = pending_[*back].deal;
    current_->again = true;
    ++given_;
    return *current_;
  }
  // A fresh deal: a rule weighed by its recent misses, so the one missed
  // most comes most.
  while (true) {
    std::vector<std::size_t> open;
    std::vector<double> weights;
    double total = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
      if (active_[i].left) continue;
      double misses = 0;
      if (const RuleProgress* p = progress_.Find(active_[i].rule))
        for (const auto& [cost, best] : p->recent) misses += cost > kCloseShare * best ? 1 : 0;
      open.push_back(i);
      // The 1 keeps a rule without misses in play. With two rules at 0 and 2 recent misses the
      // weights are 1 and 7, so the second is picked 7 times in 8.
      weights.push_back(1 + 3 * misses);
      total += weights.back();
    }
    if (open.empty()) break;
    double pick = static_cast<double>(dealer_.Below(1u << 30)) / (1u << 30) * total;
    // Walks the weights until the pick falls inside one: with weights 1 and 7 a pick of 4 passes
    // the first, leaves 3 and stops at the second. The bound on k keeps the last rule as the
    // answer even if rounding leaves a remainder.
    std::size_t k = 0;
    while (k + 1 < open.size() && pick >= weights[k]) pick -= weights[k++];
    Active& target = active_[open[k]];
    const bool lookAlike = target.lookAlikes && dealer_.Below(kLookAlikeIn) == 0;
    DrillDeal deal;
    if (Draw(target, lookAlike, deal)) {
      currentPending_.reset();
      current_ = std::move(deal);
      ++given_;
      return *current_;
    }
    if (lookAlike) {
      // Only look-alikes are given up for this rule; it stays open, and the loop picks anew,
      // perhaps another rule.
      target.lookAlikes = false;
      continue;
    }
    // This bet never deals it: said in the intro, left out.
    unreachable_.push_back(target.finnish);
    target.left = true;
  }
  if (Finished()) throw std::logic_error("the drill is finished");
  // No rule is open here but a deal is waiting, so this second call takes the branch for returning
  // deals and goes no deeper.
  return Next();
}

// Looks the hold up in the full ranking; the check on `held` guarantees that the search finds it.
Answer GradeHold(const odds::Odds& odds, const odds::Play& play, const Deal& cards, uint8_t held) {
  if (held == 0 || held > 31) throw std::invalid_argument("a hold keeps 1 to 5 cards");
  const odds::PackedDeal deal = odds::DealOf(cards);
  const std::array<odds::HoldValue, 31> ranking = odds.RankHolds(deal, play);
  Answer a;
  a.cards = cards;
  a.held = held;
  a.best = ranking[0].held;
  a.bestValue = ranking[0].value;
  a.value =
      std::find_if(ranking.begin(), ranking.end(), [&](const odds::HoldValue& h) { return h.held == held; })->value;
  a.cost = IsBest(a.value, a.bestValue) ? 0.0 : a.bestValue - a.value;
  // The cost is exactly 0 for a tie, set one line up, so the comparison is sound. A hold worth 1.9
  // against a best of 2.0 costs 0.1, or 5 %, and is close only if kCloseShare is at least 0.05.
  a.grade = a.cost == 0 ? Grade::kBest : a.cost <= kCloseShare * a.bestValue ? Grade::kClose : Grade::kCostly;
  a.right = a.grade != Grade::kCostly;
  a.rule = odds::RuleOfHold(deal, a.best);
  a.finnish = odds::RuleOfHold(deal, a.best, true);
  a.why = odds.Classes(deal, play);
  return a;
}

Answer Drill::Grade(uint8_t held) {
  if (!current_) throw std::logic_error("no deal to answer: Next first");
  // A copy, because current_ is cleared before the function is done with the deal.
  const DrillDeal deal = *current_;
  Answer a = GradeHold(odds_, play_, deal.cards, held);

  // Recorded under the rule of the deal's best hold, not the rule it was dealt for, so a
  // look-alike counts for its own rule.
  for (Progress* p : {&progress_, &session_}) {
    RuleProgress& r = p->Of(deal.rule, deal.finnish);
    ++r.answers;
    r.best += a.grade == Grade::kBest;
    r.close += a.grade == Grade::kClose;
    r.cost += a.cost;
    r.bestValue += a.bestValue;
    r.recent.emplace_back(a.cost, a.bestValue);
    if (static_cast<int>(r.recent.size()) > kRecentAnswers) r.recent.erase(r.recent.begin());
  }

  if (currentPending_) {
    Pending& p = pending_[*currentPending_];
    // A wrong answer starts the count over; the deal leaves only after kRightInARow right ones in
    // a row.
    p.streak = a.right ? p.streak + 1 : 0;
    p.due = given_ + kComesBackAfter;
    if (p.streak >= kRightInARow) {
      a.dealDone = true;
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(*currentPending_));
    }
  } else if (!a.right) {
    // Deal number 5 answered wrong gets due = 7. Next sees 5 and then 6 deals given and deals
    // others, and at 7 it brings this one back as number 8.
    pending_.push_back({deal, 0, given_ + kComesBackAfter});
  }
  current_.reset();
  currentPending_.reset();

  // Runs after the queue is updated, so a miss just added holds its rule back and a deal just
  // finished no longer does. A mastered rule leaves only when none of its deals wait.
  for (Active& r : active_)
    if (!r.left && r.rule == deal.rule && !Pends(r.rule)) {
      const RuleProgress* p = progress_.Find(r.rule);
      if (p && p->Mastered()) r.left = a.ruleLeft = true;
    }
  return a;
}

std::vector<std::string> Drill::IntroLines(const Language& language) const {
  auto L = [&](const PlainTextId& id) { return std::string(language.Get(id)); };
  std::vector<std::string> lines;
  if (fromBeginner_) {
    lines.push_back(L(PlainText("drill.from-beginner", "Ei historiaa: aloitetaan säännöistä,")));
    lines.push_back(L(PlainText("drill.from-beginner-2", "joissa aloittelija hukkaa eniten")));
    lines.push_back(L(PlainText("drill.from-beginner-3", "(hän pitää korkeat kortit, ei vetoja):")));
  } else {
    lines.push_back(L(PlainText("drill.from-history", "Säännöt historiastasi, kalleimmat")));
    lines.push_back(L(PlainText("drill.from-history-2", "jakoa kohden ensin:")));
  }
  for (const Active& a : active_)
    if (!a.left) lines.push_back("  " + RuleName(a.finnish, language, play_.bet));
  // Filled by Next as it gives rules up and emptied by ChooseRules, so lines made before the first
  // deal name none.
  for (const std::string& rule : unreachable_)
    lines.push_back(Fill(L(PlainText("drill.unreachable", "Ei jakoja tällä panoksella: {}")),
                         {RuleName(rule, language, play_.bet)}));
  // Rules that leave during the drill keep their entry in active_, so this line appears only when
  // ChooseRules found nothing to drill.
  if (active_.empty()) lines.push_back(L(PlainText("drill.nothing", "Ei harjoiteltavaa: säännöt osattu.")));
  return lines;
}

std::vector<std::string> Drill::AnswerLines(const Answer& a, const Language& language) const {
  auto L = [&](const PlainTextId& id) { return std::string(language.Get(id)); };
  std::vector<std::string> lines;
  switch (a.grade) {
    case Grade::kBest: lines.push_back(L(PlainText("drill.grade.best", "Paras pito!"))); break;
    case Grade::kClose:
      lines.push_back(Fill(L(PlainText("drill.grade.close", "Lähes paras: vain {} alle parhaan.")),
                           {language.Percent(a.cost / a.bestValue, 2)}));
      break;
    case Grade::kCostly:
      lines.push_back(Fill(L(PlainText("drill.grade.costly", "Kallis pito: hinta {} ({}).")),
                           {language.Money(a.cost, 3), language.Percent(a.cost / a.bestValue, 1)}));
      break;
  }
  lines.push_back(Fill(L(PlainText("drill.best-hold", "Paras {}, arvo {}")),
                       {HoldPattern(a.best), language.Money(a.bestValue, 3)}));
  lines.push_back(CardRuleLine(a.cards, a.best, play_.bet, play_.doubleUp, language));
  for (std::string& line : WhyLines(a.why, a.best, a.held, true, language)) lines.push_back(std::move(line));
  // At most one of these lines is given, the rule's departure before the deal's.
  if (a.ruleLeft)
    lines.push_back(L(PlainText("drill.rule-left", "Sääntö osattu: se jää pois.")));
  else if (a.dealDone)
    lines.push_back(L(PlainText("drill.deal-done", "Jako osattu kolmesti peräkkäin.")));
  else if (!a.right)
    lines.push_back(L(PlainText("drill.comes-back", "Tämä jako tulee vielä takaisin.")));
  // Asks the drill as it stands now, not the answer, so the lines belong right after the Grade
  // that gave it.
  if (Finished()) lines.push_back(L(PlainText("drill.finished", "Harjoitus valmis: säännöt osattu.")));
  return lines;
}

// The totals come from this session alone, and a close hold counts as right. With no answers the
// share is shown as 0 instead of dividing by zero.
std::vector<std::string> Drill::ClosingLines(const Language& language) const {
  long answers = 0, right = 0;
  double cost = 0;
  for (const RuleProgress& r : session_.rules) answers += r.answers, right += r.best + r.close, cost += r.cost;
  std::vector<std::string> lines{
      Fill(language.Get(PluralText("drill.closing.all", "Harjoitus: {} vastaus, oikein {}, hinta {}",
                                   "Harjoitus: {} vastausta, oikein {}, hinta {}"),
                        answers),
           {std::to_string(answers), language.Percent(answers ? static_cast<double>(right) / answers : 0.0, 1),
            language.Money(cost, 3)})};
  for (const RuleProgress& r : session_.rules) {
    // Grade adds each answer to the long-run progress too, so the overall share already includes
    // this session.
    const RuleProgress* all = progress_.Find(r.rule);
    // The name on a line of its own: the longest would not leave room.
    lines.push_back("  " + RuleName(r.finnish, language, play_.bet) + ":");
    lines.push_back(
        Fill(language.Get(PluralText("drill.closing.rule", "    {} vastaus, oikein {}, hinta {}; kaikkiaan oikein {}",
                                     "    {} vastausta, oikein {}, hinta {}; kaikkiaan oikein {}"),
                          r.answers),
             {std::to_string(r.answers), language.Percent(r.Accuracy(), 1), language.Money(r.cost, 3),
              language.Percent(all ? all->Accuracy() : r.Accuracy(), 1)}));
  }
  return lines;
}

}  // namespace revovi::practice
