// revovi-analyze as a user runs it: input on stdin, classes or errors on
// stdout line for line, a summary on stderr, and the exit code.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cabinet/meters.h"
#include "coach/review.h"
#include "coach/strategy_card.h"
#include "test_support.h"

#include <nlohmann/json.hpp>

namespace revovi {
namespace {

struct Result {
  int exitCode = -1;
  std::string out, err;
};

// The start of the name of every folder this run of the tests makes.
std::string FolderPrefix() { return "revovi-analyze-" + std::to_string(getpid()) + "-"; }

// The folders this run made. Only they are checked: a folder of the same
// name may be left by a killed run of long ago whose process id came round
// again, and that is not this run's fault.
std::vector<std::filesystem::path>& FoldersMade() {
  static std::vector<std::filesystem::path> made;
  return made;
}

// Every run's folder is gone when its tests end: a day of test runs once left
// a hundred behind.
class NoFolderLeft : public ::testing::Environment {
 public:
  void TearDown() override {
    for (const auto& folder : FoldersMade())
      if (std::filesystem::exists(folder)) ADD_FAILURE() << "a test left its folder " << folder;
  }
};
[[maybe_unused]] ::testing::Environment* const kNoFolderLeft = ::testing::AddGlobalTestEnvironment(new NoFolderLeft);

// Runs `revovi-analyze ARGS < input`; a "|" in args starts another run of the
// tool that reads the one before.
Result RunTool(const std::string& args, const std::string& input = "") {
  namespace fs = std::filesystem;
  const fs::path tool = fs::path(REVOVI_BINARY_DIR) / "revovi-analyze";
  EXPECT_TRUE(fs::exists(tool)) << "build revovi-analyze first: " << tool;
  // ctest runs the tests of this file side by side, and other builds on the
  // machine may run them too: a folder for each test of each run, removed
  // once the tool's output is read.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::path(::testing::TempDir()) / (FolderPrefix() + test->test_suite_name() + "." + test->name());
  fs::remove_all(dir);  // a killed run's, under a process id used again
  fs::create_directories(dir);
  FoldersMade().push_back(dir);
  const fs::path in = dir / "in", out = dir / "out", err = dir / "err";
  std::ofstream(in, std::ios::binary) << input;
  std::ofstream(err, std::ios::binary).flush();
  std::string command;
  for (std::size_t from = 0;;) {
    const std::size_t bar = args.find('|', from);
    if (from != 0) command += " | ";
    command += "'" + tool.string() + "' " + args.substr(from, bar - from) + " 2>> '" + err.string() + "'";
    if (from == 0) command += " < '" + in.string() + "'";
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  command += " > '" + out.string() + "'";
  const int status = std::system(command.c_str());
  Result r;
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  r.out = test::ReadFile(out);
  r.err = test::ReadFile(err);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return r;
}

TEST(AnalyzeClassify, AnswersEveryLineInPlaceAndFailsAtTheEndOnABadOne) {
  struct Line {
    const char* in;
    const char* out;
  };
  const Line lines[] = {
      {"1 1 2 1 3 1 4 1 5 1", "6"},
      {"10 1 11 2 12 3 13 4 1 1", "2"},
      {"  2 3\t5 3 9 3 11 3 13 3  ", "3"},
      {"7 1 7 2 100 4 7 3 7 4", "7"},
      {"1 1 1 2 5 3 8 4 13 1", "0"},
      {"1 1 2 1 3 1 4 1", "error: line 6: expected 10 numbers, found 8"},
      {"1 1 2 1 3 1 4 1 5 1 6", "error: line 7: expected 10 numbers, found 11"},
      {"", "error: line 8: blank line; expected 10 numbers"},
      {"1 1 2 x 3 1 4 1 5 1", "error: line 9: 'x' is not a number"},
      {"1 1 2 -1 3 1 4 1 5 1", "error: line 10: '-1' is not a number"},
      {"1 1 2 1 14 1 4 1 5 1", "error: line 11: card 3: rank 14 is not 1..13 or 100 (the joker)"},
      {"1 1 2 1 0 1 4 1 5 1", "error: line 12: card 3: rank 0 is not 1..13 or 100 (the joker)"},
      {"1 1 2 1 3 1 4 0 5 1", "error: line 13: card 4: suit 0 is not 1..4"},
      {"1 1 2 1 3 1 4 1 5 99999999999999", "error: line 14: card 5: suit 99999999999999 is not 1..4"},
      {"100 1 2 1 3 1 100 2 5 1", "error: line 15: two jokers (cards 1 and 4)"},
      {"9 2 2 1 3 1 9 2 5 1", "error: line 16: cards 1 and 4 are the same card (rank 9, suit 2)"},
      {"5 1 6 2 100 3 8 4 9 1", "2"},
  };
  std::string input, expected;
  for (const Line& l : lines) {
    input += std::string(l.in) + "\n";
    expected += std::string(l.out) + "\n";
  }
  const Result r = RunTool("classify", input);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "revovi-analyze classify: 11 of 17 lines are not valid hands\n");
  EXPECT_EQ(r.exitCode, 1);
}

// A line far longer than any hand (standard input from /dev/zero, say) ends
// the reading there, so the memory stays bounded.
TEST(AnalyzeClassify, ALineLongerThanAnyHandEndsTheReading) {
  const Result r =
      RunTool("classify", "1 1 2 1 3 1 4 1 5 1\n" + std::string(70 * 1024, '\0') + "\n1 1 2 1 3 1 4 1 5 1\n");
  EXPECT_EQ(r.out, "6\nerror: line 2: longer than 65536 bytes, so this is no list of hands; the rest is not read\n");
  EXPECT_EQ(r.err, "revovi-analyze classify: 1 of 2 lines are not valid hands\n");
  EXPECT_EQ(r.exitCode, 1);
}

TEST(AnalyzeClassify, ValidInputEndsWithZeroWhateverItsLineEndings) {
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"", ""},
      {"1 1 2 1 3 1 4 1 5 1", "6\n"},  // no newline after the last line
      {"1 1 2 1 3 1 4 1 5 1\r\n13 1 13 2 13 3 13 4 2 2\r\n", "6\n5\n"},
      {"000001 1 2 1 3 1 4 1 5 1\n", "6\n"},
  };
  for (const auto& c : cases) {
    const Result r = RunTool("classify", c.input);
    EXPECT_EQ(r.out, c.output) << c.input;
    EXPECT_EQ(r.err, "") << c.input;
    EXPECT_EQ(r.exitCode, 0) << c.input;
  }
}

