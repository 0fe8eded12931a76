// revovi-po-table: turns the gettext catalogues po/*.po into the tables the
// program and the page are built with. Reads each catalogue with gettext's
// own library; an entry left untranslated or marked fuzzy is left out, so the
// Finnish text shows there.
//
//   revovi-po-table OUT.cpp OUT.js po/en.po ...
#include <gettext-po.h>

#include "platform/cp437.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::string context, finnish, text;
  std::string finnishPlural, plural;  // of a text with a count: msgid_plural, msgstr[1]
};

struct Catalogue {
  std::string code;
  std::vector<Entry> entries;
};

bool g_failed = false;  // this tool's one run: set by the library's error callback

void Report(int severity, po_message_t, const char* file, size_t line, size_t, int, const char* text) {
  std::cerr << (file ? file : "revovi-po-table");
  if (file && line != static_cast<size_t>(-1)) std::cerr << ':' << line;
  std::cerr << ": " << text << '\n';
  if (severity != PO_SEVERITY_WARNING) g_failed = true;
  if (severity == PO_SEVERITY_FATAL_ERROR) std::exit(1);
}

void Report2(int severity, po_message_t m1, const char* f1, size_t l1, size_t c1, int ml1, const char* t1, po_message_t,
             const char* f2, size_t l2, size_t c2, int ml2, const char* t2) {
  Report(severity == PO_SEVERITY_FATAL_ERROR ? PO_SEVERITY_ERROR : severity, m1, f1, l1, c1, ml1, t1);
  Report(severity, nullptr, f2, l2, c2, ml2, t2);
}

const po_xerror_handler kHandler = {Report, Report2};

// The browser's programs find a text by its Finnish form alone (they keep
// no places), so there one Finnish text has one translation. The page's
// own texts ("page.") it finds by their places, and the pictures' texts
// ("picture.") are drawn at build time.
bool FoundByFinnish(const Entry& e) { return !e.context.starts_with("page.") && !e.context.starts_with("picture."); }

bool Read(const std::string& path, Catalogue& out) {
  po_file_t file = po_file_read(path.c_str(), &kHandler);
  if (!file) return false;
  po_file_check_all(file, &kHandler);
  out.code = std::filesystem::path(path).stem().string();
  // The program picks a text's form as ngettext does with the rule n != 1
  // (Finnish's, English's and Swedish's); another rule needs it taught.
  if (const char* header = po_file_domain_header(file, nullptr)) {
    char* forms = po_header_field(header, "Plural-Forms");
    std::string rule = forms ? forms : "";
    std::free(forms);
    rule.erase(std::remove_if(rule.begin(), rule.end(), [](char c) { return c == ' ' || c == '\t'; }), rule.end());
    if (rule != "nplurals=2;plural=(n!=1);") {
      std::cerr << path << ": Plural-Forms is not \"nplurals=2; plural=(n != 1);\", the one rule the program knows\n";
      g_failed = true;
    }
  }
  po_message_iterator_t it = po_message_iterator(file, nullptr);
  while (po_message_t m = po_next_message(it)) {
    const std::string id = po_message_msgid(m);
    const char* idPlural = po_message_msgid_plural(m);
    const std::string text = idPlural ? po_message_msgstr_plural(m, 0) : po_message_msgstr(m);
    const std::string plural = idPlural && po_message_msgstr_plural(m, 1) ? po_message_msgstr_plural(m, 1) : "";
    if (idPlural && plural.empty()) continue;
    if (id.empty() || text.empty() || po_message_is_obsolete(m) || po_message_is_fuzzy(m)) continue;
    const char* context = po_message_msgctxt(m);
    if (!context) {
      std::cerr << path << ": \"" << id << "\" has no msgctxt naming its place\n";
      g_failed = true;
      continue;
    }
    out.entries.push_back({context, id, text, idPlural ? idPlural : "", plural});
  }
  po_message_iterator_free(it);
  po_file_free(file);
  std::sort(out.entries.begin(), out.entries.end(),
            [](const Entry& a, const Entry& b) { return a.context < b.context; });
  for (std::size_t i = 1; i < out.entries.size(); ++i)
    if (out.entries[i].context == out.entries[i - 1].context) {
      std::cerr << path << ": two texts in the place \"" << out.entries[i].context << "\"\n";
      g_failed = true;
    }
  for (const Entry& a : out.entries)
    for (const Entry& b : out.entries)
      if (a.context < b.context && a.finnish == b.finnish && a.text != b.text && FoundByFinnish(a) &&
          FoundByFinnish(b)) {
        std::cerr << path << ": \"" << a.finnish << "\" has two translations (" << a.context << ", " << b.context
                  << "); the page's program tells texts apart by their Finnish form only\n";
        g_failed = true;
      }
  return true;
}

