// JSON read with its nesting bounded: a value nested thousands deep is
// refused as the parser meets it, before anything walks it with recursion.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace revovi {

// The value of `text`, or nothing and *error: "not JSON (WHY)" or "nested
// deeper than N". `watch` (optional) sees each event as the parser does.
template <typename Json>
std::optional<Json> ReadJson(std::string_view text, int maxDepth, std::string* error,
                             const std::function<void(typename Json::parse_event_t, const Json&)>& watch = {}) {
  struct TooDeep {};
  try {
    Json j = Json::parse(text, [&](int depth, typename Json::parse_event_t event, Json& parsed) {
      if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
          depth >= maxDepth)
        throw TooDeep{};
      if (watch) watch(event, parsed);
      return true;
    });
    return j;
  } catch (const TooDeep&) {
    if (error) *error = "nested deeper than " + std::to_string(maxDepth);
  } catch (const typename Json::exception& e) {
    // The parser's message quotes what it last read, which may be long.
    std::string_view what = e.what();
    if (what.size() > 160) {
      std::size_t cut = 160;
      while (cut > 0 && (static_cast<unsigned char>(what[cut]) & 0xC0) == 0x80) --cut;
      what = what.substr(0, cut);
    }
    if (error)
      *error = "not JSON (" + std::string(what) + (what.size() < std::string_view(e.what()).size() ? "...)" : ")");
  }
  return std::nullopt;
}

// A value as JSON text for a message: a string cut to its first `most`
// bytes ("..." marks the cut), a list or object only as its brackets.
template <typename Json>
std::string JsonPrefix(const Json& value, std::size_t most = 40) {
  if (value.is_string()) {
    const std::string& s = value.template get_ref<const std::string&>();
    // A cut inside a letter's bytes is shown as a replacement letter.
    return Json(s.substr(0, most)).dump(-1, ' ', false, Json::error_handler_t::replace) +
           (s.size() > most ? "..." : "");
  }
  if (!value.is_structured()) return value.dump();
  return value.is_array() ? (value.empty() ? "[]" : "[...]") : (value.empty() ? "{}" : "{...}");
}

}  // namespace revovi
