// The coach and the session record watch the machine without changing it:
// the same trace, screen and numbers with them as without, the coach's lines
// in their places, and a record that says what happened in each hand.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "app/page_events.h"
#include "app/run.h"
#include "coach/coach.h"
#include "coach/companion.h"
#include "coach/double_up.h"
#include "coach/exact_ranker.h"
#include "coach/record.h"
#include "coach/review.h"
#include "coach/strategy_card.h"
#include "machine/cards.h"
#include "money/paytable.h"
#include "payout/evaluator.h"
#include "platform/keys.h"
#include "test_support.h"

namespace revovi {
namespace {

namespace fs = std::filesystem;

// Holds ranked by a rule simple enough to check by hand: more cards held is
// worth more, and holding positions 2 and 5 together 5.5 more, so the best
// is always 2 and 5 with everything else: "1,2,3,4,5" at 10.5.
class FakeRanker : public HoldRanker {
 public:
  std::vector<HoldValue> Rank(const Deal&, int, bool) override {
    ++ranked;
    std::vector<HoldValue> out;
    for (uint8_t mask = 1; mask < 32; ++mask)
      out.push_back({mask, std::popcount(mask) + ((mask & 0b10010) == 0b10010 ? 5.5 : 0.0)});
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.value > b.value; });
    return out;
  }
  double Return(int, bool) override { return 0.9; }
  int ranked = 0;
};

struct Outcome {
  std::string trace;
  std::vector<uint8_t> screen;
  std::vector<std::string> text;  // the text screen's rows
  int code = 0;
  int randomCalls = 0;
  std::vector<HandLog> hands;
  std::vector<std::string> lines;  // the record's
};

// One headless session; with `watched`, the coach (on the fake ranker) and
// a record that keeps its lines.
Outcome Play(uint32_t seed, std::string_view keyText, bool watched, const std::string& name) {
  std::vector<uint8_t> keys;
  std::string error;
  EXPECT_TRUE(ParseKeyText(keyText, keys, &error, true)) << error;
  test::ScriptedPlatform platform(seed);
  for (uint8_t k : keys) platform.PushKey(k);
  platform.SetDataFolders({std::string(REVOVI_BINARY_DIR) + "/data"});
  const fs::path dir = fs::path(REVOVI_BINARY_DIR) / "coach-test";
  fs::create_directories(dir);
  Options options;
  options.headless = true;
  options.tracePath = (dir / (name + (watched ? ".coached" : ".plain"))).string();
  options.coach = watched;
  Outcome run;
  FakeRanker ranker;
  Companion companion;
  std::optional<Coach> coach;
  Watcher watcher;
  if (watched) {
    watcher = [&](Trace* trace, const Language&) {
      coach.emplace(ranker, platform, trace, companion.Tally());
      companion.SetCoach(&*coach);
      companion.SetHandSink([&](const HandLog& hand) {
        run.hands.push_back(hand);
        run.lines.push_back(RecordLine(hand, "2026-12-24T07:00:00Z"));
      });
      companion.SetClosingSummary([] { return true; });
      return &companion;
    };
  }
  run.code = RunOnPlatform(platform, options, watcher);
  run.trace = test::ReadFile(options.tracePath);
  run.screen.assign(platform.VideoWindow(), platform.VideoWindow() + kVisibleBytes);
  const TextScreen& t = platform.Text();
  for (int y = 0; y < t.rows; ++y) {
    std::string row;
    for (int x = 0; x < TextScreen::kColumns; ++x) row += static_cast<char>(t.At(x, y));
    while (!row.empty() && (row.back() == ' ' || row.back() == 0)) row.pop_back();
    run.text.push_back(row);
  }
  run.randomCalls = platform.randomCalls;
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool IsCoachLine(const std::string& line) { return line.find(" coach ") != std::string::npos; }

// Sessions of the golden replays, and one that holds in many ways and plays
// on into the double-up whenever it wins.
struct Session {
  std::string name;
  uint32_t seed;
  std::string keys;
};

std::vector<Session> Sessions() {
  std::vector<Session> out;
  for (const auto& entry : fs::directory_iterator(fs::path(REVOVI_SOURCE_DIR) / "tests" / "replays")) {
    if (!fs::exists(entry.path() / "keys")) continue;
    std::string seed = test::ReadFile(entry.path() / "seed");
    out.push_back({entry.path().filename().string(), seed.empty() ? 0u : static_cast<uint32_t>(std::stoul(seed)),
                   test::ReadFile(entry.path() / "keys")});
  }
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.name < b.name; });
  std::string mixed = "xaf";
  for (const char* hold : {"1", "24", "135", "12345", "5", "1234", "23", "345", "1", "2", "12"})
    mixed += std::string("j") + hold + "jtsss";
  out.push_back({"mixed-holds", 29, mixed + "\\e"});
  return out;
}

class Watched : public ::testing::TestWithParam<Session> {};

TEST_P(Watched, TheMachinePlaysTheSame) {
  const Session& session = GetParam();
  const Outcome plain = Play(session.seed, session.keys, false, session.name);
  const Outcome coached = Play(session.seed, session.keys, true, session.name);
  EXPECT_EQ(coached.code, plain.code);
  EXPECT_EQ(coached.randomCalls, plain.randomCalls);
  EXPECT_TRUE(coached.screen == plain.screen) << "the page differs";

  // The machine's lines are the same, and in the same order; the coach's own
  // and the session's closing lines are added.
  const std::vector<std::string> a = Lines(plain.trace), b = Lines(coached.trace);
  std::vector<std::string> machine;
  for (const std::string& line : b)
    if (!IsCoachLine(line)) machine.push_back(line);
  ASSERT_GE(machine.size(), a.size());
  std::size_t i = 0;
  while (i < a.size() && machine[i] == a[i]) ++i;
  // Only when the program shut down, the session follows its closing text,
  // just before the exit line.
  if (i < a.size()) {
    ASSERT_EQ(i + 1, a.size()) << "the machine's line " << i + 1 << " differs: " << a[i] << " | " << machine[i];
    ASSERT_NE(a[i].find(" exit 0"), std::string::npos);
    EXPECT_EQ(machine.back(), a.back());
    for (std::size_t k = i; k + 1 < machine.size(); ++k) EXPECT_NE(machine[k].find(" text \""), std::string::npos);
    EXPECT_NE(coached.trace.find("Pelattuja käsiä: "), std::string::npos);
  }
  for (std::size_t row = 0; row < plain.text.size(); ++row)
    if (!plain.text[row].empty()) {
      EXPECT_EQ(coached.text[row], plain.text[row]) << "text row " << row;
    }
}

TEST_P(Watched, CoachLinesComeBeforeTheFirstKeyOfTheirPhase) {
  const Session& session = GetParam();
  const Outcome coached = Play(session.seed, session.keys, true, session.name);
  const std::vector<std::string> lines = Lines(coached.trace);
  const std::regex best(R"(\d+ coach best 1,2,3,4,5 10\.500000)");
  const std::regex chance(R"(\d+ coach double (0\.4286 0\.5000|0\.4400 0\.5100))");
  int bests = 0, doubles = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsCoachLine(lines[i])) continue;
    ASSERT_LT(i + 1, lines.size());
    const std::string& next = lines[i + 1];
    const bool keyOrEnd = next.find(" key ") != std::string::npos || next.find(" end") != std::string::npos;
    EXPECT_TRUE(keyOrEnd) << "after " << lines[i] << " comes " << next;
    if (std::regex_match(lines[i], best)) {
      ++bests;
    } else {
      EXPECT_TRUE(std::regex_match(lines[i], chance)) << lines[i];
      ++doubles;
    }
  }
  // Every hand played to the draw was recorded, and had its hold phase; the
  // hands that won and were offered the double-up had their chances.
  EXPECT_GE(bests, static_cast<int>(coached.hands.size()));
  const bool doubled =
      std::any_of(coached.hands.begin(), coached.hands.end(), [](auto& h) { return !h.doubles.empty(); });
  if (doubled) {
    EXPECT_GT(doubles, 0);
  }
}

