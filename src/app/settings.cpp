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
constexpr int kMaxScale = 16;
constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;  // far above any real file

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool Number(std::string_view v, int min, int max, int& out) {
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && end == v.data() + v.size() && out >= min && out <= max;
}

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

}  // namespace

std::string FormatSettings(const Settings& s) {
  std::ostringstream out;
  out << "# REVOVI's remembered settings, written by the game when they change.\n"
         "[window]\n"
      << "fullscreen = " << (s.fullscreen ? "yes" : "no") << '\n'
      << "coach = " << (s.coachOn ? "on" : "off") << '\n'
      << "language = " << s.language << '\n';
  if (s.cabinet) out << "cabinet = on\n";
  if (s.width > 0 && s.height > 0) {
    // Only what the reader takes: a scale up to 16, sides within its bounds.
    const int width = std::clamp(s.width, kBaseW, kMaxSide), height = std::clamp(s.height, kBaseH, kMaxSide);
    if (width % kBaseW == 0 && width / kBaseW <= kMaxScale && width / kBaseW * kBaseH == height)
      out << "scale = " << width / kBaseW << '\n';
    else
      out << "width = " << width << "\nheight = " << height << '\n';
  }
  out << "\n[sound]\non = " << (s.soundOn ? "yes" : "no") << '\n';
  if (!s.keepStatistics) out << "\n[statistics]\nkeep = off\n";
  if (s.lesson) out << "\n[coach]\nlesson = on\n";
  for (const auto& [name, lines] : {std::pair{"pad", &s.pad}, std::pair{"cabinet", &s.cabinetLines}}) {
    if (lines->empty()) continue;
    out << "\n[" << name << "]\n";
    for (const auto& [key, value] : *lines) out << key << " = " << value << '\n';
  }
  return out.str();
}

std::optional<Settings> ParseSettings(const std::string& text, std::string* error) {
  Settings s;
  std::string section;
  int scale = 0, width = 0, height = 0;
  std::istringstream in(text);
  std::string raw;
  for (int line = 1; std::getline(in, raw); ++line) {
    auto fail = [&](const std::string& why) {
      if (error) *error = "line " + std::to_string(line) + ": " + why;
      return std::nullopt;
    };
    const std::string_view l = Trim(raw);
    if (l.empty() || l.front() == '#' || l.front() == ';') continue;
    if (l.front() == '[') {
      if (l.back() != ']' || l.size() < 3) return fail("a section is written [name]");
      section = Trim(l.substr(1, l.size() - 2));
      continue;
    }
    const std::size_t eq = l.find('=');
    if (eq == std::string_view::npos) return fail("expected key = value");
    const std::string_view key = Trim(l.substr(0, eq)), value = Trim(l.substr(eq + 1));
    if (key.empty()) return fail("expected key = value");
    bool ok = true;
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
      ok = Number(value, 1, kMaxScale, scale);
    else if (section == "window" && key == "width")
      ok = Number(value, kBaseW, kMaxSide, width);
    else if (section == "window" && key == "height")
      ok = Number(value, kBaseH, kMaxSide, height);
    else if (section == "window" && key == "language")
      ok = KnownLanguage(value, s.language);
    else if (section == "sound" && key == "on")
      ok = YesNo(value, s.soundOn);
    else if (section == "statistics" && key == "keep")
      ok = YesNo(value, s.keepStatistics);
    else if (section == "coach" && key == "lesson")
      ok = YesNo(value, s.lesson);
    if (!ok) return fail("'" + std::string(value) + "' is not a " + std::string(key) + " setting");
  }
  if ((width > 0) != (height > 0)) {
    if (error) *error = "a width needs a height, and a height a width";
    return std::nullopt;
  }
  if (width > 0) {
    s.width = width;
    s.height = height;
  } else if (scale > 0) {
    s.width = scale * kBaseW;
    s.height = scale * kBaseH;
  }
  return s;
}

std::string SettingsPath(const char* xdgConfigHome, const char* home) {
  return PlayerFilePath(xdgConfigHome, home, ".config", "settings.ini");
}

Settings LoadSettings(const std::string& path, std::string* warning) {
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
  const std::optional<Settings> s = ParseSettings(text, &why);
  return s ? *s : warn(why);
}

bool SaveSettings(const std::string& path, const Settings& s, std::string* error) {
  if (path.empty()) {
    if (error) *error = "no place for the settings (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  return WriteWholeFile(path, FormatSettings(s), error);
}

void RemoveStaleSaves(const std::string& path, fs::file_time_type now) {
  if (path.empty()) return;
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".";
  std::error_code ec;
  for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code e;
    if (!it->is_regular_file(e) || e) continue;
    const fs::file_time_type written = it->last_write_time(e);
    if (!e && now - written > kStaleSave) fs::remove(it->path(), e);
  }
}

SettingsKeeper::SettingsKeeper(std::string path, std::function<void(const std::string&)> warn)
    : path_(std::move(path)), warn_(std::move(warn)) {
  RemoveStaleSaves(path_, fs::file_time_type::clock::now());
  std::string warning;
  settings_ = LoadSettings(path_, &warning);
  if (warning.empty()) {
    written_ = settings_;
  } else {
    // The player's file is theirs to mend: a save would lose its other lines.
    keepFile_ = true;
    warn_(warning + "; the file is left as it is, and changes are not remembered");
  }
}

void SettingsKeeper::Change(const std::function<void(Settings&)>& edit) {
  edit(settings_);
  if (keepFile_ || (written_ && *written_ == settings_)) return;
  std::string error;
  if (SaveSettings(path_, settings_, &error)) {
    written_ = settings_;
  } else if (!warnedWrite_) {
    warn_(error + "; the settings are not remembered");
    warnedWrite_ = true;
  }
}

DesktopOptions DesktopOptionsFor(const Options& options, SettingsKeeper& keeper) {
  const Settings& s = keeper.settings();
  DesktopOptions d;
  d.scale = options.scale;
  d.fullscreen = options.fullscreen || (options.scale == 0 && s.fullscreen);
  if (options.scale == 0) {
    d.width = s.width;
    d.height = s.height;
  }
  d.soundOn = s.soundOn;
  d.panel = options.coach || s.coachOn;
  d.cabinet = options.cabinet || s.cabinet;
  d.pad = s.pad;
  d.cabinetLines = s.cabinetLines;
  d.changed = [&keeper](const WindowChange& c) {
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
  if (!options.language.empty()) keeper.Change([&](Settings& s) { s.language = options.language; });
  return keeper.settings().language;
}

}  // namespace revovi