// The generated hands are every hand once: their classes add up to the
// totals of five cards and of four cards with the joker together.
TEST(AnalyzeClassify, EveryGeneratedHandIsValidAndTheClassesAddUp) {
  const Result r = RunTool("hands | classify");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  int totals[8] = {};
  for (std::size_t i = 0; i < r.out.size(); i += 2) {
    ASSERT_EQ(r.out[i + 1], '\n');
    ++totals[r.out[i] - '0'];
  }
  const int expected[8] = {2'400'780 + 169'848, 178'464 + 82'368, 10'200 + 10'332, 5'112 + 2'820,
                           3'744 + 2'808,       624 + 2'496,      36 + 40,         13};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(totals[c], expected[c]) << "class " << c;
}

// Hands played through the game against the exact numbers, at a bet without
// the joker and one with the joker and the double-up.
TEST(AnalyzeSimulate, AgreesWithTheExactReturnWithinItsInterval) {
  const struct {
    const char* play;
    uint32_t seed;
  } cases[] = {{"--bet 1 --double none", 7}, {"--bet 4 --double best", 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.play);
    const Result sim = RunTool(std::string("simulate ") + c.play + " --hands 20000 --threads 2 --json --seed " +
                               std::to_string(c.seed));
    ASSERT_EQ(sim.exitCode, 0) << sim.err;
    const Result rtp = RunTool(std::string("rtp ") + c.play + " --json");
    ASSERT_EQ(rtp.exitCode, 0) << rtp.err;
    const auto s = nlohmann::json::parse(sim.out), r = nlohmann::json::parse(rtp.out);
    EXPECT_EQ(s["hands"], 20000);
    const double exact = r["return"], got = s["return"], lo = s["ci95"][0], hi = s["ci95"][1];
    EXPECT_DOUBLE_EQ(s["exact_return"].get<double>(), exact);
    EXPECT_LT(lo, got);
    EXPECT_LT(got, hi);
    EXPECT_LE(lo, exact);
    EXPECT_GE(hi, exact);
    // The share of hands that win, within four standard errors.
    const double noWin = r["frequencies"]["no win"];
    const double seen = s["classes"]["no win"]["count"].get<double>() / 20000;
    EXPECT_NEAR(seen, noWin, 4 * std::sqrt(noWin * (1 - noWin) / 20000));
  }
}

// The card at bet 1 and, with the joker, bet 4 with the double-up: the full
// card within 0.001 of the best holds, and the card strategy makes unless
// asked, the coach's twelve rules, within 0.005; the best holds' figure that
// of rtp. simulate --strategy holds by the card through the real game, its
// interval holds the card's exact return, and its classes' exact shares are
// the card's, the best holds' labelled as such beside them.
TEST(AnalyzeStrategy, TheCardComesCloseToTheBestHoldsAndPlaysAsItSays) {
  const struct {
    const char* play;
    int bet;
    bool doubleUp;
    uint32_t seed;
  } cases[] = {{"--bet 1 --double none", 1, false, 3}, {"--bet 4 --double best", 4, true, 5}};
  namespace fs = std::filesystem;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.play);
    const Result rtp = RunTool(std::string("rtp ") + c.play + " --json");
    ASSERT_EQ(rtp.exitCode, 0) << rtp.err;
    const auto best = nlohmann::json::parse(rtp.out);
    const double optimal = best["return"];
    for (const bool full : {true, false}) {
      const Result card = RunTool(std::string("strategy ") + c.play + (full ? " --full" : "") + " --json");
      ASSERT_EQ(card.exitCode, 0) << card.err;
      const auto j = nlohmann::json::parse(card.out);
      EXPECT_NEAR(j["optimal"].get<double>(), optimal, 1e-12);
      const double gap = optimal - j["return"].get<double>();
      EXPECT_GE(gap, 0);
      EXPECT_LT(gap, full ? 0.001 : 0.005);
      double share = 0;
      std::vector<std::string> names;
      for (const auto& r : j["rules"]) {
        EXPECT_TRUE(r["rule"].is_string() && !r["rule"].get<std::string>().empty());
        share += r["holds"].get<double>();
        names.push_back(r["fi"]);
      }
      EXPECT_NEAR(share, 1, 1e-9) << "every deal meets one rule";
      if (full) {
        EXPECT_GT(names.size(), 12u);
        continue;
      }
      EXPECT_EQ(names, ShortCardRules(c.bet, c.doubleUp)) << "the coach's card";
      const fs::path file = fs::path(::testing::TempDir()) / ("revovi-card-" + std::to_string(getpid()) + ".json");
      std::ofstream(file, std::ios::binary) << card.out;
      const Result sim = RunTool(std::string("simulate ") + c.play + " --hands 20000 --threads 2 --json --seed " +
                                 std::to_string(c.seed) + " --strategy '" + file.string() + "'");
      ASSERT_EQ(sim.exitCode, 0) << sim.err;
      const auto s = nlohmann::json::parse(sim.out);
      EXPECT_DOUBLE_EQ(s["exact_return"].get<double>(), j["return"].get<double>());
      EXPECT_DOUBLE_EQ(s["best_holds_return"].get<double>(), optimal);
      EXPECT_LE(s["ci95"][0].get<double>(), j["return"].get<double>());
      EXPECT_GE(s["ci95"][1].get<double>(), j["return"].get<double>());
      double cardShares = 0, differ = 0;
      for (const auto& [name, frequency] : best["frequencies"].items()) {
        SCOPED_TRACE(name);
        const auto& cls = s["classes"][name];
        EXPECT_NEAR(cls["best_holds_exact"].get<double>(), frequency.get<double>(), 1e-12);
        cardShares += cls["exact"].get<double>();
        differ = std::max(differ, std::abs(cls["exact"].get<double>() - frequency.get<double>()));
      }
      EXPECT_NEAR(cardShares, 1, 1e-12);
      EXPECT_GT(differ, 1e-4) << "the card's own classes, not the best holds'";
      // Another bet's card is refused.
      const Result other = RunTool("simulate --bet 2 --double none --hands 10 --strategy '" + file.string() + "'");
      EXPECT_EQ(other.exitCode, 2);
      EXPECT_NE(other.err.find("give the same --bet and --double"), std::string::npos) << other.err;
      fs::remove(file);
    }
  }
  const Result missing = RunTool("simulate --bet 1 --double none --hands 10 --strategy /nonexistent/card.json");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("cannot read /nonexistent/card.json"), std::string::npos) << missing.err;
}

