#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace revovi {

// Keys written as text: characters as given, with \e Esc, \b Backspace,
// \n Enter and \\ a backslash. Returns false and sets *error for an unknown
// escape. In a keys file line ends are layout only and are skipped.
bool ParseKeyText(std::string_view text, std::vector<uint8_t>& keys, std::string* error,
                  bool skipLineEnds = false);

}  // namespace revovi
