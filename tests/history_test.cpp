// The statistics kept between sessions: the history file read, added to and
// refused, and the revovi program keeping it across runs (the closing lines,
// the panel, the settings line, revovi-analyze history).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "coach/coach.h"
#include "coach/exact_ranker.h"
#include "coach/history.h"
#include "platform/whole_file.h"
#include "test_support.h"

namespace revovi {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A session as the review writes it, the figures given.
std::string SessionLine(int hands, int staked, int paid, int best, const std::string& rules) {
  return "{\"ended\":\"2026-12-25T10:00:00Z\",\"hands\":" + std::to_string(hands) +
         ",\"hold_cost\":1.5,\"best_holds\":" + std::to_string(best) + ",\"by_rule\":[" + rules +
         "],\"staked\":" + std::to_string(staked) + ",\"paid\":" + std::to_string(paid) + "}";
}

// Each rule's opportunities (deals whose best hold follows it) add up over
// the sessions that counted them; the rule that costs the most per
// opportunity is not the one that cost the most in all, and the panel
// names it with its cost a deal. Sessions kept before the count count none.
TEST(History, TheRuleThatCostsMostPerOpportunity) {
  std::vector<Json> sessions;
  std::string error;
  ASSERT_TRUE(ParseHistory(
      SessionLine(10, 30, 27, 8,
                  R"({"rule":"pair","fi":"pari","times":2,"cost":1.0,"opportunities":40},)"
                  R"({"rule":"4 to a flush","fi":"4 väriin","times":1,"cost":0.5,"opportunities":2})") +
          "\n" + SessionLine(5, 5, 0, 5, R"({"rule":"pair","fi":"pari","times":0,"cost":0,"opportunities":10})") +
          "\n" + SessionLine(3, 3, 0, 2, R"({"rule":"pair","fi":"pari","times":1,"cost":0.2})") + "\n",
      sessions, &error))
      << error;
  const StatisticsSummary all = Summarize(sessions);
  ASSERT_EQ(all.byRule.size(), 2u);
  EXPECT_EQ(all.byRule[0].rule, "pair");  // 1.2 mk in all
  EXPECT_EQ(all.byRule[0].opportunities, 50);
  const RuleCost* top = CostliestPerOpportunity(all.byRule);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->rule, "4 to a flush");  // 0.25 mk a deal against the pair's 0.024
  EXPECT_DOUBLE_EQ(top->CostPerOpportunity(), 0.25);
  EXPECT_EQ(CostliestPerOpportunity({{"pair", "pari", 0, 0, 12}}), nullptr) << "no miss, nothing costly";