// The card as strategy writes it for people: cards of several bets that are
// the same once, each rule with the whole order of the patterns that decide
// a deal (at bets 3-5 one card keeps a 2 or a king, 2 ways, after a middle
// card, 5 ways), the pair's rule saying that aces are not in it, no joker
// where none is dealt, "ways" said once a card; Finnish unless asked.
TEST(AnalyzeStrategy, TheCardForPeopleSaysEachRulesWholeOrder) {
  const Result en = RunTool("strategy --bet all --threads 2 --lang en");
  ASSERT_EQ(en.exitCode, 0) << en.err;
  const std::size_t high = en.out.find("Strategy card, bets 3–5, no double-up: hold the first pattern the deal has.\n");
  ASSERT_EQ(en.out.find("Strategy card, bets 1–2, no double-up: hold the first pattern the deal has.\n"), 0u) << en.out;
  ASSERT_NE(high, std::string::npos) << en.out;
  EXPECT_EQ(en.out.find("Strategy card,", 1), high) << "two cards for five bets";
  const std::string low = en.out.substr(0, high), jokers = en.out.substr(high);
  EXPECT_EQ(low.find("joker"), std::string::npos) << low;
  EXPECT_NE(low.find("   8  an ace alone "), std::string::npos) << low;
  EXPECT_NE(low.find("   4  pair (not aces) "), std::string::npos) << low;
  EXPECT_NE(jokers.find("   7  pair (not aces) "), std::string::npos) << jokers;
  EXPECT_NE(jokers.find("  10  the joker or an ace alone "), std::string::npos) << jokers;
  EXPECT_EQ(en.out.find("..."), std::string::npos) << en.out;
  const std::regex oneCard(
      "  12  one card +9\\.[0-9]+%\n +one card, 5 ways +9\\.[0-9]+%\n"
      " +one card, 2 ways +0\\.[0-9]+%\n\n");
  EXPECT_TRUE(std::regex_search(jokers, oneCard)) << jokers;
  for (const std::string& card : {low, jokers}) {
    EXPECT_NE(card.find("\n“N ways”: the straights A-5, 2-6 … 10-A that every card held fits into.\n"),
              std::string::npos)
        << card;
  }
  const Result fi = RunTool("strategy --bet 2 --threads 2");
  ASSERT_EQ(fi.exitCode, 0) << fi.err;
  EXPECT_EQ(fi.out.find("Strategiakortti, panos 2, ei tuplausta: pidä ensimmäinen kuvio, joka jaossa on.\n"), 0u)
      << fi.out;
  EXPECT_NE(fi.out.find("   4  pari (ei ässiä) "), std::string::npos) << fi.out;
  EXPECT_NE(fi.out.find("Kortilla pelaten palautus on 1,037350 panosmarkkaa kohti"), std::string::npos) << fi.out;
  const Result both = RunTool("strategy --bet 1 --full --max-rules 5");
  EXPECT_EQ(both.exitCode, 2);
  EXPECT_NE(both.err.find("--full and --max-rules: give one of them"), std::string::npos) << both.err;
}

