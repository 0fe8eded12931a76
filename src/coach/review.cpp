/*
 * Measures recorded hands against the best play and turns the difference into a cost, a report and
 * figures for programs. ReviewRecord parses the record to its end, settles whether the double-up
 * was played, then feeds the hands in order to a ReviewSums. Add asks the HoldRanker for the best
 * and the played hold, sums the costs by rule in a slot of holds_, and walks the double-up
 * choices; hand totals go to r_ and tally_. Finish comes last: it picks the slot that matches the
 * play, sorts the rules and writes the report. The functions after it work from the finished rules
 * or result and keep no state.
 */
#include "coach/review.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "coach/coach.h"
#include "coach/double_up.h"
#include "coach/record.h"
#include "coach/session.h"
#include "coach/strategy_card.h"
#include "money/paytable.h"
#include "odds/model.h"
#include "odds/strategy.h"

namespace revovi {

namespace {

// Whole however long: a bad line's message quotes what the parser last read.
std::string Format(const char* format, ...) {
  // A va_list is used up by the call that reads it, so the measuring pass and the writing pass
  // each need their own.
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  // With no buffer, vsnprintf returns the length the text needs; a negative result, a formatting
  // error, gives an empty string below.
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(static_cast<std::size_t>(std::max(size, 0)), '\0');
  // The size passed counts the ending null, which lands on the string's own terminator; without
  // the + 1 the last character would be cut off.
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

std::string Cards(const Deal& cards) {
  std::string out;
  for (const Card& c : cards) out += (out.empty() ? "" : " ") + CardText(c);
  return out;
}

// "flush 4.1% (0.830 mk), ...": the classes that add most to a hold's value.
std::string WhyText(const odds::HoldClasses& h, const Language& language) {
  // Class 0 is left out of the ranking, as its name is the fallback when no other class adds
  // value. The sort is stable, so classes that add the same stay in rising order.
  std::array<int, 7> classes{1, 2, 3, 4, 5, 6, 7};
  std::stable_sort(classes.begin(), classes.end(), [&](int x, int y) { return h.adds[x] > h.adds[y]; });
  std::string out;
  // At most three classes are named, and the loop stops at the first that adds nothing; the order
  // is falling, so those after it add nothing either.
  for (int i = 0; i < 3 && h.adds[classes[i]] > 0; ++i)
    out += (i ? ", " : "") + ClassShortName(classes[i], language) + " " + language.Percent(h.chance[classes[i]], 1) +
           " (" + language.Money(h.adds[classes[i]], 3) + ")";
  return out.empty() ? ClassShortName(0, language) : out;
}

// The mean square of what a win of `amount` pays with the double-up's best
// play: doubled while that gains, lost or doubled again at each call.
double DoubledPaySquare(int amount, int bet) {
  // The recursion ends only when DoublingGains refuses an amount; that amount is collected and its
  // square returned. If 4 gains and 8 does not, the result is the better win chance times 64: a
  // lost call pays 0 and adds nothing to the square.
  if (!odds::DoublingGains(amount, bet)) return double(amount) * amount;
  return std::max(odds::LowCallWins(bet), odds::HighCallWins(bet)) * DoubledPaySquare(2 * amount, bet);
}

}  // namespace

// Works in two passes, since one double-up anywhere in the record changes how all its holds are
// valued. Bad lines are reported and skipped, so one of them does not stop the review.
ReviewResult ReviewRecord(std::istream& in, HoldRanker& ranker, const Language& language,
                          const std::function<void(const std::string&)>& report) {
  std::string errors;
  int badLines = 0;
  auto bad = [&](const std::string& line) {
    // The count goes up before the limit is checked, so badLines stays exact while the kept text
    // stops growing after kMaxErrorLines.
    if (++badLines > kMaxErrorLines) return;
    errors += line;
    if (report) report(line);
  };
  bool doublesUp = false;
  // The line number travels with its hand, because skipped lines make the position in this vector
  // differ from the line in the record.
  std::vector<std::pair<int, HandLog>> read;  // line number, hand
  std::string line;
  for (int number = 1;; ++number) {
    const LineRead got = ReadRecordLine(in, line);
    if (got == LineRead::kEnd) break;
    // The rest of an overlong line is still unread in the stream, so going on would take its tail
    // for a new line with a wrong number.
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
    // A single call in any hand is enough to set this for the whole record.
    doublesUp |= !hand.doubles.empty();
    read.emplace_back(number, hand);
  }
  // The holds are valued as the player plays the double-up: with its best
  // play once a win of the record went on to it.
  ReviewSums sums(ranker, doublesUp, language);
  for (const auto& [number, hand] : read) {
    std::string why;
    // A hand that parsed can still be refused by the engine; it then counts as a bad line and is
    // absent from the sums.
    if (!sums.Add(hand, number, &why)) bad(Format("error: line %d: %s\n", number, why.c_str()));
  }
  // The errors and the count of bad lines are held here rather than in the sums, so they are
  // joined to the result after Finish.
  ReviewResult r = sums.Finish();
  r.errors = errors + r.errors;
  r.badLines += badLines;
  return r;
}

// Opens the slots of holds_ that may be needed: the one matching a known way of play, or both when
// it is unknown. The ranker and the language are kept by reference and must outlive this object.
ReviewSums::ReviewSums(HoldRanker& ranker, std::optional<bool> doublesUp, const Language& language)
    : ranker_(ranker), language_(language), known_(doublesUp.has_value()), doublesUp_(doublesUp.value_or(false)) {
  if (!known_ || !doublesUp_) holds_[0] = Holds{};
  if (!known_ || doublesUp_) holds_[1] = Holds{};
}

// Fills `out` with the value of the best hold and of the hold played, both for the same treatment
// of the double-up. On false, *why is set and `out` is left as it was.
bool ReviewSums::Value(const HandLog& hand, bool doublesUp, Valued& out, std::string* why) {
  std::optional<std::array<HoldValue, 2>> two;
  try {
    two = ranker_.BestAnd(hand.dealt, hand.bet, doublesUp, hand.held);
  } catch (const std::invalid_argument& e) {  // the engine's refusal of a deal it cannot value
    *why = e.what();
    return false;
  }
  if (!two) {
    *why = "the engine has no value for this hold";
    return false;
  }
  out = {(*two)[0], (*two)[1]};
  return true;
}

// Adds one valued hand to one slot. The slot is passed in because Add may call this for both ways
// of play with the same hand.
void ReviewSums::Count(const HandLog& hand, int line, const Valued& v, Holds& sums) const {
  const HoldValue &best = v.best, &mine = v.mine;
  sums.bestValue += best.value;
  sums.chosenValue += mine.value;
  // Every deal is an opportunity of the rule its best hold follows.
  const std::string rule = odds::RuleOfHold(odds::DealOf(hand.dealt), best.held);
  // Creates the rule's entry at its first hand. The opportunity is counted before the hold is
  // judged, so the cost per opportunity is spread over the hands played right as well: 2 misses
  // costing 0.6 in all over 12 such deals give 0.05 a deal.
  RuleCost& rc = sums.byRule[rule];
  if (rc.rule.empty()) rc.finnish = odds::RuleOfHold(odds::DealOf(hand.dealt), best.held, true);
  rc.rule = rule;
  ++rc.opportunities;
  // The values are compared, not the cards held, so a different hold worth as much as the best is
  // no miss.
  if (IsBest(mine.value, best.value)) {
    ++sums.bestHolds;
    return;
  }
  const double cost = best.value - mine.value;
  ++rc.times;
  rc.cost += cost;
  sums.holdCost += cost;
  // The text below grows with the misses, so it is built only for a record read whole; a session
  // under way keeps the figures alone.
  if (!known_) return;
  const Language& l = language_;
  sums.misses += Fill(l.Get(PlainText("review.miss",
                                      "  rivi {}: panos {}, jaettu {}: pidit {} ({}), paras {} ({}, {}): "
                                      "hinta {}")),
                      {std::to_string(line), std::to_string(hand.bet), Cards(hand.dealt), HoldPattern(hand.held),
                       l.Money(mine.value, 6), HoldPattern(best.held), l.Money(best.value, 6),
                       RuleName(rc.finnish, l, hand.bet), l.Money(cost, 6)}) +
                 '\n';
  // The table of classes starts at hold mask 1, so mask m is found at m - 1: mask 5 at index 4.
  // When the ranker has no table, the miss is listed without its reasons.
  if (const auto why = ranker_.Why(hand.dealt, hand.bet, doublesUp_))
    sums.misses += Fill(l.Get(PlainText("review.why", "    miksi: paras antaa {}; pelattu pito {}")),
                        {WhyText((*why)[best.held - 1u], l), WhyText((*why)[hand.held - 1u], l)}) +
                   '\n';
}

// Takes hands in the order played, as the bet runs and the chart data depend on it. Nothing is
// summed until the hand has been valued in each open way.
bool ReviewSums::Add(const HandLog& hand, int line, std::string* why) {
  // The first hand that goes on to the double-up settles an open question. Slot 1 has been summing
  // the earlier hands with the double-up all along, so slot 0 can be dropped without valuing them
  // again.
  if (!known_ && !hand.doubles.empty() && !doublesUp_) {
    doublesUp_ = true;  // from here on the holds are valued with the double-up's best play
    holds_[0].reset();
  }
  // Valued every way still open before anything is added.
  std::array<Valued, 2> valued;
  // Valuing and counting are separate loops: if the second way were refused after the first had
  // been counted, the two slots would cover different hands.
  for (std::size_t way = 0; way < 2; ++way)
    if (holds_[way] && !Value(hand, way == 1, valued[way], why)) return false;
  for (std::size_t way = 0; way < 2; ++way)
    if (holds_[way]) Count(hand, line, valued[way], *holds_[way]);
  ++r_.hands;
  tally_.AddHand(hand);
  // The double-up: every offer of a stake up to the limit is a choice
  // (collect, or call high or low), valued with the best play after it.
  if (hand.pay > 0) {
    // Follows the stake through the calls. A pay of 4 with one won call is two decisions: the call
    // at 4, then collecting at 8. Had the call lost, the stake would be 0 and the walk would end
    // after one decision.
    int stake = hand.pay;
    std::size_t call = 0;
    while (stake > 0 && stake <= odds::kDoublingLimit) {
      const DoubleUpValues v = DoubleUpValuesAt(stake, hand.bet);
      // Once the recorded calls run out, the player's choice at this stake was to collect.
      const bool calls = call < hand.doubles.size();
      const double chosen = !calls ? v.collect : hand.doubles[call].call == 's' ? v.high : v.low;
      ++r_.doubleDecisions;
      if (!IsBest(chosen, v.Best())) {
        ++r_.doubleMisses;
        r_.doubleCost += v.Best() - chosen;
        if (known_) {
          const Language& l = language_;
          doubleMisses_ +=
              Fill(l.Get(PlainText("review.double-miss",
                                   "  rivi {}: panos {}, tuplattavana {} mk: {} ({}), paras {} ({}): hinta {}")),
                   {std::to_string(line), std::to_string(hand.bet), std::to_string(stake),
                    std::string(!calls ? l.Get(PlainText("review.collected", "otit voiton"))
                                : hand.doubles[call].call == 's'
                                    ? l.Get(PlainText("review.called-high", "valitsit suuren"))
                                    : l.Get(PlainText("review.called-low", "valitsit pienen"))),
                    l.Money(chosen, 4),
                    std::string(v.Best() == v.collect ? l.Get(PlainText("review.collect", "voitonmaksu"))
                                : v.Best() == v.low   ? l.Get(PlainText("review.call-low", "pieni"))
                                                      : l.Get(PlainText("review.call-high", "suuri"))),
                    l.Money(v.Best(), 4), l.Money(v.Best() - chosen, 4)}) +
              '\n';
        }
      }
      // Collecting ends the hand, and there is no further entry in hand.doubles to read for the
      // next stake.
      if (!calls) break;
      stake = hand.doubles[call].won ? 2 * stake : 0;
      ++call;
    }
  }
  ++r_.classHands[static_cast<std::size_t>(hand.handClass)];
  classPay_[static_cast<std::size_t>(hand.handClass)] += hand.pay;
  classPaid_[static_cast<std::size_t>(hand.handClass)] += hand.Paid();
  // Equal bets in a row share one entry, so bets 1, 1, 2, 1 become (1, 2), (2, 1), (1, 1). Finish
  // can then repeat the hands in order without a list that grows by one for each hand.
  if (betRuns_.empty() || betRuns_.back().first != hand.bet)
    betRuns_.emplace_back(hand.bet, 1);
  else
    ++betRuns_.back().second;
  // What follows stores an entry per hand for the charts, which a session under way does without.
  if (!known_) return true;
  // The mean and variance depend on the bet and on a way of play that is now fixed, so they are
  // worked out once per bet and reused.
  auto moments = betMoments_.find(hand.bet);
  if (moments == betMoments_.end()) {
    // The spread of one hand's pay from the class chances of the best
    // holds, with the same play of the double-up as the expectation.
    double mean = ranker_.Return(hand.bet, doublesUp_) * hand.bet, square = 0;
    // Without class chances the variance stays 0, and the hand adds no width to the chart's band.
    if (const auto classes = ranker_.Classes(hand.bet, doublesUp_)) {
      double plain = 0;
      for (int c = 0; c < 8; ++c) {
        const int pay = PayAmount(static_cast<uint8_t>(hand.bet), static_cast<uint8_t>(c));
        const double share = (*classes)[static_cast<std::size_t>(c)];
        plain += share * (doublesUp_ ? odds::DoubleUpValue(pay, hand.bet) : pay);
        square += share * (doublesUp_ ? DoubledPaySquare(pay, hand.bet) : double(pay) * pay);
      }
      // Variance is the mean square less the square of the mean. If a quarter of the hands paid 4
      // and the rest 0, the mean would be 1, the mean square 4 and the variance 3.
      square -= plain * plain;
    }
    moments = betMoments_.emplace(hand.bet, std::make_pair(mean, square)).first;
  }
  r_.handsPlayed.push_back({hand.bet, hand.Paid(), moments->second.first, moments->second.second});
  return true;
}

// Moves the result out and leaves the tally, the runs and the slots as they are, so a second call
// would mix an empty result with old sums.
ReviewResult ReviewSums::Finish() {
  ReviewResult r = std::move(r_);
  r_ = {};
  r.doublesUp = doublesUp_;
  // This slot is filled in each case: the constructor opens it for a known way, and Add keeps slot
  // 1 when it drops slot 0.
  Holds& holds = *holds_[doublesUp_ ? 1 : 0];
  r.bestHolds = holds.bestHolds;
  r.holdCost = holds.holdCost;
  for (auto& [name, rc] : holds.byRule) r.byRule.push_back(rc);
  // byRule comes from a map ordered by rule name, so rules of equal cost stay in that order.
  std::stable_sort(r.byRule.begin(), r.byRule.end(),
                   [](const RuleCost& a, const RuleCost& b) { return a.cost > b.cost; });
  // Leaves before the divisions by the number of hands and by the stakes below.
  if (r.hands == 0) {
    r.report = std::string(language_.Get(PlainText("review.no-hands", "Kirjauksessa ei ole käsiä."))) + '\n';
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
  // With the way of play not known beforehand, no lines for misses were kept, so the report stays
  // empty and the figures are the whole result.
  if (!known_) return r;

  const Language& language = language_;
  auto L = [&](const PlainTextId& id) { return std::string(language.Get(id)); };
  const auto percent = [&](double share) { return language.Percent(share, 2); };
  std::string& out = r.report;
  out +=
      Fill(language.Get(PluralText("review.session", "Istunto: {} käsi, panokset {} mk, maksettu {} mk: palautus {}.",
                                   "Istunto: {} kättä, panokset {} mk, maksettu {} mk: palautus {}."),
                        r.hands),
           {std::to_string(r.hands), std::to_string(tally.staked), std::to_string(tally.paid),
            percent(tally.Return())}) +
      '\n';
  out +=
      Fill(L(PlainText("review.exact", "Koneen tarkka palautus näillä panoksilla parhain pidoin ilman tuplausta: {}.")),
           {percent(tally.ExactReturn(ranker_, false))}) +
      '\n';
  if (r.doublesUp)
    out += Fill(L(PlainText(
                    "review.exact-doubling",
                    "Tuplauksen parhaalla pelillä, kuten tässä istunnossa tuplattiin: {} (pidot arvioitu samoin).")),
                {percent(r.exactReturn)}) +
           '\n';
  // Both sums are expected values in markka, so over the stakes they read as returns: the gap
  // between the two shares is what the holds cost.
  out +=
      Fill(
          L(PlainText("review.holds-worth", "Näiden jakojen parhaiden pitojen arvo oli {} panoksista, pelattujen {}.")),
          {percent(holds.bestValue / static_cast<double>(tally.staked)),
           percent(holds.chosenValue / static_cast<double>(tally.staked))}) +
      '\n';
  out += '\n' + Fill(language.Get(PluralText("review.best-holds", "Paras pito pelattiin {}/{} kädessä",
                                             "Paras pito pelattiin {}/{} kädessä"),
                                  r.hands),
                     {std::to_string(r.bestHolds), std::to_string(r.hands)});
  // The line begun above is finished here, either with a full stop or with the cost and the list
  // of misses.
  if (holds.misses.empty()) {
    out += ".\n";
  } else {
    out += Fill(L(PlainText("review.others-cost", "; muut maksoivat yhteensä {}:")), {language.Money(r.holdCost, 6)}) +
           '\n';
    out += holds.misses;
  }
  // Every rule the best holds followed, the dearest a deal first.
  out += '\n' +
         L(PlainText("review.by-rule-deals",
                     "Strategiakortin säännöt, kallein jakoa kohden ensin (jakoja: paras pito noudatti sääntöä):")) +
         '\n' + RulesByDealTable(r.byRule, language, [&](const RuleCost& rc) {
           // A rule's row gathers hands of different bets, so its name is made for the highest bet
           // of the session; the lines for single misses use the hand's own bet.
           return RuleName(rc.finnish, language, tally.HighestBet());
         });
  out += '\n' + Fill(language.Get(PluralText("review.double-up", "Tuplaus: {} päätös, ", "Tuplaus: {} päätöstä, "),
                                  r.doubleDecisions),
                     {std::to_string(r.doubleDecisions)});
  if (doubleMisses_.empty()) {
    out += L(PlainText("review.double-all-best", "kaikki parhaita.")) + '\n';
  } else {
    out += Fill(L(PlainText("review.double-misses", "{} muita kuin parhaita, hinta yhteensä {}:")),
                {std::to_string(r.doubleMisses), language.Money(r.doubleCost, 4)}) +
           '\n';
    out += doubleMisses_;
  }
  out += '\n' +
         L(PlainText("review.by-class",
                     "Lopullisen käden mukaan (voitto: maksutaulun summa; maksettu: tuplauksen jälkeen):")) +
         "\n  " + Padded(L(PlainText("review.column.class", "käsi")), 30) + ' ' +
         Padded(L(PlainText("review.column.hands", "kättä")), 6, true) + ' ' +
         Padded(L(PlainText("review.column.won", "voitto mk")), 9, true) + ' ' +
         Padded(L(PlainText("review.column.paid", "maksettu mk")), 11, true) + '\n';
  // Classes that did not come up get no row.
  for (std::size_t c = 0; c < 8; ++c)
    if (r.classHands[c])
      out += "  " + Padded(ClassShortName(static_cast<int>(c), language), 30) + ' ' +
             Padded(std::to_string(r.classHands[c]), 6, true) + ' ' + Padded(std::to_string(classPay_[c]), 9, true) +
             ' ' + Padded(std::to_string(classPaid_[c]), 11, true) + '\n';
  return r;
}

std::string RulesByDealTable(const std::vector<RuleCost>& rules, const Language& language,
                             const std::function<std::string(const RuleCost&)>& name) {
  auto L = [&](const PlainTextId& id) { return std::string(language.Get(id)); };
  // Pointers are sorted instead of the rules, so the caller's order by total cost is untouched.
  // Rules with the same cost a deal keep that order.
  std::vector<const RuleCost*> perDeal;
  for (const RuleCost& rc : rules) perDeal.push_back(&rc);
  std::stable_sort(perDeal.begin(), perDeal.end(), [](const RuleCost* a, const RuleCost* b) {
    return a->CostPerOpportunity() > b->CostPerOpportunity();
  });
  // The column widths here, 38, 6, 6, 10 and 10, must match those of the rows below, or the
  // columns no longer line up.
  std::string out = "  " + Padded(L(PlainText("review.column.rule", "sääntö")), 38) + ' ' +
                    Padded(L(PlainText("review.column.deals", "jakoja")), 6, true) + ' ' +
                    Padded(L(PlainText("review.column.times", "kertaa")), 6, true) + ' ' +
                    Padded(L(PlainText("review.column.cost", "hinta mk")), 10, true) + ' ' +
                    Padded(L(PlainText("review.column.per-deal", "mk/jako")), 10, true) + '\n';
  for (const RuleCost* rc : perDeal)
    out += "  " + Padded(name(*rc), 38) + ' ' + Padded(std::to_string(rc->opportunities), 6, true) + ' ' +
           Padded(std::to_string(rc->times), 6, true) + ' ' + Padded(language.Decimal(rc->cost, 6), 10, true) + ' ' +
           Padded(language.Decimal(rc->CostPerOpportunity(), 6), 10, true) + '\n';
  return out;
}

// The result points into `rules` and is valid only as long as that vector is unchanged. On a tie
// the earlier rule wins.
const RuleCost* CostliestPerOpportunity(const std::vector<RuleCost>& rules) {
  const RuleCost* top = nullptr;
  // One counted rule is enough to compare by cost per opportunity; rules without a count are then
  // passed over. A cost of 3 over 10 deals (0.3) loses to 2 over 4 (0.5), but with nothing counted
  // the 3 wins.
  const bool counted = std::any_of(rules.begin(), rules.end(), [](const RuleCost& r) { return r.opportunities > 0; });
  for (const RuleCost& r : rules) {
    if (r.cost <= 0 || (counted && r.opportunities == 0)) continue;
    if (!top || (counted ? r.CostPerOpportunity() > top->CostPerOpportunity() : r.cost > top->cost)) top = &r;
  }
  return top;
}

// The ordered type keeps the keys in the order written here. The report and the error texts are
// left out; of the errors, just the count goes in.
nlohmann::ordered_json ReviewJson(const ReviewResult& r) {
  // Made an array explicitly, so that a review without rules gives [] and not null.
  nlohmann::ordered_json rules = nlohmann::ordered_json::array();
  for (const RuleCost& rc : r.byRule)
    rules.push_back({{"rule", rc.rule},
                     {"fi", rc.finnish},
                     {"times", rc.times},
                     {"cost", rc.cost},
                     {"opportunities", rc.opportunities}});
  nlohmann::ordered_json classes = nlohmann::ordered_json::object();
  for (std::size_t c = 0; c < 8; ++c)
    classes[kClassNames[c]] = {{"hands", r.classHands[c]}, {"exact", r.exactClasses[c]}};
  // With nothing staked the return is written as 0.0, which avoids a division by zero.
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
