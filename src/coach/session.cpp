/*
 * Keeps the running sums of a session and turns them into figures and closing text. Hands, coached
 * holds and rule results are added one at a time, while shares and returns are divided out when
 * asked for, so each division has its own guard against a zero divisor. The stakes per bet that
 * AddHand collects weight the machine's return and also give HighestBet. Fill puts the numbers
 * into the catalogue texts, here and for the strategy card.
 */
#include "coach/session.h"

#include <algorithm>
#include <cstdio>

#include "coach/holds.h"

namespace revovi {

void SessionTally::AddHand(const HandLog& hand) {
  ++hands;
  staked += hand.bet;
  // The bet is its own index, so slot 0 stays empty; the check keeps any other bet from writing
  // outside the array.
  if (hand.bet >= 1 && hand.bet <= 5) stakedAtBet[static_cast<std::size_t>(hand.bet)] += hand.bet;
  const int won = hand.Paid();
  paid += won;
  biggestWin = std::max(biggestWin, won);
  // A hand counts once, however many entries its doubles hold.
  doubledHands += hand.doubles.empty() ? 0 : 1;
}

void SessionTally::AddCoached(double chosen, double best, bool wasBest) {
  ++coachedHands;
  bestHolds += wasBest ? 1 : 0;
  chosenValue += chosen;
  bestValue += best;
}

void SessionTally::AddRule(const std::string& rule, const std::string& finnish, double cost, bool wasBest) {
  auto it = std::find_if(rules.begin(), rules.end(), [&](const RuleTally& r) { return r.rule == rule; });
  if (it == rules.end()) it = rules.insert(rules.end(), {rule, finnish});
  // Counted before the early return, so the cost per deal in DearestRules also averages over the
  // deals held right.
  ++it->opportunities;
  if (wasBest) return;
  ++it->misses;
  it->cost += cost;
}

// The pointers lead into `rules`: an AddRule that brings in a new rule may move the vector's
// elements and leave them dangling.
std::vector<const RuleTally*> SessionTally::DearestRules(std::size_t most) const {
  std::vector<const RuleTally*> dear;
  for (const RuleTally& r : rules)
    if (r.cost > 0) dear.push_back(&r);
  // Ties keep the order the rules first came in.
  std::stable_sort(dear.begin(), dear.end(), [](const RuleTally* a, const RuleTally* b) {
    // Compares the cost per deal, not the total: 0.6 over 3 deals (0.2) ranks below 0.5 over one.
    // AddRule counts the deal before its cost, so the divisor is at least 1.
    return a->cost / a->opportunities > b->cost / b->opportunities;
  });
  if (dear.size() > most) dear.resize(most);
  return dear;
}

int SessionTally::HighestBet() const {
  for (int bet = 5; bet > 1; --bet)
    if (stakedAtBet[static_cast<std::size_t>(bet)]) return bet;
  return stakedAtBet[1] ? 1 : 5;
}

double SessionTally::Return() const { return staked ? static_cast<double>(paid) / static_cast<double>(staked) : 0.0; }

double SessionTally::ExactReturn(HoldRanker& ranker, bool doubleUp) const {
  if (!staked) return 0.0;
  double sum = 0.0;
  // A mean weighted by stake: 30 staked at bet 1 and 70 at bet 5 give 0.3 of the first bet's
  // return plus 0.7 of the fifth's.
  for (int bet = 1; bet <= 5; ++bet)
    if (stakedAtBet[static_cast<std::size_t>(bet)])
      sum += static_cast<double>(stakedAtBet[static_cast<std::size_t>(bet)]) * ranker.Return(bet, doubleUp);
  return sum / static_cast<double>(staked);
}

std::optional<double> SessionTally::ExactReturnIfReady(HoldRanker& ranker, bool doubleUp) const {
  if (!staked) return 0.0;
  double sum = 0.0;
  bool ready = true;
  for (int bet = 1; bet <= 5; ++bet) {
    if (!stakedAtBet[static_cast<std::size_t>(bet)]) continue;
    // Every bet is asked, so that all of them are under way at once.
    const std::optional<double> r = ranker.ReturnIfReady(bet, doubleUp);
    if (r)
      sum += static_cast<double>(stakedAtBet[static_cast<std::size_t>(bet)]) * *r;
    else
      ready = false;
  }
  // A sum that lacks a bet would come out too low, so it is dropped whole.
  if (!ready) return std::nullopt;
  return sum / static_cast<double>(staked);
}

std::string Padded(std::string text, std::size_t width, bool right) {
  std::size_t chars = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: ä is C3 A4 and
  // counts once.
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  if (chars < width) text.insert(right ? 0 : text.size(), width - chars, ' ');
  return text;
}

std::string Fill(std::string_view text, std::initializer_list<std::string> parts) {
  std::string out;
  auto part = parts.begin();
  for (std::size_t at = 0;;) {
    const std::size_t hole = text.find("{}", at);
    // With the parts used up, later holes stay in the text as they are; parts beyond the last hole
    // are ignored. A "{}" inside a part is not filled, since the search runs over `text` alone.
    if (hole == std::string_view::npos || part == parts.end()) {
      out += text.substr(at);
      return out;
    }
    out += text.substr(at, hole - at);
    out += *part++;
    at = hole + 2;
  }
}

std::vector<std::string> SessionClosingLines(const SessionTally& t, int credits, int winnings, bool coached,
                                             const Language& language) {
  auto L = [&](const PlainTextId& id) { return language.Get(id); };
  std::vector<std::string> lines;
  lines.push_back("");
  lines.push_back(Fill(L(PlainText("session.hands", "Pelattuja käsiä: {}")), {std::to_string(t.hands)}));
  lines.push_back(Fill(L(PlainText("session.inserted", "Rahaa syötetty: {} mk")), {std::to_string(t.inserted)}));
  lines.push_back(Fill(L(PlainText("session.left", "Voittoja jäljellä: {} mk, pelirahaa {} mk")),
                       {std::to_string(winnings), std::to_string(credits)}));
  if (coached && t.coachedHands > 0) {
    // With no expected pay to compare against, the share is shown as full.
    const double share = t.bestValue > 0 ? t.chosenValue / t.bestValue : 1.0;
    lines.push_back(Fill(L(PlainText("session.best-holds", "Parhaat pidot: {} / {}, pitojesi odotusarvo {} parhaasta")),
                         {std::to_string(t.bestHolds), std::to_string(t.coachedHands), language.Percent(share, 1)}));
  }
  return lines;
}

}  // namespace revovi
