// Keys from SDL to the bytes the game reads: characters come from text input
// (layout-aware, as code page 437), the rest from key presses as 0 and the
// PC scan code. A few keys belong to the window and never reach the game.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace revovi {

enum class WindowAction { None, ToggleFullscreen, ToggleSound, ToggleCoach, Screenshot };

struct KeyDownResult {
  std::vector<uint8_t> bytes;  // for the game's key queue
  WindowAction action = WindowAction::None;
  bool dropText = false;  // the text input this press makes is not the game's
};

KeyDownResult TranslateKeyDown(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod, bool repeat);

// The code page 437 bytes of typed text; characters it lacks are dropped.
std::vector<uint8_t> TranslateText(std::string_view utf8);

}  // namespace revovi
