#include "coach/review.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "coach/card_text.h"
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

// Padded to a width in characters (UTF-8's two bytes of ä are one).
std::string Padded(std::string text, std::size_t width, bool right = false) {
  std::size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  if (chars < width) text.insert(right ? 0 : text.size(), width - chars, ' ');
  return text;
}

// The final classes by their names in the language (kClassNames in English).
std::string ClassName(std::size_t c, const Language& language) {
  static constexpr PlainTextId kNames[8] = {
      PlainText("review.class.none", "ei voittoa"),          PlainText("review.class.win", "kolmoset tai 2 paria"),
      PlainText("review.class.straight", "suora"),           PlainText("review.class.flush", "väri"),
      PlainText("review.class.full-house", "täyskäsi"),      PlainText("review.class.four", "neloset"),
      PlainText("review.class.straight-flush", "värisuora"), PlainText("review.class.five", "vitoset"),
  };
  return std::string(language.Get(kNames[c]));
}

// The mean square of what a win of `amount` pays with the double-up's best
// play: doubled while that gains, lost or doubled again at each call.
double DoubledPaySquare(int amount, int bet) {
  if (!odds::DoublingGains(amount, bet)) return double(amount) * amount;
  return std::max(odds::LowCallWins(bet), odds::HighCallWins(bet)) * DoubledPaySquare(2 * amount, bet);
}

std::string Positions(uint8_t mask) {
  std::string out = HoldPositions(mask);
  for (char& c : out)
    if (c == ',') c = ' ';
  return out;
}

}  // namespace

