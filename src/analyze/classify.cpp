// classify: one hand a line in, its class (or what is wrong with the line)
// out. Reads all of standard input at once, parses by hand and writes in
// large blocks: several million lines a second.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "analyze/commands.h"
#include "analyze/stream_io.h"
#include "machine/cards.h"
#include "payout/evaluator.h"

namespace revovi::analyze {
namespace {

// Answers each line with a class digit or an error, so that output and input stay in step.
// ParseHand decides quickly whether a line is a hand; a line it refuses is read a second time by
// WhatIsWrong, which finds the words for the message. The two therefore have to agree on what a
// valid hand is. Classify runs the loop, gathers the answers in the Output buffer and counts the
// refused lines for the exit code. The ten numbers are a rank and a suit for each of five cards.
constexpr int kNumbers = 10;
// A hand is some thirty bytes; a longer line than a record's is no list of hands.
constexpr std::size_t kMaxHandLineBytes = 64 * 1024;

// With \r among the spaces, a line that still carries one from a CRLF ending reads like any other.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A token as it may be quoted in a message: cut short, odd bytes escaped.
std::string Quote(std::string_view token) {
  std::string q = "'";
  const std::size_t shown = token.size() > 20 ? 20 : token.size();
  for (std::size_t i = 0; i < shown; ++i) {
    const auto c = static_cast<unsigned char>(token[i]);
    if (c >= 0x20 && c < 0x7F) {
      q += static_cast<char>(c);
    } else {
      // Room for the backslash, the x, two hex digits and the closing zero: byte 0xE4 is shown as
      // \xE4.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      q += hex;
    }
  }
  if (shown < token.size()) q += "...";
  return q + "'";
}

// What is wrong with a line that ParseHand turned down.
std::string WhatIsWrong(std::string_view line) {
  std::string_view tokens[kNumbers];
  uint8_t rank[5], suit[5];
  unsigned value[kNumbers] = {};
  int count = 0;
  std::size_t i = 0;
  const std::size_t n = line.size();
  for (;;) {
    while (i < n && IsSpace(line[i])) ++i;
    if (i == n) break;
    const std::size_t start = i;
    unsigned v = 0;
    bool digits = true;
    for (; i < n && !IsSpace(line[i]); ++i) {
      // The subtraction is unsigned, so a character below '0' wraps to a huge number and the
      // single test d <= 9 refuses bytes on both sides of the digits.
      const unsigned d = static_cast<unsigned char>(line[i]) - unsigned{'0'};
      digits &= d <= 9;
      v = v > 100000 ? v : v * 10 + d;  // big enough to be out of range, never overflows
    }
    const std::string_view token = line.substr(start, i - start);
    if (!digits) return Quote(token) + " is not a number";
    // Numbers after the tenth are counted but not stored: the message can give the true count and
    // the arrays are not overrun.
    if (count < kNumbers) {
      tokens[count] = token;
      value[count] = v;
    }
    ++count;
  }
  if (count == 0) return "blank line; expected 10 numbers";
  if (count != kNumbers) return "expected 10 numbers, found " + std::to_string(count);

  // The joker's position from 1 to 5, or 0 while none is seen, so that the message on a second
  // joker can name both cards.
  int joker = 0;
  for (int c = 0; c < 5; ++c) {
    const unsigned r = value[2 * c], s = value[2 * c + 1];
    const std::string card = "card " + std::to_string(c + 1);
    if (!((r >= 1 && r <= 13) || r == kJokerRank))
      return card + ": rank " + std::string(tokens[2 * c]) + " is not 1..13 or 100 (the joker)";
    if (s < 1 || s > 4) return card + ": suit " + std::string(tokens[2 * c + 1]) + " is not 1..4";
    rank[c] = static_cast<uint8_t>(r);
    suit[c] = static_cast<uint8_t>(s);
    if (r == kJokerRank) {
      if (joker != 0) return "two jokers (cards " + std::to_string(joker) + " and " + std::to_string(c + 1) + ")";
      joker = c + 1;
    }
  }
  for (int a = 0; a < 5; ++a) {
    for (int b = a + 1; b < 5; ++b) {
      if (rank[a] == rank[b] && suit[a] == suit[b] && rank[a] != kJokerRank) {
        return "cards " + std::to_string(a + 1) + " and " + std::to_string(b + 1) + " are the same card (rank " +
               std::to_string(rank[a]) + ", suit " + std::to_string(suit[a]) + ")";
      }
    }
  }
  // Empty means that nothing was found wrong; Classify then writes a general message in its place.
  return {};
}

// Parses one line into rank/suit; false when it is not a valid hand. The
// common case is checked here without building any text.
bool ParseHand(std::string_view line, uint8_t rank[5], uint8_t suit[5]) {
  const char* p = line.data();
  const char* const end = p + line.size();
  unsigned value[kNumbers];
  for (int k = 0; k < kNumbers; ++k) {
    while (p != end && IsSpace(*p)) ++p;
    unsigned v = 0;
    const char* const start = p;
    // Once v is above 100000 it stops growing, so the most it reaches is 100000 * 10 + 9 =
    // 1,000,009. That fits in unsigned and is no rank or suit, so a long run of digits is refused
    // and cannot wrap round to a valid number.
    for (; p != end && *p >= '0' && *p <= '9'; ++p) v = v > 100000 ? v : v * 10 + static_cast<unsigned>(*p - '0');
    // A number needs at least one digit and has to end at a space or at the end of the line, which
    // refuses -1, +5 and 12a.
    if (p == start || (p != end && !IsSpace(*p))) return false;
    value[k] = v;
  }
  while (p != end && IsSpace(*p)) ++p;
  // Only spaces may follow the tenth number; an eleventh word refuses the line.
  if (p != end) return false;
  unsigned jokers = 0, cards = 0;
  for (int c = 0; c < 5; ++c) {
    const unsigned r = value[2 * c], s = value[2 * c + 1];
    if (!((r >= 1 && r <= 13) || r == kJokerRank) || s < 1 || s > 4) return false;
    rank[c] = static_cast<uint8_t>(r);
    suit[c] = static_cast<uint8_t>(s);
    jokers += r == kJokerRank;
  }
  if (jokers > 1) return false;
  // All ten pairs of the five cards are compared and the matches added up, so a sum of 0 means
  // that no card comes twice.
  for (int a = 0; a < 5; ++a) {
    for (int b = a + 1; b < 5; ++b) cards += rank[a] == rank[b] && suit[a] == suit[b] && rank[a] != kJokerRank;
  }
  return cards == 0;
}

int Classify() {
  Output out;
  std::string& buffer = out.Buffer();
  long lineNumber = 0, invalid = 0;
  StandardInputLines input(kMaxHandLineBytes);
  bool failed = false;
  for (std::string_view line;;) {
    const StandardInputLines::Got got = input.Next(line);
    if (got == StandardInputLines::Got::kEnd) break;
    if (got == StandardInputLines::Got::kFailed) {
      // A failed read ends the loop but not the command: the answers gathered so far are still
      // written, and the flag turns the exit code to 1.
      failed = true;
      break;
    }
    ++lineNumber;
    // The line is counted and answered before the reading stops, so the totals on standard error
    // include it.
    if (got == StandardInputLines::Got::kTooLong) {
      ++invalid;
      buffer += "error: line " + std::to_string(lineNumber) + ": longer than " + std::to_string(kMaxHandLineBytes) +
                " bytes, so this is no list of hands; the rest is not read\n";
      break;
    }
    uint8_t rank[5], suit[5];
    if (ParseHand(line, rank, suit)) {
      // The classes run from 0 to 7, so one character holds each of them.
      buffer += static_cast<char>('0' + ClassifyHand(rank, suit));
      buffer += '\n';
    } else {
      ++invalid;
      const std::string wrong = WhatIsWrong(line);
      buffer +=
          "error: line " + std::to_string(lineNumber) + ": " + (wrong.empty() ? "not a valid hand" : wrong) + "\n";
    }
    out.MaybeFlush();
  }
  // Finish is called however the loop ended, and its result counts towards the exit code beside
  // the failed read and the invalid lines.
  const bool written = out.Finish();
  if (invalid != 0) {
    std::fprintf(stderr, "revovi-analyze classify: %ld of %ld lines are not valid hands\n", invalid, lineNumber);
  }
  return written && !failed && invalid == 0 ? kExitDone : kExitFailed;
}

}  // namespace

Command AddClassify(CLI::App& app) {
  CLI::App* sub = app.add_subcommand("classify", "read hands from standard input, write the class of each");
  sub->footer(std::string(R"(
classify reads one hand a line: ten whole numbers R1 S1 R2 S2 R3 S3 R4 S4 R5 S5
(rank, then suit, for positions 1 to 5) separated by spaces or tabs. Ranks are
1..13 (1 ace, 11 jack, 12 queen, 13 king) or 100 for the joker, suits 1..4
(1 hearts, 2 diamonds, 3 spades, 4 clubs); at most one joker and no card twice.
For each line it writes one line with the class:
  0 no win, 1 three of a kind or two pairs, 2 straight, 3 flush,
  4 full house, 5 four of a kind, 6 straight flush, 7 five of a kind.
A line that is not a valid hand, a blank line too, gets "error: line N: WHAT"
in place of its class, so that output line N always answers input line N; the
number of such lines is written to standard error at the end. A line over
64 KiB ends the reading there.

)") + kExitCodesText);
  return {sub, Classify};
}

}  // namespace revovi::analyze
