// The whole machine from start-up to shut-down: the screens, the table's
// key loop, the play-again question, the boss key and the ways out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/main_loop.h"
#include "platform/trace.h"
#include "test_support.h"

namespace revovi {
namespace {

using test::ScriptedPlatform;

struct Session {
  explicit Session(std::string_view keys, std::deque<uint16_t> randoms = {}) : m(platform) {
    platform.SetDataFolders({std::string(REVOVI_BINARY_DIR) + "/data"});
    platform.SetTrace(&trace);
    platform.Keys(keys);
    platform.randoms = std::move(randoms);
    end = test::ExpectExit([&] { RunMachine(m); });
  }
  int Count(std::string_view what) const {
    int n = 0;
    for (std::size_t at = 0; (at = trace.Lines().find(what, at)) != std::string::npos; ++at) ++n;
    return n;
  }
  std::string TextRow(int row) const {
    std::string line;
    for (int x = 0; x < TextScreen::kColumns; ++x) line += static_cast<char>(platform.Text().At(x, row));
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }

  ScriptedPlatform platform;
  Trace trace;
  Machine m;
  ProgramExit end;
};

// A hand at bet 1 that wins nothing: dealt 2h 5d 9s Jc Kh, the 2 held,
// replaced by 4c 7s 8d Qh (the first replacement is rolled for the held
// position too).
const std::deque<uint16_t> kLosingHand = {1, 2, 2, 5, 3, 9, 0, 11, 1, 13,   // the deal
                                          2, 6, 0, 4, 3, 7, 2, 8,  1, 12};  // the draw

TEST(Game, TheTitlesKeyIsLeftForTheMenuAndEscAtTheTableEnds) {
  Session r("aa\x1b");
  EXPECT_EQ(r.end.code, 0);
  EXPECT_FALSE(r.end.keysRanOut);
  EXPECT_EQ(r.Count(" key "), 3);  // 'a' read by the menu, not the title
  EXPECT_EQ(r.m.state.Credits, 1);
  EXPECT_EQ(r.m.state.Bet, 1);
  EXPECT_EQ(r.platform.GetVideoMode(), 3);  // back to the mode found at start
  EXPECT_NE(r.TextRow(0), "");              // the closing text
  EXPECT_EQ(r.m.engine.OffscreenPage, nullptr);
}

TEST(Game, QInTheMenuEndsAndOtherMenuKeysDoNothing) {
  Session r("xxzAq");
  EXPECT_EQ(r.end.code, 0);
  EXPECT_FALSE(r.end.keysRanOut);
  EXPECT_EQ(r.m.state.QuitRequested, 1);
  EXPECT_EQ(r.Count("mode 19"), 2);  // the title and the menu: no money screen
}

TEST(Game, EscInTheHoldPhaseEndsWithTheBetCharged) {
  Session r(
      "xac"
      "j\x1b");
  EXPECT_FALSE(r.end.keysRanOut);
  EXPECT_EQ(r.m.state.Credits, 9);
  EXPECT_EQ(r.m.state.QuitRequested, 1);
  EXPECT_EQ(r.Count("tone 700 4"), 0);  // nothing evaluated or paid
}

TEST(Game, MoneyRunningOutAsksToPlayAgainAndOnlyLowerCaseKOrEAct) {
  Session r(
      "xaa"
      "j1j"
      "KEx"
      "e",
      kLosingHand);
  EXPECT_EQ(r.end.code, 0);
  EXPECT_FALSE(r.end.keysRanOut);
  EXPECT_EQ(r.m.state.Credits + r.m.state.Winnings, 0);
  EXPECT_EQ(r.m.state.Bet, 0);
  EXPECT_EQ(r.m.state.LastKey, 'e');
}

TEST(Game, ThePlayAgainQuestionIsDrawnOnACleanScreenAfterEveryKey) {
  Session r(
      "xaa"
      "j1j"
      "Kx",
      kLosingHand);
  ASSERT_TRUE(r.end.keysRanOut);
  // The screen is colour 0 but for the question's text in colour 100 on the
  // top row of characters.
  int ink = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t c = r.platform.VideoWindow()[y * 320 + x];
      ASSERT_TRUE(c == 0 || (c == 100 && y < 8)) << x << "," << y << " = " << int(c);
      ink += c == 100;
    }
  EXPECT_GT(ink, 100);
}

TEST(Game, KAtThePlayAgainQuestionThenQInTheMenuEnds) {
  Session r(
      "xaa"
      "j1j"
      "kq",
      kLosingHand);
  EXPECT_EQ(r.end.code, 0);
  EXPECT_FALSE(r.end.keysRanOut);
  EXPECT_EQ(r.m.state.QuitRequested, 1);
}

TEST(Game, BackspaceGivesUpTheMoneyAndANewInsertionReplacesIt) {
  Session r(
      "xaf"
      "pp"
      "\b"
      "ab");
  EXPECT_TRUE(r.end.keysRanOut);
  EXPECT_EQ(r.m.state.Credits, 5);  // not 105
  EXPECT_EQ(r.m.state.Winnings, 0);
  EXPECT_EQ(r.m.state.Bet, 1);
}

TEST(Game, TheBossScreenHidesTheGameUntilMinusAndKeepsTheMoney) {
  Session r(
      "xad"
      "pp"
      "-"
      "abc\x1b");
  ASSERT_TRUE(r.end.keysRanOut);
  EXPECT_EQ(r.platform.GetVideoMode(), 3);
  EXPECT_EQ(r.TextRow(0), "C:\\DOS>");
  EXPECT_EQ(r.platform.Text().cursorX, 7);
  EXPECT_EQ(r.platform.Text().cursorY, 0);

  Session back(
      "xad"
      "pp"
      "-"
      "abc\x1b"
      "-");
  ASSERT_TRUE(back.end.keysRanOut);
  EXPECT_TRUE(back.platform.InGraphicsMode());
  EXPECT_EQ(back.m.state.Credits, 20);
  EXPECT_EQ(back.m.state.Bet, 3);
  // The set-up after the boss screen sounds the bet's pay-table beep again.
  EXPECT_EQ(back.Count("tone 600 50"), 2);
}

TEST(Game, UpperCaseKeysAtTheTableDoNothing) {
  Session r(
      "xad"
      "PJ");
  EXPECT_TRUE(r.end.keysRanOut);
  EXPECT_EQ(r.m.state.Bet, 1);
  EXPECT_EQ(r.m.state.Credits, 20);
  EXPECT_EQ(r.Count(" tone "), 1);  // the set-up's beep only
}

TEST(Game, KeysTypedDuringTheDealAreReadByTheHoldPhase) {
  // All keys are queued at the start, so '1' and '2' wait through the
  // dealing animation and the reveal.
  Session r(
      "xaf"
      "j12j"
      "v",
      kLosingHand);
  ASSERT_TRUE(r.end.keysRanOut);
  EXPECT_EQ(r.Count("tone 200 5"), 2);
}

TEST(Game, AMissingOrBrokenPictureStopsWithItsErrorNumber) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(REVOVI_BINARY_DIR) / "game-test-bad-pictures";
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const char* name : {"pok3.dat", "menu.dat"})
    fs::copy_file(fs::path(REVOVI_BINARY_DIR) / "data" / name, folder / name);
  // The first help page: first broken (shorter than any picture), then missing.
  for (int code : {100, 103}) {
    if (code == 100)
      std::ofstream(folder / "ohje.dat", std::ios::binary) << "not a picture";
    else
      fs::remove(folder / "ohje.dat");
    test::ScriptedPlatform platform;
    platform.SetDataFolders({folder.string()});
    platform.Keys("xb");
    Machine m(platform);
    testing::internal::CaptureStderr();
    EXPECT_EQ(test::ExpectExit([&] { RunMachine(m); }).code, code);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ohje.dat"), std::string::npos) << err;
    EXPECT_TRUE(platform.InGraphicsMode()) << "no exit step restores the mode";
  }
}

}  // namespace
}  // namespace revovi