TEST_P(Watched, TheRecordSaysWhatHappened) {
  const Session& session = GetParam();
  const Outcome run = Play(session.seed, session.keys, true, session.name);
  for (std::size_t i = 0; i < run.hands.size(); ++i) {
    const HandLog& h = run.hands[i];
    SCOPED_TRACE("hand " + std::to_string(i + 1));
    HandLog back;
    std::string error;
    ASSERT_TRUE(ParseRecordLine(run.lines[i], back, &error)) << error << ": " << run.lines[i];
    EXPECT_EQ(back, h) << run.lines[i];
    ASSERT_NE(h.held, 0);
    for (std::size_t p = 0; p < 5; ++p) {
      if (h.held & (1u << p))
        EXPECT_EQ(h.final[p], h.dealt[p]) << "a held card changed";
      else
        EXPECT_NE(h.final[p], h.dealt[p]) << "a replaced card stayed";
    }
    uint8_t rank[5], suit[5];
    for (std::size_t p = 0; p < 5; ++p) rank[p] = h.final[p].rank, suit[p] = h.final[p].suit;
    EXPECT_EQ(h.handClass, ClassifyHand(rank, suit));
    EXPECT_EQ(h.pay, h.handClass ? PayAmount(static_cast<uint8_t>(h.bet), static_cast<uint8_t>(h.handClass)) : 0);
    if (h.pay == 0 || h.pay > 100) {
      EXPECT_TRUE(h.doubles.empty());
    }
    for (std::size_t k = 0; k + 1 < h.doubles.size(); ++k) EXPECT_TRUE(h.doubles[k].won) << "played on after a loss";
    for (const DoubleCall& d : h.doubles) {
      const bool low = d.card.rank < 7 || d.card.rank == kJokerRank, high = d.card.rank > 7;
      EXPECT_EQ(d.won, d.call == 'p' ? low : high) << d.call << " " << CardText(d.card);
    }
    if (i > 0) {
      // The money moves by the bet and by what was paid, and nothing else.
      const HandLog& before = run.hands[i - 1];
      EXPECT_EQ(h.credits + h.winnings, before.credits + before.winnings - h.bet + h.Paid());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, Watched, ::testing::ValuesIn(Sessions()), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

TEST(Watched, TheMixedSessionReachesTheDoubleUp) {
  // The fixture above is only worth its name if it plays doubles.
  const Session mixed = Sessions().back();
  const Outcome run = Play(mixed.seed, mixed.keys, true, "mixed-check");
  ASSERT_GE(run.hands.size(), 10u);
  EXPECT_TRUE(std::any_of(run.hands.begin(), run.hands.end(), [](auto& h) { return !h.doubles.empty(); }));
  EXPECT_TRUE(std::any_of(run.hands.begin(), run.hands.end(), [](auto& h) { return h.held != 31; }));
}

// The window's F9 between the machine's events: the coach shown in the
// middle of the first hand (it ranks that deal at once), hidden at the
// fourth's deal, shown again before the sixth's.
class SwitchingObserver : public HandObserver {
 public:
  SwitchingObserver(Companion& watch, HandObserver& inner) : watch_(watch), inner_(inner) {}
  void MoneyInserted(const GameState& s) override { inner_.MoneyInserted(s); }
  void HoldPhaseStarts(const GameState& s) override {
    if (hand_ == 5) watch_.ShowCoach(true);
    inner_.HoldPhaseStarts(s);
    if (hand_ == 3) watch_.ShowCoach(false);
  }
  void HoldToggled(const GameState& s, int position) override {
    if (hand_ == 0) watch_.ShowCoach(true);
    inner_.HoldToggled(s, position);
  }
  void CardsDrawn(const GameState& s) override { inner_.CardsDrawn(s); }
  void HandEvaluated(const GameState& s) override { inner_.HandEvaluated(s); }
  void DoubleUpOffered(const GameState& s) override { inner_.DoubleUpOffered(s); }
  void DoubleUpCalled(const GameState& s, bool won) override { inner_.DoubleUpCalled(s, won); }
  void HandEnded(const GameState& s) override {
    inner_.HandEnded(s);
    ++hand_;
  }
  void ClosingText(const GameState& s, Platform& p) override { inner_.ClosingText(s, p); }

 private:
  Companion& watch_;
  HandObserver& inner_;
  int hand_ = 0;
};

TEST(Watched, ACoachShownAndHiddenDuringTheRunCountsTheHandsItSawHeld) {
  const Session mixed = Sessions().back();
  const Outcome plain = Play(mixed.seed, mixed.keys, true, "switched");
  std::vector<uint8_t> keys;
  std::string error;
  ASSERT_TRUE(ParseKeyText(mixed.keys, keys, &error, true)) << error;
  test::ScriptedPlatform platform(mixed.seed);
  for (uint8_t k : keys) platform.PushKey(k);
  platform.SetDataFolders({std::string(REVOVI_BINARY_DIR) + "/data"});
  Companion watch;
  Options options;
  watch.UseRanker(std::make_unique<FakeRanker>());
  watch.LetCoachSwitch();
  std::optional<SwitchingObserver> relay;
  const int code = RunOnPlatform(platform, options, [&](Trace* trace, const Language&) {
    relay.emplace(watch, *watch.Attach(platform, trace));
    return &*relay;
  });
  EXPECT_EQ(code, plain.code);
  EXPECT_EQ(platform.randomCalls, plain.randomCalls);
  EXPECT_TRUE(std::equal(plain.screen.begin(), plain.screen.end(), platform.VideoWindow())) << "the page differs";
  const SessionTally& t = watch.Tally();
  ASSERT_GE(t.hands, 10);
  // Hands 1 to 3 (the first shown mid-hand), and 6 onwards.
  EXPECT_EQ(t.coachedHands, 3 + (t.hands - 5));
  EXPECT_EQ(t.bestHolds, std::count_if(plain.hands.begin(), plain.hands.end(), [&, i = -1](const HandLog& h) mutable {
              ++i;
              return (i <= 2 || i >= 5) && h.held == 31;
            }));
}

// The browser page's coach watches through the machine's events as the page
// passes them on: a state's numbers, taken back in the coach's worker.
class PanelsPlatform : public HeadlessPlatform {
 public:
  void ShowPanel(const Panel& panel) override { panels.push_back(panel.lines); }
  bool ShowsPanel() const override { return true; }
  std::vector<std::vector<PanelLine>> panels;
};

class Tee : public HandObserver {
 public:
  Tee(HandObserver& a, HandObserver& b) : a_(a), b_(b) {}
  void MoneyInserted(const GameState& s) override { a_.MoneyInserted(s), b_.MoneyInserted(s); }
  void HoldPhaseStarts(const GameState& s) override { a_.HoldPhaseStarts(s), b_.HoldPhaseStarts(s); }
  void HoldToggled(const GameState& s, int p) override { a_.HoldToggled(s, p), b_.HoldToggled(s, p); }
  void CardsDrawn(const GameState& s) override { a_.CardsDrawn(s), b_.CardsDrawn(s); }
  void HandEvaluated(const GameState& s) override { a_.HandEvaluated(s), b_.HandEvaluated(s); }
  void DoubleUpOffered(const GameState& s) override { a_.DoubleUpOffered(s), b_.DoubleUpOffered(s); }
  void DoubleUpCalled(const GameState& s, bool w) override { a_.DoubleUpCalled(s, w), b_.DoubleUpCalled(s, w); }
  void HandEnded(const GameState& s) override { a_.HandEnded(s), b_.HandEnded(s); }

 private:
  HandObserver& a_;
  HandObserver& b_;
};

TEST(PageEvents, TheCoachBehindThePagesEventsSeesWhatTheMachinesOwnSees) {
  const Session mixed = Sessions().back();
  std::vector<uint8_t> keys;
  std::string error;
  ASSERT_TRUE(ParseKeyText(mixed.keys, keys, &error, true)) << error;
  test::ScriptedPlatform platform(mixed.seed);
  for (uint8_t k : keys) platform.PushKey(k);
  platform.SetDataFolders({std::string(REVOVI_BINARY_DIR) + "/data"});
  // Each side: its own ranker, coach, session and record.
  struct Side {
    FakeRanker ranker;
    PanelsPlatform panels;
    Companion companion;
    std::optional<Coach> coach;
    std::vector<std::string> lines;
    void Start() {
      coach.emplace(ranker, panels, nullptr, companion.Tally());
      companion.SetCoach(&*coach);
      companion.SetHandSink([this](const HandLog& h) { lines.push_back(RecordLine(h, "2026-12-24T07:00:00Z")); });
    }
  } direct, relayed;
  direct.Start();
  relayed.Start();
  int events = 0;
  EventRelay relay([&](int kind, int arg, const StateRow& numbers) {
    GameState s;
    ASSERT_TRUE(StateFromNumbers(numbers.data(), numbers.size(), &s));
    EXPECT_TRUE(Deliver(relayed.companion, kind, arg, s)) << kind;
    ++events;
  });
  Tee tee(direct.companion, relay);
  Options options;
  RunOnPlatform(platform, options, [&](Trace*, const Language&) { return &tee; });
  ASSERT_GE(direct.lines.size(), 10u);
  EXPECT_GT(events, 60);
  EXPECT_EQ(relayed.lines, direct.lines);
  EXPECT_EQ(relayed.panels.panels, direct.panels.panels);
  EXPECT_EQ(relayed.companion.Tally().coachedHands, direct.companion.Tally().coachedHands);

  // Every field travels, each to its own place, and a row of another length
  // is refused.
  StateRow row{};
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<int16_t>(i + 1);
  GameState s;
  ASSERT_TRUE(StateFromNumbers(row.data(), row.size(), &s));
  EXPECT_EQ(StateNumbers(s), row);
  EXPECT_EQ(s.Credits, 1);
  EXPECT_EQ(s.ShownAmount, static_cast<int16_t>(kStateNumbers));
  EXPECT_FALSE(StateFromNumbers(row.data(), row.size() - 1, &s));
  EXPECT_FALSE(Deliver(direct.companion, 0, 0, s));
}

// The panel in English, on the path the program takes (the machine's
// language handed to the companion): the same panels, line for line and
// style for style, as the Finnish ones of the same session, each line within
// the panel's 40 characters, and no Finnish word left but the card's rule.
TEST(CoachPanel, InEnglishTheSameLinesInEnglishWithinThePanel) {
  class Panels : public test::ScriptedPlatform {
   public:
    using test::ScriptedPlatform::ScriptedPlatform;
    void ShowPanel(const Panel& panel) override { panels.push_back(panel.lines); }
    bool ShowsPanel() const override { return true; }
    std::vector<std::vector<PanelLine>> panels;
  };
  const Session mixed = Sessions().back();
  std::vector<uint8_t> keys;
  std::string error;
  ASSERT_TRUE(ParseKeyText(mixed.keys, keys, &error, true)) << error;
  auto play = [&](const std::string& language, std::vector<std::string>* text) {
    Panels platform(mixed.seed, keys);
    platform.SetDataFolders({std::string(REVOVI_BINARY_DIR) + "/data"});
    Companion watch;
    watch.UseRanker(std::make_unique<FakeRanker>());
    watch.ShowCoach(true);
    Options options;
    options.language = language;
    RunOnPlatform(platform, options, [&](Trace* t, const Language& l) { return watch.Attach(platform, t, l); });
    const TextScreen& screen = platform.Text();
    for (int y = 0; y < screen.rows; ++y) {
      std::string row;
      for (int x = 0; x < TextScreen::kColumns; ++x) row += static_cast<char>(screen.At(x, y));
      text->push_back(row);
    }
    return platform.panels;
  };
  std::vector<std::string> finnishText, englishText;
  const auto finnish = play("fi", &finnishText);
  const auto english = play("en", &englishText);
  ASSERT_GT(finnish.size(), 40u);
  ASSERT_EQ(english.size(), finnish.size());
  auto columns = [](const std::string& utf8) {
    return std::count_if(utf8.begin(), utf8.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  };
  std::set<std::string> seen;
  for (std::size_t i = 0; i < finnish.size(); ++i) {
    ASSERT_EQ(english[i].size(), finnish[i].size()) << "panel " << i;
    for (std::size_t k = 0; k < finnish[i].size(); ++k) {
      const PanelLine& line = english[i][k];
      SCOPED_TRACE("panel " + std::to_string(i) + " line " + std::to_string(k) + ": " + line.text);
      EXPECT_EQ(line.style, finnish[i][k].style);
      EXPECT_LE(columns(line.text), 40);
      for (const char* word :
           {"VALMENTAJA", "Sääntö",  "Paras",   "arvo",     "Valinta",     "Pito",     "Pidit",  "Seuraavat",
            "yhtään",     "maksaa",  "TUPLAUS", "voittaa",  "Voitonmaksu", "Suuri",    "Pieni",  "paras",
            "Arvasit",    "ISTUNTO", "Käsiä",   "Panokset", "Palautus",    "tuplaten", "Suurin", "Parhaat"}) {
        EXPECT_EQ(line.text.find(word), std::string::npos) << word;
      }
      seen.insert(line.text);
    }
  }
  // The session reached every kind of line: the double-up and the session too.
  for (const char* shown :
       {"COACH", "Best hold    ", "DOUBLE-UP, stake ", "S high wins     ", "SESSION", "Hands ", "Best holds "}) {
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const std::string& t) { return t.starts_with(shown); }))
        << shown;
  }
  // The session's lines after the closing text.
  auto has = [](const std::vector<std::string>& rows, const std::string& what) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::string& r) { return r.find(what) != std::string::npos; });
  };
  EXPECT_TRUE(has(finnishText, "Pelattuja k"));
  EXPECT_TRUE(has(englishText, "Hands played: "));
  EXPECT_TRUE(has(englishText, "Best holds: "));
  EXPECT_FALSE(has(englishText, "Pelattuja k"));
}