ReviewResult ReviewRecord(std::istream& in, HoldRanker& ranker, const Language& language) {
  auto L = [&](const PlainTextId& id) { return language.Get(id); };
  auto Mk = [&](double value, int decimals) { return language.Money(value, decimals); };
  ReviewResult r;
  std::vector<std::pair<int, HandLog>> read;  // line number, hand
  std::string line;
  for (int number = 1;; ++number) {
    const LineRead got = ReadRecordLine(in, line);
    if (got == LineRead::kEnd) break;
    if (got == LineRead::kTooLong) {
      r.errors += Format("error: line %d: longer than %zu bytes, so this is no record; the rest is not read\n", number,
                         kMaxRecordLineBytes);
      ++r.badLines;
      break;
    }
    HandLog hand;
    std::string why;
    if (!ParseRecordLine(line, hand, &why)) {
      r.errors += Format("error: line %d: %s\n", number, why.c_str());
      ++r.badLines;
      continue;
    }
    r.doublesUp |= !hand.doubles.empty();
    read.emplace_back(number, hand);
  }
  // The holds are valued as the player plays the double-up: with its best
  // play once a win of the record went on to it.
  SessionTally tally;
  std::string misses, doubleMisses;
  double bestValue = 0.0, chosenValue = 0.0;
  std::array<long, 8> classPay{}, classPaid{};
  std::map<std::string, RuleCost> rules;
  std::map<int, std::pair<double, double>> betMoments;  // bet -> expected pay, variance
  for (const auto& [number, hand] : read) {
    std::vector<HoldValue> ranking;
    try {
      ranking = ranker.Rank(hand.dealt, hand.bet, r.doublesUp);
    } catch (const std::invalid_argument& e) {  // the engine's refusal of a deal it cannot value
      r.errors += Format("error: line %d: %s\n", number, e.what());
      ++r.badLines;
      continue;
    }
    const HoldValue* mine = nullptr;
    for (const HoldValue& h : ranking)
      if (h.held == hand.held) mine = &h;
    if (ranking.empty() || !mine) {
      r.errors += Format("error: line %d: the engine has no value for this hold\n", number);
      ++r.badLines;
      continue;
    }
    ++r.hands;
    tally.AddHand(hand);
    const HoldValue& best = ranking.front();
    bestValue += best.value;
    chosenValue += mine->value;
    if (IsBest(mine->value, best.value)) {
      ++r.bestHolds;
    } else {
      const double cost = best.value - mine->value;
      const std::string rule = odds::RuleOfHold(odds::DealOf(hand.dealt), best.held);
      RuleCost& rc = rules[rule];
      if (rc.rule.empty()) rc.finnish = odds::RuleOfHold(odds::DealOf(hand.dealt), best.held, true);
      rc.rule = rule;
      ++rc.times;
      rc.cost += cost;
      r.holdCost += cost;
      misses += Fill(L(PlainText("review.miss",
                                 "  rivi {}: panos {}, jaettu {}: pidit {} ({}), paras {} ({}, {}): "
                                 "hinta {}")),
                     {std::to_string(number), std::to_string(hand.bet), Cards(hand.dealt), Positions(hand.held),
                      Mk(mine->value, 6), Positions(best.held), Mk(best.value, 6), RuleName(rc.finnish, language),
                      Mk(cost, 6)}) +
                '\n';
    }
    // The double-up: every offer of a stake up to the limit is a choice
    // (collect, or call high or low), valued with the best play after it.
    if (hand.pay > 0) {
      int stake = hand.pay;
      std::size_t call = 0;
      while (stake > 0 && stake <= odds::kDoublingLimit) {
        const DoubleUpValues v = DoubleUpValuesAt(stake, hand.bet);
        const bool calls = call < hand.doubles.size();
        const double chosen = !calls ? v.collect : hand.doubles[call].call == 's' ? v.high : v.low;
        ++r.doubleDecisions;
        if (!IsBest(chosen, v.Best())) {
          ++r.doubleMisses;
          r.doubleCost += v.Best() - chosen;
          doubleMisses += Fill(L(PlainText("review.double-miss",
                                           "  rivi {}: panos {}, tuplattavana {} mk: {} ({}), paras {} ({}): "
                                           "hinta {}")),
                               {std::to_string(number), std::to_string(hand.bet), std::to_string(stake),
                                std::string(!calls ? L(PlainText("review.collected", "otit voiton"))
                                            : hand.doubles[call].call == 's'
                                                ? L(PlainText("review.called-high", "valitsit suuren"))
                                                : L(PlainText("review.called-low", "valitsit pienen"))),
                                Mk(chosen, 4),
                                std::string(v.Best() == v.collect ? L(PlainText("review.collect", "voitonmaksu"))
                                            : v.Best() == v.low   ? L(PlainText("review.call-low", "pieni"))
                                                                  : L(PlainText("review.call-high", "suuri"))),
                                Mk(v.Best(), 4), Mk(v.Best() - chosen, 4)}) +
                          '\n';
        }
        if (!calls) break;
        stake = hand.doubles[call].won ? 2 * stake : 0;
        ++call;
      }
    }
    ++r.classHands[static_cast<std::size_t>(hand.handClass)];
    classPay[static_cast<std::size_t>(hand.handClass)] += hand.pay;
    classPaid[static_cast<std::size_t>(hand.handClass)] += hand.Paid();
    auto moments = betMoments.find(hand.bet);
    if (moments == betMoments.end()) {
      // The spread of one hand's pay from the class chances of the best
      // holds, with the same play of the double-up as the expectation.
      double mean = ranker.Return(hand.bet, r.doublesUp) * hand.bet, square = 0;
      if (const auto classes = ranker.Classes(hand.bet, r.doublesUp)) {
        double plain = 0;
        for (int c = 0; c < 8; ++c) {
          const int pay = PayAmount(static_cast<uint8_t>(hand.bet), static_cast<uint8_t>(c));
          const double share = (*classes)[static_cast<std::size_t>(c)];
          plain += share * (r.doublesUp ? odds::DoubleUpValue(pay, hand.bet) : pay);
          square += share * (r.doublesUp ? DoubledPaySquare(pay, hand.bet) : double(pay) * pay);
        }
        square -= plain * plain;
      }
      moments = betMoments.emplace(hand.bet, std::make_pair(mean, square)).first;
    }
    r.handsPlayed.push_back({hand.bet, hand.Paid(), moments->second.first, moments->second.second});
  }
  for (auto& [name, rc] : rules) r.byRule.push_back(rc);
  std::stable_sort(r.byRule.begin(), r.byRule.end(),
                   [](const RuleCost& a, const RuleCost& b) { return a.cost > b.cost; });
  if (r.hands == 0) {
    r.report = std::string(L(PlainText("review.no-hands", "Kirjauksessa ei ole käsiä."))) + '\n';
    return r;
  }
  r.staked = tally.staked;
  r.paid = tally.paid;
  r.exactReturn = tally.ExactReturn(ranker, r.doublesUp);
  for (const ReviewedHand& h : r.handsPlayed)
    if (const auto classes = ranker.Classes(h.bet, r.doublesUp))
      for (std::size_t c = 0; c < 8; ++c) r.exactClasses[c] += (*classes)[c] / r.hands;

  std::string& out = r.report;
  const auto percent = [&](double share) { return language.Percent(share, 2); };
  out +=
      Fill(language.Get(PluralText("review.session", "Istunto: {} käsi, panokset {} mk, maksettu {} mk: palautus {}.",
                                   "Istunto: {} kättä, panokset {} mk, maksettu {} mk: palautus {}."),
                        r.hands),
           {std::to_string(r.hands), std::to_string(tally.staked), std::to_string(tally.paid),
            percent(tally.Return())}) +
      '\n';
  out +=
      Fill(L(PlainText("review.exact", "Koneen tarkka palautus näillä panoksilla parhain pidoin ilman tuplausta: {}.")),
           {percent(tally.ExactReturn(ranker, false))}) +
      '\n';
  if (r.doublesUp)
    out += Fill(L(PlainText(
                    "review.exact-doubling",
                    "Tuplauksen parhaalla pelillä, kuten tässä istunnossa tuplattiin: {} (pidot arvioitu samoin).")),
                {percent(r.exactReturn)}) +
           '\n';
  out +=
      Fill(
          L(PlainText("review.holds-worth", "Näiden jakojen parhaiden pitojen arvo oli {} panoksista, pelattujen {}.")),
          {percent(bestValue / static_cast<double>(tally.staked)),
           percent(chosenValue / static_cast<double>(tally.staked))}) +
      '\n';
  out += '\n' + Fill(language.Get(PluralText("review.best-holds", "Paras pito pelattiin {}/{} kädessä",
                                             "Paras pito pelattiin {}/{} kädessä"),
                                  r.hands),
                     {std::to_string(r.bestHolds), std::to_string(r.hands)});
  if (misses.empty()) {
    out += ".\n";
  } else {
    out += Fill(L(PlainText("review.others-cost", "; muut maksoivat yhteensä {}:")), {Mk(r.holdCost, 6)}) + '\n';
    out += misses;
    out += '\n' +
           std::string(
               L(PlainText("review.by-rule", "Hukat sen strategiakortin säännön mukaan, jota paras pito noudattaa:"))) +
           "\n  " + Padded(std::string(L(PlainText("review.column.rule", "sääntö"))), 45) + ' ' +
           Padded(std::string(L(PlainText("review.column.times", "kertaa"))), 6, true) + ' ' +
           Padded(std::string(L(PlainText("review.column.cost", "hinta mk"))), 10, true) + '\n';
    for (const RuleCost& rc : r.byRule)
      out += "  " + Padded(RuleName(rc.finnish, language), 45) + ' ' + Padded(std::to_string(rc.times), 6, true) + ' ' +
             Padded(language.Decimal(rc.cost, 6), 10, true) + '\n';
  }
  out += '\n' + Fill(language.Get(PluralText("review.double-up", "Tuplaus: {} päätös, ", "Tuplaus: {} päätöstä, "),
                                  r.doubleDecisions),
                     {std::to_string(r.doubleDecisions)});
  if (doubleMisses.empty()) {
    out += std::string(L(PlainText("review.double-all-best", "kaikki parhaita."))) + '\n';
  } else {
    out += Fill(L(PlainText("review.double-misses", "{} muita kuin parhaita, hinta yhteensä {}:")),
                {std::to_string(r.doubleMisses), Mk(r.doubleCost, 4)}) +
           '\n';
    out += doubleMisses;
  }
  out +=
      '\n' +
      std::string(L(PlainText("review.by-class",
                              "Lopullisen käden mukaan (voitto: maksutaulun summa; maksettu: tuplauksen jälkeen):"))) +
      "\n  " + Padded(std::string(L(PlainText("review.column.class", "käsi"))), 30) + ' ' +
      Padded(std::string(L(PlainText("review.column.hands", "kättä"))), 6, true) + ' ' +
      Padded(std::string(L(PlainText("review.column.won", "voitto mk"))), 9, true) + ' ' +
      Padded(std::string(L(PlainText("review.column.paid", "maksettu mk"))), 11, true) + '\n';
  for (std::size_t c = 0; c < 8; ++c)
    if (r.classHands[c])
      out += "  " + Padded(ClassName(c, language), 30) + ' ' + Padded(std::to_string(r.classHands[c]), 6, true) + ' ' +
             Padded(std::to_string(classPay[c]), 9, true) + ' ' + Padded(std::to_string(classPaid[c]), 11, true) + '\n';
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
