// The cabinet around the machine: coins held until the money screen waits
// for one, the meters kept as the session's own sums, and their file.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "cabinet/cabinet.h"
#include "cabinet/meters.h"
#include "cabinet_support.h"
#include "coach/companion.h"
#include "game/main_loop.h"
#include "machine/machine.h"
#include "test_support.h"

namespace revovi {
namespace {

namespace fs = std::filesystem;

// A folder in the test's own data folder, empty.
fs::path Folder(const std::string& name) {
  const char* data = std::getenv("XDG_DATA_HOME");
  const fs::path dir = fs::path(data ? data : ::testing::TempDir()) / "cabinet-test" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

struct Played {
  int code = 0;
  std::string trace;
  std::vector<HandLog> hands;
  SessionTally tally;
};

// The script played on a cabinet keeping its meters in `path`.
// `afterCoin` is told the held coins and the keys queued for the machine.
Played Play(uint32_t seed, std::string_view script, const std::string& path,
            std::function<void(int held, std::size_t queued)> afterCoin = {}) {
  test::CabinetPlatform platform(seed, test::CabinetScript(script));
  platform.SetDataFolders({std::string(REVOVI_BINARY_DIR) + "/data"});
  Trace trace;
  platform.SetTrace(&trace);
  Cabinet cabinet(platform, path, [](const std::string& w) { ADD_FAILURE() << w; });
  cabinet.PowerUp();
  platform.SetCabinet(&cabinet);
  if (afterCoin) platform.afterCoin = [&] { afterCoin(cabinet.HeldCoins(), platform.QueuedKeys()); };
  Companion companion;
  Played played;
  companion.SetHandSink([&](const HandLog& h) { played.hands.push_back(h); });
  cabinet.PassOn(&companion);
  {
    Machine m(platform);
    m.observer = &cabinet;
    try {
      played.code = RunMachine(m);
    } catch (const ProgramExit& e) {
      played.code = e.code;
    }
  }
  trace.Exit(platform.NowMs(), played.code);
  played.trace = trace.Lines();
  played.tally = companion.Tally();
  return played;
}

// The golden full session, its two money screens' keys given as coins: the
// 50 mk at the money screen, the 5 mk at the table, where it waits.
constexpr std::string_view kCoinedFullSession =
    "b x x a {50} pp j12345jv {5} j12345j j12345jtsv j12345j j12345jts \\b a - x- \\e";

TEST(CabinetCoins, HeldAtTheTableAndGivenAtTheMoneyScreenPlayTheGoldenSession) {
  const fs::path dir = Folder("golden");
  const std::string path = (dir / "meters.json").string();
  std::vector<std::size_t> queuedAfterCoins;
  const Played p =
      Play(17, kCoinedFullSession, path, [&](int, std::size_t queued) { queuedAfterCoins.push_back(queued); });
  EXPECT_EQ(p.trace, test::ReadFile(fs::path(REVOVI_SOURCE_DIR) / "tests/replays/full-session/expected.trace"))
      << "the machine did not play as the golden replay";
  // The 50 went straight to the money screen; the 5 waited at the table.
  EXPECT_EQ(queuedAfterCoins, (std::vector<std::size_t>{1, 0}));

  MetersFile f;
  std::string error;
  ASSERT_TRUE(LoadMetersFile(path, &f, &error)) << error;
  const Meters& m = f.meters;
  Meters sums;
  sums.powerUps = 1;
  sums.coins = {0, 1, 0, 0, 1, 0};
  sums.moneyIn = 55;
  sums.games = 2;
  for (const HandLog& h : p.hands) {
    ++sums.hands;
    sums.moneyBet += h.bet;
    if (h.Paid() > 0) sums.paid[static_cast<std::size_t>(h.handClass - 1)] += h.Paid();
    for (const DoubleCall& d : h.doubles) ++(d.won ? sums.doubleUpsWon : sums.doubleUpsLost);
  }
  sums.playMs = m.playMs;  // the virtual clock's, checked below
  EXPECT_EQ(m, sums);
  EXPECT_EQ(m.hands, p.tally.hands);
  EXPECT_EQ(m.moneyBet, p.tally.staked);
  EXPECT_EQ(m.Paid(), p.tally.paid);
  EXPECT_GT(m.Paid(), 0);
  EXPECT_GT(m.doubleUpsWon + m.doubleUpsLost, 0);
  EXPECT_GT(m.playMs, 0);
  EXPECT_LT(m.playMs, 11727);
}

TEST(CabinetCoins, ACoinLeftHeldAtTheEndIsThereAtTheNextPowerUpAndGoesIn) {
  const fs::path dir = Folder("held");
  const std::string path = (dir / "meters.json").string();
  // A coin at the table, then the game left: the coin stays held.
  Play(3, "x a {10} j12345jv {20} \\b q", path);
  MetersFile f;
  std::string error;
  ASSERT_TRUE(LoadMetersFile(path, &f, &error)) << error;
  EXPECT_EQ(f.meters.held, std::vector<int>{20});
  EXPECT_EQ(f.meters.moneyIn, 10);
  // Powered up again, the money screen takes it without a key.
  Play(3, "x a j12345jv \\b q", path);
  ASSERT_TRUE(LoadMetersFile(path, &f, &error)) << error;
  EXPECT_TRUE(f.meters.held.empty());
  EXPECT_EQ(f.meters.moneyIn, 30);
  EXPECT_EQ(f.meters.coins[3], 1);
  EXPECT_EQ(f.meters.powerUps, 2);
}

TEST(CabinetMeters, ClearingNeedsAConfirmAndKeepsTheClearedFiguresInTheLog) {
  const fs::path dir = Folder("clear");
  const std::string path = (dir / "meters.json").string();
  HeadlessPlatform platform;
  Cabinet c(platform, path, {});
  c.PowerUp();
  c.Coin(5);  // held: no money screen
  GameState s;
  s.Credits = 100;
  c.MoneyInserted(s);
  struct Case {
    std::string keys;
    bool open;
    bool cleared;
  };
  for (const Case& k : {Case{"x", false, false}, Case{"\be", true, false}, Case{"\bk", true, true}}) {
    bool open = true;
    for (char key : k.keys) open = c.OperatorKey(static_cast<uint8_t>(key), "2027-01-04T07:00:00Z");
    EXPECT_EQ(open, k.open) << k.keys;
    EXPECT_EQ(c.file().log.size(), k.cleared ? 1u : 0u) << k.keys;
  }
  MetersFile f;
  std::string error;
  ASSERT_TRUE(LoadMetersFile(path, &f, &error)) << error;
  ASSERT_EQ(f.log.size(), 1u);
  EXPECT_EQ(f.log[0].time, "2027-01-04T07:00:00Z");
  EXPECT_EQ(f.log[0].cleared.moneyIn, 100);
  EXPECT_EQ(f.log[0].cleared.powerUps, 1);
  EXPECT_EQ(f.meters.moneyIn, 0);
  EXPECT_EQ(f.meters.held, std::vector<int>{5}) << "a clearing took the held coin";
}

TEST(CabinetMeters, ABrokenFileIsRefusedAndSetAsideNeverWrittenOver) {
  Meters m;
  m.hands = 3;
  m.held = {5, 100};
  MetersFile whole{m, {{"2027-01-01T00:00:00Z", m}}};
  const std::string good = FormatMetersFile(whole);
  MetersFile back;
  std::string error;
  ASSERT_TRUE(ParseMetersFile(good, &back, &error)) << error;
  EXPECT_EQ(back.meters, m);
  EXPECT_EQ(back.log.size(), 1u);
  using Json = nlohmann::ordered_json;
  const auto edited = [&](const std::function<void(Json&)>& edit) {
    Json j = Json::parse(good);
    edit(j);
    return j.dump();
  };
  for (const std::string& bad :
       {good.substr(0, good.size() / 2), std::string(""), std::string("[]"),
        edited([](Json& j) { j["meters"]["hands"] = -3; }), edited([](Json& j) { j["meters"]["hands"] = 3.5; }),
        edited([](Json& j) { j["meters"].erase("hands"); }), edited([](Json& j) { j["meters"]["coins_held"][0] = 7; }),
        edited([](Json& j) { j["meters"]["paid"]["flush"] = "many"; }),
        edited([](Json& j) { j["log"][0].erase("cleared"); }), edited([](Json& j) { j["revovi_meters"] = 2; }),
        edited([](Json& j) { j["revovi_meters"] = "one"; }), std::string(100000, '[') + std::string(100000, ']')}) {
    EXPECT_FALSE(ParseMetersFile(bad, &back, &error)) << bad.substr(0, 80);
  }
  // At a power-up: said, kept aside, and the meters start again.
  const fs::path dir = Folder("broken");
  const fs::path path = dir / "meters.json";
  std::ofstream(path) << good.substr(0, 40);
  HeadlessPlatform platform;
  std::vector<std::string> warnings;
  Cabinet c(platform, path.string(), [&](const std::string& w) { warnings.push_back(w); });
  c.PowerUp();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("not a meters file"), std::string::npos) << warnings[0];
  EXPECT_EQ(test::ReadFile(dir / "meters.json.unreadable"), good.substr(0, 40));
  EXPECT_EQ(c.meters().powerUps, 1);
}

// What a killed run of the helper said last it had written.
struct Said {
  long long coins = -1, hands = -1;
};

// One run of the helper on `meters`, killed with SIGKILL after `delay`.
Said RunAndKill(const std::string& meters, std::chrono::microseconds delay) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string helper = std::string(REVOVI_BINARY_DIR) + "/tests/cabinet_kill_helper";
  const std::string data = std::string(REVOVI_BINARY_DIR) + "/data";
  char* argv[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(meters.c_str()), const_cast<char*>(data.c_str()),
                  nullptr};
  char* envp[] = {nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    ADD_FAILURE() << "cannot start " << helper;
    return {};
  }
  std::this_thread::sleep_for(delay);
  kill(pid, SIGKILL);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  Said said;
  std::istringstream lines(text);
  std::string what;
  long long n = 0;
  while (lines >> what >> n) (what == "coins" ? said.coins : said.hands) = n;
  return said;
}

// Power cuts, as a kill at any moment: every coin the run took is in the
// file, credited or held, and every hand it finished; the file is always
// whole. Four cabinets at once, each killed 250 times.
TEST(CabinetMeters, KilledAThousandTimesNoCoinOrFinishedHandIsLost) {
  const fs::path dir = Folder("kill");
  std::vector<std::thread> cabinets;
  for (int c = 0; c < 4; ++c) {
    cabinets.emplace_back([&, c] {
      const std::string path = (dir / ("meters-" + std::to_string(c) + ".json")).string();
      std::mt19937 random(static_cast<unsigned>(36 + c));
      long long coins = 0, hands = 0, powerUps = 0;
      for (int run = 0; run < 250; ++run) {
        const Said said =
            RunAndKill(path, std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(random)));
        MetersFile f;
        std::string error;
        if (!LoadMetersFile(path, &f, &error)) {
          ADD_FAILURE() << "run " << run << ": " << error;
          return;
        }
        const Meters& m = f.meters;
        long long kept = static_cast<long long>(m.held.size());
        for (long long n : m.coins) kept += n;
        // Nothing lost, nothing made up: at most the one step past what was said.
        if (said.coins >= 0) coins = said.coins;
        if (said.hands >= 0) hands = said.hands;
        EXPECT_GE(kept, coins) << "run " << run << " lost a coin";
        EXPECT_LE(kept, coins + 1) << "run " << run;
        EXPECT_GE(m.hands, hands) << "run " << run << " lost a finished hand";
        EXPECT_LE(m.hands, hands + 1) << "run " << run;
        EXPECT_GE(m.powerUps, powerUps) << "run " << run;
        coins = kept;
        hands = m.hands;
        powerUps = m.powerUps;
      }
      EXPECT_GT(hands, 0) << "no run got as far as a hand";
    });
  }
  for (std::thread& t : cabinets) t.join();
}

}  // namespace
}  // namespace revovi