// A card simulate cannot play by is refused before a hand is dealt, exit 2,
// with what is wrong and no more of the file than a short quote: a deal no
// rule holds anything of once aborted a machine's thread.
TEST(AnalyzeSimulate, ACardItCannotPlayByIsRefused) {
  namespace fs = std::filesystem;
  const std::string aceAlone = R"({"bet":1,"double":"none","rules":[{"patterns":["r1 j0 g1 a1 s0 w2 m0"]}]})";
  const auto deep = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
  const struct {
    std::string card, error;
  } cases[] = {
      {aceAlone, "no rule holds anything of the deal 2h 3h 4h 5h 6h"},
      {R"({"bet":4294967297,"double":"none","rules":[{"patterns":["r1 j0 g1 a1 s0 w2 m0"]}]})",
       "\"bet\" must be a whole number from 1 to 5"},
      {deep(100000), "nested deeper than 8"},
      {R"({"bet":1,"double":"none","rules":[{"patterns":[)" + deep(3) + "]}]}", "rule 1: [...] is no pattern"},
      {R"({"bet":1,"double":"none","rules":[{"patterns":[")" + std::string(5000, 'r') + R"("]}]})",
       "rule 1: \"" + std::string(40, 'r') + "\"... is no pattern"},
      {aceAlone + std::string(1 << 20, ' '), "over 1 MiB, too large for a card"},
  };
  const fs::path file = fs::path(::testing::TempDir()) / ("revovi-bad-card-" + std::to_string(getpid()) + ".json");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    std::ofstream(file, std::ios::binary) << c.card;
    const Result r = RunTool("simulate --bet 1 --double none --hands 100 --strategy '" + file.string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(file.string() + ": " + c.error + " (see"), std::string::npos) << r.err.substr(0, 500);
    EXPECT_LT(r.err.size(), 500u);
    EXPECT_EQ(r.out, "");
  }
  fs::remove(file);
}