// The output of a command; the exit status in *status.
std::string Output(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int s = pclose(pipe);
  *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

// A session at bets 1 and 5, with a joker dealt, many holds and some
// double-ups: the coach's best hold and its value are those of
// revovi-analyze best, hand by hand, with the double-up's best play once the
// player has taken a win on to the double-up.
TEST(Coach, AgreesWithTheAnalyzerOnEveryHand) {
  std::string keys = "xaf";
  for (const char* hold : {"1", "24", "135"}) keys += std::string("j") + hold + "jtsss";
  keys += "pppp";
  for (const char* hold : {"5", "1234", "23", "345", "12", "4", "2", "13", "45"})
    keys += std::string("j") + hold + "jtsss";
  const fs::path dir = fs::path(REVOVI_BINARY_DIR) / "coach-test";
  fs::create_directories(dir);
  const fs::path trace = dir / "agree.trace", record = dir / "agree.jsonl";
  fs::remove(record);
  const std::string bin = REVOVI_BINARY_DIR;
  int status = 0;
  Output(bin + "/revovi --headless --coach --data " + bin + "/data --seed 25 --keys '" + keys + "' --trace '" +
             trace.string() + "' --record '" + record.string() + "'",
         &status);
  ASSERT_EQ(status, 0);
  std::vector<std::string> bests;
  for (const std::string& line : Lines(test::ReadFile(trace)))
    if (const auto at = line.find(" coach best "); at != std::string::npos) bests.push_back(line.substr(at + 12));
  const std::vector<std::string> hands = Lines(test::ReadFile(record));
  ASSERT_GE(hands.size(), 10u);
  ASSERT_GE(bests.size(), hands.size());
  std::set<int> bets;
  bool joker = false, doubled = false;
  std::set<bool> doubleModes;
  for (std::size_t i = 0; i < hands.size(); ++i) {
    HandLog hand;
    std::string error;
    ASSERT_TRUE(ParseRecordLine(hands[i], hand, &error)) << error;
    std::string cards;
    for (const Card& c : hand.dealt) {
      cards += " '" + CardText(c) + "'";
      joker |= c.rank == kJokerRank;
    }
    bets.insert(hand.bet);
    doubleModes.insert(doubled);
    const std::string json = Output(bin + "/revovi-analyze best --json --double " + (doubled ? "best" : "none") +
                                        " --bet " + std::to_string(hand.bet) + cards,
                                    &status);
    doubled |= !hand.doubles.empty();
    ASSERT_EQ(status, 0) << cards;
    const auto best = nlohmann::json::parse(json).at("holds").at(0);
    std::string positions;
    for (const auto& p : best.at("positions"))
      positions += (positions.empty() ? "" : ",") + std::to_string(p.get<int>());
    char value[32];
    std::snprintf(value, sizeof value, "%.6f", best.at("value").get<double>());
    EXPECT_EQ(bests[i], (positions.empty() ? "-" : positions) + " " + value) << "hand " << i + 1 << ":" << cards;
  }
  EXPECT_EQ(bets, (std::set<int>{1, 5}));
  EXPECT_TRUE(joker) << "the session should have a dealt joker";
  EXPECT_EQ(doubleModes, (std::set<bool>{false, true})) << "the session should double up in its first half";
}

TEST(Review, CostsOfTheHoldsAndEveryBadLine) {
  // The fake values: the best hold is 1..5 (10.5 mk); holding 1 alone is
  // worth 1 mk, so it cost 9.5 mk.
  const std::string all = R"({"time":"t","bet":2,"dealt":["As","10h","3s","2c","Kd"],"held":[1,2,3,4,5],)"
                          R"("final":["As","10h","3s","2c","Kd"],"class":0,"pay":0,"doubles":[],)"
                          R"("credits":10,"winnings":0})";
  const std::string one = R"({"time":"t","bet":2,"dealt":["7s","7h","3s","2c","Kd"],"held":[1],)"
                          R"("final":["7s","7c","7d","4c","4d"],"class":4,"pay":20,)"
                          R"("doubles":[{"call":"p","card":"5h","won":true}],"credits":10,"winnings":40})";
  std::istringstream in(all + "\n" + "{\"bet\":2}\n" + one + "\n" + "\n");
  FakeRanker ranker;
  const ReviewResult r = ReviewRecord(in, ranker, Language::Of("en"));
  EXPECT_EQ(r.hands, 2);
  EXPECT_EQ(r.badLines, 2);
  EXPECT_EQ(r.errors.find("error: line 2: no \"dealt\""), 0u) << r.errors;
  EXPECT_NE(r.errors.find("error: line 4: not JSON"), std::string::npos) << r.errors;
  EXPECT_NE(r.report.find("Session: 2 hands, 4 mk bet, 40 mk paid: return 1000.00%."), std::string::npos) << r.report;
  EXPECT_NE(r.report.find("exact return for these bets, with the best holds and no double-up: 90.00%."),
            std::string::npos);
  EXPECT_NE(
      r.report.find("The best hold was played in 1 of 2 hands; the others cost 9.500000 mk in all:\n"
                    "  line 3: bet 2, dealt 7s 7h 3s 2c Kd: held 1 . . . . (1.000000 mk), best 1 2 3 4 5 "
                    "(10.500000 mk, pair (not aces)): cost 9.500000 mk\n"
                    "\n"
                    "The strategy card's rules, the dearest a deal first (deals: the best hold followed the rule):\n"
                    "  rule                                    deals  times    cost mk  mk a deal\n"
                    "  pair (not aces)                             1      1   9.500000   9.500000\n"),
      std::string::npos)
      << r.report;
  EXPECT_EQ(r.report.find("line 1:"), std::string::npos) << "the best hold is no miss";
  EXPECT_NE(r.report.find("  class                           hands    won mk     paid mk\n"
                          "  no win                              1         0           0\n"
                          "  full house                          1        20          40\n"),
            std::string::npos)
      << r.report;
  // The same in Finnish, the machine's: its words, its numbers, the same
  // figures.
  std::istringstream again(all + "\n" + "{\"bet\":2}\n" + one + "\n" + "\n");
  const ReviewResult fi = ReviewRecord(again, ranker);
  EXPECT_NE(fi.report.find("Istunto: 2 kättä, panokset 4 mk, maksettu 40 mk: palautus 1000,00 %."), std::string::npos)
      << fi.report;
  EXPECT_NE(fi.report.find("  rivi 3: panos 2, jaettu 7s 7h 3s 2c Kd: pidit 1 . . . . (1,000000 mk), paras 1 2 3 4 5 "
                           "(10,500000 mk, pari (ei ässiä)): hinta 9,500000 mk\n"),
            std::string::npos)
      << fi.report;
  EXPECT_NE(fi.report.find("  täyskäsi                            1        20          40\n"), std::string::npos)
      << fi.report;
}

// A session's review is made hand by hand, before it is known whether the
// player will double up: its figures are those of its record read whole,
// wherever the first double-up comes, with bets that change between hands.
TEST(Review, HandByHandTheFiguresOfTheRecordReadWhole) {
  class TwoWays : public FakeRanker {  // with the double-up, holding 1 alone is the best
   public:
    std::vector<HoldValue> Rank(const Deal& deal, int bet, bool doubleUp) override {
      std::vector<HoldValue> out = FakeRanker::Rank(deal, bet, doubleUp);
      if (!doubleUp) return out;
      for (HoldValue& h : out) h.value += h.held == 1 ? 20 : 0.25;
      std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.value > b.value; });
      return out;
    }
    std::optional<std::array<double, 8>> Classes(int bet, bool doubleUp) override {
      std::array<double, 8> shares{};
      for (std::size_t c = 0; c < 8; ++c) shares[c] = 0.1 / (c + bet + (doubleUp ? 3.0 : 1.0));
      return shares;
    }
  };
  const std::string plain = R"({"time":"t","bet":2,"dealt":["As","10h","3s","2c","Kd"],"held":[1,2,3,4,5],)"
                            R"("final":["As","10h","3s","2c","Kd"],"class":0,"pay":0,"doubles":[],)"
                            R"("credits":10,"winnings":0})";
  std::string third = plain;
  third.replace(third.find("\"bet\":2"), 7, "\"bet\":3");
  const std::string doubled = R"({"time":"t","bet":2,"dealt":["7s","7h","3s","2c","Kd"],"held":[1],)"
                              R"("final":["7s","7c","7d","4c","4d"],"class":4,"pay":20,)"
                              R"("doubles":[{"call":"p","card":"5h","won":true}],"credits":10,"winnings":40})";
  const std::vector<std::vector<std::string>> sessions = {
      {plain, third, plain, third},
      {plain, third, doubled, plain, third},
      {doubled, plain, plain, third},
  };
  for (const std::vector<std::string>& session : sessions) {
    std::string text;
    for (const std::string& line : session) text += line + "\n";
    std::istringstream in(text);
    TwoWays whole, byHand;
    const nlohmann::ordered_json expected = ReviewJson(ReviewRecord(in, whole));
    ReviewSums sums(byHand, std::nullopt);
    int number = 0;
    for (const std::string& line : session) {
      HandLog hand;
      std::string why;
      ASSERT_TRUE(ParseRecordLine(line, hand, &why)) << why;
      ASSERT_TRUE(sums.Add(hand, ++number, &why)) << why;
    }
    EXPECT_EQ(ReviewJson(sums.Finish()).dump(), expected.dump()) << text;
    EXPECT_EQ(expected["double"], session.size() == 4 && session[0] == plain ? "none" : "best") << text;
  }
}

