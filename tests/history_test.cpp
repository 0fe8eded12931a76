// The statistics kept between sessions: the history file read, added to and
// refused, and the revovi program keeping it across runs (the closing lines,
// the panel, the settings line, revovi-analyze history).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "coach/coach.h"
#include "coach/exact_ranker.h"
#include "coach/history.h"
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

  // This session's own: the pair missed once in four deals (0,5 mk a
  // deal), the flush once in ten; the panel stays within its 23 lines.
  tally.AddCoached(1, 1, true);
  for (int i = 0; i < 3; ++i) tally.AddRule("pair", "pari", 0, true);
  tally.AddRule("pair", "pari", 2.0, false);
  for (int i = 0; i < 9; ++i) tally.AddRule("4 to a flush", "4 väriin", 0, true);
  tally.AddRule("4 to a flush", "4 väriin", 3.0, false);
  const Panel panel = PanelText(view);
  lines.clear();
  for (const PanelLine& line : panel.lines) lines += line.text + "\n";
  EXPECT_NE(lines.find("Kallein nyt: pari 0,50 mk\n"), std::string::npos) << lines;
  EXPECT_LE(panel.lines.size(), 23u) << lines;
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
                      "Kallein: pari\n"),
            std::string::npos)
      << text(Language::Finnish());
  EXPECT_NE(text(Language::Of("en")).find("All sessions (2): 15 hands\n"), std::string::npos);
  EXPECT_NE(text(Language::Of("en")).find("Costliest: pair\n"), std::string::npos);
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
  const Ran first = Play("--coach --record '" + (dir_ / "one.jsonl").string() + "'");
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_NE(first.trace.find("text \"Tämä istunto: 5 kättä, palautus 120,0 %, parhaat pidot 0,0 %"), std::string::npos)
      << first.trace;
  EXPECT_NE(first.trace.find("text \"Kaikki istunnot (1): 5 kättä"), std::string::npos);
  const Ran second = Play("--record '" + (dir_ / "two.jsonl").string() + "'");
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
  const Ran third = Play("--coach");
  EXPECT_NE(third.trace.find("text \"Kaikki istunnot (1): 5 kättä"), std::string::npos);

  // With the statistics off the machine plays as with them on, and nothing
  // is written.
  fs::remove_all(dir_ / "data");
  Settings("[statistics]\nkeep = off\n");
  const Ran off = Play("--coach");
  EXPECT_EQ(off.code, 0);
  EXPECT_FALSE(fs::exists(dir_ / "data")) << "statistics kept with keep = off";
  EXPECT_EQ(off.trace.find("Tämä istunto"), std::string::npos);
  EXPECT_EQ(Machine(off.trace), Machine(third.trace));
  EXPECT_NE(off.trace.find("Parhaat pidot: 0 / 5"), std::string::npos) << "the session's own lines stay";
  // Without the coach or a record: nothing kept either.
  Settings("");
  const Ran plain = Play("");
  EXPECT_FALSE(fs::exists(dir_ / "data"));
  EXPECT_EQ(plain.trace, test::ReadFile(kSession / "expected.trace"));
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
  const Ran ran = Play("--coach");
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
  const Ran blocked = Play("--coach");
  EXPECT_EQ(blocked.code, 0);
  EXPECT_NE(blocked.err.find("this session is not added to the statistics"), std::string::npos) << blocked.err;
  EXPECT_EQ(test::ReadFile(dir_ / "data"), "a file\n");
}

// In English the statistics' lines are English, and each fits the text
// screen's 80 columns.
TEST_F(Kept, InEnglish) {
  Play("--coach");
  const Ran ran = Play("--coach --lang en");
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