TEST(Analyze, UsageAndUnknownCommands) {
  const struct {
    const char* args;
    int exitCode;
    const char* inOut;  // expected in stdout, or in stderr when empty
    const char* inErr;
  } cases[] = {
      {"", 2, "", "usage: revovi-analyze COMMAND"},
      {"--help", 0, "usage: revovi-analyze COMMAND", ""},
      {"sort", 2, "", "unknown command 'sort'"},
      {"classify extra", 2, "", "not expected: extra"},
      {"rtp --bet 6 --double none", 2, "", "'6' is not a bet 1..5 or all"},
      {"simulate --bet 1 --hands 5", 2, "", "--double is required"},
      // The joker as jk in any case; without --double the wins are collected.
      {"best --bet 3 jk Ah 2h 5h 3d", 0, "Deal: * Ah 2h 5h 3d   bet 3, double-up none", ""},
      {"best --bet 4 As Ah 2h 5h Jk", 0, "Deal: As Ah 2h 5h *   bet 4, double-up none", ""},
      {"best --bet 3 As Ah 2h 5h 3d", 0, "expected mk: what the hold pays on average", ""},
      {"best --bet 3 As Ah 2h 5h jx", 2, "", "'jx' is not a card"},
      {"best --bet 2 --double none Ah Kh Qh Jh JK", 2, "", "the joker comes only at bets 3 to 5"},
      {"best --bet 1 --double none Ah Kh Qh Jh 10h 9h", 2, "", "five are needed, 6 given"},
      {"best --bet 1 --double maybe Ah Kh Qh Jh 10h", 2, "", "--double: maybe not in {none,best}"},
      {"best --bet 2 --double none Ah Kh Qh Jh '*'", 2, "", "the joker comes only at bets 3 to 5"},
      {"best --bet 3 --double none '*' Kh Qh Jh '*'", 2, "", "one joker at most"},
      {"best --bet 1 --double none Ah Kh Qh Jh Ah", 2, "", "the card Ah is dealt twice"},
      {"best --bet 1 --double none Ah Kh Qh Jh 1h", 2, "", "'1h' is not a card"},
      {"best --bet 1 --double none Ah Kh Qh Jh", 2, "", "cards"},
  };
  for (const auto& c : cases) {
    const Result r = RunTool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    EXPECT_NE(r.out.find(c.inOut), std::string::npos) << c.args << ": " << r.out;
    EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args << ": " << r.err;
    if (c.exitCode == 2) {
      EXPECT_EQ(r.out, "") << c.args;
    }
  }
}

// best --json: each hold's classes are its chances, adding up to one, and
// what they add makes its value; a class the bet cannot bring is left out.
TEST(Analyze, BestNamesTheClassesOfEveryHold) {
  for (const char* args : {"best --bet 1 --json Ah Kh Qh 2c 7s", "best --bet 4 --double best --json 2h 7h Jh jk Ah"}) {
    const Result r = RunTool(args);
    ASSERT_EQ(r.exitCode, 0) << args << r.err;
    const auto j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["holds"].size(), 31u);
    for (const auto& hold : j["holds"]) {
      double chances = 0, adds = 0;
      for (const auto& c : hold["classes"]) chances += c["chance"].get<double>(), adds += c["adds"].get<double>();
      EXPECT_NEAR(chances, 1, 1e-12) << args << " " << hold["positions"];
      EXPECT_NEAR(adds, hold["value"].get<double>(), 1e-12) << args << " " << hold["positions"];
    }
    EXPECT_EQ(j["holds"][0]["classes"].contains("five of a kind"), j["bet"].get<int>() >= 3) << args;
  }
}

// After the draw, each miss of the review says why the best was better:
// the classes that add most to each of the two holds.
TEST(Analyze, ReviewSaysWhyTheBestHoldWasBetter) {
  const Result r =
      RunTool("review --lang en /dev/stdin", R"({"time":"t","bet":4,"dealt":["2h","7h","Jh","Ac","Ah"],"held":[1,2,3],)"
                                             R"("final":["2h","7h","Jh","Qd","5c"],"class":0,"pay":0,"doubles":[],)"
                                             R"("credits":10,"winnings":0})"
                                             "\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("    why: the best gives trips/2 pairs 35.7% (2.859 mk), 4 of a kind 1.4% (0.826 mk), "
                       "full house 1.7% (0.681 mk); the hold played flush 3.5% (0.696 mk), trips/2 pairs 3.5% "
                       "(0.278 mk)\n"),
            std::string::npos)
      << r.out;
}

