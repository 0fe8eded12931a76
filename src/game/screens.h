// The full-screen pictures around the game: title, menu, help pages, money
// screen, table picture, and the boss key's fake prompt.
#pragma once

#include <string_view>

namespace revovi {

struct Machine;

void ShowPicture(Machine& m, std::string_view fileName);
void StartGame(Machine& m);
void ReturnToMenu(Machine& m);
void TitleScreen(Machine& m);
void MainMenu(Machine& m);
void HelpScreens(Machine& m);
void InsertMoney(Machine& m);
void BossScreen(Machine& m);

}  // namespace revovi