  SessionTally tally;
  HandLog hand;
  hand.bet = 1;
  tally.AddHand(hand);
  CoachView view;
  view.tally = &tally;
  view.earlier = &all;
  std::string lines;
  for (const PanelLine& line : PanelText(view).lines) lines += line.text + "\n";
  EXPECT_NE(lines.find("Kallein: 4 väriin 0,25 mk\n"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("Kallein nyt"), std::string::npos) << "no miss in this session yet";

  // This session's own, the dearest a deal first and three at most: the
  // pair missed once in four deals (0,50 mk a deal), the flush once in ten,
  // two rules less dear; the panel stays within its 23 lines.
  tally.AddCoached(1, 1, true);
  for (int i = 0; i < 3; ++i) tally.AddRule("pair", "pari", 0, true);
  tally.AddRule("pair", "pari", 2.0, false);
  tally.AddRule("3 to a straight flush", "3 värisuoraan", 0.1, false);
  for (int i = 0; i < 9; ++i) tally.AddRule("4 to a flush", "4 väriin", 0, true);
  tally.AddRule("4 to a flush", "4 väriin", 3.0, false);
  tally.AddRule("ace", "jokeri tai ässä yksin", 0.2, false);
  // Named as the card of bet 1 names them: no joker where none is dealt.
  const Panel panel = PanelText(view);
  lines.clear();
  for (const PanelLine& line : panel.lines) lines += line.text + "\n";
  EXPECT_NE(lines.find("Kallein nyt: pari (ei ässiä) 0,50 mk\n"
                       "             4 väriin 0,30 mk\n"
                       "             ässä yksin 0,20 mk\n"),
            std::string::npos)
      << lines;
  EXPECT_EQ(lines.find("3 värisuoraan"), std::string::npos) << lines;
  EXPECT_LE(panel.lines.size(), 23u) << lines;
  {
    // A hand at bet 3 deals jokers: the ace rule's card name then takes
    // more than the panel's width, and the list ends before it.
    SessionTally jokers = tally;
    HandLog three;
    three.bet = 3;
    jokers.AddHand(three);
    view.tally = &jokers;
    std::string withJokers;
    for (const PanelLine& line : PanelText(view).lines) withJokers += line.text + "\n";
    EXPECT_NE(withJokers.find("             4 väriin 0,30 mk\nKaikki istunnot"), std::string::npos) << withJokers;
    EXPECT_EQ(withJokers.find("ässä yksin"), std::string::npos) << withJokers;
    view.tally = &tally;
  }
  // With the hold's advice above (and all sessions below), only the
  // dearest that its lines leave room for.
  view.bet = 1;
  view.ranking = {{0b00011, 4.0}, {0b00001, 2.0}, {0b10000, 1.0}, {0b00100, 0.5}, {0b01000, 0.4}};
  view.rule = "Sääntö 4: pari";
  view.held = 0b10000;
  view.drawn = true;
  view.lastCall = true;
  const Panel advised = PanelText(view);
  lines.clear();
  for (const PanelLine& line : advised.lines) lines += line.text + "\n";
  EXPECT_NE(
      lines.find("parhaasta\nKallein nyt: pari (ei ässiä) 0,50 mk\n             4 väriin 0,30 mk\nKaikki istunnot"),
      std::string::npos)
      << lines;
  EXPECT_EQ(advised.lines.size(), 23u) << lines;
  view = CoachView{};
  view.tally = &tally;
  view.earlier = &all;

  // A rule whose name is long: no line breaks the panel's 39 columns.
  tally.AddRule("3 of a kind or two pairs", "kolmoset tai kaksi paria", 9.0, false);
  StatisticsSummary longer = all;
  longer.byRule.push_back({"3 of a kind or two pairs", "kolmoset tai kaksi paria", 1, 5.0, 1});
  view.earlier = &longer;
  for (const PanelLine& line : PanelText(view).lines)
    EXPECT_LE(std::count_if(line.text.begin(), line.text.end(), [](char c) { return (c & 0xC0) != 0x80; }), 39)
        << line.text;
}

TEST(History, SessionsAddUpAndWhatIsNoHistoryIsSaid) {
  const std::string pair = R"({"rule":"pair","fi":"pari","times":2,"cost":1.0})";
  const std::string flush = R"({"rule":"4 to a flush","fi":"4 väriin","times":1,"cost":0.5})";
  std::vector<Json> sessions;
  std::string error;
  ASSERT_TRUE(ParseHistory(SessionLine(10, 30, 27, 8, pair + "," + flush) + "\n\n" +
                               SessionLine(20, 20, 25, 15, R"({"rule":"4 to a flush","times":3,"cost":0.75})") + "\r\n",
                           sessions, &error))
      << error;
  const StatisticsSummary all = Summarize(sessions);
  EXPECT_EQ(all.sessions, 2);
  EXPECT_EQ(all.hands, 30);
  EXPECT_EQ(all.bestHolds, 23);
  EXPECT_DOUBLE_EQ(all.Return(), 52.0 / 50.0);
  ASSERT_EQ(all.byRule.size(), 2u);
  EXPECT_EQ(all.byRule[0].rule, "4 to a flush");  // 1.25 mk over the pair's 1.0
  EXPECT_EQ(all.byRule[0].finnish, "4 väriin");
  EXPECT_EQ(all.byRule[0].times, 4);
  EXPECT_DOUBLE_EQ(all.byRule[0].cost, 1.25);
  EXPECT_TRUE(ParseHistory("", sessions, &error) && sessions.empty());

  struct Case {
    std::string text, error;
  };
  const Case cases[] = {
      {"not json\n", "line 1: not JSON"},
      {SessionLine(1, 1, 0, 1, "") + "\n[1,2]\n", "line 2: not a session"},
      {SessionLine(1, 1, 0, 2, ""), "line 1: more best holds than hands"},
      {SessionLine(-1, 1, 0, 0, ""), "line 1: no count \"hands\""},
      {R"({"hands":1,"staked":1,"paid":0,"best_holds":0,"by_rule":[]})", "no amount \"hold_cost\""},
      {R"({"hands":1,"staked":1,"paid":0,"best_holds":0,"hold_cost":0})", "no list \"by_rule\""},
      {SessionLine(1, 1, 0, 0, R"({"rule":"pair","times":1})"), "a rule of \"by_rule\""},
      {SessionLine(1, 1, 0, 0, R"({"rule":"pair","times":1.5,"cost":1})"), "a rule of \"by_rule\""},
      {std::string(70 * 1024, ' ') + "x", "line 1: too long"},
      // Figures no session reaches, whose sums would leave the numbers.
      {SessionLine(1, 1, 0, 0, R"({"rule":"pair","times":1,"cost":1e300})"), "a rule of \"by_rule\""},
      {R"({"hands":1,"staked":1,"paid":0,"best_holds":0,"hold_cost":1e300,"by_rule":[]})", "no amount \"hold_cost\""},
      {SessionLine(1, 1, 0, 0, "") + "\n" +
           R"({"hands":1,"staked":1,"paid":1e13,"best_holds":0,"hold_cost":0,"by_rule":[]})",
       "line 2: no count \"paid\""},
      {SessionLine(1, 1, 0, 0, "").insert(1, "\"later\":" + std::string(20000, '[') + std::string(20000, ']') + ","),
       "line 1: nested deeper than 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    sessions = {Json::object()};
    error.clear();
    EXPECT_FALSE(ParseHistory(c.text, sessions, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(sessions.size(), 1u) << "a refused history changed what the caller had";
  }
}

// The sums over the most sessions a file holds, each at its figures' bound,
// stay whole numbers and finite amounts: a count that would pass its type's
// end stops there.
TEST(History, TheSumsOfManySessionsAtTheirBoundsDoNotOverflow) {
  const std::string line =
      R"({"hands":1000000000000,"staked":1000000000000,"paid":1000000000000,"best_holds":1000000000000,)"
      R"("hold_cost":1e12,"by_rule":[{"rule":"pair","times":1000000,"cost":1e12}]})";
  std::vector<Json> one;
  std::string error;
  ASSERT_TRUE(ParseHistory(line, one, &error)) << error;
  const std::vector<Json> sessions(3000, one.front());
  const StatisticsSummary all = Summarize(sessions);
  EXPECT_EQ(all.hands, 3000L * 1000000000000L);
  EXPECT_EQ(all.byRule.at(0).times, std::numeric_limits<int>::max()) << "3e9 times, more than an int holds";
  EXPECT_TRUE(std::isfinite(all.holdCost) && std::isfinite(all.byRule.at(0).cost));
  EXPECT_DOUBLE_EQ(all.byRule.at(0).cost, 3e15);
}

// What a later version or a hand edit adds to a session is not kept, so it
// is never written back: only the figures the game writes.
TEST(History, OnlyTheKeysTheGameWritesAreKept) {
  std::vector<Json> sessions;
  std::string error;
  ASSERT_TRUE(ParseHistory(
      SessionLine(1, 1, 0, 0, R"({"rule":"pair","times":1,"cost":1,"note":[1]})").insert(1, R"("later":{"a":[1,2]},)"),
      sessions, &error))
      << error;
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_FALSE(sessions[0].contains("later"));
  EXPECT_EQ(sessions[0]["hands"], 1);
  EXPECT_EQ(sessions[0]["by_rule"][0].dump(), R"({"rule":"pair","times":1,"cost":1})");
}

TEST(History, ThePlaceFollowsTheDataFolderRules) {
  EXPECT_EQ(HistoryPath("/x/data", "/home/p"), "/x/data/revovi/history.jsonl");
  EXPECT_EQ(HistoryPath("relative", "/home/p"), "/home/p/.local/share/revovi/history.jsonl");
  EXPECT_EQ(HistoryPath(nullptr, "/home/p"), "/home/p/.local/share/revovi/history.jsonl");
  EXPECT_EQ(HistoryPath(nullptr, ""), "");
}

// The panel shows all sessions (the earlier ones and this) under this one's
// where its 23 lines leave room: between hands, not beside the double-up.
TEST(History, ThePanelShowsAllSessionsWhereThereIsRoom) {
  std::vector<Json> sessions;
  std::string error;
  ASSERT_TRUE(ParseHistory(SessionLine(10, 30, 27, 8, R"({"rule":"pair","fi":"pari","times":2,"cost":1.0})"), sessions,
                           &error));
  const StatisticsSummary earlier = Summarize(sessions);
  SessionTally tally;
  tally.hands = 5;
  tally.staked = 10;
  tally.paid = 13;
  tally.coachedHands = 5;
  tally.bestHolds = 2;
  CoachView view;
  view.bet = 2;
  view.ranking = {{0b00011, 4.0}, {0b00001, 2.5}};
  view.held = 0b00001;
  view.drawn = true;
  view.tally = &tally;
  view.earlier = &earlier;
  auto text = [&](const Language& language) {
    const Panel panel = PanelText(view, language);
    EXPECT_LE(panel.lines.size(), 23u);
    std::string all;
    for (const PanelLine& line : panel.lines) all += line.text + "\n";
    return all;
  };
  EXPECT_NE(text(Language::Finnish())
                .find("Kaikki istunnot (2): 15 kättä\nPalautus 100,0 %, parhaat pidot 66,7 %\n"
                      "Kallein: pari (ei ässiä)\n"),
            std::string::npos)
      << text(Language::Finnish());
  EXPECT_NE(text(Language::Of("en")).find("All sessions (2): 15 hands\n"), std::string::npos);
  EXPECT_NE(text(Language::Of("en")).find("Costliest: pair (not aces)\n"), std::string::npos);
  EXPECT_NE(text(Language::Finnish()).find("ISTUNTO"), std::string::npos);
  view.stake = 4;
  view.chances = DoubleUpChancesAt(2);
  view.values = DoubleUpValuesAt(4, 2);
  EXPECT_EQ(text(Language::Finnish()).find("Kaikki istunnot"), std::string::npos) << text(Language::Finnish());
  EXPECT_NE(text(Language::Finnish()).find("Suurin voitto"), std::string::npos);
}

// The page's review takes the class shares from the returns data the build
// writes (rtp --json's "frequencies"), in the engine's order of classes.
TEST(History, TheReturnsDataGivesTheEnginesClassShares) {
  // Shares no engine gives: read, each in its place.
  const fs::path file = fs::temp_directory_path() / ("revovi-returns-" + std::to_string(getpid()) + ".json");
  std::string shares;
  for (std::size_t c = 0; c < 8; ++c)
    shares += std::string(c ? "," : "") + "\"" + kClassNames[c] + "\":" + std::to_string(c + 1) + "e-3";
  std::ofstream(file) << R"([{"bet":2,"double":"best","return":0.5,"frequencies":{)" << shares << "}}]\n";
  const auto made = MakeExactRanker(file.string());
  fs::remove(file);
  const auto given = made->Classes(2, true);
  ASSERT_TRUE(given);
  for (std::size_t c = 0; c < 8; ++c) EXPECT_DOUBLE_EQ((*given)[c], (c + 1) * 1e-3) << kClassNames[c];
  EXPECT_DOUBLE_EQ(made->Return(2, true), 0.5);

  const auto data = MakeExactRanker(std::string(REVOVI_BINARY_DIR) + "/coach-data/returns.json");
  const auto engine = MakeExactRanker();
  const auto read = data->Classes(1, false), worked = engine->Classes(1, false);
  ASSERT_TRUE(read && worked);
  for (std::size_t c = 0; c < 8; ++c) EXPECT_NEAR((*read)[c], (*worked)[c], 1e-12) << kClassNames[c];
  EXPECT_GT((*read)[1], 0.2);  // three of a kind or two pairs, not another class's share
}

// ---- the program keeping it ----

const std::string kRevovi = std::string(REVOVI_BINARY_DIR) + "/revovi";
const std::string kAnalyze = std::string(REVOVI_BINARY_DIR) + "/revovi-analyze";
const fs::path kSession = fs::path(REVOVI_SOURCE_DIR) / "tests/replays/full-session";

struct Ran {
  int code = -1;
  std::string trace, err;
};

class Kept : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("revovi-history-" + std::to_string(getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config");
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::string Env() const {
    return "XDG_DATA_HOME='" + (dir_ / "data").string() + "' XDG_CONFIG_HOME='" + (dir_ / "config").string() + "' ";
  }
  fs::path History() const { return dir_ / "data/revovi/history.jsonl"; }
  // What a session ending writes, with the lock held: the sessions it read
  // and its own.
  void WriteFileAsTheSessionDoes(const std::string& text) {
    std::string error;
    ASSERT_TRUE(WriteWholeFile(History().string(), text, &error)) << error;
  }

  // A headless session of five hands (the full-session replay).
  Ran Play(const std::string& flags) {
    const fs::path trace = dir_ / ("trace" + std::to_string(++runs_));
    const std::string command = Env() + kRevovi + " --headless --data " + REVOVI_BINARY_DIR + "/data --seed " +
                                std::to_string(std::stoi(test::ReadFile(kSession / "seed"))) + " --keys-file '" +
                                (kSession / "keys").string() + "' --trace '" + trace.string() + "' " + flags + " 2>'" +
                                (dir_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    Ran ran;
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.trace = test::ReadFile(trace);
    ran.err = test::ReadFile(dir_ / "err");
    return ran;
  }
  Ran Analyze(const std::string& args) {
    const std::string command =
        Env() + kAnalyze + " " + args + " >'" + (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
    const int status = std::system(command.c_str());
    Ran ran;
    ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.trace = test::ReadFile(dir_ / "out");
    ran.err = test::ReadFile(dir_ / "err");
    return ran;
  }
  void Settings(const std::string& text) {
    fs::create_directories(dir_ / "config/revovi");
    std::ofstream(dir_ / "config/revovi/settings.ini") << text;
  }
  // The trace without the text screen's lines: keys, tones, pauses, modes.
  static std::string Machine(const std::string& trace) {
    std::istringstream in(trace);
    std::string out;
    for (std::string line; std::getline(in, line);)
      if (line.find(" text \"") == std::string::npos) out += line + "\n";
    return out;
  }

  fs::path dir_;
  int runs_ = 0;
};

// Two sessions, the second shows both; each line holds the review's own
// figures of its hands (revovi-analyze review --json of the session's
// record); the history is read and cleared by revovi-analyze history; the
// machine plays the same with the statistics kept or not.
TEST_F(Kept, TheHistorySurvivesARestartAndIsCleared) {
  const Ran first = Play("--history --coach --record '" + (dir_ / "one.jsonl").string() + "'");
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_NE(first.trace.find("text \"Tämä istunto: 5 kättä, palautus 120,0 %, parhaat pidot 0,0 %"), std::string::npos)
      << first.trace;
  EXPECT_NE(first.trace.find("text \"Kaikki istunnot (1): 5 kättä"), std::string::npos);
  const Ran second = Play("--history --record '" + (dir_ / "two.jsonl").string() + "'");
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_NE(second.trace.find("text \"Kaikki istunnot (2): 10 kättä, palautus 120,0 %, parhaat pidot 0,0 %"),
            std::string::npos)
      << second.trace;
  EXPECT_NE(second.trace.find("text \"  kallein sääntö: kolmoset tai kaksi paria"), std::string::npos);

  std::vector<Json> sessions;
  std::string error;
  ASSERT_TRUE(LoadHistory(History().string(), sessions, &error)) << error;
  ASSERT_EQ(sessions.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const Ran review = Analyze("review --json '" + (dir_ / (i ? "two.jsonl" : "one.jsonl")).string() + "'");
    ASSERT_EQ(review.code, 0) << review.err;
    Json kept = sessions[i];
    ASSERT_TRUE(kept.contains("ended"));
    kept.erase("ended");
    EXPECT_EQ(kept, Json::parse(review.trace)) << "session " << i + 1;
  }

  // For people in Finnish, as the game, or in the language asked; the
  // return a percentage in each.
  const Ran listed = Analyze("history");
  EXPECT_EQ(listed.code, 0) << listed.err;
  EXPECT_NE(listed.trace.find("2 istuntoa tiedostossa " + History().string()), std::string::npos) << listed.trace;
  EXPECT_NE(listed.trace.find("Kaikki: 10 kättä, panokset 30 mk, maksettu 36 mk: palautus 120,0 %"), std::string::npos)
      << listed.trace;
  const Ran english = Analyze("history --lang en");
  EXPECT_EQ(english.code, 0) << english.err;
  EXPECT_NE(english.trace.find("2 sessions in " + History().string()), std::string::npos) << english.trace;
  EXPECT_NE(english.trace.find("All: 10 hands, 30 mk bet, 36 mk paid: return 120.0%"), std::string::npos)
      << english.trace;
  EXPECT_EQ(english.trace.find(" %"), std::string::npos) << english.trace;
  EXPECT_EQ(Analyze("history --lang xx").code, 2);
  const Ran json = Analyze("history --json");
  ASSERT_EQ(json.code, 0);
  EXPECT_EQ(Json::parse(json.trace)["all"]["hands"], 10);
  EXPECT_EQ(Json::parse(json.trace)["sessions"].size(), 2u);

  EXPECT_EQ(Analyze("history --clear").code, 0);
  EXPECT_FALSE(fs::exists(History()));
  EXPECT_NE(Analyze("history --lang en").trace.find("No sessions kept"), std::string::npos);
  const Ran third = Play("--history --coach");
  EXPECT_NE(third.trace.find("text \"Kaikki istunnot (1): 5 kättä"), std::string::npos);

  // With the statistics off the machine plays as with them on, and nothing
  // is written.
  fs::remove_all(dir_ / "data");
  Settings("[statistics]\nkeep = off\n");
  const Ran off = Play("--history --coach");
  EXPECT_EQ(off.code, 0);
  EXPECT_FALSE(fs::exists(dir_ / "data")) << "statistics kept with keep = off";
  EXPECT_EQ(off.trace.find("Tämä istunto"), std::string::npos);
  EXPECT_EQ(Machine(off.trace), Machine(third.trace));
  EXPECT_NE(off.trace.find("Parhaat pidot: 0 / 5"), std::string::npos) << "the session's own lines stay";
  // Without the coach or a record: nothing kept either.
  Settings("");
  const Ran plain = Play("--history");
  EXPECT_FALSE(fs::exists(dir_ / "data"));
  EXPECT_EQ(plain.trace, test::ReadFile(kSession / "expected.trace"));
}

// A headless run is a script's: with the coach and a record it keeps no
// session in the player's statistics and shows none, and the machine plays
// as with --history.
TEST_F(Kept, AHeadlessRunKeepsNoHistoryUnlessAsked) {
  const std::string record = " --record '" + (dir_ / "r.jsonl").string() + "'";
  const Ran unasked = Play("--coach" + record);
  EXPECT_EQ(unasked.code, 0) << unasked.err;
  EXPECT_FALSE(fs::exists(dir_ / "data")) << "a session kept without --history";
  EXPECT_EQ(unasked.trace.find("Tämä istunto"), std::string::npos) << unasked.trace;
  EXPECT_NE(unasked.trace.find("Parhaat pidot: 0 / 5"), std::string::npos) << "the session's own lines stay";
  const Ran asked = Play("--history --coach" + record);
  EXPECT_EQ(asked.code, 0) << asked.err;
  EXPECT_TRUE(fs::exists(History()));
  EXPECT_EQ(Machine(asked.trace), Machine(unasked.trace));
}

// A clear waits for a session being written, so the sessions it read
// before the clear never come back; and it takes the copies killed writes
// left. The clear runs here in a thread of its own, the lock held as a
// session ending holds it.
TEST_F(Kept, AClearWaitsForASessionBeingWritten) {
  fs::create_directories(History().parent_path());
  const std::string earlier = SessionLine(3, 3, 0, 1, "") + "\n";
  std::ofstream(History()) << earlier;
  const fs::path copy = History().string() + ".tmp-Ab12Cd";
  std::ofstream(copy) << "a write killed midway\n";
  const int lock = open((History().string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  std::string error;
  auto clear = std::async(std::launch::async, [&] { return ClearHistory(History().string(), &error); });
  // Given a moment, a clear that does not wait has removed the file by now.
  EXPECT_EQ(clear.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout) << "the clear did not wait";
  WriteFileAsTheSessionDoes(earlier + SessionLine(5, 5, 6, 0, "") + "\n");
  close(lock);
  EXPECT_TRUE(clear.get()) << error;
  EXPECT_FALSE(fs::exists(History())) << test::ReadFile(History());
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_TRUE(fs::exists(History().string() + ".lock")) << "a run waiting on the lock file would hold nothing";
}

// A write killed with kill -9 leaves its temporary copy; the next write of
// the history, under the lock that every write holds, removes them all, and
// nothing else.
TEST_F(Kept, CopiesThatKilledWritesLeftAreRemoved) {
  const fs::path folder = History().parent_path();
  fs::create_directories(folder);
  struct Copy {
    std::string name;
    bool removed;  // by the next write
  };
  const Copy copies[] = {
      {"history.jsonl.tmp-Ab12Cd", true}, {"history.jsonl.tmp-Xy34Zw", true}, {"history.jsonl.tmp-Ab12C", false},
      {"history.jsonl.backup", false},    {"other.jsonl.tmp-Ab12Cd", false},  {"settings.ini.tmp-Qq99Rr", false},
  };
  for (const Copy& c : copies) std::ofstream(folder / c.name) << "x\n";
  std::string error;
  ASSERT_TRUE(AppendToHistory(History().string(), Json::parse(SessionLine(1, 1, 0, 1, "")), nullptr, &error)) << error;
  for (const Copy& c : copies) EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
}

// A run waiting for another's write of the history stops when asked: exit
// 128 + the signal, its trace, screenshot and record written, the history
// untouched.
TEST_F(Kept, AStopEndsTheWaitForTheHistoryLock) {
  fs::create_directories(History().parent_path());
  const int lock = open((History().string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  const fs::path record = dir_ / "r.jsonl", trace = dir_ / "t", shot = dir_ / "s.png", err = dir_ / "err";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    const int to = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(to, 2);
    const std::string seed = std::to_string(std::stoi(test::ReadFile(kSession / "seed")));
    const std::string data = std::string(REVOVI_BINARY_DIR) + "/data", keysFile = (kSession / "keys").string();
    execl(kRevovi.c_str(), "revovi", "--headless", "--history", "--coach", "--data", data.c_str(), "--seed",
          seed.c_str(), "--keys-file", keysFile.c_str(), "--record", record.c_str(), "--trace", trace.c_str(),
          "--screenshot", shot.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The run at its end, waiting for the lock: the kernel lists the wait.
  auto waiting = [&] {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
      if (line.find("-> FLOCK") != std::string::npos && line.find(" " + std::to_string(pid) + " ") != std::string::npos)
        return true;
    return false;
  };
  for (int i = 0; i < 6000 && !waiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!waiting()) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    FAIL() << "the run never waited for the lock: " << test::ReadFile(err);
  }
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 2000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the stop did not end the wait for the lock";
  }
  close(lock);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
  EXPECT_NE(test::ReadFile(err).find("this session is not added to the statistics"), std::string::npos)
      << test::ReadFile(err);
  EXPECT_FALSE(fs::exists(History()));
  EXPECT_NE(test::ReadFile(trace).find("Parhaat pidot"), std::string::npos) << "no trace";
  EXPECT_TRUE(fs::file_size(shot) > 0);
}

// Sessions ending at the same time (runs in other processes, here threads
// with files of their own) each add theirs: none is lost.
TEST_F(Kept, SessionsEndingTogetherAreAllKept) {
  const Json session = Json::parse(SessionLine(1, 1, 0, 1, ""));
  std::vector<std::thread> runs;
  for (int i = 0; i < 8; ++i)
    runs.emplace_back([&] {
      for (int k = 0; k < 25; ++k) {
        std::string error;
        EXPECT_TRUE(AppendToHistory(History().string(), session, nullptr, &error)) << error;
      }
    });
  for (std::thread& t : runs) t.join();
  std::vector<Json> sessions;
  std::string error;
  ASSERT_TRUE(LoadHistory(History().string(), sessions, &error)) << error;
  EXPECT_EQ(sessions.size(), 200u);
}

// A history that is not one is said, left byte for byte as it was and never
// written over; a folder that cannot be made is said; play goes on and ends
// well, the session's own figures still shown.
TEST_F(Kept, ABrokenHistoryIsSaidAndKept) {
  fs::create_directories(History().parent_path());
  const std::string broken = SessionLine(3, 3, 0, 1, "") + "\n{\"hands\": \n";
  std::ofstream(History()) << broken;
  const Ran ran = Play("--history --coach");
  EXPECT_EQ(ran.code, 0);
  EXPECT_NE(ran.err.find(History().string() + ": line 2: not JSON"), std::string::npos) << ran.err;
  EXPECT_NE(ran.err.find("the file is left as it is"), std::string::npos) << ran.err;
  EXPECT_EQ(test::ReadFile(History()), broken);
  EXPECT_NE(ran.trace.find("text \"Tämä istunto: 5 kättä"), std::string::npos);
  EXPECT_EQ(ran.trace.find("Kaikki istunnot"), std::string::npos);
  const Ran listed = Analyze("history");
  EXPECT_EQ(listed.code, 1);
  EXPECT_NE(listed.err.find("line 2: not JSON"), std::string::npos) << listed.err;
  EXPECT_EQ(test::ReadFile(History()), broken);

  // The data folder's place is a file: said, and the game ends as ever.
  fs::remove_all(dir_ / "data");
  std::ofstream(dir_ / "data") << "a file\n";
  const Ran blocked = Play("--history --coach");
  EXPECT_EQ(blocked.code, 0);
  EXPECT_NE(blocked.err.find("this session is not added to the statistics"), std::string::npos) << blocked.err;
  EXPECT_EQ(test::ReadFile(dir_ / "data"), "a file\n");
}

// In English the statistics' lines are English, and each fits the text
// screen's 80 columns.
TEST_F(Kept, InEnglish) {
  Play("--history --coach");
  const Ran ran = Play("--history --coach --lang en");
  EXPECT_NE(ran.trace.find("text \"This session: 5 hands, return 120.0%, best holds 0.0%"), std::string::npos)
      << ran.trace;
  EXPECT_NE(ran.trace.find("text \"All sessions (2): 10 hands"), std::string::npos);
  EXPECT_NE(ran.trace.find("text \"  costliest rule: 3 of a kind or two pairs ("), std::string::npos);
  EXPECT_EQ(ran.trace.find("istunto"), std::string::npos);
  std::istringstream in(ran.trace);
  for (std::string line; std::getline(in, line);) {
    if (line.find(" text \"") != std::string::npos) {
      EXPECT_LE(line.size() - line.find('"'), 80u + 4) << line;
    }
  }
}

}  // namespace
}  // namespace revovi