// bankroll: one hand of 1 mk is worth the bet's return; the player's own
// cost from the history lowers it by as much; whole sessions played through
// the game agree with the exact figures within their 95 % intervals.
TEST(Analyze, BankrollIsExactAndAgreesWithWholeSessions) {
  namespace fs = std::filesystem;
  const fs::path history = fs::path(::testing::TempDir()) / ("revovi-bankroll-" + std::to_string(getpid()) + ".jsonl");
  std::ofstream(history) << R"({"ended":"t","hands":10,"hold_cost":2.0,"best_holds":5,"by_rule":[],)"
                            R"("staked":100,"paid":90})"
                            "\n";
  const double ret = nlohmann::json::parse(RunTool("rtp --bet 1 --json").out)["return"];
  const Result one = RunTool("bankroll --bet 1 --money 1 --hands 1 --json --history '" + history.string() + "'");
  fs::remove(history);
  ASSERT_EQ(one.exitCode, 0) << one.err;
  const auto j = nlohmann::json::parse(one.out);
  EXPECT_EQ(j["lasts"], 1.0);
  EXPECT_NEAR(j["expected_money"].get<double>(), ret, 1e-12);
  EXPECT_NEAR(j["player"]["cost_per_markka"].get<double>(), 0.02, 1e-15);
  EXPECT_NEAR(j["player"]["expected_money"].get<double>(), ret - 0.02, 1e-12);
  EXPECT_LT(j["player"]["ahead"].get<double>(), j["ahead"].get<double>());

  const Result sim = RunTool("simulate --bet 5 --double best --money 22 --hands 30 --sessions 3000 --threads 2 --json");
  ASSERT_EQ(sim.exitCode, 0) << sim.err;
  const auto s = nlohmann::json::parse(sim.out);
  for (const char* figure : {"lasts", "lasts_at_bet", "ahead", "expected_money"}) {
    const auto& f = s[figure];
    EXPECT_GE(f["exact"].get<double>(), f["ci95"][0].get<double>()) << figure << ": " << f;
    EXPECT_LE(f["exact"].get<double>(), f["ci95"][1].get<double>()) << figure << ": " << f;
  }
  EXPECT_LT(s["lasts_at_bet"]["exact"].get<double>(), s["lasts"]["exact"].get<double>()) << "no bet was lowered";

  struct Bad {
    const char* args;
    const char* error;
  } bad[] = {
      {"bankroll --bet 6 --money 10 --hands 5", "'6' is not a bet 1..5"},
      {"bankroll --bet 1 --money 0 --hands 5", "--money"},
      {"bankroll --bet 1 --money 10 --hands 0", "--hands"},
      {"bankroll --bet 1 --money 10", "--hands is required"},
      {"simulate --bet 1 --double none --hands 5 --sessions 3", "--sessions goes with --money"},
  };
  for (const Bad& b : bad) {
    const Result r = RunTool(b.args);
    EXPECT_EQ(r.exitCode, 2) << b.args;
    EXPECT_NE(r.err.find(b.error), std::string::npos) << b.args << ": " << r.err;
    EXPECT_EQ(r.out, "") << b.args;
  }
}

