// The full-screen pictures around the game. Each picture brings its own 256
// colours; its buffer lives only while the picture is being put on screen.
#include "game/screens.h"

#include "machine/machine.h"
#include "money/money.h"
#include "platform/cp437.h"
#include "platform/keys.h"

namespace revovi {

namespace {

// Allocate, load, set the colours, copy to the screen, free.
void ShowInto(Machine& m, std::string_view fileName, std::unique_ptr<uint8_t[]>& buffer, Palette& colours) {
  buffer = m.platform.Allocate(kVisibleBytes);
  m.engine.LoadPicture(fileName, buffer.get(), colours);
  m.engine.SetPalette(colours);
  m.engine.PutBlock(0, 0, buffer.get(), 320, 200);
  buffer.reset();
}

void ShowScreenPicture(Machine& m, std::string_view fileName) {
  ShowInto(m, fileName, m.state.ScreenPicturePtr, m.state.ScreenColours);
}

}  // namespace

void ShowPicture(Machine& m, std::string_view fileName) {
  ShowInto(m, fileName, m.state.PicturePtr, m.state.PictureColours);
}

void StartGame(Machine& m) {
  m.engine.SetVideoMode(kGraphicsMode);
  TitleScreen(m);
  m.engine.SetVideoMode(kGraphicsMode);
  m.engine.FillBox(0, 0, 320, 200, 0);
  MainMenu(m);
  if (m.state.QuitRequested) return;
  InsertMoney(m);
}

void ReturnToMenu(Machine& m) {
  m.engine.SetVideoMode(kGraphicsMode);
  MainMenu(m);
  if (m.state.QuitRequested) return;
  InsertMoney(m);
}

void TitleScreen(Machine& m) {
  GameState& s = m.state;
  s.PicturePtr = m.platform.Allocate(kVisibleBytes);
  m.engine.LoadPicture("pok3.dat", s.PicturePtr.get(), s.PictureColours);
  m.engine.SetPalette(s.PictureColours);
  m.engine.PutBlock(0, 0, s.PicturePtr.get(), 320, 200);
  m.platform.DelayMs(200);
  if (m.observer) m.observer->TitleShown(m.state);
  // The key is only looked at, not read: the menu reads it.
  while (!m.platform.KeyAvailable()) {
  }
  s.PicturePtr.reset();
}

void MainMenu(Machine& m) {
  GameState& s = m.state;
  for (;;) {
    ShowScreenPicture(m, "menu.dat");
    do {
      s.ScreenKey = m.platform.WaitKey();
    } while (s.ScreenKey != 'a' && s.ScreenKey != 'b' && s.ScreenKey != 'q');
    if (s.ScreenKey != 'b') break;
    HelpScreens(m);
  }
  if (s.ScreenKey == 'q') s.QuitRequested = 1;
  // For 'a' and for 'q' alike the screen takes the menu's colour 31.
  m.engine.FillBox(0, 0, 320, 200, 31);
}

void HelpScreens(Machine& m) {
  ShowScreenPicture(m, "ohje.dat");
  m.state.ScreenKey = m.platform.WaitKey();
  ShowScreenPicture(m, "ohje2.dat");
  m.state.ScreenKey = m.platform.WaitKey();
}

void InsertMoney(Machine& m) {
  GameState& s = m.state;
  m.engine.SetVideoMode(kGraphicsMode);
  ShowPicture(m, "raha.dat");
  if (m.observer) m.observer->MoneyScreenWaits(m.state);
  do {
    s.LastKey = m.platform.WaitKey();
  } while (InsertedAmount(s.LastKey) == 0);
  // The amount replaces what Credits held; it does not add to it.
  s.Credits = InsertedAmount(s.LastKey);
  ShowPicture(m, "revovi2.dat");
  DrawUnitLabels(m);
  s.Bet = 1;
  s.Winnings = 0;
  if (m.observer) m.observer->MoneyInserted(m.state);
}

void BossScreen(Machine& m) {
  m.engine.SetVideoMode(m.engine.SavedVideoMode);
  m.platform.ClearTextScreen();
  m.platform.WriteText("C:\\DOS>");
  do {
    m.state.ScreenKey = m.platform.WaitKey();
  } while (m.state.ScreenKey != kKeyBoss);
  m.engine.SetVideoMode(kGraphicsMode);
}

}  // namespace revovi