// A quoted string: quotes and backslashes escaped, control bytes (and, with
// `high`, bytes from 0x7F) written in `format`.
std::string Quoted(const std::string& s, const char* format, bool high) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || (high && c >= 0x7F)) {
      char buf[8];
      std::snprintf(buf, sizeof buf, format, c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Every byte outside printable ASCII as an octal escape: the text stays UTF-8.
std::string CppString(const std::string& s) { return Quoted(s, "\\%03o", true); }

// A script's string of UTF-8 text; of `bytes`, each byte one character
// U+0000..U+00FF.
std::string JsString(const std::string& s, bool bytes = false) { return Quoted(s, "\\u%04x", bytes); }

std::string Cpp(const std::vector<Catalogue>& cats) {
  std::ostringstream o;
  o << "// Generated by revovi-po-table from po/*.po; edit those.\n"
       "#include \"platform/language.h\"\n\nnamespace revovi {\n\nnamespace {\n\n";
  for (const Catalogue& c : cats) {
    o << "constexpr CatalogueEntry kEntries_" << c.code << "[] = {\n";
    for (const Entry& e : c.entries) {
      // The machine's font needs code page 437, converted here once.
      std::string cp437;
      bool drawable = true;
      try {
        cp437 = revovi::Utf8ToCp437(e.text);
      } catch (const std::invalid_argument&) {
        drawable = false;
      }
      o << "    {" << CppString(e.context) << ", " << CppString(e.finnish) << ", " << CppString(e.text) << ", "
        << (cp437 == e.text ? "{}" : CppString(cp437)) << ", " << (drawable ? "true" : "false");
      o << ", " << (e.plural.empty() ? "{}" : CppString(e.plural)) << "},\n";
    }
    if (c.entries.empty()) o << "    {\"\", \"\", \"\", \"\", false, \"\"},\n";
    o << "};\n\n";
  }
  o << "constexpr Catalogue kCatalogues[] = {\n";
  for (const Catalogue& c : cats)
    o << "    {" << CppString(c.code) << ", std::span<const CatalogueEntry>(kEntries_" << c.code << ", "
      << c.entries.size() << ")},\n";
  o << "};\n\n}  // namespace\n\nstd::span<const Catalogue> Catalogues() { return {kCatalogues, " << cats.size()
    << "}; }\n\n}  // namespace revovi\n";
  if (cats.empty())
    return "// Generated by revovi-po-table: no catalogues.\n#include \"platform/language.h\"\n"
           "namespace revovi {\nstd::span<const Catalogue> Catalogues() { return {}; }\n}\n";
  return o.str();
}

// The page's form: every catalogue by code, each text by context; the page
// keeps its Finnish texts itself.
std::string Js(const std::vector<Catalogue>& cats) {
  std::ostringstream o;
  o << "// Generated by revovi-po-table from po/*.po; edit those.\n"
       "\"use strict\";\nvar REVOVI_CATALOGUES = {\n";
  for (const Catalogue& c : cats) {
    o << "  " << JsString(c.code) << ": {\n";
    for (const Entry& e : c.entries) {
      o << "    " << JsString(e.context + "\x04" + e.finnish) << ": " << JsString(e.text) << ",\n";
      // A text with a count: its other form as a text of its own.
      if (!e.plural.empty())
        o << "    " << JsString(e.context + "\x04" + e.finnishPlural) << ": " << JsString(e.plural) << ",\n";
    }
    o << "  },\n";
  }
  o << "};\n"
       "// The texts the machine draws, for the page's program: the Finnish form and\n"
       "// the translation, in code page 437 with one character a byte.\n"
       "var REVOVI_SCREEN_TEXTS = {\n";
  for (const Catalogue& c : cats) {
    o << "  " << JsString(c.code) << ": [\n";
    for (const Entry& e : c.entries) {
      if (!FoundByFinnish(e)) continue;
      std::string finnish, text;
      try {
        finnish = revovi::Utf8ToCp437(e.finnish);
        text = revovi::Utf8ToCp437(e.text);
      } catch (const std::invalid_argument&) {
        continue;
      }
      o << "    " << JsString(finnish, true) << ", " << JsString(text, true) << ",\n";
      if (!e.plural.empty()) {
        try {
          o << "    " << JsString(revovi::Utf8ToCp437(e.finnishPlural), true) << ", "
            << JsString(revovi::Utf8ToCp437(e.plural), true) << ",\n";
        } catch (const std::invalid_argument&) {
        }
      }
    }
    o << "  ],\n";
  }
  o << "};\n";
  return o.str();
}

bool WriteFile(const std::string& path, const std::string& text) {
  // Written only when it changes, so the build does not redo what uses it.
  {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream old;
    if (in) old << in.rdbuf();
    if (in && old.str() == text) return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::cerr << "revovi-po-table: cannot write " << path << '\n';
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: revovi-po-table OUT.cpp OUT.js [CATALOGUE.po ...]\n";
    return 2;
  }
  std::vector<std::string> paths(argv + 3, argv + argc);
  std::sort(paths.begin(), paths.end());
  std::vector<Catalogue> cats;
  for (const std::string& path : paths) {
    Catalogue c;
    if (!Read(path, c)) {
      std::cerr << "revovi-po-table: cannot read " << path << '\n';
      return 1;
    }
    const bool plainCode = !c.code.empty() && std::all_of(c.code.begin(), c.code.end(), [](char ch) {
      return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_';
    });
    if (!plainCode || c.code == "fi") {
      std::cerr << path << ": a catalogue is named for its language (en.po, sv.po); fi is the machine's own\n";
      return 1;
    }
    cats.push_back(std::move(c));
  }
  if (g_failed) return 1;
  return WriteFile(argv[1], Cpp(cats)) && WriteFile(argv[2], Js(cats)) ? 0 : 1;
}