// Help and reports to a full disk or a closed standard output: a failure
// with a message, never a silent success.
TEST(Analyze, AStandardOutputThatCannotBeWrittenIsAFailure) {
  namespace fs = std::filesystem;
  const fs::path tool = fs::path(REVOVI_BINARY_DIR) / "revovi-analyze";
  const fs::path dir = fs::path(::testing::TempDir()) / ("revovi-analyze-full-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path record = dir / "record.jsonl", err = dir / "err";
  std::ofstream(record) << R"({"time":"t","bet":1,"dealt":["As","10h","3s","2c","Kd"],"held":[1],)"
                           R"("final":["As","4h","9s","Qd","5c"],"class":0,"pay":0,"doubles":[],)"
                           R"("credits":10,"winnings":0})"
                           "\n";
  for (const std::string& args : std::vector<std::string>{"--help", "classify --help", "best --help", "review --help",
                                                          "review '" + record.string() + "'"}) {
    for (const char* out : {">/dev/full", ">&-"}) {
      const std::string command = "'" + tool.string() + "' " + args + " " + out + " 2>'" + err.string() + "'";
      const int status = std::system(command.c_str());
      ASSERT_TRUE(WIFEXITED(status)) << command;
      EXPECT_EQ(WEXITSTATUS(status), 1) << command;
      EXPECT_NE(test::ReadFile(err).find("cannot write"), std::string::npos) << command << ": " << test::ReadFile(err);
    }
  }
  fs::remove_all(dir);
}

// The page written over the record it is made from would lose the record:
// however the two are spelt, refused before anything is written, exit 2.
// A record's bad lines are said as they are read, not at the end, and only
// the first kMaxErrorLines of them: a stream of them takes no more memory.
TEST(AnalyzeReview, BadLinesAreSaidAsTheyComeAndOnlyTheFirstOnes) {
  int in[2], err[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(err), 0);
  const std::string tool = std::string(REVOVI_BINARY_DIR) + "/revovi-analyze";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(err[1], 2);
    for (const int fd : {in[0], in[1], err[0], err[1]}) close(fd);
    execl(tool.c_str(), "revovi-analyze", "review", "/dev/stdin", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  close(err[1]);
  std::string said;
  // Standard error until `text` is in it (empty: until its end); false when it never came.
  auto readUntil = [&](const std::string& text) {
    char chunk[4096];
    while (text.empty() || said.find(text) == std::string::npos) {
      pollfd p{err[0], POLLIN, 0};
      if (poll(&p, 1, 30000) <= 0) return false;
      const ssize_t n = read(err[0], chunk, sizeof chunk);
      if (n <= 0) return false;
      said.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
  };
  ASSERT_EQ(write(in[1], "{}\n", 3), 3);
  EXPECT_TRUE(readUntil("error: line 1: ")) << "the first bad line was not said while the record was read";
  for (int line = 2; line <= kMaxErrorLines + 50; ++line) ASSERT_EQ(write(in[1], "{}\n", 3), 3);
  close(in[1]);
  readUntil("");
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), kMaxErrorLines + 1) << said;
  EXPECT_NE(said.find("error: line " + std::to_string(kMaxErrorLines) + ": "), std::string::npos);
  EXPECT_NE(said.find("150 line(s) of /dev/stdin could not be read (the first 100 said)\n"), std::string::npos)
      << said.substr(said.size() - std::min<std::size_t>(said.size(), 200));
}

TEST(AnalyzeReview, ThePageIsNeverWrittenOverItsRecord) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / ("revovi-analyze-page-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  const fs::path record = dir / "record.jsonl";
  const std::string kept = R"({"time":"t","bet":1,"dealt":["As","10h","3s","2c","Kd"],"held":[1],)"
                           R"("final":["As","4h","9s","Qd","5c"],"class":0,"pay":0,"doubles":[],)"
                           R"("credits":10,"winnings":0})"
                           "\n";
  std::ofstream(record) << kept;
  fs::create_symlink(record, dir / "link");
  fs::create_hard_link(record, dir / "hard");
  for (const fs::path& page :
       {record, dir / "." / "record.jsonl", dir / "sub" / ".." / "record.jsonl", dir / "link", dir / "hard"}) {
    SCOPED_TRACE(page);
    const Result r = RunTool("review '" + record.string() + "' --html '" + page.string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("the record and --html name the same file"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(test::ReadFile(record), kept);
  }
  const Result own = RunTool("review '" + record.string() + "' --html '" + (dir / "page.html").string() + "'");
  EXPECT_EQ(own.exitCode, 0) << own.err;
  EXPECT_NE(test::ReadFile(dir / "page.html").find("<html"), std::string::npos);
  fs::remove_all(dir);
}

// An unquoted * reaches the tool as the file names of the current folder:
// the message says to quote it, whether the names take the joker's place
// or add to the cards.
TEST(Analyze, AnUnquotedJokerThatTheShellExpandedIsNamed) {
  namespace fs = std::filesystem;
  const fs::path tool = fs::path(REVOVI_BINARY_DIR) / "revovi-analyze";
  const fs::path dir = fs::path(::testing::TempDir()) / ("revovi-analyze-star-" + std::to_string(getpid()));
  const struct {
    std::vector<std::string> files;
    const char* cards;
  } cases[] = {
      {{"notes.txt"}, "* Ah 2h 5h 3d"},
      {{"notes.txt", "photo.png"}, "As * 2h 5h 3d"},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const std::string& f : c.files) std::ofstream(dir / f) << "x";
    const std::string command =
        "cd '" + dir.string() + "' && '" + tool.string() + "' best --bet 3 " + c.cards + " > out 2> err";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.cards;
    EXPECT_EQ(test::ReadFile(dir / "out"), "") << c.cards;
    const std::string err = test::ReadFile(dir / "err");
    EXPECT_NE(err.find("'notes.txt' is a file's name, not a card"), std::string::npos) << err;
    EXPECT_NE(err.find("write the joker as jk, or quote it: '*'"), std::string::npos) << err;
  }
  fs::remove_all(dir);
}

// The cabinet's meters: zero before there is a file, the file's own figures
// and log, a broken file refused and left as it is.
TEST(AnalyzeMeters, ZeroBeforeTheFirstCoinTheFileAsWrittenAndABrokenOneRefused) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(::testing::TempDir()) / (FolderPrefix() + "meters");
  fs::create_directories(dir);
  FoldersMade().push_back(dir);
  const std::string missing = "--file '" + (dir / "none.json").string() + "'";
  Result r = RunTool("meters --json " + missing);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto zero = nlohmann::json::parse(r.out);
  EXPECT_EQ(zero["meters"]["money_in"], 0);
  EXPECT_EQ(zero["meters"]["coins"]["100"], 0);
  EXPECT_EQ(zero["log"].size(), 0u);
  EXPECT_FALSE(fs::exists(dir / "none.json")) << "reading made a file";

  Meters m;
  m.coins[5] = 2;
  m.moneyIn = 200;
  m.paid[2] = 44;
  m.held = {10};
  MetersFile f{m, {{"2027-01-04T06:00:00Z", m}}};
  ASSERT_TRUE(SaveMetersFile((dir / "m.json").string(), f, nullptr));
  r = RunTool("meters --file '" + (dir / "m.json").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* line : {"100 mk: 2", "money in 200 mk", "paid 44 mk", "  flush                          44 mk",
                           "coins held 1", "Cleared 2027-01-04T06:00:00Z: 200 mk in"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
  r = RunTool("meters --json --file '" + (dir / "m.json").string() + "'");
  EXPECT_EQ(nlohmann::json::parse(r.out)["meters"]["coins_held"], nlohmann::json::array({10}));

  std::ofstream(dir / "bad.json") << "{\"revovi_meters\": 1, \"meters\": {";
  r = RunTool("meters --file '" + (dir / "bad.json").string() + "'");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("not a meters file"), std::string::npos) << r.err;
  EXPECT_EQ(test::ReadFile(dir / "bad.json"), "{\"revovi_meters\": 1, \"meters\": {");
  fs::remove_all(dir);
}

// Each help has one usage line, its command's name in it, and its own notes
// only.
TEST(Analyze, EachHelpHasOneUsageLineAndItsOwnNotes) {
  const char* kNotes[] = {"classify reads one hand a line", "hands writes the 2,598,960",
                          "Dealing is the machine's own",   "A card is its rank",
                          "review reads a session record",  "strategy ranks hold patterns"};
  const struct {
    const char* command;
    std::vector<int> notes;  // indexes into kNotes
  } cases[] = {
      {"", {}},         {"classify", {0}}, {"hands", {1}},  {"rtp", {2}},
      {"best", {2, 3}}, {"simulate", {2}}, {"review", {4}}, {"strategy", {2, 5}},
  };
  for (const auto& c : cases) {
    const std::string command = c.command;
    const Result r = RunTool(command + (command.empty() ? "" : " ") + "--help");
    EXPECT_EQ(r.exitCode, 0) << command;
    const std::string first = r.out.substr(0, r.out.find('\n'));
    EXPECT_EQ(first.rfind("usage: revovi-analyze " + (command.empty() ? "COMMAND" : command), 0), 0u) << first;
    int usages = 0;
    for (std::size_t at = 0; (at = r.out.find("sage:", at)) != std::string::npos; ++at) ++usages;
    EXPECT_EQ(usages, 1) << command << ":\n" << r.out;
    for (int n = 0; n < static_cast<int>(std::size(kNotes)); ++n) {
      const bool own = std::find(c.notes.begin(), c.notes.end(), n) != c.notes.end();
      EXPECT_EQ(r.out.find(kNotes[n]) != std::string::npos, own) << command << " and \"" << kNotes[n] << "\"";
    }
    EXPECT_NE(r.out.find("Exit codes:"), std::string::npos) << command;
  }
  // Where --double may be left out, the help says what it means then.
  for (const char* command : {"rtp", "best", "strategy"})
    EXPECT_NE(RunTool(std::string(command) + " --help").out.find("(default: none)"), std::string::npos) << command;
}

}  // namespace
}  // namespace revovi
