#include "platform/language.h"

#include <algorithm>

namespace revovi {

namespace {

bool Before(const CatalogueEntry& e, std::string_view context, std::string_view finnish) {
  return e.context != context ? e.context < context : e.finnish < finnish;
}

}  // namespace

const Language& Language::Finnish() {
  static const Language finnish;
  return finnish;
}

std::optional<Language> Language::Find(std::string_view code) {
  if (code == kFinnishCode) return Finnish();
  for (const Catalogue& c : Catalogues()) {
    if (c.code != code) continue;
    Language l;
    l.code_ = c.code;
    l.entries_ = c.entries;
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

const CatalogueEntry* Language::Find(std::string_view context, std::string_view finnish) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), 0, [&](const CatalogueEntry& e, int) {
    return Before(e, context, finnish);
  });
  return it != entries_.end() && it->context == context && it->finnish == finnish ? &*it : nullptr;
}

std::string_view Language::Get(const PlainTextId& id) const {
  const CatalogueEntry* e = Find(id.context, id.finnish);
  return e ? e->text : id.finnish;
}

std::string_view Language::Get(const ScreenTextRef& id) const {
  const CatalogueEntry* e = Find(id.context, id.finnishUtf8);
  // A text without code page 437 bytes is drawn in Finnish.
  return e && e->drawable ? e->cp437 : id.finnish;
}

}  // namespace revovi
