#include "mock.h"

#include "cards/faces.h"
#include "platform/cp437.h"
#include "machine/machine.h"
#include "game/main_loop.h"
#include "money/money.h"
#include "game/screens.h"
#include "money/paytable.h"
#include "platform/headless.h"

namespace revovi::pictures {

namespace {

// Runs `draw` on a fresh machine in graphics mode; the game's error stop
// becomes *error.
template <typename F>
bool OnMachine(const std::string& dataDir, IndexedImage& out, std::string* error, F draw) {
  HeadlessPlatform platform;
  platform.SetDataFolders({dataDir});
  Machine m(platform);
  m.engine.EngineStartUp();
  m.engine.SetVideoMode(kGraphicsMode);
  try {
    draw(m);
  } catch (const ProgramExit& e) {
    if (error) *error = "the game stopped with code " + std::to_string(e.code);
    return false;
  }
  out = CaptureScreen(platform);
  m.engine.EngineShutDown();
  return true;
}

}  // namespace

bool LoadThroughGame(const std::string& dataDir, const std::string& fileName, IndexedImage& out,
                     std::string* error) {
  return OnMachine(dataDir, out, error, [&](Machine& m) { ShowPicture(m, fileName); });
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

bool MockTable(const std::string& dataDir, IndexedImage& out, std::string* error) {
  return OnMachine(dataDir, out, error, SetUp);
}

bool MockHand(const std::string& dataDir, IndexedImage& out, std::string* error) {
  return OnMachine(dataDir, out, error, [](Machine& m) {
    SetUp(m);
    Engine& e = m.engine;
    e.FillBox(0, 12, 318, 100, 0);
    DrawCardFace(m, 1, 1, 1);   // ace of hearts
    DrawCardFace(m, 2, 3, 13);  // king of spades
    DrawCardFace(m, 3, 2, 12);  // queen of diamonds
    DrawCardFace(m, 4, 4, 11);  // jack of clubs
    DrawJokerFace(m, 5);
    e.FillBox(0, 151, 318, 160, 109);
    e.DrawText(Cp437("Voitit"), 0, 152, 100);
    e.DrawText("20", 55, 152, 100);
    e.DrawText(Cp437("markkaa"), 83, 152, 100);
    e.DrawText(Cp437("tuplaus/voitonmaksu?"), 143, 152, 100);
  });
}

}  // namespace revovi::pictures
