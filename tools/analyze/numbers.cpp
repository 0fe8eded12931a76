// rtp and best: the machine's exact numbers from the odds engine.
#include <chrono>
#include <cstdio>
#include <set>

#include "commands.h"
#include "odds/odds.h"
#include "play.h"
#include "progress.h"

namespace revovi::analyze {

namespace {

// Answers two commands from the odds engine: the exact return of whole plays, and the ranked holds
// of one deal. Both check their options first, then build an engine, turn its results into JSON or
// a text table, and return what WriteOut returns as the exit code. Format builds the tables a
// piece at a time, since it cuts each result at 255 characters; it passes its values to snprintf,
// so strings must be given as const char*.
std::string Format(const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

}  // namespace

int Rtp(const PlayOptions& options, int threads) {
  const auto plays = ParsePlays("rtp", options, true);
  if (!plays) return kExitUsage;
  // Started before the engine is made, so the time in the last line of the text covers building it
  // as well as the returns.
  const auto start = std::chrono::steady_clock::now();
  const odds::Odds engine;
  Progress progress("rtp", options.json);
  const std::vector<odds::Return> returns =
      engine.Returns(*plays, threads, [&](double share) { progress.Show(share); });
  progress.Done();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  if (options.json) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const odds::Return& r : returns) {
      nlohmann::ordered_json frequencies = nlohmann::ordered_json::object();
      // JSON lists each class from 0 upward, with no class left out, while the text below runs
      // from the highest class down.
      for (int c = 0; c < odds::kClasses; ++c) frequencies[ClassName(c)] = r.classes[c];
      nlohmann::ordered_json one = {{"bet", r.play.bet},
                            {"double", DoubleName(r.play)},
                            {"return", r.perBet},
                            {"pay", r.pay},
                            {"frequencies", frequencies},
                            {"joker", {{"deal", r.dealJoker}, {"draw", r.drawJoker}}},
                            {"winnings_cap", "left out"}};
      if (r.play.doubleUp) one["policy"] = PolicyJson(r.play.bet);
      all.push_back(one);
    }
    // One bet gives a bare object, "all" gives an array: --bet 3 writes {...}, --bet all writes
    // [{...}, ...].
    return WriteOut((all.size() == 1 && options.bet != "all" ? all[0] : all).dump(2) + "\n");
  }

  std::string text;
  // The double-up option is the same for every play of a run, so the first play can name it for
  // all.
  text += Format("Exact return with the best hold of every ordered deal, double-up %s.\n",
                 DoubleName(plays->front()));
  text += "\n bet   return per markka   pay per hand\n";
  for (const odds::Return& r : returns) text += Format("  %d      %.6f          %.6f mk\n", r.play.bet, r.perBet, r.pay);
  for (const odds::Return& r : returns) {
    text += Format("\nBet %d: chance of each final hand\n", r.play.bet);
    for (int c = odds::kClasses - 1; c >= 0; --c) {
      // Class 7 is five of a kind, which needs the joker, so the bets without one show no line for
      // it.
      if (c == 7 && !odds::JokerAtBet(r.play.bet)) continue;
      text += Format("  %-30s %.8f\n", ClassName(c), r.classes[c]);
    }
    if (odds::JokerAtBet(r.play.bet))
      text += Format("  joker at the deal %.6f, joker into the hand at the draw %.6f\n", r.dealJoker, r.drawJoker);
    if (r.play.doubleUp) text += "  " + PolicyText(r.play.bet);
  }
  text += std::string("\n") + kWinningsCapNote + "\n";
  text += Format("Computed in %.2f s with %d threads.\n", seconds, threads);
  return WriteOut(text);
}

// Reads the texts as positions 1 to 5 and stops at the first bad one with kExitUsage, before the
// engine is built.
int Best(const PlayOptions& options, const std::vector<std::string>& texts) {
  const auto plays = ParsePlays("best", options, false);
  if (!plays) return kExitUsage;
  const odds::Play play = plays->front();
  odds::Deal deal;
  std::set<int> seen;
  for (int p = 0; p < 5; ++p) {
    const int card = odds::ParseCard(texts[p]);
    if (card < 0) return UsageError("best", "'" + texts[p] + "' is not a card (A 2..10 J Q K or T, then h d s c; * the joker)");
    // The joker is kept as a position from 1 to 5, with 0 for none, and never enters the seen set,
    // so it has its own test for a second one. Its slot in deal.cards is not filled in here.
    if (card == odds::kJokerCard) {
      if (!odds::JokerAtBet(play.bet)) return UsageError("best", "the joker comes only at bets 3 to 5");
      if (deal.joker) return UsageError("best", "a deal has one joker at most");
      deal.joker = p + 1;
      continue;
    }
    // insert reports false when the card is already in the set, which catches a repeat at any two
    // positions.
    if (!seen.insert(card).second) return UsageError("best", "the card " + odds::CardText(card) + " is dealt twice");
    deal.cards[p] = static_cast<uint8_t>(card);
  }
  const odds::Odds engine;
  const std::array<odds::HoldValue, 31> holds = engine.RankHolds(deal, play);
  // p counts from 0 and deal.joker from 1; the joker's position must be caught first, as its slot
  // holds no dealt card.
  const auto cardText = [&](int p) { return p + 1 == deal.joker ? std::string("*") : odds::CardText(deal.cards[p]); };

  if (options.json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Bit p of held stands for position p + 1: held 5, binary 00101, gives positions 1 and 3.
    for (const odds::HoldValue& h : holds) {
      nlohmann::ordered_json positions = nlohmann::ordered_json::array();
      for (int p = 0; p < 5; ++p)
        if (h.held >> p & 1) positions.push_back(p + 1);
      list.push_back({{"positions", positions}, {"value", h.value}, {"per_bet", h.value / play.bet}});
    }
    nlohmann::ordered_json out = {{"bet", play.bet}, {"double", DoubleName(play)}, {"holds", list}};
    return WriteOut(out.dump(2) + "\n");
  }
  std::string text = "Deal:";
  for (int p = 0; p < 5; ++p) text += " " + cardText(p);
  text += Format("   bet %d, double-up %s\n\n rank  hold (positions)   cards              expected mk   per markka\n",
                 play.bet, DoubleName(play));
  // The rank is just the place in the engine's list; nothing is sorted here.
  for (std::size_t i = 0; i < holds.size(); ++i) {
    std::string positions, cards;
    for (int p = 0; p < 5; ++p)
      if (holds[i].held >> p & 1) positions += std::to_string(p + 1) + " ", cards += cardText(p) + " ";
    text += Format("  %2zu   %-18s  %-18s %10.6f   %10.6f\n", i + 1, positions.c_str(), cards.c_str(), holds[i].value,
                   holds[i].value / play.bet);
  }
  if (play.doubleUp) text += "\n" + PolicyText(play.bet);
  return WriteOut(text);
}

}  // namespace revovi::analyze
