// The drill: deals drawn as the machine deals them for the rules a player
// misses, answers graded exactly, deals answered wrong coming back, rules
// leaving once answered right, and the progress kept as data.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "coach/strategy_card.h"
#include "odds/strategy.h"
#include "platform/headless.h"
#include "platform/whole_file.h"
#include "practice/drill.h"
#include "practice/drill_table.h"

namespace revovi::practice {
namespace {

// Tests the drill from single functions up to the built programs. One odds engine, built on first
// use, ranks the 31 holds of a deal, and that ranking is the yardstick for grades, for picking
// right or wrong answers and for naming a deal's rule. The Drill tests loop over Next and then
// Grade, because each answer has a say in which deals follow. The table test feeds scripted keys
// to a headless machine, and the program tests run the binaries and read back their trace, output
// and files. Fixed seeds repeat the same deals on every run.
const odds::Odds& Engine() {
  static const odds::Odds odds;
  return odds;
}

// The text must hold five cards parted by spaces. A read past the end leaves the word as it was,
// so a shorter text would repeat its last card.
Deal Cards(const std::string& text) {
  std::istringstream in(text);
  Deal d{};
  std::string card;
  for (Card& c : d) {
    in >> card;
    c = ParseCard(card).value();
  }
  return d;
}

// Sorted from best to worst: index 0 is the best hold and index 30 the worst. There are 31 because
// five cards give 2^5 - 1 holds that keep at least one card.
std::array<odds::HoldValue, 31> Ranking(const DrillDeal& d, const odds::Play& play) {
  return Engine().RankHolds(odds::DealOf(d.cards), play);
}
uint8_t BestOf(const DrillDeal& d, const odds::Play& play) { return Ranking(d, play)[0].held; }
uint8_t WorstOf(const DrillDeal& d, const odds::Play& play) { return Ranking(d, play)[30].held; }

RuleCost Costly(const std::string& rule, const std::string& finnish, double perDeal) {
  return {rule, finnish, 10, 100 * perDeal, 100};
}

// Dearest first, at 3.0, 0.5 and 0.4 a deal. The tests below expect Rules() to give the names in
// this order.
const std::vector<RuleCost> kThreeRules = {Costly("4 to a flush", "4 väriin", 3.0), Costly("pair", "pari", 0.5),
                                           Costly("the joker or an ace alone", "jokeri tai ässä yksin", 0.4)};

TEST(Drill, DealsAsTheMachineRollsThem) {
  // The ace is rolled 2 in 14, every other rank 1 in 14; from bet 3 the
  // joker 1 in 45; never a card twice.
  Dealer dealer(11);
  constexpr int kDeals = 40000;
  int firstAces = 0, jokers = 0;
  for (int i = 0; i < kDeals; ++i) {
    const Deal d = dealer.DealFor(i % 2 ? 3 : 2);
    // Only the first card is counted. A later card may not repeat an earlier one, which shifts its
    // odds.
    firstAces += d[0].rank == 1;
    const int j = static_cast<int>(std::count(d.begin(), d.end(), kJoker));
    if (i % 2 == 0) {
      ASSERT_EQ(j, 0);
    }
    jokers += j;
    for (int a = 0; a < 5; ++a)
      for (int b = a + 1; b < 5; ++b)
        if (!d[a].IsJoker()) {
          ASSERT_FALSE(d[a] == d[b]);
        }
  }
  EXPECT_NEAR(firstAces / double(kDeals), 1.0 / 7, 0.008);
  // The joker's rate is per deal, not per card, and only over the bet 3 half: 20,000 deals should
  // hold about 444 jokers, give or take 60.
  EXPECT_NEAR(jokers / (kDeals / 2.0), 1.0 / 45, 0.003);
}

TEST(Drill, BeginnerKeepsHighCardsOverDraws) {
  const struct {
    const char* deal;
    // Bit 0 is the leftmost card, so the mask reads backwards against the text: 0b01100 holds the
    // third and fourth cards, here 9c and 9d.
    uint8_t held;
  } kCases[] = {
      {"Ah Kh 5h 8h 2c", 0b00011},  // high cards, not the four to a flush
      {"2c 3c 9c 9d Kd", 0b01100},  // the pair, not the king beside it
      {"4s 5d 6h 7c 8c", 0b11111},  // a dealt straight whole
      {"* 3c 7d 9h 2s", 0b00001},   // the joker alone
      {"2h 5h 7h 9h 3c", 0b01111},  // nothing high: four to a flush
      {"2h 5c 7d 9h 3c", 0b01000},  // else the highest card
  };
  for (const auto& c : kCases) EXPECT_EQ(BeginnerHold(Cards(c.deal)), c.held) << c.deal;
}

// A deal whose second hold is within 1 % of the best but not as good, found
// by rolling.
std::array<odds::HoldValue, 31> DealWithACloseHold(const odds::Play& play, Deal& cards) {
  // The seed is fixed, so the same play leads each caller to the same deal.
  Dealer dealer(3);
  std::array<odds::HoldValue, 31> ranking{};
  // Rolls again while the second hold ties with the best or falls below 99 % of it. With a best
  // value of 2.00, a second hold from 1.98 up to just under 2.00 ends the loop. Looking at
  // ranking[1] is enough because the ranking is sorted.
  do {
    cards = dealer.DealFor(play.bet);
    ranking = Engine().RankHolds(odds::DealOf(cards), play);
  } while (SameValue(ranking[1].value, ranking[0].value) || ranking[1].value < 0.99 * ranking[0].value);
  return ranking;
}

TEST(Drill, GradesExactlyWithTheBestHoldAndWhy) {
  const odds::Play play{5, false};
  Deal cards{};
  const std::array<odds::HoldValue, 31> ranking = DealWithACloseHold(play, cards);
  const struct {
    uint8_t held;
    Grade grade;
  } kCases[] = {{ranking[0].held, Grade::kBest}, {ranking[1].held, Grade::kClose}, {ranking[30].held, Grade::kCostly}};
  // The three answers come from one ranking, so the best hold, its value and the rule must be the
  // same for each; only the grade, the cost and whether it is right depend on the hold given.
  for (const auto& c : kCases) {
    const Answer a = GradeHold(Engine(), play, cards, c.held);
    EXPECT_EQ(a.grade, c.grade) << int(c.held);
    EXPECT_EQ(a.best, ranking[0].held);
    EXPECT_DOUBLE_EQ(a.bestValue, ranking[0].value);
    // The search cannot come up empty, because each held mask was taken from this same ranking.
    const double value = std::find_if(ranking.begin(), ranking.end(), [&](auto& h) { return h.held == c.held; })->value;
    // The cost is what the answer gives away against the best hold. A close answer still has a
    // cost above zero although it counts as right.
    EXPECT_DOUBLE_EQ(a.cost, c.grade == Grade::kBest ? 0.0 : ranking[0].value - value);
    EXPECT_EQ(a.right, c.grade != Grade::kCostly);
    EXPECT_EQ(a.rule, odds::RuleOfHold(odds::DealOf(cards), ranking[0].held));
    double chances = 0, adds = 0;
    // Holds run from 1 to 31 and the array from 0, hence best - 1. The comma lets one loop sum
    // both columns: the chances of all classes make 1, and what each class adds makes up the
    // hold's value.
    for (int k = 0; k < odds::kClasses; ++k) chances += a.why[a.best - 1].chance[k], adds += a.why[a.best - 1].adds[k];
    EXPECT_NEAR(chances, 1.0, 1e-12);
    EXPECT_NEAR(adds, a.bestValue, 1e-9);
  }
  // 0 and 32 lie just outside the valid masks 1 to 31. Holding no card is refused as an answer,
  // not graded as a bad one.
  EXPECT_THROW(GradeHold(Engine(), play, cards, 0), std::invalid_argument);
  EXPECT_THROW(GradeHold(Engine(), play, cards, 32), std::invalid_argument);
  Drill drill(Engine(), play, kThreeRules, {}, 1);
  EXPECT_THROW(drill.Grade(1), std::logic_error);  // nothing dealt yet
}

TEST(Drill, DealsFollowTheDrilledRulesAndAQuarterLookAlike) {
  const odds::Play play{5, false};
  Drill drill(Engine(), play, kThreeRules, {}, 42);
  ASSERT_FALSE(drill.FromBeginner());
  EXPECT_EQ(drill.Rules(), (std::vector<std::string>{"4 to a flush", "pair", "the joker or an ace alone"}));
  Drill same(Engine(), play, kThreeRules, {}, 42), other(Engine(), play, kThreeRules, {}, 43);
  int fresh = 0, lookAlikes = 0, differ = 0;
  for (int i = 0; i < 120 && !drill.Finished(); ++i) {
    const DrillDeal d = drill.Next();
    // The twin with the same seed must also get the same answers, or its deals could part from the
    // first drill's. The one with another seed is only compared, so its answer does not matter.
    if (i < 10) {
      EXPECT_EQ(same.Next().cards, d.cards);  // one seed, one drill
      differ += other.Next().cards != d.cards;
      same.Grade(BestOf(d, play));
      other.Grade(1);
    }
    const odds::PackedDeal packed = odds::DealOf(d.cards);
    const std::string rule = odds::RuleOfHold(packed, BestOf(d, play));
    EXPECT_EQ(d.rule, rule);
    if (d.lookAlike) {
      ++lookAlikes;
      EXPECT_NE(rule, d.drilled);
      bool offers = false;
      // Tries all 31 holds: the drilled rule must be one the deal offers, even though the best
      // hold falls under another rule.
      for (uint8_t h = 1; h < 32; ++h) offers |= odds::RuleOfHold(packed, h) == d.drilled;
      EXPECT_TRUE(offers) << "a look-alike holds the drilled rule's cards";
    } else {
      EXPECT_EQ(rule, d.drilled);
    }
    // Deals that come back are left out of the base on which the look-alikes' share is measured.
    fresh += !d.again;
    drill.Grade(BestOf(d, play));
  }
  EXPECT_GT(differ, 5);
  // Every rule answered right leaves after its 20 answers.
  EXPECT_TRUE(drill.Finished());
  // The bounds are wide around a quarter: with 60 fresh deals, 7 to 30 look-alikes pass where 15
  // would be a quarter.
  EXPECT_GE(lookAlikes, fresh / 8);
  EXPECT_LE(lookAlikes, fresh / 2);
}

TEST(Drill, AWrongDealComesBackUntilRightThreeTimesInARow) {
  const odds::Play play{5, false};
  Drill drill(Engine(), play, {Costly("4 to a flush", "4 väriin", 3.0)}, {}, 5);
  const DrillDeal missed = drill.Next();
  EXPECT_FALSE(drill.Grade(WorstOf(missed, play)).right);
  // Right, wrong (the count starts again), then right three times.
  const std::vector<bool> answers = {true, false, true, true, true};
  std::vector<int> comesBackAt;
  for (int i = 1; i <= 40 && !drill.Finished(); ++i) {
    const DrillDeal d = drill.Next();
    if (d.cards == missed.cards) {
      EXPECT_TRUE(d.again);
      // Must stay an ASSERT ahead of the indexing below: a sixth return would otherwise read past
      // the end of answers.
      ASSERT_LT(comesBackAt.size(), answers.size()) << "came back after three right answers in a row";
      const bool right = answers[comesBackAt.size()];
      comesBackAt.push_back(i);
      const Answer a = drill.Grade(right ? BestOf(d, play) : WorstOf(d, play));
      EXPECT_EQ(a.dealDone, comesBackAt.size() == answers.size());
    } else {
      // All other deals are answered right, so none of them may be marked as a repeat.
      EXPECT_FALSE(d.again);
      drill.Grade(BestOf(d, play));
    }
  }
  ASSERT_EQ(comesBackAt.size(), answers.size());
  // The missed deal counts as place 0, since the loop numbers the deals after it from 1. The
  // returns are therefore expected at 3, 6, 9, 12 and 15.
  for (std::size_t k = 0; k < comesBackAt.size(); ++k)
    EXPECT_EQ(comesBackAt[k] - (k ? comesBackAt[k - 1] : 0), 3) << "two other deals between";
}

TEST(Drill, ALearnerWhoMissesOneRuleGetsItMostUntilAnsweredRight) {
  // No history: the beginner's dearest rules.
  const odds::Play play{5, false};
  Drill drill(Engine(), play, {}, {}, 2027);
  ASSERT_TRUE(drill.FromBeginner());
  const std::vector<std::string> rules = drill.Rules();
  ASSERT_EQ(rules.size(), 3u);
  const std::string missed = rules[1];
  int ofMissed = 0;
  constexpr int kMissing = 60;
  for (int i = 0; i < kMissing; ++i) {
    const DrillDeal d = drill.Next();
    // Counts by the rule of the best hold, not by the drilled rule, so a look-alike whose best
    // hold falls under the missed rule counts too.
    ofMissed += d.rule == missed;
    drill.Grade(d.rule == missed ? WorstOf(d, play) : BestOf(d, play));
  }
  // With three rules an even share would be about 20 of 60; the misses must lift it to at least
  // 30.
  EXPECT_GE(ofMissed, kMissing / 2);
  const std::vector<std::string> still = drill.Rules();
  EXPECT_NE(std::find(still.begin(), still.end(), missed), still.end());
  // Now answered right: the rule leaves, and then the drill ends.
  bool left = false;
  for (int i = 0; i < 200 && !drill.Finished(); ++i) {
    const DrillDeal d = drill.Next();
    // Grade has to stand to the left of &&. The other way round, deals of other rules would never
    // be graded and the drill could not go on.
    left |= drill.Grade(BestOf(d, play)).ruleLeft && d.rule == missed;
  }
  EXPECT_TRUE(left);
  EXPECT_TRUE(drill.Finished());
  const RuleProgress* p = drill.progress().Find(missed);
  ASSERT_NE(p, nullptr);
  // After the misses, a full window of recent answers is needed to push them out. The totals keep
  // them, which is why the rule can be mastered while its accuracy stays below 1.
  EXPECT_GE(p->answers, ofMissed + kRecentAnswers);
  EXPECT_TRUE(p->Mastered());
  EXPECT_LT(p->Accuracy(), 1.0);
}

TEST(Drill, ProgressKeptAsDataLeavesMasteredRulesOut) {
  const odds::Play play{5, false};
  Drill drill(Engine(), play, kThreeRules, {}, 9);
  for (int i = 0; i < 30; ++i) {
    const DrillDeal d = drill.Next();
    // Every third answer, starting with the first, is wrong: 10 of 30. The saved progress thus
    // holds real costs and not just zeros.
    drill.Grade(i % 3 ? BestOf(d, play) : WorstOf(d, play));
  }
  const std::string text = ProgressJson(drill.progress()).dump();
  std::string error;
  const std::optional<Progress> back = ReadProgress(text, &error);
  ASSERT_TRUE(back) << error;
  // Comparing the dumped texts covers every field that is written, including the fractions, which
  // must survive the round trip digit for digit.
  EXPECT_EQ(ProgressJson(*back).dump(), text);

  // A rule whose last 20 answers cost nothing is not drilled again.
  Progress mastered;
  // Of adds the rule to the empty progress and returns a reference, so the lines below fill in the
  // stored entry itself.
  RuleProgress& flush = mastered.Of("4 to a flush", "4 väriin");
  flush.answers = flush.best = kRecentAnswers;
  flush.bestValue = 100;
  // Each recent entry is a pair of cost and best value. Twenty entries of 5.0 agree with the
  // bestValue total of 100 set above.
  flush.recent.assign(kRecentAnswers, {0.0, 5.0});
  const Drill again(Engine(), play, kThreeRules, mastered, 9);
  EXPECT_EQ(again.Rules(), (std::vector<std::string>{"pair", "the joker or an ace alone"}));
}

TEST(Drill, ABrokenProgressIsRefusedWithWhy) {
  // Left open after a comma on purpose: each case adds its own "recent" list and the closing
  // brace. Its answers count of 2 is what makes a list of three entries too long.
  const std::string rule = R"({"rule":"pair","fi":"pari","answers":2,"best":1,"close":0,"cost":0.5,"best_value":3,)";
  // One entry plus twenty more, one above the limit. The case using it claims 99 answers, so only
  // the limit of 20 can refuse it, not the count of answers.
  std::string twentyOne = "[0,1]";
  for (int i = 0; i < 20; ++i) twentyOne += ",[0,1]";
  const struct {
    std::string text, why;
  } kCases[] = {
      {"", "not JSON"},
      {"[]", "no \"drill\": 1"},
      {R"({"drill":2,"rules":[]})", "no \"drill\": 1"},
      {R"({"drill":1,"rules":{}})", "no list \"rules\""},
      {R"({"drill":1,"rules":[)" + rule + R"("recent":[[0,1]]},)" + rule + R"("recent":[]}]})", "twice"},
      {R"({"drill":1,"rules":[{"rule":"pair","answers":-1,"best":0,"close":0,"cost":0,"best_value":0,"recent":[]}]})",
       "no count \"answers\""},
      {R"({"drill":1,"rules":[{"rule":"pair","answers":1,"best":1,"close":1,"cost":0,"best_value":0,"recent":[]}]})",
       "more right answers"},
      {R"({"drill":1,"rules":[)" + rule + R"("recent":[[0,1],[0]]}]})", "[cost, best value]"},
      {R"({"drill":1,"rules":[)" + rule + R"("recent":[[0,1],[0,1],[0,1]]}]})", "at most 20"},
      {R"({"drill":1,"rules":[{"rule":"pair","answers":99,"best":1,"close":0,"cost":0,"best_value":0,"recent":[)" +
           twentyOne + "]}]}",
       "at most 20"},
      {R"({"drill":1,"rules":[[[[[[1]]]]]]})", "nested deeper"},
      {std::string(kMaxProgressBytes + 1, ' '), "too large"},
  };
  for (const auto& c : kCases) {
    std::string error;
    // The text is cut to 80 characters in messages because the last case is a whole oversized file
    // of spaces.
    EXPECT_FALSE(ReadProgress(c.text, &error)) << c.text.substr(0, 80);
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text.substr(0, 80) << ": " << error;
  }
}

// Characters, not UTF-8 bytes.
std::size_t Columns(const std::string& text) {
  std::size_t n = 0;
  // In UTF-8 each byte after a character's first has the form 10xxxxxx and is skipped. The ä is
  // the two bytes C3 A4: C3 counts, A4 does not, so "4 väriin" gives 8 columns from 9 bytes.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(Drill, SaysWhereItsRulesComeFromWithinThePanel) {
  const odds::Play play{5, false};
  const auto joined = [](const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + '\n';
    return all;
  };
  Drill beginner(Engine(), play, {}, {}, 1), history(Engine(), play, kThreeRules, {}, 1);
  EXPECT_NE(joined(beginner.IntroLines()).find("aloittelija"), std::string::npos);
  EXPECT_NE(joined(history.IntroLines()).find("historiastasi"), std::string::npos);
  EXPECT_NE(joined(history.IntroLines()).find("4 väriin"), std::string::npos);
  // Every line of the drill's own, in every language, in the panel's 39
  // columns: the intro and an answer of each grade (the card's rule line is
  // the coach's).
  Deal cards{};
  const std::array<odds::HoldValue, 31> r = DealWithACloseHold(play, cards);
  std::vector<Answer> answers;
  for (const uint8_t held : {r[0].held, r[1].held, r[30].held})
    answers.push_back(GradeHold(Engine(), play, cards, held));
  // Sets the two flags by hand so that any lines they bring are measured too. This has to come
  // before the next push_back, while back() is still the costly answer.
  answers.back().ruleLeft = answers[1].dealDone = true;
  // A made flush: the best hold's chance of it is 1, the widest number.
  answers.push_back(GradeHold(Engine(), play, Cards("2h 5h 7h 9h Jh"), 0b00001));
  for (const std::string& code : Language::Codes())
    for (const Drill* drill : {&beginner, &history}) {
      std::vector<std::string> lines = drill->IntroLines(Language::Of(code));
      // The coach's line is recognised by building it again from the same deal, play and language
      // and comparing the text; whatever differs is taken to be the drill's own.
      for (const Answer& a : answers)
        for (const std::string& line : drill->AnswerLines(a, Language::Of(code)))
          if (line != CardRuleLine(a.cards, a.best, play.bet, play.doubleUp, Language::Of(code))) lines.push_back(line);
      for (const std::string& line : lines) EXPECT_LE(Columns(line), 39u) << code << ": " << line;
    }
}

namespace fs = std::filesystem;

TEST(DrillTable, DrawsNoneOfTheMachinesRandomNumbers) {
  // Two answers, the bet key, one more, Esc: every roll the table asked of
  // the platform would fail the test.
  std::vector<uint8_t> keys;
  // In 1jj the first j answers and the second goes on to the next deal. 25jj does the same with
  // two cards, p changes the bet, and 3j gives the last answer.
  for (char k : std::string("1jj25jjp3j")) keys.push_back(static_cast<uint8_t>(k));
  keys.push_back(27);
  HeadlessPlatform platform(1234, keys);
  platform.SetDataFolders({std::string(REVOVI_BINARY_DIR) + "/data"});
  // Set before the Machine is built, so rolls made during its construction are caught as well.
  // ADD_FAILURE records the failure without returning, which a lambda with a return value needs.
  platform.ScriptRandom([](uint16_t) -> std::optional<uint16_t> {
    ADD_FAILURE() << "the drill rolled the machine's random numbers";
    return std::nullopt;
  });
  Machine m(platform);
  Drill drill(Engine(), {1, false}, kThreeRules, {}, 5);
  RunDrillTable(m, drill, nullptr);
  long answers = 0;
  for (const RuleProgress& r : drill.session().rules) answers += r.answers;
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(drill.play().bet, 2);
  // An empty queue shows that the table read every key, down to Esc, and did not stop early.
  EXPECT_EQ(platform.QueuedKeys(), 0u);
}

// revovi --drill run as a player runs it, in the test's own folders.
class DrillProgram : public testing::Test {
 protected:
  struct Ran {
    // Stays -1 when the program did not exit by itself, for instance when a signal ended it.
    int code = -1;
    std::string trace, err, out;
  };
  // XDG_DATA_HOME and HOME must be set before these tests run, since getenv gives null for an
  // unset name and no path can be made from that.
  static fs::path Data() { return fs::path(std::getenv("XDG_DATA_HOME")) / "revovi"; }
  static fs::path Own() { return fs::path(std::getenv("HOME")); }
  // Reads at most 1 MiB. A file that is missing, too large or unreadable gives an empty string, so
  // a caller cannot tell it from an empty file.
  static std::string Read(const fs::path& path) {
    std::string text, why;
    return ReadWholeFile(path.string(), 1 << 20, &text, &why) == FileRead::kRead ? text : "";
  }
  static Ran Run(const std::string& program, const std::string& args) {
    const fs::path trace = Own() / "trace", err = Own() / "err", out = Own() / "out";
    // The trace is removed first, so a run that writes none yields an empty one and not the last
    // run's. The shell empties the out and err files by itself when it redirects to them.
    fs::remove(trace);
    const std::string command = std::string(REVOVI_BINARY_DIR) + "/" + program + " " + args + " >'" + out.string() +
                                "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(trace), Read(err), Read(out)};
  }
  // The keys stand in single quotes, so the shell passes a backslash on untouched and \e reaches
  // the program as two characters. Passing an empty second argument leaves out --history.
  static Ran Drill(const std::string& keys, const std::string& more = "--history") {
    return Run("revovi", "--headless --drill --data " + std::string(REVOVI_BINARY_DIR) + "/data --seed 7 --keys '" +
                             keys + "' --trace '" + (Own() / "trace").string() + "' " + more);
  }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // Moves on by one character after each match, so overlapping matches would count separately.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
  static long Answers(const std::string& progress) {
    long n = 0;
    // Progress that cannot be read counts as 0 answers. The loop keeps the temporary alive because
    // rules is a direct member of it.
    for (const RuleProgress& r : ReadProgress(progress, nullptr).value_or(Progress{}).rules) n += r.answers;
    return n;
  }
};

TEST_F(DrillProgram, DrillsTheHistorysRuleAndKeepsItsProgressBesideIt) {
  fs::create_directories(Data());
  // The stream is a temporary, so the file is closed and complete at the end of this statement,
  // before it is read back below. It names a single rule, which is therefore the one each deal
  // must be drawn for.
  std::ofstream(Data() / "history.jsonl")
      << R"({"ended":"2027-01-01T10:00:00Z","hands":50,"hold_cost":9,"best_holds":40,"by_rule":[)"
      << R"({"rule":"4 to a flush","fi":"4 väriin","times":9,"cost":9,"opportunities":10}],"staked":50,"paid":40})"
      << '\n';
  const std::string history = Read(Data() / "history.jsonl");
  // Two answers, a third deal left for the bet key (a deal of bet 2
  // follows), its answer, Esc.
  Ran ran = Drill("1jj1jjp1j\\e");
  ASSERT_EQ(ran.code, 0) << ran.err;
  // Four deals but three answers: the third deal was dropped by the bet key and must not count as
  // answered.
  EXPECT_EQ(Count(ran.trace, "drill answer"), 3) << ran.trace;
  EXPECT_EQ(Count(ran.trace, "drill deal bet 1 "), 3) << ran.trace;
  EXPECT_EQ(Count(ran.trace, "drill deal bet 2 "), 1) << ran.trace;
  // A deal is traced either under its own rule or as a look-alike, so the two counts together must
  // come to all four deals.
  EXPECT_EQ(Count(ran.trace, "rule 4 to a flush") + Count(ran.trace, "look-alike of 4 to a flush"), 4) << ran.trace;
  EXPECT_NE(ran.trace.find("Harjoitus: 3 vastausta"), std::string::npos) << ran.trace;
  EXPECT_NE(ran.trace.find("Edistyminen tallessa: " + (Data() / "drill.json").string()), std::string::npos);
  // Exactly 3 holds only if the data folder had no drill.json before the first run, as progress is
  // added to what is there.
  EXPECT_EQ(Answers(Read(Data() / "drill.json")), 3);
  // A second run adds to it; a headless run without --history neither
  // reads nor writes the player's files.
  ASSERT_EQ(Drill("1jj\\e").code, 0);
  EXPECT_EQ(Answers(Read(Data() / "drill.json")), 4);
  ASSERT_EQ(Drill("1jj\\e", "").code, 0);
  EXPECT_EQ(Answers(Read(Data() / "drill.json")), 4);
  EXPECT_EQ(Read(Data() / "history.jsonl"), history);
  // revovi-analyze history shows it.
  ran = Run("revovi-analyze", "history --json");
  ASSERT_EQ(ran.code, 0) << ran.err;
  const nlohmann::json j = nlohmann::json::parse(ran.out);
  long answers = 0;
  // The sum is 4 and not 5: three answers from the first run and one from the second, with none
  // from the run without --history.
  for (const auto& r : j["drill"]["rules"]) answers += r["answers"].get<long>();
  EXPECT_EQ(answers, 4);
  ran = Run("revovi-analyze", "history --lang en");
  EXPECT_NE(ran.out.find("Drill ("), std::string::npos) << ran.out;
}

TEST_F(DrillProgram, ABrokenProgressIsLeftAsItIsAndSaidSo) {
  fs::create_directories(Data());
  // Cut off in the middle of an object, as a half-written file would be.
  const std::string broken = R"({"drill":1,"rules":[{"rule":"pair")";
  std::ofstream(Data() / "drill.json") << broken;
  Ran ran = Drill("1jj\\e");
  EXPECT_EQ(ran.code, 1) << "answers not kept are no success";
  EXPECT_NE(ran.err.find("drill.json: not JSON"), std::string::npos) << ran.err;
  EXPECT_NE(ran.trace.find("Edistymistä ei tallennettu"), std::string::npos) << ran.trace;
  // Compared byte for byte: neither the drill nor, further down, revovi-analyze may replace or
  // repair a file it cannot read.
  EXPECT_EQ(Read(Data() / "drill.json"), broken);
  ran = Run("revovi-analyze", "history");
  EXPECT_EQ(ran.code, 1);
  EXPECT_NE(ran.err.find("drill.json: not JSON"), std::string::npos) << ran.err;
  EXPECT_EQ(Read(Data() / "drill.json"), broken);
}

}  // namespace
}  // namespace revovi::practice
