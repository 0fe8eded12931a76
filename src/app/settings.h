// What the desktop game remembers between runs, in
// $XDG_CONFIG_HOME/revovi/settings.ini (~/.config when unset): the window's
// size or fullscreen, whether the sound is on, whether the coach shows, the
// language and whether the statistics of the sessions are kept.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/options.h"
#include "platform/desktop/desktop.h"
#include "platform/language.h"

namespace revovi {

struct Settings {
  bool fullscreen = false;
  int width = 0, height = 0;  // the window's size out of fullscreen; 0: none kept
  bool soundOn = true;
  bool coachOn = false;                // the coach's panel beside the screen
  std::string language{kFinnishCode};  // one of Language::Codes()
  bool cabinet = false;                // [window] cabinet = on: the game fills a cabinet's screen
  // [statistics] keep = off: no sessions added to the statistics (history.jsonl)
  bool keepStatistics = true;
  // [coach] lesson = on: the coach as a teacher (--lesson)
  bool lesson = false;
  // The player's own [pad] and [cabinet] lines, kept as written (the game
  // reads them and writes them back unchanged).
  DesktopOptions::Lines pad{}, cabinetLines{};

  bool operator==(const Settings&) const = default;
};

// The text of a settings file. A window size of N times 320x240 is written
// as "scale = N", any other as width and height.
std::string FormatSettings(const Settings& s);
// Nothing and *error ("line N: WHAT") when the text is not a settings file.
// Sections and keys it does not know are passed over, for files written by
// a later version.
std::optional<Settings> ParseSettings(const std::string& text, std::string* error);

// $XDG_CONFIG_HOME/revovi/settings.ini, or under $HOME/.config when that is
// unset or not absolute; empty when neither is known.
std::string SettingsPath(const char* xdgConfigHome, const char* home);

// Reads the file. A missing file gives the defaults quietly; an unreadable or
// malformed one gives the defaults and *warning.
Settings LoadSettings(const std::string& path, std::string* warning);
// Writes the file whole or not at all: a temporary file beside it, flushed
// to the disk, renamed over it. False and *error on a failure.
bool SaveSettings(const std::string& path, const Settings& s, std::string* error);

// The temporary files of saves that never finished (a kill during a save):
// those beside `path` older than kStaleSave, so a save in flight in another
// run is left alone.
inline constexpr std::chrono::seconds kStaleSave{60};
void RemoveStaleSaves(const std::string& path, std::filesystem::file_time_type now);

// The settings of one run: loaded at the start (after RemoveStaleSaves),
// written again whenever a change leaves them different from the file. A
// broken or unreadable file gives one warning and is never written over in
// the run; the first failure to write gives one warning; play goes on.
class SettingsKeeper {
 public:
  SettingsKeeper(std::string path, std::function<void(const std::string&)> warn);
  const Settings& settings() const { return settings_; }
  void Change(const std::function<void(Settings&)>& edit);

 private:
  std::string path_;
  std::function<void(const std::string&)> warn_;
  Settings settings_;
  std::optional<Settings> written_;  // what the file holds, when known
  bool keepFile_ = false;            // the file is broken: not written in this run
  bool warnedWrite_ = false;
};

// The window's start for this run: --scale, --fullscreen and --coach when
// given, else what was remembered; changes the player makes go back to `keeper`, which
// must outlive the window.
DesktopOptions DesktopOptionsFor(const Options& options, SettingsKeeper& keeper);

// The language of this run: --lang when given, and then remembered; else
// what was remembered.
std::string LanguageFor(const Options& options, SettingsKeeper& keeper);

}  // namespace revovi
