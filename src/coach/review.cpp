#include "coach/review.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include "coach/card_text.h"
#include "coach/record.h"
#include "coach/session.h"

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

constexpr const char* kClassNames[8] = {"no win",     "three of a kind or two pairs", "straight",       "flush",
                                        "full house", "four of a kind",               "straight flush", "five of a kind"};

std::string Cards(const Deal& cards) {
  std::string out;
  for (const Card& c : cards) out += (out.empty() ? "" : " ") + CardText(c);
  return out;
}

std::string Positions(uint8_t mask) {
  std::string out = HoldPositions(mask);
  for (char& c : out)
    if (c == ',') c = ' ';
  return out;
}

}  // namespace

ReviewResult ReviewRecord(std::istream& in, HoldRanker& ranker) {
  ReviewResult r;
  SessionTally tally;
  std::string misses;
  int best = 0;
  double bestValue = 0.0, chosenValue = 0.0;
  std::array<int, 8> classHands{};
  std::array<long, 8> classPay{}, classPaid{};
  std::string line;
  for (int number = 1;; ++number) {
    const LineRead read = ReadRecordLine(in, line);
    if (read == LineRead::kEnd) break;
    if (read == LineRead::kTooLong) {
      r.errors += Format("error: line %d: longer than %zu bytes, so this is no record; the rest is not read\n",
                         number, kMaxRecordLineBytes);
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
    std::vector<HoldValue> ranking;
    try {
      ranking = ranker.Rank(hand.dealt, hand.bet, false);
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
    bestValue += ranking.front().value;
    chosenValue += mine->value;
    if (mine->value >= ranking.front().value) {
      ++best;
    } else {
      misses += Format("  line %d: bet %d, dealt %s: held %s (%.6f mk), best %s (%.6f mk): cost %.6f mk\n", number,
                       hand.bet, Cards(hand.dealt).c_str(), Positions(hand.held).c_str(), mine->value,
                       Positions(ranking.front().held).c_str(), ranking.front().value,
                       ranking.front().value - mine->value);
    }
    ++classHands[static_cast<std::size_t>(hand.handClass)];
    classPay[static_cast<std::size_t>(hand.handClass)] += hand.pay;
    classPaid[static_cast<std::size_t>(hand.handClass)] += hand.Paid();
  }
  if (r.hands == 0) {
    r.report = "No hands in the record.\n";
    return r;
  }
  std::string& out = r.report;
  out += Format("Session: %d hands, %ld mk bet, %ld mk paid: return %.4f per markka bet.\n", r.hands, tally.staked,
                tally.paid, tally.Return());
  out += Format("The machine's exact return for these bets, with the best holds and no double-up: %.4f.\n",
                tally.ExactReturn(ranker, false));
  out += Format("The best holds of these deals were worth %.4f per markka bet; the holds played %.4f.\n",
                bestValue / static_cast<double>(tally.staked), chosenValue / static_cast<double>(tally.staked));
  out += Format("\nThe best hold was played in %d of %d hands", best, r.hands);
  if (misses.empty()) {
    out += ".\n";
  } else {
    out += Format("; the others cost %.6f mk in all:\n", bestValue - chosenValue);
    out += misses;
  }
  out += "\nBy final class (won: the pay table's amount; paid: after the double-up):\n"
         "  class                          hands    won mk   paid mk\n";
  for (std::size_t c = 0; c < 8; ++c)
    if (classHands[c])
      out += Format("  %-30s %5d %9ld %9ld\n", kClassNames[c], classHands[c], classPay[c], classPaid[c]);
  return r;
}

}  // namespace revovi