// The review teaches: the misses grouped by the card's rule of the best
// hold, their costs adding up to the hold cost, and every double-up decision
// valued exactly: a high call where low was better, a doubled win collected
// where doubling again was worth more (bet 3); at bet 2 collecting is as
// good as doubling, and no miss.
TEST(Review, MissesByRuleAndTheDoubleUpAtTheirExactCost) {
  const auto hand = [](int bet, const std::string& doubles) {
    return R"({"time":"t","bet":)" + std::to_string(bet) +
           R"(,"dealt":["7s","7h","7c","2d","Kd"],"held":[1,2,3],"final":["7s","7h","7c","4c","9d"],"class":1,)" +
           R"("pay":)" + std::to_string(PayAmount(static_cast<uint8_t>(bet), 1)) + R"(,"doubles":[)" + doubles +
           R"(],"credits":10,"winnings":100})";
  };
  const int stake = PayAmount(3, 1);
  std::istringstream in(hand(3, R"({"call":"s","card":"9h","won":true})") + "\n" + hand(2, "") + "\n" +
                        hand(3, R"({"call":"p","card":"9h","won":false})") + "\n");
  FakeRanker ranker;
  const ReviewResult r = ReviewRecord(in, ranker, Language::Of("en"));
  ASSERT_EQ(r.hands, 3) << r.errors;
  // The fake's best is all five held (10.5 mk): three of a kind made; the
  // three held are worth 3 mk.
  ASSERT_EQ(r.byRule.size(), 1u);
  EXPECT_EQ(r.byRule[0].rule, "three of a kind or two pairs");
  EXPECT_EQ(r.byRule[0].times, 3);
  EXPECT_DOUBLE_EQ(r.byRule[0].cost, 3 * 7.5);
  EXPECT_DOUBLE_EQ(r.holdCost, r.byRule[0].cost);

  const DoubleUpValues first = DoubleUpValuesAt(stake, 3), second = DoubleUpValuesAt(2 * stake, 3);
  EXPECT_EQ(r.doubleDecisions, 4);  // 6 called high, 12 collected; 6 collected at bet 2; 6 called low
  EXPECT_EQ(r.doubleMisses, 2);
  EXPECT_NEAR(r.doubleCost, (first.Best() - first.high) + (second.Best() - second.collect), 1e-12);
  EXPECT_GT(r.doubleCost, 0.5);
  EXPECT_NE(r.report.find("a stake of 6 mk: called high"), std::string::npos) << r.report;
  EXPECT_NE(r.report.find("a stake of 12 mk: collected"), std::string::npos) << r.report;

  const nlohmann::ordered_json j = ReviewJson(r);
  EXPECT_EQ(j["hands"], 3);
  double byRule = 0;
  for (const auto& rule : j["by_rule"]) byRule += rule["cost"].get<double>();
  EXPECT_NEAR(byRule, j["hold_cost"].get<double>(), 1e-12);
  EXPECT_EQ(j["double_up"]["decisions"], 4);
  EXPECT_DOUBLE_EQ(j["double_up"]["cost"].get<double>(), r.doubleCost);
  EXPECT_EQ(j["double"], "best");
}

// Every deal is an opportunity of the rule its best hold follows, held
// best or not: the review counts them beside the misses, in its table (the
// dearest per deal first) and in JSON.
TEST(Review, EachRulesOpportunitiesBesideItsMisses) {
  const std::string missed = R"({"time":"t","bet":1,"dealt":["7s","7h","7c","2d","Kd"],"held":[1,2,3],)"
                             R"("final":["7s","7h","7c","4c","9d"],"class":1,"pay":3,"doubles":[],)"
                             R"("credits":10,"winnings":3})";
  std::string best = missed;
  best.replace(best.find("[1,2,3]"), 7, "[1,2,3,4,5]");
  best.replace(best.find(R"(["7s","7h","7c","4c","9d"])"), 26, R"(["7s","7h","7c","2d","Kd"])");
  std::istringstream in(missed + "\n" + best + "\n" + best + "\n");
  FakeRanker ranker;
  const ReviewResult r = ReviewRecord(in, ranker);
  ASSERT_EQ(r.hands, 3) << r.errors;
  ASSERT_EQ(r.byRule.size(), 1u);
  EXPECT_EQ(r.byRule[0].opportunities, 3);
  EXPECT_EQ(r.byRule[0].times, 1);
  EXPECT_DOUBLE_EQ(r.byRule[0].CostPerOpportunity(), 7.5 / 3);
  EXPECT_NE(r.report.find("  kolmoset tai kaksi paria                    3      1   7,500000   2,500000\n"),
            std::string::npos)
      << r.report;
  EXPECT_EQ(ReviewJson(r)["by_rule"][0]["opportunities"], 3);
}

// The review's page: the band of the return is the spread of the same play
// as its centre line (a session that doubled up is measured with the
// double-up's best play, which spreads the pay wider), and it never goes
// below a return of 0.
TEST(Review, ThePagesBandFollowsThePlayAndStopsAtNought) {
  const auto hand = [](const std::string& doubles, int winnings) {
    return R"({"time":"t","bet":3,"dealt":["7s","7h","7c","2d","Kd"],"held":[1,2,3],"final":["7s","7h","7c","4c","9d"],)"
           R"("class":1,"pay":)" +
           std::to_string(PayAmount(3, 1)) + R"(,"doubles":[)" + doubles + R"(],"credits":10,"winnings":)" +
           std::to_string(winnings) + "}\n";
  };
  auto ranker = MakeExactRanker();
  std::istringstream plainIn(hand("", PayAmount(3, 1))), doubledIn(hand(R"({"call":"p","card":"9h","won":false})", 0));
  const ReviewResult plain = ReviewRecord(plainIn, *ranker), doubled = ReviewRecord(doubledIn, *ranker);
  ASSERT_EQ(plain.hands, 1) << plain.errors;
  ASSERT_EQ(doubled.hands, 1) << doubled.errors;
  ASSERT_TRUE(doubled.doublesUp);
  EXPECT_NEAR(doubled.handsPlayed[0].expected, 3 * ranker->Return(3, true), 1e-12);
  EXPECT_GT(doubled.handsPlayed[0].variance, 1.5 * plain.handsPlayed[0].variance)
      << "the band of a doubling session is that of the double-up's best play";

  // One hand's band reaches far below its expectation: the chart's floor is
  // still 0 (its lowest label), and the money's no lower than all staked.
  const std::string page = ReviewHtml(doubled);
  const auto lowest = [&](const std::string& id) {
    const std::size_t chart = page.find("<svg id=\"" + id + "\"");
    const std::size_t first = page.find("font-size=\"10\">", chart);
    const std::size_t second = page.find("font-size=\"10\">", first + 1) + 15;
    return std::stod(page.substr(second, page.find('<', second) - second));
  };
  EXPECT_EQ(lowest("return"), 0.0) << page;
  EXPECT_GE(lowest("money"), -3.0) << page;
}

// The line is written out field by field; it must be what the JSON library
// writes for the object of those fields, escapes and empty lists too.
TEST(Record, ALineIsTheJsonLibrarysOwnTextOfItsFields) {
  using Json = nlohmann::ordered_json;
  const auto cards = [](const Deal& d) {
    Json out = Json::array();
    for (const Card& c : d) out.push_back(CardText(c));
    return out;
  };
  HandLog plain;
  plain.bet = 1;
  for (std::size_t p = 0; p < 5; ++p)
    plain.dealt[p] = Card{static_cast<uint8_t>(p + 9), 2}, plain.final[p] = Card{static_cast<uint8_t>(13 - p), 4};
  HandLog joker = plain;
  joker.bet = 5, joker.held = 0b11111, joker.handClass = 7, joker.pay = 200, joker.credits = 32767;
  joker.dealt[2] = joker.final[2] = kJoker;
  HandLog doubled = plain;
  doubled.bet = 3, doubled.held = 0b10010, doubled.handClass = 1, doubled.pay = 3, doubled.winnings = 6;
  doubled.doubles = {{'s', Card{10, 1}, true}, {'p', kJoker, true}, {'p', Card{7, 3}, false}};
  struct Case {
    const HandLog& hand;
    std::string time;
  };
  const Case cases[] = {
      {plain, "2026-12-24T07:00:00Z"}, {joker, ""}, {doubled, "t"}, {plain, "a\"b\\c\n\x01"}, {doubled, "klo 7 \u00e4"},
  };
  for (const Case& c : cases) {
    const HandLog& h = c.hand;
    Json doubles = Json::array();
    for (const DoubleCall& d : h.doubles)
      doubles.push_back({{"call", std::string(1, d.call)}, {"card", CardText(d.card)}, {"won", d.won}});
    const Json line = {{"time", c.time},
                       {"bet", h.bet},
                       {"dealt", cards(h.dealt)},
                       {"held", HeldPositions(h.held)},
                       {"final", cards(h.final)},
                       {"class", h.handClass},
                       {"pay", h.pay},
                       {"doubles", doubles},
                       {"credits", h.credits},
                       {"winnings", h.winnings}};
    EXPECT_EQ(RecordLine(h, c.time), line.dump());
  }
}

TEST(Record, MalformedLinesSayWhatIsWrong) {
  const std::string good = R"({"time":"t","bet":3,"dealt":["As","10h","*","2c","Kd"],"held":[1,3],)"
                           R"("final":["As","4h","*","9s","Qd"],"class":0,"pay":0,"doubles":[],)"
                           R"("credits":10,"winnings":0})";
  HandLog hand;
  std::string error;
  ASSERT_TRUE(ParseRecordLine(good, hand, &error)) << error;
  EXPECT_EQ(hand.held, 0b101);
  EXPECT_EQ(hand.dealt[1], (Card{10, 1}));
  EXPECT_EQ(hand.dealt[2], (Card{kJokerRank, 0}));

  struct Case {
    std::string from, to, error;
  };
  const Case cases[] = {
      {"\"bet\":3", "\"bet\":6", "\"bet\" must be a whole number from 1 to 5"},
      {"\"bet\":3", "\"bet\":\"3\"", "\"bet\" must be a whole number"},
      {"\"10h\"", "\"1h\"", "\"dealt\" holds \"1h\", which is not a card"},
      {",\"Kd\"]", "]", "\"dealt\" must be a list of five cards"},
      {"\"held\":[1,3]", "\"held\":[0]", "\"held\" must list the held positions"},
      {"\"held\":[1,3],", "", "no \"held\""},
      {"\"doubles\":[]", "\"doubles\":[{\"call\":\"x\",\"card\":\"7h\",\"won\":false}]", "\"call\" must be"},
      {"{", "[", "not JSON"},
  };
  for (const Case& c : cases) {
    std::string line = good;
    line.replace(line.find(c.from), c.from.size(), c.to);
    EXPECT_FALSE(ParseRecordLine(line, hand, &error)) << line;
    EXPECT_NE(error.find(c.error), std::string::npos) << line << " gave: " << error;
  }
}

