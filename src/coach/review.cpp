#include "coach/review.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "coach/double_up.h"
#include "coach/record.h"
#include "coach/session.h"
#include "money/paytable.h"
#include "odds/strategy.h"

namespace revovi {

namespace {

// Whole however long: a bad line's message quotes what the parser last read.
std::string Format(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

std::string Cards(const Deal& cards) {
  std::string out;
  for (const Card& c : cards) out += (out.empty() ? "" : " ") + CardText(c);
  return out;
}

// "flush 4.1 % (0.83 mk), ...": the classes that add most to a hold's value.
std::string WhyText(const odds::HoldClasses& h) {
  std::array<int, 7> classes{1, 2, 3, 4, 5, 6, 7};
  std::stable_sort(classes.begin(), classes.end(), [&](int x, int y) { return h.adds[x] > h.adds[y]; });
  std::string out;
  for (int i = 0; i < 3 && h.adds[classes[i]] > 0; ++i)
    out += Format("%s%s %.1f %% (%.3f mk)", i ? ", " : "", kClassNames[classes[i]], 100 * h.chance[classes[i]],
                  h.adds[classes[i]]);
  return out.empty() ? "no win" : out;
}

}  // namespace

ReviewResult ReviewRecord(std::istream& in, HoldRanker& ranker, const std::function<void(const std::string&)>& report) {
  std::string errors;
  int badLines = 0;
  auto bad = [&](const std::string& line) {
    if (++badLines > kMaxErrorLines) return;
    errors += line;
    if (report) report(line);
  };
  bool doublesUp = false;
  std::vector<std::pair<int, HandLog>> read;  // line number, hand
  std::string line;
  for (int number = 1;; ++number) {
    const LineRead got = ReadRecordLine(in, line);
    if (got == LineRead::kEnd) break;
    if (got == LineRead::kTooLong) {
      bad(Format("error: line %d: longer than %zu bytes, so this is no record; the rest is not read\n", number,
                 kMaxRecordLineBytes));
      break;
    }
    HandLog hand;
    std::string why;
    if (!ParseRecordLine(line, hand, &why)) {
      bad(Format("error: line %d: %s\n", number, why.c_str()));
      continue;
    }
    doublesUp |= !hand.doubles.empty();
    read.emplace_back(number, hand);
  }
  // The holds are valued as the player plays the double-up: with its best
  // play once a win of the record went on to it.
  ReviewSums sums(ranker, doublesUp);
  for (const auto& [number, hand] : read) {
    std::string why;
    if (!sums.Add(hand, number, &why)) bad(Format("error: line %d: %s\n", number, why.c_str()));
  }
  ReviewResult r = sums.Finish();
  r.errors = errors + r.errors;
  r.badLines += badLines;
  return r;
}

ReviewSums::ReviewSums(HoldRanker& ranker, std::optional<bool> doublesUp)
    : ranker_(ranker), known_(doublesUp.has_value()), doublesUp_(doublesUp.value_or(false)) {
  if (!known_ || !doublesUp_) holds_[0].emplace();
  if (!known_ || doublesUp_) holds_[1].emplace();
}

bool ReviewSums::Value(const HandLog& hand, bool doublesUp, Valued& out, std::string* why) {
  std::vector<HoldValue> ranking;
  try {
    ranking = ranker_.Rank(hand.dealt, hand.bet, doublesUp);
  } catch (const std::invalid_argument& e) {  // the engine's refusal of a deal it cannot value
    *why = e.what();
    return false;
  }
  const HoldValue* mine = nullptr;
  for (const HoldValue& h : ranking)
    if (h.held == hand.held) mine = &h;
  if (ranking.empty() || !mine) {
    *why = "the engine has no value for this hold";
    return false;
  }
  out = {ranking.front(), *mine};
  return true;
}

void ReviewSums::Count(const HandLog& hand, int line, const Valued& v, Holds& sums) const {
  const HoldValue &best = v.best, &mine = v.mine;
  sums.bestValue += best.value;
  sums.chosenValue += mine.value;
  if (IsBest(mine.value, best.value)) {
    ++sums.bestHolds;
    return;
  }
  const double cost = best.value - mine.value;
  const std::string rule = odds::RuleOfHold(odds::DealOf(hand.dealt), best.held);
  RuleCost& rc = sums.byRule[rule];
  if (rc.rule.empty()) rc.finnish = odds::RuleOfHold(odds::DealOf(hand.dealt), best.held, true);
  rc.rule = rule;
  ++rc.times;
  rc.cost += cost;
  sums.holdCost += cost;
  if (!known_) return;
  sums.misses += Format("  line %d: bet %d, dealt %s: held %s (%.6f mk), best %s (%.6f mk, %s): cost %.6f mk\n", line,
                        hand.bet, Cards(hand.dealt).c_str(), HoldPattern(hand.held).c_str(), mine.value,
                        HoldPattern(best.held).c_str(), best.value, rule.c_str(), cost);
  if (const auto why = ranker_.Why(hand.dealt, hand.bet, doublesUp_))
    sums.misses += "    why: the best gives " + WhyText((*why)[best.held - 1u]) + "; the hold played " +
                   WhyText((*why)[hand.held - 1u]) + "\n";
}

bool ReviewSums::Add(const HandLog& hand, int line, std::string* why) {
  if (!known_ && !hand.doubles.empty() && !doublesUp_) {
    doublesUp_ = true;  // from here on the holds are valued with the double-up's best play
    holds_[0].reset();
  }
  // Valued every way still open before anything is added.
  std::array<Valued, 2> valued;
  for (std::size_t way = 0; way < 2; ++way)
    if (holds_[way] && !Value(hand, way == 1, valued[way], why)) return false;
  for (std::size_t way = 0; way < 2; ++way)
    if (holds_[way]) Count(hand, line, valued[way], *holds_[way]);
  ++r_.hands;
  tally_.AddHand(hand);
  // The double-up: every offer of a stake up to the limit is a choice
  // (collect, or call high or low), valued with the best play after it.
  if (hand.pay > 0) {
    int stake = hand.pay;
    std::size_t call = 0;
    while (stake > 0 && stake <= odds::kDoublingLimit) {
      const DoubleUpValues v = DoubleUpValuesAt(stake, hand.bet);
      const bool calls = call < hand.doubles.size();
      const double chosen = !calls ? v.collect : hand.doubles[call].call == 's' ? v.high : v.low;
      ++r_.doubleDecisions;
      if (!IsBest(chosen, v.Best())) {
        ++r_.doubleMisses;
        r_.doubleCost += v.Best() - chosen;
        if (known_)
          doubleMisses_ +=
              Format("  line %d: bet %d, a stake of %d mk: %s (%.4f mk), best %s (%.4f mk): cost %.4f mk\n", line,
                     hand.bet, stake,
                     !calls                           ? "collected"
                     : hand.doubles[call].call == 's' ? "called high"
                                                      : "called low",
                     chosen,
                     v.Best() == v.collect ? "collect"
                     : v.Best() == v.low   ? "call low"
                                           : "call high",
                     v.Best(), v.Best() - chosen);
      }
      if (!calls) break;
      stake = hand.doubles[call].won ? 2 * stake : 0;
      ++call;
    }
  }
  ++r_.classHands[static_cast<std::size_t>(hand.handClass)];
  classPay_[static_cast<std::size_t>(hand.handClass)] += hand.pay;
  classPaid_[static_cast<std::size_t>(hand.handClass)] += hand.Paid();
  if (betRuns_.empty() || betRuns_.back().first != hand.bet)
    betRuns_.emplace_back(hand.bet, 1);
  else
    ++betRuns_.back().second;
  if (!known_) return true;
  auto moments = betMoments_.find(hand.bet);
  if (moments == betMoments_.end()) {
    // The spread of one hand's pay, every win collected, from the class
    // chances of the best holds.
    double mean = ranker_.Return(hand.bet, doublesUp_) * hand.bet, square = 0;
    if (const auto classes = ranker_.Classes(hand.bet, false)) {
      double plain = 0;
      for (int c = 0; c < 8; ++c) {
        const double pay = PayAmount(static_cast<uint8_t>(hand.bet), static_cast<uint8_t>(c));
        plain += (*classes)[static_cast<std::size_t>(c)] * pay;
        square += (*classes)[static_cast<std::size_t>(c)] * pay * pay;
      }
      square -= plain * plain;
    }
    moments = betMoments_.emplace(hand.bet, std::make_pair(mean, square)).first;
  }
  r_.handsPlayed.push_back({hand.bet, hand.Paid(), moments->second.first, moments->second.second});
  return true;
}

ReviewResult ReviewSums::Finish() {
  ReviewResult r = std::move(r_);
  r_ = {};
  r.doublesUp = doublesUp_;
  Holds& holds = *holds_[doublesUp_ ? 1 : 0];
  r.bestHolds = holds.bestHolds;
  r.holdCost = holds.holdCost;
  for (auto& [name, rc] : holds.byRule) r.byRule.push_back(rc);
  std::stable_sort(r.byRule.begin(), r.byRule.end(),
                   [](const RuleCost& a, const RuleCost& b) { return a.cost > b.cost; });
  if (r.hands == 0) {
    r.report = "No hands in the record.\n";
    return r;
  }
  const SessionTally& tally = tally_;
  r.staked = tally.staked;
  r.paid = tally.paid;
  r.exactReturn = tally.ExactReturn(ranker_, r.doublesUp);
  // Hand by hand, as the shares of the hands' bets add up in that order.
  for (const auto& [bet, times] : betRuns_)
    if (const auto classes = ranker_.Classes(bet, r.doublesUp))
      for (long i = 0; i < times; ++i)
        for (std::size_t c = 0; c < 8; ++c) r.exactClasses[c] += (*classes)[c] / r.hands;
  if (!known_) return r;

  std::string& out = r.report;
  out += Format("Session: %d hands, %ld mk bet, %ld mk paid: return %.4f per markka bet.\n", r.hands, tally.staked,
                tally.paid, tally.Return());
  out += Format("The machine's exact return for these bets, with the best holds and no double-up: %.4f.\n",
                tally.ExactReturn(ranker_, false));
  if (r.doublesUp)
    out += Format("With the double-up's best play, as this session doubled up: %.4f (holds valued the same way).\n",
                  r.exactReturn);
  out += Format("The best holds of these deals were worth %.4f per markka bet; the holds played %.4f.\n",
                holds.bestValue / static_cast<double>(tally.staked),
                holds.chosenValue / static_cast<double>(tally.staked));
  out += Format("\nThe best hold was played in %d of %d hands", r.bestHolds, r.hands);
  if (holds.misses.empty()) {
    out += ".\n";
  } else {
    out += Format("; the others cost %.6f mk in all:\n", r.holdCost);
    out += holds.misses;
    out +=
        "\nThe misses by the rule of the strategy card the best hold follows:\n"
        "  rule                                          times    cost mk\n";
    for (const RuleCost& rc : r.byRule) out += Format("  %-45s %5d %10.6f\n", rc.rule.c_str(), rc.times, rc.cost);
  }
  out += Format("\nThe double-up: %d decisions, ", r.doubleDecisions);
  if (doubleMisses_.empty()) {
    out += "all of them the best play.\n";
  } else {
    out += Format("%d not the best play, costing %.4f mk in all:\n", r.doubleMisses, r.doubleCost);
    out += doubleMisses_;
  }
  out +=
      "\nBy final class (won: the pay table's amount; paid: after the double-up):\n"
      "  class                          hands    won mk   paid mk\n";
  for (std::size_t c = 0; c < 8; ++c)
    if (r.classHands[c])
      out += Format("  %-30s %5d %9ld %9ld\n", kClassNames[c], r.classHands[c], classPay_[c], classPaid_[c]);
  return r;
}

nlohmann::ordered_json ReviewJson(const ReviewResult& r) {
  nlohmann::ordered_json rules = nlohmann::ordered_json::array();
  for (const RuleCost& rc : r.byRule)
    rules.push_back({{"rule", rc.rule}, {"fi", rc.finnish}, {"times", rc.times}, {"cost", rc.cost}});
  nlohmann::ordered_json classes = nlohmann::ordered_json::object();
  for (std::size_t c = 0; c < 8; ++c)
    classes[kClassNames[c]] = {{"hands", r.classHands[c]}, {"exact", r.exactClasses[c]}};
  return {{"hands", r.hands},
          {"hold_cost", r.holdCost},
          {"best_holds", r.bestHolds},
          {"by_rule", rules},
          {"double_up", {{"decisions", r.doubleDecisions}, {"misses", r.doubleMisses}, {"cost", r.doubleCost}}},
          {"staked", r.staked},
          {"paid", r.paid},
          {"return", r.staked ? static_cast<double>(r.paid) / static_cast<double>(r.staked) : 0.0},
          {"exact_return", r.exactReturn},
          {"double", r.doublesUp ? "best" : "none"},
          {"classes", classes},
          {"bad_lines", r.badLines}};
}

}  // namespace revovi
