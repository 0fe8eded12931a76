// Start-up, the table's key loop, one hand, the play-again question and
// shut-down.
#include "game/main_loop.h"

#include "cards/dealing.h"
#include "cards/hand_phases.h"
#include "display/catalogue.h"
#include "game/screens.h"
#include "machine/machine.h"
#include "money/money.h"
#include "money/paytable.h"
#include "payout/settle.h"
#include "platform/keys.h"
#include "platform/language.h"

namespace revovi {

namespace {

constexpr auto kPlayAgain = ScreenText("play-again", " Haluatko pelata uusiksi , K/E ? ");

// The closing text; the machine leaves its wording open.
constexpr auto kClosing1 = ScreenText("closing.thanks", "REVOVI - kiitos pelistä!");
constexpr auto kClosing2 = ScreenText("closing.farewell", "Pelaa vastuullisesti. Tervetuloa uudelleen.");

}  // namespace

// KeyLoop never returns, so the way out is the catch: the exit raised in ShutDown lands there, the
// engine is closed, the picture buffers are dropped, and the same exception goes on to the caller.
int RunMachine(Machine& m) {
  try {
    MainProgram(m);
  } catch (const ProgramExit& e) {
    m.engine.EngineShutDown();
    m.state.PicturePtr.reset();
    m.state.ScreenPicturePtr.reset();
    throw;
  }
  return 0;
}

void MainProgram(Machine& m) {
  m.engine.EngineStartUp();
  // StartGame may come back with QuitRequested set and no money inserted; SetUpTable then shuts
  // down before it draws anything.
  StartGame(m);
  m.state.Bet = 1;
  KeyLoop(m);
}

void SetUpTable(Machine& m) {
  GameState& s = m.state;
  Engine& e = m.engine;
  if (s.QuitRequested) ShutDown(m);
  for (int p = 1; p <= 5; ++p) s.Held[p] = 0;
  s.JokerFromDraw = 0;
  // Sprites 12 and 13 get a card back here too and are redefined as logos below, so DefineLogo has
  // to come after this loop.
  for (uint8_t n = 1; n <= 13; ++n) DefineCardBack(e, n);
  for (int i = 0; i < 3; ++i) {
    e.DrawSprite(1);
    e.MoveSprite(1, 1, 1);
  }
  // ShowMoney lowers Bet to the money left, so it must run before SetPayTable reads Bet: with Bet
  // 5 and 3 mk in all, the panel shows the amounts for bet 3.
  ShowMoney(m);
  SetPayTable(m);
  DefineLogo(e, 12);
  DefineLogo(e, 13);
  e.DrawSprite(12);
  DrawUnitLabels(m);
}

void KeyLoop(Machine& m) {
  SetUpTable(m);
  for (;;) TableStep(m);
}

void TableStep(Machine& m) {
  GameState& s = m.state;
  if (s.Credits + s.Winnings == 0) AskPlayAgain(m);
  if (s.QuitRequested) ShutDown(m);
  s.LastKey = m.platform.WaitKey();
  // Separate tests one after another, not a choice: each sees LastKey as the
  // one before left it (a hand leaves its own last key there).
  if (s.LastKey == 'p') CycleBet(m);
  if (s.LastKey == 'j') {
    ChargeBet(m);
    PlayHand(m);
  }
  if (s.LastKey == kKeyBackspace) {
    ReturnToMenu(m);
    SetUpTable(m);
  }
  if (s.LastKey == kKeyBoss) {
    BossScreen(m);
    // The prompt replaced the table picture, so it is loaded again here; after Backspace,
    // InsertMoney has already done that.
    ShowPicture(m, "revovi2.dat");
    SetUpTable(m);
  }
  if (s.LastKey == kKeyEsc) ShutDown(m);
}

void PlayHand(Machine& m) {
  Engine& e = m.engine;
  Platform& pf = m.platform;
  e.FillBox(0, 12, 318, 100, 0);
  e.SetSpritePos(1, 5, 80);
  e.DrawSprite(1);
  // With the one above, five backs in all, at x 5, 59, 113, 167 and 221.
  for (int i = 0; i < 4; ++i) {
    e.MoveSprite(1, 54, 0);
    e.DrawSprite(1);
    pf.Tone(700, 5);
    pf.DelayMs(120);
  }
  DealHand(m);
  RevealHand(m);
  HoldPhase(m);
  // A quit in the hold phase skips the draw and the settling; QuitRequested stays set for
  // TableStep.
  if (!m.state.QuitRequested) {
    DrawPhase(m);
    SettleHand(m);
  }
}

void AskPlayAgain(Machine& m) {
  GameState& s = m.state;
  m.engine.FillBox(0, 0, 320, 200, 0);
  do {
    m.engine.DrawText(m.language.Get(kPlayAgain), 0, 0, 100);
    s.LastKey = m.platform.WaitKey();
  } while (s.LastKey != 'k' && s.LastKey != 'e');
  if (s.LastKey == 'k') {
    ReturnToMenu(m);
    SetUpTable(m);
  } else {
    ShutDown(m);
  }
}

void ShutDown(Machine& m) {
  Platform& pf = m.platform;
  // The saved mode comes back first, because the closing lines are written to the text screen.
  m.engine.SetVideoMode(m.engine.SavedVideoMode);
  pf.ClearTextScreen();
  pf.WriteLine(m.language.Get(kClosing1));
  pf.WriteLine(m.language.Get(kClosing2));
  if (m.observer) m.observer->ClosingText(m.state, pf);
  pf.Exit(0);
}

}  // namespace revovi
