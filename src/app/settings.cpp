/*
 * Reads and writes the player's settings file and carries settings to and from the desktop window.
 * ReadLine is the one judge of a line, for ParseSettings and for MergeSettings; the table kWritten
 * says what is written, for a fresh file and for a merge. SettingsKeeper loads the file once, and
 * each Change edits the settings in memory and then saves the merged text. DesktopOptionsFor
 * passes the window's changes back to the keeper, which must outlive the options it returns.
 */
#include "app/settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/whole_file.h"

namespace revovi {

namespace {

namespace fs = std::filesystem;

constexpr int kBaseW = 320, kBaseH = 240;
constexpr int kMaxSide = 16 * 1024;
// Scale 16 is 5120x3840, well within kMaxSide.
constexpr int kMaxScale = 16;
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;  // far above any real file

std::string_view Trim(std::string_view s) {
  // The carriage return counts as blank, so files with CRLF line ends read the same.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// `out` may be changed even when the answer is false, so ParseSettings reads into a spare number
// and copies it only on success.
bool Number(std::string_view v, int min, int max, int& out) {
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && end == v.data() + v.size() && out >= min && out <= max;
}

// Only these exact lower-case words count: "Yes" is refused. `out` is then untouched, which is how
// a bad value keeps the default.
bool YesNo(std::string_view v, bool& out) {
  if (v == "yes" || v == "on" || v == "true" || v == "1") return out = true, true;
  if (v == "no" || v == "off" || v == "false" || v == "0") return out = false, true;
  return false;
}

bool KnownLanguage(std::string_view v, std::string& out) {
  const std::vector<std::string> codes = Language::Codes();
  if (std::find(codes.begin(), codes.end(), v) == codes.end()) return false;
  out = v;
  return true;
}

// A line of the file as the reader and the merge both see it.
struct Line {
  enum Kind { kBlank, kSection, kKey, kBroken } kind = kBlank;
  // Views into the line that was read: they hold only as long as that text does.
  std::string_view key, value;
  std::string why;  // kBroken
};

// `raw` without its line end; `section` is updated at a section's line. A
// byte-order mark before the first line is passed over.
Line ReadLine(std::string_view raw, bool first, std::string& section) {
  if (first && raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);
  Line line;
  const std::string_view l = Trim(raw);
  // Only a whole line can be a comment. In `scale = 2 # big` the value is "2 # big", which is no
  // number.
  if (l.empty() || l.front() == '#' || l.front() == ';') return line;
  if (l.front() == '[') {
    if (l.back() != ']' || l.size() < 3) return {Line::kBroken, {}, {}, "a section is written [name]"};
    section = Trim(l.substr(1, l.size() - 2));
    line.kind = Line::kSection;
    return line;
  }
  // Split at the first equals sign: `a = b = c` is the key "a" with the value "b = c". An empty
  // value passes here and is left to the setting to judge.
  const std::size_t eq = l.find('=');
  if (eq == std::string_view::npos || Trim(l.substr(0, eq)).empty())
    return {Line::kBroken, {}, {}, "expected key = value"};
  return {Line::kKey, Trim(l.substr(0, eq)), Trim(l.substr(eq + 1)), {}};
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // A last line end adds no empty line: "a\n\nb\n" gives "a", "" and "b", the same as without the
  // final newline.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// What the game writes, one setting at a time: its section, the keys of its
// lines, and its lines for given settings (none for a default it leaves out).
struct Written {
  const char* section;
  // The keys whose old lines a merge takes out. `lines` need not write all of them: the size owns
  // three keys but writes one or two.
  std::vector<std::string_view> keys;
  std::vector<std::string> (*lines)(const Settings&);
};

std::vector<std::string> SizeLines(const Settings& s) {
  // Zero is a size not given, so nothing is written for it.
  if (s.width <= 0 || s.height <= 0) return {};
  // Only what the reader takes: a scale up to 16, sides within its bounds.
  const int width = std::clamp(s.width, kBaseW, kMaxSide), height = std::clamp(s.height, kBaseH, kMaxSide);
  // 960x720 is written as scale = 3. 1280x720 is not: 1280 is four times 320, but four times 240
  // is 960, so width and height are written.
  if (width % kBaseW == 0 && width / kBaseW <= kMaxScale && width / kBaseW * kBaseH == height)
    return {"scale = " + std::to_string(width / kBaseW)};
  return {"width = " + std::to_string(width), "height = " + std::to_string(height)};
}

std::vector<std::string> When(bool on, const char* line) {
  return on ? std::vector<std::string>{line} : std::vector<std::string>{};
}

// Settings of one section must stand together, because FormatSettings starts a new header whenever
// the section changes. An entry with several keys is compared and replaced as one.
const Written kWritten[] = {
    {"window",
     {"fullscreen"},
     [](const Settings& s) { return When(true, s.fullscreen ? "fullscreen = yes" : "fullscreen = no"); }},
    {"window", {"coach"}, [](const Settings& s) { return When(true, s.coachOn ? "coach = on" : "coach = off"); }},
    {"window", {"language"}, [](const Settings& s) { return std::vector<std::string>{"language = " + s.language}; }},
    {"window", {"cabinet"}, [](const Settings& s) { return When(s.cabinet, "cabinet = on"); }},
    {"window", {"scale", "width", "height"}, SizeLines},
    {"sound", {"on"}, [](const Settings& s) { return When(true, s.soundOn ? "on = yes" : "on = no"); }},
    {"statistics", {"keep"}, [](const Settings& s) { return When(!s.keepStatistics, "keep = off"); }},
    {"coach", {"lesson"}, [](const Settings& s) { return When(s.lesson, "lesson = on"); }},
};

}  // namespace

std::string FormatSettings(const Settings& s) {
  std::string out = "# REVOVI's remembered settings, written by the game when they change.\n";
  std::string section;
  for (const Written& w : kWritten) {
    const std::vector<std::string> lines = w.lines(s);
    // Skipped before the header is made, so a section whose settings are all left out does not
    // appear at all.
    if (lines.empty()) continue;
    if (section != w.section) out += (section.empty() ? "[" : "\n[") + std::string(w.section) + "]\n";
    section = w.section;
    for (const std::string& line : lines) out += line + '\n';
  }
  // These lines are kept as the pairs that were read, and go out with no check.
  for (const auto& [name, lines] : {std::pair{"pad", &s.pad}, std::pair{"cabinet", &s.cabinetLines}}) {
    if (lines->empty()) continue;
    out += "\n[" + std::string(name) + "]\n";
    for (const auto& [key, value] : *lines) out += key + " = " + value + '\n';
  }
  return out;
}

// Carries the difference between `was` and `now` into the player's own text. A setting whose lines
// are the same in both is passed by, so comments, unknown keys and the order of lines survive. The
// pad and cabinet lines are not in kWritten and stay as the text has them.
std::string MergeSettings(const std::string& text, const Settings& was, const Settings& now) {
  if (text.empty()) return FormatSettings(now);
  std::vector<std::string> lines;
  for (const std::string_view l : SplitLines(text)) lines.emplace_back(l);
  for (const Written& w : kWritten) {
    const std::vector<std::string> before = w.lines(was), after = w.lines(now);
    if (before == after) continue;
    // The setting's lines go where its first line was, else after the last
    // line of its section, else into a section of its own at the end.
    std::optional<std::size_t> first, sectionEnd;
    std::string section;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Line line = ReadLine(lines[i], i == 0, section);
      const bool ours = section == w.section;
      if (ours && line.kind == Line::kKey && std::find(w.keys.begin(), w.keys.end(), line.key) != w.keys.end()) {
        // An index into `kept`, not `lines`, as the lines taken out no longer count when the new
        // ones go in.
        if (!first) first = kept.size();
        // Drops each line of the setting, repeats too. Going from scale = 2 to a width and a
        // height thus leaves no old scale behind.
        continue;
      }
      kept.push_back(lines[i]);
      // Blank and comment lines do not move the end, so a new line lands above the gap before the
      // next section. The section's header counts, which makes an empty section work.
      if (ours && line.kind != Line::kBlank) sectionEnd = kept.size();
    }
    lines = std::move(kept);
    if (!first && !sectionEnd && !after.empty()) {
      if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
      lines.push_back("[" + std::string(w.section) + "]");
      sectionEnd = lines.size();
    }
    // The end of the file is the fallback only when `after` is empty, and then nothing is
    // inserted.
    const std::size_t at = first ? *first : sectionEnd.value_or(lines.size());
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), after.begin(), after.end());
  }
  std::string out;
  for (const std::string& line : lines) out += line + '\n';
  return out;
}

