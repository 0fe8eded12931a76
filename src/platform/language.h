// The language of every text the player sees. Finnish is the machine's own:
// its texts stand in the code as they always did, each with a context that
// names its place, and a Finnish run uses exactly those bytes. Any other
// language is a gettext catalogue, po/CODE.po, whose msgids are the Finnish
// texts; the build turns every catalogue into a table (tools/po).
//
//   constexpr auto kWon = ScreenText("message.won", "Voitit");   // CP437, drawn
//   constexpr auto kTitle = PlainText("window.title", "REVOVI");  // UTF-8
//   engine.DrawText(m.language.Get(kWon), 0, 152, 100);
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"

namespace revovi {

// A text in UTF-8 (window titles, the page, the coach's lines before the
// panel draws them).
struct PlainTextId {
  std::string_view context;
  std::string_view finnish;
};

// A text with a count, in two forms as gettext's ngettext has them: the
// Finnish for one and for any other number ("{} käsi", "{} kättä"). Every
// catalogue's Plural-Forms is that same rule, n != 1 (tools/po holds them
// to it).
struct PluralTextId {
  std::string_view context;
  std::string_view finnish;
  std::string_view finnishPlural;
};

// A text drawn with the machine's font or written to its text screen: the
// Finnish form already in code page 437. A ScreenTextRef points into one.
// The browser's build has no other language and keeps no contexts
// (REVOVI_FINNISH_ONLY below).
struct ScreenTextRef {
#ifndef REVOVI_FINNISH_ONLY
  std::string_view context;
#endif
  std::string_view finnish;
};

template <std::size_t N>
struct ScreenTextId {
#ifndef REVOVI_FINNISH_ONLY
  std::string_view context;
  constexpr operator ScreenTextRef() const { return {context, finnish.view()}; }
#else
  constexpr operator ScreenTextRef() const { return {finnish.view()}; }
#endif
  Cp437Text<N> finnish;
};

consteval PlainTextId PlainText(const char* context, const char* finnish) { return {context, finnish}; }
consteval PluralTextId PluralText(const char* context, const char* one, const char* many) {
  return {context, one, many};
}

template <std::size_t C, std::size_t N>
consteval ScreenTextId<N> ScreenText([[maybe_unused]] const char (&context)[C], const char (&finnish)[N]) {
#ifdef REVOVI_FINNISH_ONLY
  return {Cp437(finnish)};
#else
  return {std::string_view(context, C - 1), Cp437(finnish)};
#endif
}

// One translation of a catalogue, as the build writes it from a .po file.
// A context names one place and one Finnish text (tests/po_check.sh holds
// every catalogue to the texts of the code), so it alone finds the entry.
struct CatalogueEntry {
  std::string_view context;
  std::string_view finnish;  // the msgid
  std::string_view text;     // the msgstr
  std::string_view cp437;    // the msgstr in code page 437 where that differs, else empty
  bool drawable;             // whether it has one (a window title need not)
  std::string_view plural;   // msgstr[1] of a text with a count (msgstr[0] is `text`), else empty
};

struct Catalogue {
  std::string_view code;  // the .po file's name: "en" for po/en.po
  std::span<const CatalogueEntry> entries;
};

// Every catalogue the build found, in the order of their codes, each sorted
// by context (generated).
std::span<const Catalogue> Catalogues();

// The code of the machine's own language.
inline constexpr std::string_view kFinnishCode = "fi";

class Language {
 public:
  // The machine's own texts, unchanged.
  static const Language& Finnish() noexcept;
  // The language of a code ("fi", or a catalogue's: one of Codes()); Finnish
  // for any other, an empty code too. Lives as long as the program.
#ifdef REVOVI_FINNISH_ONLY
  static const Language& Of(std::string_view) noexcept { return Finnish(); }
#else
  static const Language& Of(std::string_view code) noexcept;
#endif
  // "fi" first, then every catalogue's code.
  static std::vector<std::string> Codes();

  std::string_view code() const { return code_; }
  bool IsFinnish() const { return code_ == kFinnishCode; }
  // The language's own name ("Suomi", "English").
  std::string_view Name() const noexcept;

  // A number as the language writes it: its decimal sign, and where the
  // percent sign and the markka go. Percent takes a share: 0.424 is 42,4 %.
  std::string Decimal(double value, int decimals) const;
  std::string Percent(double share, int decimals) const;
  std::string Money(double value, int decimals) const;
  std::string Money(long value) const;

  // The text in this language; its Finnish form where the catalogue has no
  // translation for that place.
#ifdef REVOVI_FINNISH_ONLY
  // The browser's build keeps no catalogues (its first load is weighed): the
  // page hands a language over at the start, as a table of its texts by
  // their Finnish form (the build makes sure no Finnish text has two
  // translations). Drawn texts come in code page 437. `entries` outlive it.
  Language(std::string_view code, std::span<const CatalogueEntry> entries) : code_(code), entries_(entries) {}
  Language() = default;
  std::string_view Get(const PlainTextId& id) const noexcept { return Find(id.finnish); }
  std::string_view Get(const ScreenTextRef& id) const noexcept { return Find(id.finnish); }
  // The page's tables hold the two forms as two texts.
  std::string_view Get(const PluralTextId& id, long n) const noexcept {
    return Find(n == 1 ? id.finnish : id.finnishPlural);
  }
#else
  std::string_view Get(const PlainTextId& id) const noexcept;
  // The form for n.
  std::string_view Get(const PluralTextId& id, long n) const noexcept;
  // In code page 437.
  std::string_view Get(const ScreenTextRef& id) const noexcept;
#endif

 private:
#ifdef REVOVI_FINNISH_ONLY
  // The translation of that Finnish text, or the text itself.
  std::string_view Find(std::string_view finnish) const noexcept;
#else
  // The catalogue's entry of that text in that place, or null.
  const CatalogueEntry* Entry(std::string_view context) const noexcept;
#endif

  std::string_view code_ = kFinnishCode;
  std::span<const CatalogueEntry> entries_;
};

}  // namespace revovi
