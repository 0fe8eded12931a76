// The words of a [pad] or [cabinet] value, as an operator spaces them.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

namespace revovi {

// Apart by blanks, tabs or commas, however many: "x, 7" and "x 7" are the
// same two words, and a value of separators alone has none.
inline std::vector<std::string_view> SettingWords(std::string_view value) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t end = std::min(value.find_first_of(" ,\t", at), value.size());
    if (end > at) words.push_back(value.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

}  // namespace revovi