// A line that cannot be read as a line fails the whole text; a bad value costs only its own
// setting and adds a note. Unknown sections and keys pass without a word.
std::optional<Settings> ParseSettings(const std::string& text, std::string* error, std::vector<std::string>* notes) {
  Settings s;
  std::string section;
  // Gathered apart and put together after the loop, so their order in the file makes no
  // difference.
  int scale = 0, width = 0, height = 0;
  int lineNumber = 0;
  for (const std::string_view raw : SplitLines(text)) {
    ++lineNumber;
    const std::string at = "line " + std::to_string(lineNumber) + ": ";
    const Line l = ReadLine(raw, lineNumber == 1, section);
    if (l.kind == Line::kBroken) {
      if (error) *error = at + l.why;
      return std::nullopt;
    }
    if (l.kind != Line::kKey) continue;
    const std::string_view key = l.key, value = l.value;
    bool ok = true;
    int number = 0;
    if (section == "window" && key == "fullscreen")
      ok = YesNo(value, s.fullscreen);
    else if (section == "window" && key == "coach")
      ok = YesNo(value, s.coachOn);
    else if (section == "window" && key == "cabinet")
      ok = YesNo(value, s.cabinet);
    // The desktop reads these, and warns of a bad one without losing the rest.
    else if (section == "pad")
      s.pad.emplace_back(key, value);
    else if (section == "cabinet")
      s.cabinetLines.emplace_back(key, value);
    else if (section == "window" && key == "scale")
      ok = Number(value, 1, kMaxScale, number) && (scale = number, true);
    else if (section == "window" && key == "width")
      ok = Number(value, kBaseW, kMaxSide, number) && (width = number, true);
    else if (section == "window" && key == "height")
      ok = Number(value, kBaseH, kMaxSide, number) && (height = number, true);
    else if (section == "window" && key == "language")
      ok = KnownLanguage(value, s.language);
    else if (section == "sound" && key == "on")
      ok = YesNo(value, s.soundOn);
    else if (section == "statistics" && key == "keep")
      ok = YesNo(value, s.keepStatistics);
    else if (section == "coach" && key == "lesson")
      ok = YesNo(value, s.lesson);
    // A value this build does not take (a later version's, a language whose
    // catalogue it lacks): that setting alone keeps its default.
    if (!ok && notes) notes->push_back(at + "'" + std::string(value) + "' is not a " + std::string(key) + " setting");
  }
  // One side alone is dropped with a note; a scale in the same file then still counts.
  if ((width > 0) != (height > 0)) {
    if (notes) notes->push_back("a width needs a height, and a height a width");
  } else if (width > 0) {
    s.width = width;
    s.height = height;
  }
  // Width and height win over a scale. With scale = 2 alone the size is 640x480.
  if (s.width == 0 && scale > 0) {
    s.width = scale * kBaseW;
    s.height = scale * kBaseH;
  }
  return s;
}

