#include "platform/desktop/keymap.h"

#include "platform/cp437.h"
#include "platform/keys.h"

namespace revovi {

namespace {

// PC scan codes of the keys without a character.
int ScanCodeFor(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
  switch (sym) {
    case SDLK_UP: return 72;
    case SDLK_DOWN: return 80;
    case SDLK_LEFT: return 75;
    case SDLK_RIGHT: return 77;
    case SDLK_HOME: return 71;
    case SDLK_END: return 79;
    case SDLK_PAGEUP: return 73;
    case SDLK_PAGEDOWN: return 81;
    case SDLK_INSERT: return 82;
    case SDLK_DELETE: return 83;
    case SDLK_F11: return 133;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F9) return 59 + (sym - SDLK_F1);
  // The keypad without Num Lock moves like the cursor block; with it the
  // digits come as text.
  if (!(mod & KMOD_NUM)) {
    switch (scancode) {
      case SDL_SCANCODE_KP_8: return 72;
      case SDL_SCANCODE_KP_2: return 80;
      case SDL_SCANCODE_KP_4: return 75;
      case SDL_SCANCODE_KP_6: return 77;
      case SDL_SCANCODE_KP_7: return 71;
      case SDL_SCANCODE_KP_1: return 79;
      case SDL_SCANCODE_KP_9: return 73;
      case SDL_SCANCODE_KP_3: return 81;
      case SDL_SCANCODE_KP_0: return 82;
      case SDL_SCANCODE_KP_PERIOD: return 83;
      default: break;
    }
  }
  return -1;
}

}  // namespace

KeyDownResult TranslateKeyDown(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod, bool repeat) {
  KeyDownResult r;
  // Left Alt is the window's; right Alt is AltGr on most layouts, and what it
  // types arrives as text.
  if (mod & KMOD_LALT) {
    r.dropText = true;
    if (!repeat && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) r.action = WindowAction::ToggleFullscreen;
    return r;
  }
  if (mod & (KMOD_CTRL | KMOD_GUI)) {
    r.dropText = true;
    return r;
  }
  if (sym == SDLK_F10 || sym == SDLK_F12) {
    if (!repeat) r.action = sym == SDLK_F10 ? WindowAction::ToggleSound : WindowAction::Screenshot;
    return r;
  }
  switch (sym) {
    case SDLK_BACKSPACE: r.bytes = {kKeyBackspace}; return r;
    case SDLK_TAB: r.bytes = {9}; return r;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: r.bytes = {13}; return r;
    case SDLK_ESCAPE: r.bytes = {kKeyEsc}; return r;
    default: break;
  }
  if (const int scan = ScanCodeFor(sym, scancode, mod); scan >= 0) r.bytes = {0, static_cast<uint8_t>(scan)};
  return r;
}

std::vector<uint8_t> TranslateText(std::string_view utf8) {
  std::vector<uint8_t> out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp < 0x20 || cp == 0x7F) continue;  // control keys come from key presses
    const int b = Cp437Byte(cp);
    if (b >= 0) out.push_back(static_cast<uint8_t>(b));
  }
  return out;
}

}  // namespace revovi
