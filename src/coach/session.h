// The session so far: what the player put in, staked and was paid, and with
// the coach how close the holds came to the best.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "coach/hand_log.h"
#include "platform/language.h"

namespace revovi {

class HoldRanker;

// A rule of the strategy card in this session: its deals (those whose best
// hold follows it), the misses and their cost.
struct RuleTally {
  std::string rule, finnish;
  int opportunities = 0, misses = 0;
  double cost = 0;
};

struct SessionTally {
  int hands = 0;  // played to the draw
  long inserted = 0;
  long staked = 0;
  long paid = 0;
  int biggestWin = 0;
  std::array<long, 6> stakedAtBet{};  // by bet 1..5
  // With the coach: the expected pay of the holds chosen and of the best.
  int coachedHands = 0;
  int bestHolds = 0;
  double chosenValue = 0.0;
  double bestValue = 0.0;
  int doubledHands = 0;  // hands whose win went on to the double-up

  void Inserted(int amount) { inserted += amount; }
  void AddHand(const HandLog& hand);
  void AddCoached(double chosen, double best, bool wasBest);
  // The rule the best hold of a coached hand followed (English, Finnish).
  void AddRule(const std::string& rule, const std::string& finnish, double cost, bool wasBest);
  std::vector<RuleTally> rules;
  // The `most` rules whose deals cost the most each time they came, the
  // dearest first; none when no miss cost anything.
  std::vector<const RuleTally*> DearestRules(std::size_t most) const;

  // Paid per markka staked; 0 before the first hand.
  double Return() const;
  // The highest bet staked; 5 before the first hand.
  int HighestBet() const;
  // The machine's return for the bets staked, with the best holds.
  double ExactReturn(HoldRanker& ranker, bool doubleUp) const;
  // The same, or nothing while a bet's return is still being worked out.
  std::optional<double> ExactReturnIfReady(HoldRanker& ranker, bool doubleUp) const;
  // How the player plays the double-up, as far as the session shows: once a
  // win has gone on to it, the machine is measured with its best play;
  // until then with every win collected.
  bool DoublesUp() const { return doubledHands > 0; }
};

// The lines (UTF-8) for the end of the session, in the machine's language.
std::vector<std::string> SessionClosingLines(const SessionTally& tally, int credits, int winnings, bool coached,
                                             const Language& language = Language::Finnish());

// A catalogue's text with each "{}" replaced by the next of `parts`, in
// order: a translation may put the numbers where its language wants them.
std::string Fill(std::string_view text, std::initializer_list<std::string> parts);
// Padded to a width in characters (UTF-8's two bytes of ä are one), on the
// left with `right`.
std::string Padded(std::string text, std::size_t width, bool right = false);

}  // namespace revovi