// Every line is checked against what the machine can do, as best checks a
// deal, and more: a line it could not have written is an error, not a hand
// valued in the session.
TEST(Record, HandsTheMachineCannotPlayAreRefused) {
  const std::string won = R"({"time":"t","bet":3,"dealt":["7s","7h","3s","2c","Kd"],"held":[1,2],)"
                          R"("final":["7s","7h","7d","4c","4d"],"class":4,"pay":30,)"
                          R"("doubles":[{"call":"p","card":"5h","won":true}],"credits":10,"winnings":60})";
  const std::string lost = R"({"time":"t","bet":3,"dealt":["As","10h","*","2c","Kd"],"held":[1,3],)"
                           R"("final":["As","4h","*","9s","Qd"],"class":0,"pay":0,"doubles":[],)"
                           R"("credits":10,"winnings":0})";
  HandLog hand;
  std::string error;
  ASSERT_TRUE(ParseRecordLine(won, hand, &error)) << error;
  ASSERT_TRUE(ParseRecordLine(lost, hand, &error)) << error;
  struct Case {
    const std::string* line;
    std::vector<std::pair<std::string, std::string>> edits;  // each from -> to, first match
    std::string error;
  };
  const std::string d = "\"doubles\":[{\"call\":\"p\",\"card\":\"5h\",\"won\":true}]";
  const Case cases[] = {
      {&won, {{"\"7h\",\"3s\"", "\"7s\",\"3s\""}}, "\"dealt\" holds 7s twice"},
      {&won, {{"\"4c\",\"4d\"", "\"4c\",\"7d\""}}, "\"final\" holds 7d twice"},
      {&won,
       {{"\"3s\"", "\"*\""}, {"\"bet\":3", "\"bet\":2"}},
       "\"dealt\" holds the joker, which comes only at bets 3"},
      {&lost, {{"\"10h\"", "\"*\""}}, "\"dealt\" holds more than one joker"},
      {&lost, {{"\"4h\"", "\"*\""}}, "\"final\" holds more than one joker"},
      {&won, {{"[1,2]", "[1,2,1]"}}, "\"held\" lists position 1 twice"},
      {&won, {{"[1,2]", "[1,2,3]"}}, "position 3 is held, but \"final\" has 7d there"},
      {&won, {{"\"4d\"]", "\"Kd\"]"}}, "\"final\" draws Kd at position 5, a card of the deal"},
      {&lost, {{"\"9s\"", "\"10h\""}}, "\"final\" draws 10h at position 4, a card of the deal"},
      {&won, {{"\"class\":4", "\"class\":3"}}, "\"class\" is 3, but the final hand is of class 4"},
      {&won, {{"\"pay\":30", "\"pay\":31"}}, "\"pay\" is 31, but the final hand pays 30 at bet 3"},
      {&won,
       {{d,
         "\"doubles\":[{\"call\":\"p\",\"card\":\"5h\",\"won\":true},{\"call\":\"s\",\"card\":\"Kh\",\"won\":true},"
         "{\"call\":\"p\",\"card\":\"Ah\",\"won\":true}]"}},
       "a double-up of 120 mk: a win above 100 mk is paid at once"},
      {&won,
       {{d,
         "\"doubles\":[{\"call\":\"p\",\"card\":\"8h\",\"won\":false},{\"call\":\"p\",\"card\":\"5h\",\"won\":true}]"}},
       "a double-up after a lost one"},
      {&won, {{"\"5h\",\"won\":true", "\"7h\",\"won\":true"}}, "a call of p on 7h cannot win"},
      {&won, {{"\"5h\",\"won\":true", "\"5h\",\"won\":false"}}, "a call of p on 5h cannot lose"},
      {&won,
       {{"\"card\":\"5h\"", "\"card\":\"*\""}, {"\"bet\":3", "\"bet\":2"}, {"\"pay\":30", "\"pay\":20"}},
       "the double-up card is the joker only at bets 3 to 5"},
      {&lost, {{"\"doubles\":[]", d}}, "a double-up without a win to stake"},
      {&won, {{"\"credits\":10", "\"credits\":-1"}}, "\"credits\" must be a whole number from 0 to 32767"},
      {&won, {{"\"winnings\":60", "\"winnings\":-5"}}, "\"winnings\" must be a whole number from 0 to 32767"},
      {&won, {{"\"winnings\":60", "\"winnings\":59"}}, "\"winnings\" is 59, but the hand paid 60 mk into them"},
      {&won,
       {{"\"won\":true}]", "\"won\":true},{\"call\":\"s\",\"card\":\"Kh\",\"won\":true}]"}},
       "\"winnings\" is 60, but the hand paid 120 mk into them"},
      {&won, {{"\"bet\":3,", "\"bet\":3,\"bet\":3,"}}, "the key \"bet\" is given twice"},
      {&won, {{"\"won\":true}", "\"won\":true,\"call\":\"s\"}"}}, "the key \"call\" is given twice"},
      // The line that once overran the engine's count of aces.
      {&won,
       {{"[\"7s\",\"7h\",\"3s\",\"2c\",\"Kd\"]", "[\"As\",\"As\",\"As\",\"As\",\"As\"]"}},
       "\"dealt\" holds As twice"},
  };
  for (const Case& c : cases) {
    std::string line = *c.line;
    for (const auto& [from, to] : c.edits) {
      ASSERT_NE(line.find(from), std::string::npos) << from;
      line.replace(line.find(from), from.size(), to);
    }
    error.clear();
    EXPECT_FALSE(ParseRecordLine(line, hand, &error)) << line;
    EXPECT_NE(error.find(c.error), std::string::npos) << line << "\ngave: " << error << "\nnot: " << c.error;
  }
}

