#include "platform/language.h"

#include <stdexcept>

namespace revovi {

const Language& Language::Finnish() {
  static const Language finnish;
  return finnish;
}

std::optional<Language> Language::Find(std::string_view code) {
  if (code == kFinnishCode) return Finnish();
  for (const Catalogue& c : Catalogues()) {
    if (c.code != code) continue;
    Language l;
    l.code_ = std::string(code);
    for (const CatalogueEntry& e : c.entries) {
      Translation t{e.text, std::nullopt};
      try {
        t.cp437 = Utf8ToCp437(e.text);
      } catch (const std::invalid_argument&) {
        // Fine for a window title; a text for the machine's font falls back.
      }
      l.texts_.insert_or_assign(Key{e.context, e.finnish}, std::move(t));
    }
    return l;
  }
  return std::nullopt;
}

std::vector<std::string> Language::Codes() {
  std::vector<std::string> codes{std::string(kFinnishCode)};
  for (const Catalogue& c : Catalogues()) codes.emplace_back(c.code);
  return codes;
}

std::string_view Language::Name() const { return Get(PlainText("language", "Suomi")); }

std::string_view Language::Get(const PlainTextId& id) const {
  const auto it = texts_.find(Key{id.context, id.finnish});
  return it == texts_.end() ? id.finnish : it->second.utf8;
}

std::string_view Language::Get(const ScreenTextRef& id) const {
  const auto it = texts_.find(Key{id.context, id.finnishUtf8});
  return it == texts_.end() || !it->second.cp437 ? id.finnish : std::string_view(*it->second.cp437);
}

}  // namespace revovi
