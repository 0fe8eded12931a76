/*
 * Gets its screens out of the game itself: a fresh headless machine is started, the game's own
 * procedures draw on it, and the screen is captured as an indexed image. OnMachine holds the
 * start, capture and shutdown, and the public functions differ in the drawing they pass to it. The
 * mock hand is played on top of the same set-up as the mock table. The picture files must already
 * be in the data folder, since ShowPicture reads them there.
 */
#include "mock.h"

#include "cards/faces.h"
#include "game/main_loop.h"
#include "game/screens.h"
#include "machine/machine.h"
#include "money/money.h"
#include "money/paytable.h"
#include "payout/evaluator.h"
#include "platform/headless.h"

namespace revovi::pictures {

namespace {

// Runs `draw` on a fresh machine in graphics mode; the game's error stop
// becomes *error.
template <typename F>
bool OnMachine(const std::string& dataDir, const Language& language, IndexedImage& out, std::string* error, F draw) {
  HeadlessPlatform platform;
  platform.SetDataFolders({dataDir});
  Machine m(platform, language);
  m.engine.EngineStartUp();
  m.engine.SetVideoMode(kGraphicsMode);
  try {
    draw(m);
  } catch (const ProgramExit& e) {
    // `out` is left as it was; exceptions of other types pass through to the caller.
    if (error) *error = "the game stopped with code " + std::to_string(e.code);
    return false;
  }
  out = CaptureScreen(platform);
  m.engine.EngineShutDown();
  return true;
}

}  // namespace

bool LoadThroughGame(const std::string& dataDir, const std::string& fileName, IndexedImage& out, std::string* error) {
  // The texts of a picture are already pixels in its file, so Finnish serves for every language
  // here.
  return OnMachine(dataDir, Language::Finnish(), out, error, [&](Machine& m) { ShowPicture(m, fileName); });
}

namespace {

void SetUp(Machine& m) {
  ShowPicture(m, "revovi2.dat");
  DrawUnitLabels(m);
  m.state.Credits = 100;
  m.state.Winnings = 0;
  m.state.Bet = 5;
  SetUpTable(m);
}

}  // namespace

bool MockTable(const std::string& dataDir, const Language& language, IndexedImage& out, std::string* error) {
  return OnMachine(dataDir, language, out, error, SetUp);
}

bool MockHand(const std::string& dataDir, const Language& language, IndexedImage& out, std::string* error) {
  return OnMachine(dataDir, language, out, error, [](Machine& m) {
    SetUp(m);
    // Starts at y 12, so the top bar in rows 0 to 10 stays.
    m.engine.FillBox(0, 12, 318, 100, 0);
    PlayMockHand(m, m.state.Bet);
  });
}

void PlayMockHand(Machine& m, uint8_t bet) {
  struct Card {
    uint8_t suit, rank;
  };
  // Ace of hearts, king of spades, queen of diamonds, jack of clubs, joker.
  constexpr Card kHand[5] = {{1, 1}, {3, 13}, {2, 12}, {4, 11}, {1, kJokerRank}};
  for (int p = 1; p <= 5; ++p) {
    const Card& c = kHand[p - 1];
    if (c.rank == kJokerRank)
      DrawJokerFace(m, p);
    else
      DrawCardFace(m, p, c.suit, c.rank);
  }
  // Takes rank before suit, the reverse of Card and DrawCardFace.
  EvaluateHand(m, kHand[0].rank, kHand[0].suit, kHand[1].rank, kHand[1].suit, kHand[2].rank, kHand[2].suit,
               kHand[3].rank, kHand[3].suit, kHand[4].rank, kHand[4].suit, bet);
}

}  // namespace revovi::pictures
