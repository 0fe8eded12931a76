/*
 * Finds the text for a place in the code and formats numbers with signs and units found the same
 * way. Normally a text's context is searched in a sorted catalogue; under REVOVI_FINNISH_ONLY its
 * Finnish form is the key instead. Either way a miss falls back to the Finnish text.
 */
#include "platform/language.h"

#include <algorithm>
#include <cstdio>

namespace revovi {

const Language& Language::Finnish() noexcept {
  // Its entries are empty, so every lookup misses and gives back the Finnish text passed in.
  static const Language finnish;
  return finnish;
}

#ifdef REVOVI_FINNISH_ONLY
std::span<const Catalogue> Catalogues() { return {}; }

std::string_view Language::Find(std::string_view finnish) const noexcept {
  for (const CatalogueEntry& e : entries_)
    if (e.finnish == finnish) return e.text;
  return finnish;
}
#else
const Language& Language::Of(std::string_view code) noexcept {
  // One for each catalogue, made once.
  static const std::vector<Language> languages = [] {
    std::vector<Language> all;
    for (const Catalogue& c : Catalogues()) {
      Language l;
      l.code_ = c.code;
      l.entries_ = c.entries;
      all.push_back(l);
    }
    // The vector never changes after this, so the references handed out stay valid.
    return all;
  }();
  for (const Language& l : languages)
    if (l.code_ == code) return l;
  return Finnish();
}
#endif

std::vector<std::string> Language::Codes() {
  std::vector<std::string> codes{std::string(kFinnishCode)};
  for (const Catalogue& c : Catalogues()) codes.emplace_back(c.code);
  return codes;
}

std::string_view Language::Name() const noexcept { return Get(PlainText("language", "Suomi")); }

namespace {

// The form with its one "{}" replaced by the number.
std::string Placed(std::string_view form, const std::string& number) {
  const std::size_t hole = form.find("{}");
  // A form that lacks its hole still shows the number, only without the unit.
  if (hole == std::string_view::npos) return number;
  return std::string(form.substr(0, hole)) + number + std::string(form.substr(hole + 2));
}

}  // namespace

std::string Language::Decimal(double value, int decimals) const {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  // With two decimals -0.001 prints as "-0.00" and loses its sign; "-0.01" holds a 1 and keeps it.
  if (out.find_first_not_of("-0.") == std::string::npos && out[0] == '-') out.erase(0, 1);  // no "-0.00"
  const std::size_t point = out.find('.');
  if (point != std::string::npos) out.replace(point, 1, Get(PlainText("number.decimal-sign", ",")));
  return out;
}

std::string Language::Percent(double share, int decimals) const {
  return Placed(Get(PlainText("number.percent", "{} %")), Decimal(100.0 * share, decimals));
}

std::string Language::Money(double value, int decimals) const {
  return Placed(Get(PlainText("number.money", "{} mk")), Decimal(value, decimals));
}

std::string Language::Money(long value) const {
  return Placed(Get(PlainText("number.money", "{} mk")), std::to_string(value));
}

#ifndef REVOVI_FINNISH_ONLY
const CatalogueEntry* Language::Entry(std::string_view context) const noexcept {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), context,
                                   [](const CatalogueEntry& e, std::string_view c) { return e.context < c; });
  // The search stops at the first context not below the one sought, which may be another context
  // or the end, so both are checked. It relies on the entries being sorted by context.
  return it != entries_.end() && it->context == context ? &*it : nullptr;
}

std::string_view Language::Get(const PlainTextId& id) const noexcept {
  const CatalogueEntry* e = Entry(id.context);
  return e ? e->text : id.finnish;
}

std::string_view Language::Get(const PluralTextId& id, long n) const noexcept {
  const CatalogueEntry* e = Entry(id.context);
  // Without a translated plural both forms come from the Finnish, so one text never mixes
  // languages between counts. Zero takes the plural form.
  if (!e || e->plural.empty()) return n == 1 ? id.finnish : id.finnishPlural;
  return n == 1 ? e->text : e->plural;
}

std::string_view Language::Get(const ScreenTextRef& id) const noexcept {
  const CatalogueEntry* e = Entry(id.context);
  // A text without code page 437 bytes is drawn in Finnish.
  if (!e || !e->drawable) return id.finnish;
  return e->cp437.empty() ? e->text : e->cp437;
}

#endif

}  // namespace revovi
