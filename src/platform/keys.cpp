/*
 * Parses text into key bytes in one pass, appending to the caller's vector; keys read before a bad
 * escape stay in it.
 */
#include "platform/keys.h"

namespace revovi {

bool ParseKeyText(std::string_view text, std::vector<uint8_t>& keys, std::string* error, bool skipLineEnds) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (skipLineEnds && (c == '\n' || c == '\r')) continue;
    if (c != '\\') {
      keys.push_back(static_cast<uint8_t>(c));
      continue;
    }
    // Steps onto the escape letter, so the loop's own step then leaves the pair: the four
    // characters a\\eb give three keys, a, Esc and b.
    if (++i == text.size()) {
      if (error) *error = "a lone backslash ends the keys (write \\\\ for a backslash)";
      return false;
    }
    switch (text[i]) {
      case 'e': keys.push_back(kKeyEsc); break;
      case 'b': keys.push_back(kKeyBackspace); break;
      case 'n': keys.push_back(13); break;
      case '\\': keys.push_back('\\'); break;
      default:
        if (error) *error = std::string("unknown escape \\") + text[i] + " in the keys";
        return false;
    }
  }
  return true;
}

}  // namespace revovi