// A value nested deep or a long one is refused in a message of its own
// short length, never walked to its end: a card of thousands of brackets
// once overflowed the stack quoting it.
TEST(Record, ADeepOrLongValueIsRefusedInAShortMessage) {
  const std::string good = R"({"time":"t","bet":1,"dealt":["As","10h","3s","2c","Kd"],"held":[1],)"
                           R"("final":["As","4h","9s","Qd","5c"],"class":0,"pay":0,"doubles":[],)"
                           R"("credits":10,"winnings":0})";
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string longCard = "\"" + std::string(5000, 'K') + "\"";
  const struct {
    std::string from, to, error;
  } cases[] = {
      {"\"As\",\"10h\"", deep + ",\"10h\"", "nested deeper than 8"},
      {"\"As\",\"10h\"", "[[[[[[[[1]]]]]]]],\"10h\"", "nested deeper than 8"},
      {"\"As\",\"10h\"", "[[1]],\"10h\"", "\"dealt\" holds [...], which is not a card"},
      {"\"As\",\"10h\"", longCard + ",\"10h\"", "\"dealt\" holds \"" + std::string(40, 'K') + "\"..., which"},
      {"\"time\":\"t\"", "\"time\":\"t\"," + longCard + ":1," + longCard + ":2", "the key \"KKKK"},
      {"\"time\":\"t\"", "\"time\":\"t" + std::string(5000, 'K') + "\x01\"", "not JSON ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    std::string line = good;
    line.replace(line.find(c.from), c.from.size(), c.to);
    HandLog hand;
    std::string error;
    EXPECT_FALSE(ParseRecordLine(line, hand, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error.substr(0, 300);
    EXPECT_LT(error.size(), 200u) << error.substr(0, 300);
  }
}

// Each bad line is said with its number and the rest is still read; the
// engine's own refusal is said the same way.
TEST(Review, ABadLineOrARefusedDealIsSaidAndTheRestRead) {
  class RefusingRanker : public FakeRanker {
   public:
    std::vector<HoldValue> Rank(const Deal& deal, int bet, bool doubleUp) override {
      if (deal[0].rank == 13) throw std::invalid_argument("the engine cannot value this");
      return FakeRanker::Rank(deal, bet, doubleUp);
    }
  };
  const std::string good = R"({"time":"t","bet":2,"dealt":["As","10h","3s","2c","Kd"],"held":[1,2,3,4,5],)"
                           R"("final":["As","10h","3s","2c","Kd"],"class":0,"pay":0,"doubles":[],)"
                           R"("credits":10,"winnings":0})";
  std::string king = good;
  king.replace(king.find("\"As\""), 4, "\"Ks\"");
  king.replace(king.find("\"As\""), 4, "\"Ks\"");
  std::string fives = good;
  const std::string rest = "\"10h\",\"3s\",\"2c\",\"Kd\"";
  fives.replace(fives.find(rest), rest.size(), "\"As\",\"As\",\"As\",\"As\"");
  std::istringstream in(fives + "\n" + king + "\n" + good + "\n");
  RefusingRanker ranker;
  const ReviewResult r = ReviewRecord(in, ranker);
  EXPECT_EQ(r.hands, 1);
  EXPECT_EQ(r.badLines, 2);
  EXPECT_EQ(r.errors, "error: line 1: \"dealt\" holds As twice\nerror: line 2: the engine cannot value this\n");

  // A message that quotes much of its line is still one line of its own.
  const std::string tabs = "{" + std::string(100, '\t') + ")\n";
  std::istringstream twice(tabs + tabs);
  const ReviewResult t = ReviewRecord(twice, ranker);
  EXPECT_EQ(std::count(t.errors.begin(), t.errors.end(), '\n'), 2) << t.errors;
  EXPECT_NE(t.errors.find("\nerror: line 2: not JSON"), std::string::npos) << t.errors;
}

// A win is doubled while it is at most 100 mk; whatever a log says after
// that, the machine paid it at once.
TEST(Record, ThePaidWinStaysWithinWhatTheMachineCanPay) {
  HandLog hand;
  hand.pay = 20;
  hand.doubles.assign(40, DoubleCall{'s', Card{13, 1}, true});
  EXPECT_EQ(hand.Paid(), 160);
  hand.pay = 100;
  EXPECT_EQ(hand.Paid(), 200);
  hand.doubles[1].won = false;
  EXPECT_EQ(hand.Paid(), 200);
  hand.pay = 50;
  EXPECT_EQ(hand.Paid(), 0);
}

// An endless stream with no line end (review /dev/zero) is read only to the
// bound of a line, then given up.
TEST(Review, ALineWithoutAnEndIsGivenUpAtItsBound) {
  struct Zeros : std::streambuf {
    std::size_t served = 0;
    char block[4096] = {};
    int_type underflow() override {
      if (served > 256 * kMaxRecordLineBytes) return traits_type::eof();
      served += sizeof block;
      setg(block, block, block + sizeof block);
      return 0;
    }
  } zeros;
  std::istream in(&zeros);
  FakeRanker ranker;
  const ReviewResult r = ReviewRecord(in, ranker);
  EXPECT_LE(zeros.served, kMaxRecordLineBytes + sizeof zeros.block);
  EXPECT_EQ(r.badLines, 1);
  EXPECT_EQ(r.errors.find("error: line 1: longer than 65536 bytes"), 0u) << r.errors;
}

TEST(Record, APathThatCannotBeWrittenIsSaidAtTheStart) {
  const fs::path dir = fs::path(REVOVI_BINARY_DIR) / "coach-test";
  fs::create_directories(dir);
  for (const std::string& path : {(dir / "no-such-folder" / "r.jsonl").string(), dir.string()}) {
    RecordFile file;
    std::string error;
    EXPECT_FALSE(file.Open(path, &error)) << path;
    EXPECT_NE(error.find("cannot write the record " + path), std::string::npos) << error;
    const std::string command = std::string(REVOVI_BINARY_DIR) + "/revovi --headless --keys x --record '" + path +
                                "' 2>'" + (dir / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << command;
    EXPECT_NE(test::ReadFile(dir / "stderr").find("cannot write the record"), std::string::npos);
  }
}

TEST(Record, HandsAreAppendedAndFlushedOneLineEach) {
  const fs::path path = fs::path(REVOVI_BINARY_DIR) / "coach-test" / "appended.jsonl";
  fs::create_directories(path.parent_path());
  fs::remove(path);
  HandLog hand;
  hand.bet = 2;
  hand.held = 1;
  for (std::size_t p = 0; p < 5; ++p) hand.dealt[p] = hand.final[p] = Card{static_cast<uint8_t>(p + 2), 1};
  for (int run = 0; run < 2; ++run) {
    RecordFile file;
    std::string error;
    ASSERT_TRUE(file.Open(path.string(), &error)) << error;
    ASSERT_TRUE(file.Append(RecordLine(hand, "t"), &error)) << error;
    // Flushed at once: the line is there while the file is still open.
    EXPECT_EQ(Lines(test::ReadFile(path)).size(), static_cast<std::size_t>(run + 1));
  }
}

// A record cut mid-line (a full disk, a crash) does not swallow the next
// session's first hand, and a line the disk cannot take is not left half
// written.
TEST(Record, ALineIsWrittenWholeAndATornEndIsClosed) {
  const fs::path path = fs::path(REVOVI_BINARY_DIR) / "coach-test" / "torn.jsonl";
  fs::create_directories(path.parent_path());
  HandLog hand;
  hand.bet = 2;
  hand.held = 1;
  for (std::size_t p = 0; p < 5; ++p) hand.dealt[p] = hand.final[p] = Card{static_cast<uint8_t>(p + 2), 1};
  const std::string line = RecordLine(hand, "t");
  const std::string before = line + "\n{\"time\":\"2026";
  {
    std::ofstream(path, std::ios::binary) << before;
    RecordFile file;
    std::string error;
    ASSERT_TRUE(file.Open(path.string(), &error)) << error;
    ASSERT_TRUE(file.Append(line, &error)) << error;
    ASSERT_TRUE(file.Append(line, &error)) << error;
  }
  EXPECT_EQ(test::ReadFile(path), before + "\n" + line + "\n" + line + "\n");

  // The file may grow by less than a line: a child process with that limit
  // appends one, fails, and leaves the file as it was.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << line << '\n';
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{line.size() + 40, line.size() + 40};
    setrlimit(RLIMIT_FSIZE, &limit);
    RecordFile file;
    std::string error;
    if (!file.Open(path.string(), &error)) _exit(3);
    _exit(file.Append(line, &error) ? 4 : error.find("File too large") != std::string::npos ? 0 : 5);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test::ReadFile(path), line + "\n");
}

TEST(DoubleUp, ChancesAndValuesAsTheMachinePlays) {
  struct Case {
    int bet, stake;
    double high, low, collect, highValue, lowValue;
  };
  // From bet 3 the joker (1 in 50) wins both calls: low beats collecting.
  const Case cases[] = {
      {1, 10, 6.0 / 14, 7.0 / 14, 10, 6.0 / 14 * 20, 10},
      {2, 60, 6.0 / 14, 7.0 / 14, 60, 6.0 / 14 * 120, 60},  // 120 is collected at once
      {3, 60, 0.44, 0.51, 60, 0.44 * 120, 0.51 * 120},
      {5, 50, 0.44, 0.51, 50, 0.44 * 102, 0.51 * 102},  // 100 doubled again: 0.51 * 200
      {3, 100, 0.44, 0.51, 100, 0.44 * 200, 0.51 * 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bet " + std::to_string(c.bet) + ", stake " + std::to_string(c.stake));
    const DoubleUpChances chances = DoubleUpChancesAt(c.bet);
    EXPECT_DOUBLE_EQ(chances.high, c.high);
    EXPECT_DOUBLE_EQ(chances.low, c.low);
    const DoubleUpValues v = DoubleUpValuesAt(c.stake, c.bet);
    EXPECT_DOUBLE_EQ(v.collect, c.collect);
    EXPECT_NEAR(v.high, c.highValue, 1e-12);
    EXPECT_NEAR(v.low, c.lowValue, 1e-12);
  }
}

TEST(CoachPanel, TellsTheCostOfTheHoldAndTheBestCall) {
  SessionTally tally;
  CoachView view;
  view.bet = 2;
  view.ranking = {{0b00011, 4.0}, {0b00001, 2.5}, {0b10000, 1.0}};
  view.held = 0b00001;
  view.tally = &tally;
  auto text = [&] {
    std::string all;
    for (const PanelLine& line : PanelText(view).lines) all += line.text + "\n";
    return all;
  };
  EXPECT_NE(text().find("Paras pito    1 2 . . .\n  arvo        4,000 mk  (2,000/mk)"), std::string::npos) << text();
  EXPECT_NE(text().find("Valintasi     1 . . . .\n  arvo        2,500 mk"), std::string::npos) << text();
  EXPECT_EQ(text().find("maksoi"), std::string::npos);
  view.drawn = true;
  EXPECT_NE(text().find("Pitosi maksoi 1,500 mk."), std::string::npos) << text();
  view.held = 0b00011;
  EXPECT_NE(text().find("Pidit parhaan."), std::string::npos) << text();

  view.stake = 20;
  view.chances = DoubleUpChancesAt(3);
  view.values = DoubleUpValuesAt(20, 3);
  EXPECT_NE(text().find("Pieni           21,22 mk  paras"), std::string::npos) << text();
  EXPECT_NE(text().find("Voitonmaksu     20,00 mk\n"), std::string::npos) << text();
}

// In English every number of the panel has a decimal point and every share
// is a percentage, as English writes them; the hold's, the double-up's and
// the session's lines all at once.
TEST(CoachPanel, EnglishNumbersAreEnglish) {
  SessionTally tally;
  HandLog hand;
  hand.bet = 2;
  tally.AddHand(hand);
  tally.AddCoached(2.5, 4.0, false);
  StatisticsSummary earlier;
  earlier.sessions = 1;
  earlier.hands = 3;
  earlier.staked = 6;
  earlier.paid = 5;
  CoachView view;
  view.bet = 2;
  view.ranking = {{0b00011, 4.0}, {0b00001, 2.5}, {0b10000, 1.0}};
  view.held = 0b00001;
  view.tally = &tally;
  view.exactReturn = 0.9795;
  view.stake = 20;
  view.chances = DoubleUpChancesAt(3);
  view.values = DoubleUpValuesAt(20, 3);
  std::string all;
  for (const PanelLine& line : PanelText(view, Language::Of("en")).lines) all += line.text + "\n";
  EXPECT_NE(all.find("4.000 mk  (2.000/mk)"), std::string::npos) << all;
  EXPECT_NE(all.find("P low           21.22 mk  best"), std::string::npos) << all;
  EXPECT_NE(all.find("Return 0.0%, machine 98.0%"), std::string::npos) << all;
  EXPECT_NE(all.find("62.5% of best"), std::string::npos) << all;
  EXPECT_FALSE(std::regex_search(all, std::regex("[0-9],[0-9]"))) << "a Finnish decimal in English:\n" << all;
  view.stake.reset();
  view.earlier = &earlier;
  all.clear();
  for (const PanelLine& line : PanelText(view, Language::Of("en")).lines) all += line.text + "\n";
  EXPECT_NE(all.find("All sessions (2): 4 hands\nReturn 62.5%, best holds 0.0%"), std::string::npos) << all;
}

// Before the draw the coach names the short card's rule of the best hold and
// marks the selection: the best, close (within 1 % of the best's value) or
// costly, with its cost, each in its colour. The rules are those of
// revovi-analyze strategy --max-rules 12, in their order.
TEST(CoachPanel, TheCardsRuleAndTheSelectionInColour) {
  const odds::Odds engine;
  for (const odds::Play play : {odds::Play{1, false}, odds::Play{3, false}, odds::Play{3, true}, odds::Play{4, true}}) {
    const odds::StrategyCard card = odds::MakeStrategyCard(engine, play, 12, 4);
    std::vector<std::string> rules;
    for (const odds::Rule& r : card.rules) rules.push_back(r.finnish);
    EXPECT_EQ(rules, ShortCardRules(play.bet, play.doubleUp)) << "bet " << play.bet << " " << play.doubleUp;
  }
  const auto card = [](const char* text) { return *ParseCard(text); };
  const Deal deal = {card("7s"), card("7h"), card("Ac"), card("2d"), card("Kd")};
  // The pair's rule says that aces have their own; no joker where none is dealt.
  EXPECT_EQ(CardRuleLine(deal, 0b00111, 1, false), "Sääntö 4: pari (ei ässiä)");
  EXPECT_EQ(CardRuleLine(deal, 0b00111, 3, false), "Sääntö 7: pari (ei ässiä)");
  EXPECT_EQ(CardRuleLine(deal, 0b00100, 1, false), "Sääntö 8: ässä yksin");
  EXPECT_EQ(CardRuleLine(deal, 0b00100, 3, false), "Sääntö 10: jokeri tai ässä yksin");
  EXPECT_EQ(CardRuleLine(deal, 0b11000, 3, false), "Sääntö: 2 väriin") << "a hold of no rule of the card";

  SessionTally tally;
  CoachView view;
  view.bet = 1;
  view.ranking = {{0b00011, 4.0}, {0b00001, 3.98}, {0b00010, 3.8}, {0b10000, 1.0}};
  view.rule = "Sääntö 4: pari";
  view.tally = &tally;
  struct Case {
    uint8_t held;
    const char* verdict;
    PanelStyle style;
  };
  const Case cases[] = {{0b00011, "Valintasi on paras.", PanelStyle::kBest},
                        {0b00001, "Lähes paras, maksaa 0,020 mk.", PanelStyle::kClose},
                        {0b00010, "Valinta maksaa 0,200 mk.", PanelStyle::kCostly},  // 95 % of the best
                        {0b10000, "Valinta maksaa 3,000 mk.", PanelStyle::kCostly}};
  for (const Case& c : cases) {
    view.held = c.held;
    const Panel panel = PanelText(view);
    ASSERT_GE(panel.lines.size(), 10u);
    EXPECT_EQ(panel.lines[4].text, "Sääntö 4: pari");
    EXPECT_EQ(panel.lines[5].style, c.style) << panel.lines[5].text;
    EXPECT_EQ(panel.lines[6].style, c.style);
    const auto verdict =
        std::find_if(panel.lines.begin(), panel.lines.end(), [&](const PanelLine& l) { return l.text == c.verdict; });
    ASSERT_NE(verdict, panel.lines.end()) << c.verdict;
    EXPECT_EQ(verdict->style, c.style);
  }
}

// Patterns read as people read them, as the card and its sheet write them:
// what Describe finds in a hold, in English and in Finnish.
TEST(StrategyCardText, PatternsByName) {
  const auto c = [](const char* text) {
    const Card card = *ParseCard(text);
    return static_cast<uint8_t>(odds::CardIndex(card.suit, card.rank));
  };
  struct Case {
    std::array<uint8_t, 5> cards;
    int count;
    unsigned held;
    const char *english, *finnish;
  };
  const Case cases[] = {
      {{c("As"), c("Ah"), c("7c"), c("7d"), c("Kd")}, 5, 0b00011, "pair of aces", "ässäpari"},
      {{c("As"), c("Ah"), c("7c"), c("7d"), c("Kd")},
       5,
       0b01111,
       "two pairs, one of aces",
       "kaksi paria, toinen ässiä"},
      {{c("7s"), c("7h"), c("Ac"), c("2d"), c("Kd")},
       5,
       0b00111,
       "pair + 1 kicker (1 ace)",
       "pari + 1 kortti (1 ässä)"},
      {{c("7s"), c("7h"), c("Ac"), c("2d"), c("Kd")},
       5,
       0b01111,
       "pair + 2 kickers (1 ace)",
       "pari + 2 korttia (1 ässä)"},
      {{c("2h"), c("5h"), c("9h"), c("Kh"), c("Kd")}, 5, 0b01111, "4 suited", "4 samaa maata"},
      {{c("9h"), c("10s"), c("Jh"), c("Qc"), c("2d")}, 5, 0b01111, "4 unsuited, 2 ways", "4 eri maata, 2 suoraa"},
      {{c("Jh"), c("Qs"), c("Kh"), c("Ac"), c("2d")},
       5,
       0b01111,
       "4 unsuited, 1 way (1 ace)",
       "4 eri maata, 1 suora (1 ässä)"},
      {{c("7h"), c("Qs"), c("Kh"), c("Ac"), c("2d")}, 5, 0b00001, "one card, 5 ways", "yksi kortti, 5 suoraa"},
      {{c("2h"), c("3h"), c("4h"), c("5h"), c("6h")}, 5, 0b11111, "made straight flush", "valmis värisuora"},
      {{c("Ah"), c("Kh"), c("Qh"), c("Jh"), c("10h")}, 5, 0b11111, "made flush", "valmis väri"},  // 10-A of one suit
      {{c("7s"), c("7h"), c("Ac"), c("2d"), 0}, 4, 0b10011, "joker + pair", "jokeri + pari"},
      {{c("7s"), c("7h"), c("Ac"), c("2d"), 0}, 4, 0b10000, "joker alone", "jokeri yksin"},
      {{c("7s"), c("7h"), c("Ac"), c("2d"), 0}, 4, 0b00100, "an ace alone", "ässä yksin"},
      {{c("7s"), c("7h"), c("7c"), c("2d"), 0}, 4, 0b10111, "joker + 3 of a kind", "jokeri + kolmoset"},
      {{c("7s"), c("7h"), c("7c"), c("Ad"), 0}, 4, 0b01111, "3 of a kind + an ace", "kolmoset + ässä"},
      {{c("7s"), c("7h"), c("7c"), c("2d"), 0}, 4, 0b11111, "made four of a kind", "valmiit neloset"},
  };
  for (const Case& k : cases) {
    const odds::Pattern p = odds::Describe(k.cards.data(), k.count, k.held);
    EXPECT_EQ(PatternName(p, Language::Of("en")), k.english) << p.Code();
    EXPECT_EQ(PatternName(p, Language::Finnish()), k.finnish) << p.Code();
  }
}

// The card's rule in every language: each family of holds a rule names has
// its name in every catalogue, and every line fits the panel's 40 columns,
// over a spread of deals with and without the joker, every hold, every card.
TEST(CoachPanel, TheCardsRuleInEveryLanguageFitsThePanel) {
  std::vector<Card> pack;
  for (uint8_t suit = 1; suit <= 4; ++suit)
    for (uint8_t rank = 1; rank <= 13; ++rank) pack.push_back({rank, suit});
  pack.push_back(kJoker);
  std::mt19937 random(22);
  std::set<std::string> families;
  for (int n = 0; n < 3000; ++n) {
    std::shuffle(pack.begin(), pack.end(), random);
    const Deal deal = {pack[0], pack[1], pack[2], pack[3], pack[4]};
    for (unsigned held = 0; held < 32; ++held) {
      const std::string finnish = odds::RuleOfHold(odds::DealOf(deal), static_cast<uint8_t>(held), true);
      families.insert(finnish);
      for (const std::string& code : Language::Codes()) {
        const Language& language = Language::Of(code);
        if (!language.IsFinnish()) {
          EXPECT_NE(RuleName(finnish, language), finnish) << code << ": no name for \"" << finnish << '"';
        }
        for (const auto& [bet, doubleUp] : {std::pair{1, false}, std::pair{3, false}, std::pair{4, true}}) {
          const std::string line = CardRuleLine(deal, static_cast<uint8_t>(held), bet, doubleUp, language);
          EXPECT_LE(std::count_if(line.begin(), line.end(),
                                  [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }),
                    40)
              << code << ": " << line;
        }
      }
    }
  }
  EXPECT_GE(families.size(), 18u) << "the deals reach too few of the families";
  const auto card = [](const char* text) { return *ParseCard(text); };
  const Deal deal = {card("7s"), card("7h"), card("Ac"), card("2d"), card("Kd")};
  const Language& en = Language::Of("en");
  EXPECT_EQ(CardRuleLine(deal, 0b00111, 1, false, en), "Rule 4: pair (not aces)");
  EXPECT_EQ(CardRuleLine(deal, 0b00100, 1, false, en), "Rule 8: an ace alone");
  EXPECT_EQ(CardRuleLine(deal, 0b00100, 3, false, en), "Rule 10: the joker or an ace alone");
  EXPECT_EQ(CardRuleLine(deal, 0b11000, 3, false, en), "Rule: 2 to a flush");
}

// Dealt four of a kind at bets 1 and 2, holding the four is worth as much
// as holding all five: the engine's sums differ in their last bits, and both
// holds are the best, in the panel, the tally and the review.
TEST(CoachPanel, HoldsOfEqualValueAreAllBest) {
  auto ranker = MakeExactRanker();
  const auto card = [](const char* text) { return *ParseCard(text); };
  struct Case {
    int bet;
    Deal deal;
    uint8_t four;  // the four of a kind's positions
  };
  const Case cases[] = {
      {1, {card("7h"), card("7d"), card("7s"), card("7c"), card("2h")}, 0b01111},
      {2, {card("2h"), card("7d"), card("7s"), card("7c"), card("7h")}, 0b11110},
      {2, {card("7h"), card("2d"), card("7s"), card("7c"), card("7d")}, 0b11101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bet " + std::to_string(c.bet) + ", four at " + HoldPositions(c.four));
    SessionTally tally;
    CoachView view;
    view.bet = c.bet;
    view.ranking = ranker->Rank(c.deal, c.bet, false);
    view.tally = &tally;
    view.drawn = true;
    for (const uint8_t held : {c.four, uint8_t{0b11111}}) {
      view.held = held;
      const Panel panel = PanelText(view);
      const auto said = std::find_if(panel.lines.begin(), panel.lines.end(),
                                     [](const PanelLine& l) { return l.text.find("Pid") == 0; });
      ASSERT_NE(said, panel.lines.end());
      EXPECT_EQ(said->text, "Pidit parhaan.");
      EXPECT_EQ(said->style, PanelStyle::kBest);
      const auto mine =
          std::find_if(view.ranking.begin(), view.ranking.end(), [&](const HoldValue& h) { return h.held == held; });
      EXPECT_TRUE(IsBest(mine->value, view.ranking.front().value));
    }
    // The review of the hand held four: no miss.
    std::string line = R"({"time":"t","bet":B,"dealt":[D],"held":[H],"final":[F],"class":5,"pay":P,)"
                       R"("doubles":[],"credits":10,"winnings":1000})";
    std::string dealt, held, drawn;
    for (int p = 0; p < 5; ++p) {
      dealt += (p ? "," : "") + ("\"" + CardText(c.deal[p]) + "\"");
      drawn += (p ? "," : "") + ("\"" + (c.four >> p & 1 ? CardText(c.deal[p]) : std::string("9c")) + "\"");
      if (c.four >> p & 1) held += (held.empty() ? "" : ",") + std::to_string(p + 1);
    }
    line.replace(line.find('B'), 1, std::to_string(c.bet));
    line.replace(line.find("D]"), 1, dealt);
    line.replace(line.find("H]"), 1, held);
    line.replace(line.find("F]"), 1, drawn);
    line.replace(line.find('P'), 1, std::to_string(15 * c.bet));
    std::istringstream in(line + "\n");
    const ReviewResult r = ReviewRecord(in, *ranker, Language::Of("en"));
    EXPECT_EQ(r.hands, 1) << r.errors;
    EXPECT_NE(r.report.find("The best hold was played in 1 of 1 hand."), std::string::npos) << r.report;
  }
}

// The coach's "kone" figure never holds the game up: the first ask of a
// bet's return starts it beside the game; returns from the build's data are
// there at once, with and without the double-up.
TEST(CoachPanel, TheMachinesReturnIsWorkedOutBesideTheGame) {
  auto computed = MakeExactRanker();
  EXPECT_FALSE(computed->ReturnIfReady(3, false).has_value());
  const double exact = computed->Return(3, false);  // waits for the one under way
  EXPECT_NEAR(exact, 0.9075783, 1e-6);
  EXPECT_EQ(computed->ReturnIfReady(3, false), exact);

  auto shipped = MakeExactRanker(std::string(REVOVI_BINARY_DIR) + "/coach-data/returns.json");
  for (int bet = 1; bet <= 5; ++bet)
    for (const bool doubleUp : {false, true}) EXPECT_TRUE(shipped->ReturnIfReady(bet, doubleUp).has_value());
  EXPECT_EQ(*shipped->ReturnIfReady(3, false), exact);
  EXPECT_GT(*shipped->ReturnIfReady(3, true), exact + 0.01) << "doubling at best is worth more from bet 3";

  // The panel: "..." until it is there, and the double-up named once the
  // player has taken a win on to it.
  SessionTally tally;
  HandLog hand;
  hand.bet = 3;
  tally.AddHand(hand);
  CoachView view;
  view.tally = &tally;
  auto returnLine = [&] {
    for (const PanelLine& line : PanelText(view).lines)
      if (line.text.find("Palautus") == 0) return line.text;
    return std::string();
  };
  EXPECT_EQ(returnLine(), "Palautus 0,0 %, kone ...");
  view.exactReturn = tally.ExactReturnIfReady(*shipped, tally.DoublesUp());
  EXPECT_EQ(returnLine(), "Palautus 0,0 %, kone 90,8 %");
  hand.doubles.push_back({'p', Card{3, 1}, true});
  tally.AddHand(hand);
  view.exactReturn = tally.ExactReturnIfReady(*shipped, tally.DoublesUp());
  EXPECT_EQ(returnLine(),
            "Palautus 0,0 %, kone " + Language::Finnish().Percent(*shipped->ReturnIfReady(3, true), 1) + " tuplaten");
}

// The lesson mode: a 'j' on a costly selection is held back twice outside
// the machine, which reads only the keys let through: the lesson's run and a
// coached run fed the keys of its trace give the same machine trace.
TEST(Lesson, TheMachineReadsOnlyTheKeysLetThrough) {
  // Seed 294 deals a hand at bet 1 whose best hold is 1 and 4; holding 2
  // alone, 1 and 2, or 1 alone costs more than 1 % of it.
  struct Case {
    const char* name;
    const char* keys;
    int heldBack;
  } cases[] = {
      {"a costly selection", "xaaj2jjjv\\e", 2},
      {"the best", "xaaj14jv\\e", 0},
      {"a changed selection starts again", "xaaj2j1j2jjjv\\e", 4},
  };
  const fs::path dir = fs::path(REVOVI_BINARY_DIR) / "coach-test";
  fs::create_directories(dir);
  const auto run = [&](const std::vector<uint8_t>& keys, bool lesson, const std::string& name) {
    test::ScriptedPlatform platform(294);
    for (uint8_t k : keys) platform.PushKey(k);
    platform.SetDataFolders({std::string(REVOVI_BINARY_DIR) + "/data"});
    Options options;
    options.headless = true;
    options.tracePath = (dir / name).string();
    Companion companion;
    companion.ShowCoach(true);
    if (lesson) companion.UseLesson();
    RunOnPlatform(platform, options, [&](Trace* t, const Language& l) { return companion.Attach(platform, t, l); });
    return Lines(test::ReadFile(options.tracePath));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> keys;
    std::string error;
    ASSERT_TRUE(ParseKeyText(c.keys, keys, &error, true)) << error;
    const std::vector<std::string> lesson = run(keys, true, "lesson");
    std::vector<std::string> machine;
    std::vector<uint8_t> through;
    int heldBack = 0;
    for (const std::string& line : lesson) {
      if (line.find(" coach lesson ") != std::string::npos) ++heldBack;
      if (IsCoachLine(line)) continue;
      machine.push_back(line);
      if (const auto at = line.find(" key "); at != std::string::npos)
        through.push_back(static_cast<uint8_t>(std::stoi(line.substr(at + 5))));
    }
    EXPECT_EQ(heldBack, c.heldBack);
    EXPECT_EQ(through.size() + static_cast<std::size_t>(heldBack), keys.size());
    std::vector<std::string> plain = run(through, false, "lesson-passed");
    std::erase_if(plain, IsCoachLine);
    EXPECT_EQ(machine, plain);
  }
}

// In the lesson the panel keeps the best hold back before the draw: the
// card's rule after the first 'j' held back, the best after the second, all
// of it once drawn.
TEST(Lesson, ThePanelNamesTheRuleThenTheBest) {
  SessionTally tally;
  CoachView view;
  view.bet = 1;
  view.ranking = {{0b00011, 4.0}, {0b00001, 2.0}, {0b10000, 1.0}};
  view.rule = "Sääntö 4: pari";
  view.held = 0b10000;
  view.tally = &tally;
  view.lesson = true;
  struct Case {
    int step;
    bool drawn, rule, best;
    const char* says;
  } cases[] = {
      {0, false, false, false, "OPETUS: valitse ja paina j."},
      {1, false, true, false, "Kallis valinta! Katso sääntö."},
      {2, false, true, true, "Paras näkyy; j vetää valintasi."},
      {0, true, true, true, "Pitosi maksoi 3,000 mk."},
  };
  for (const Case& c : cases) {
    view.lessonStep = c.step;
    view.drawn = c.drawn;
    std::string all;
    for (const PanelLine& line : PanelText(view).lines) all += line.text + "\n";
    SCOPED_TRACE(all);
    EXPECT_EQ(all.find("Sääntö 4: pari") != std::string::npos, c.rule);
    EXPECT_EQ(all.find("Paras pito    1 2 . . .") != std::string::npos, c.best);
    EXPECT_EQ(all.find("Seuraavat") != std::string::npos, c.best);
    EXPECT_NE(all.find(c.says), std::string::npos);
  }
}

TEST(CardText, WrittenAndReadAsTheAnalyzerDoes) {
  struct Case {
    std::string text;
    std::optional<Card> card;
    std::string written;
  };
  const Case cases[] = {
      {"As", Card{1, 3}, "As"},  {"10h", Card{10, 1}, "10h"},     {"td", Card{10, 2}, "10d"},
      {"kC", Card{13, 4}, "Kc"}, {"*", Card{kJokerRank, 0}, "*"}, {"2d", Card{2, 2}, "2d"},
      {"1h", std::nullopt, ""},  {"11s", std::nullopt, ""},       {"Ax", std::nullopt, ""},
      {"", std::nullopt, ""},    {"10", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseCard(c.text), c.card) << c.text;
    if (c.card) {
      EXPECT_EQ(CardText(*c.card), c.written);
    }
  }
}

TEST(HoldText, ForPeopleAndForPrograms) {
  struct Case {
    uint8_t mask;
    const char* pattern;    // the panel, the review, best's table
    const char* positions;  // the trace
    std::vector<int> list;  // the record's and best's JSON
  };
  const Case cases[] = {
      {0b11001, "1 . . 4 5", "1,4,5", {1, 4, 5}},
      {0, ". . . . .", "-", {}},
      {0b11111, "1 2 3 4 5", "1,2,3,4,5", {1, 2, 3, 4, 5}},
      {0b00010, ". 2 . . .", "2", {2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HoldPattern(c.mask), c.pattern);
    EXPECT_EQ(HoldPositions(c.mask), c.positions);
    EXPECT_EQ(HeldPositions(c.mask), c.list);
  }
}

// Why the best hold is best: the classes that add most to the best hold or
// the selection, each one's chance and what it adds, in the panel's 39
// columns in every language; the panel with the session and the statistics
// stays within its 23 lines; none while the double-up is on.
TEST(CoachPanel, SaysWhyTheBestHoldIsBest) {
  auto ranker = MakeExactRanker();
  const auto card = [](const char* text) { return *ParseCard(text); };
  const Deal deal = {card("2h"), card("7h"), card("Jh"), card("Ac"), card("Ah")};
  SessionTally tally;
  HandLog hand;
  hand.bet = 4;
  tally.AddHand(hand);
  StatisticsSummary earlier;
  earlier.sessions = 2;
  earlier.byRule.push_back({"pair", "pari", 3, 1.5});
  CoachView view;
  view.bet = 4;
  view.ranking = ranker->Rank(deal, 4, false);
  view.rule = CardRuleLine(deal, view.ranking.front().held, 4, false);
  view.why = ranker->Why(deal, 4, false);
  view.tally = &tally;
  view.earlier = &earlier;
  ASSERT_EQ(view.ranking.front().held, 0b11000);
  const auto lines = [&](const Language& language = Language::Finnish()) {
    std::vector<std::string> out;
    for (const PanelLine& line : PanelText(view, language).lines) out.push_back(line.text);
    return out;
  };
  const auto from = [](const std::vector<std::string>& all, const std::string& first) {
    const auto at = std::find(all.begin(), all.end(), first);
    return at == all.end() ? std::vector<std::string>{} : std::vector<std::string>(at, std::min(all.end(), at + 4));
  };
  view.held = 0b11000;
  EXPECT_EQ(from(lines(), "Miksi:        paras"),
            (std::vector<std::string>{"Miksi:        paras", "kolmoset/2 p. 35,7 %  2,86", "neloset        1,4 %  0,83",
                                      "täyskäsi       1,7 %  0,68"}));
  view.held = 0b00111;  // the three hearts: a flush the best hold cannot make
  EXPECT_EQ(
      from(lines(), "Miksi:        paras        valintasi"),
      (std::vector<std::string>{"Miksi:        paras        valintasi", "kolmoset/2 p. 35,7 %  2,86  3,5 %  0,28",
                                "neloset        1,4 %  0,83  0,0 %  0,00", "väri           0,0 %  0,00  3,5 %  0,70"}));
  view.drawn = true;
  EXPECT_FALSE(from(lines(), "Miksi:        paras        pitosi").empty());
  for (const std::string& code : Language::Codes()) {
    const std::vector<std::string> all = lines(Language::Of(code));
    EXPECT_LE(all.size(), 23u) << code;
    if (Language::Of(code).IsFinnish()) {
      EXPECT_NE(std::find(all.begin(), all.end(), "Kaikki istunnot (3): 1 käsi"), all.end()) << "statistics left out";
    }
    for (const std::string& line : all)
      EXPECT_LE(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }), 39)
          << code << ": " << line;
  }
  view.stake = 20;
  EXPECT_TRUE(from(lines(), "Miksi:        paras        pitosi").empty()) << "beside the double-up";
}
}  // namespace
}  // namespace revovi
