// The machine's keys: their codes, and keys written as text for a headless run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace revovi {

// The machine's key codes that are not letters.
inline constexpr uint8_t kKeyBackspace = 8;
inline constexpr uint8_t kKeyEsc = 27;
inline constexpr uint8_t kKeyBoss = '-';  // the boss key: the boss screen and back

// Keys written as text: characters as given, with \e Esc, \b Backspace,
// \n Enter and \\ a backslash. Returns false and sets *error for an unknown
// escape. In a keys file line ends are layout only and are skipped.
bool ParseKeyText(std::string_view text, std::vector<uint8_t>& keys, std::string* error, bool skipLineEnds = false);

}  // namespace revovi