std::string SettingsPath(const char* xdgConfigHome, const char* home) {
  return PlayerFilePath(xdgConfigHome, home, ".config", "settings.ini");
}

// An empty path or a missing file gives the defaults without a warning. `fileText` is filled only
// when the file was read and parsed.
Settings LoadSettings(const std::string& path, std::string* warning, std::vector<std::string>* notes,
                      std::string* fileText) {
  auto warn = [&](const std::string& why) {
    if (warning) *warning = path + ": " + why + "; using the default settings";
    return Settings{};
  };
  if (path.empty()) return {};
  std::string text, why;
  switch (ReadWholeFile(path, kMaxFileBytes, &text, &why)) {
    case FileRead::kMissing: return {};
    case FileRead::kTooLarge: return warn("too large for a settings file");
    case FileRead::kFailed: return warn(why);
    case FileRead::kRead: break;
  }
  std::vector<std::string> own;
  const std::optional<Settings> s = ParseSettings(text, &why, &own);
  if (!s) return warn(why);
  if (notes)
    for (const std::string& note : own) notes->push_back(path + ": " + note + "; that setting keeps its default");
  if (fileText) *fileText = std::move(text);
  return *s;
}

// Writes the file anew from the settings alone, unlike SettingsKeeper::Change, which keeps the
// player's other lines.
bool SaveSettings(const std::string& path, const Settings& s, std::string* error) {
  if (path.empty()) {
    if (error) *error = "no place for the settings (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  return WriteWholeFile(path, FormatSettings(s), error);
}

SettingsKeeper::SettingsKeeper(std::string path, std::function<void(const std::string&)> warn)
    : path_(std::move(path)), warn_(std::move(warn)) {
  if (!path_.empty()) RemoveStaleCopies(path_, kStaleCopy);
  std::string warning;
  std::vector<std::string> notes;
  settings_ = LoadSettings(path_, &warning, &notes, &text_);
  for (const std::string& note : notes) warn_(note);
  if (warning.empty()) {
    // Also reached when there was no file: text_ is then empty, and the first save writes a
    // complete one.
    written_ = settings_;
  } else {
    // The player's file is theirs to mend: a save would lose its other lines.
    keepFile_ = true;
    warn_(warning + "; the file is left as it is, and changes are not remembered");
  }
}

// The edit takes effect in memory even when it cannot be saved. Nothing is written when the
// settings equal those last saved.
void SettingsKeeper::Change(const std::function<void(Settings&)>& edit) {
  edit(settings_);
  if (keepFile_ || !written_ || *written_ == settings_) return;
  // The file as the player wrote it, with only what changed written anew.
  const std::string text = MergeSettings(text_, *written_, settings_);
  // The message for an empty path, where WriteWholeFile is not called to give a reason.
  std::string error = "no place for the settings (neither XDG_CONFIG_HOME nor HOME is set)";
  if (!path_.empty() && WriteWholeFile(path_, text, &error)) {
    // Moved on only after a successful write. After a failure the next Change compares with the
    // old state and tries again with all that is unsaved, but the warning is given once.
    written_ = settings_;
    text_ = text;
  } else if (!warnedWrite_) {
    warn_(error + "; the settings are not remembered");
    warnedWrite_ = true;
  }
}

DesktopOptions DesktopOptionsFor(const Options& options, SettingsKeeper& keeper) {
  const Settings& s = keeper.settings();
  DesktopOptions d;
  d.scale = options.scale;
  // A --scale on the command line asks for a window of that size, so the remembered fullscreen and
  // size are passed over; --fullscreen still holds beside it.
  d.fullscreen = options.fullscreen || (options.scale == 0 && s.fullscreen);
  if (options.scale == 0) {
    d.width = s.width;
    d.height = s.height;
  }
  d.soundOn = s.soundOn;
  // The command line can turn the coach and the cabinet on but not off, and neither is stored in
  // the keeper here.
  d.panel = options.coach || s.coachOn;
  d.cabinet = options.cabinet || s.cabinet;
  d.pad = s.pad;
  d.cabinetLines = s.cabinetLines;
  d.changed = [&keeper](const WindowChange& c) {
    // Called for each change the window reports; Change itself decides whether there is anything
    // to write.
    keeper.Change([&](Settings& s) {
      switch (c.what) {
        case WindowChange::What::Size:
          s.width = c.width;
          s.height = c.height;
          break;
        case WindowChange::What::Fullscreen: s.fullscreen = c.fullscreen; break;
        case WindowChange::What::Sound: s.soundOn = c.soundOn; break;
        case WindowChange::What::Coach: s.coachOn = c.coachOn; break;
      }
    });
  };
  return d;
}

std::string LanguageFor(const Options& options, SettingsKeeper& keeper) {
  // A --lang is remembered for later runs. Without one, the answer is the language from the file
  // or the default.
  if (!options.language.empty()) keeper.Change([&](Settings& s) { s.language = options.language; });
  return keeper.settings().language;
}

}  // namespace revovi
