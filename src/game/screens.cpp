#include "game/screens.h"
#include "game/machine.h"
namespace revovi {
void ShowPicture(Machine&, std::string_view) {}
void StartGame(Machine& m) { m.engine.SetVideoMode(19); m.state.Credits = 10; }
void ReturnToMenu(Machine&) {}
void TitleScreen(Machine&) {}
void MainMenu(Machine&) {}
void HelpScreens(Machine&) {}
void InsertMoney(Machine&) {}
void BossScreen(Machine&) {}
}  // namespace revovi
