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
#include <vector>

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
// The file's `text` with the settings that differ between `was` (what it
// says) and `now` written anew, in their places; every other line (comments,
// sections and keys of a later version, values this build does not take)
// as it was. An empty text is FormatSettings(now).
std::string MergeSettings(const std::string& text, const Settings& was, const Settings& now);
// Nothing and *error ("line N: WHAT") when the text is not a settings file
// (a line neither a section, a key = value nor a comment). Sections and keys
// it does not know are passed over, for files written by a later version; a
// value it does not take leaves that setting at its default, with a note
// ("line N: 'V' is not a KEY setting"). A byte-order mark is passed over.
std::optional<Settings> ParseSettings(const std::string& text, std::string* error,
                                      std::vector<std::string>* notes = nullptr);

// $XDG_CONFIG_HOME/revovi/settings.ini, or under $HOME/.config when that is
// unset or not absolute; empty when neither is known.
std::string SettingsPath(const char* xdgConfigHome, const char* home);

// Reads the file. A missing file gives the defaults quietly; an unreadable or
// malformed one gives the defaults and *warning; a value not taken, a note
// ("PATH: …") in *notes. *fileText: the file as read.
Settings LoadSettings(const std::string& path, std::string* warning, std::vector<std::string>* notes = nullptr,
                      std::string* fileText = nullptr);
// Writes the file whole or not at all: a temporary file beside it, flushed
// to the disk, renamed over it. False and *error on a failure.
bool SaveSettings(const std::string& path, const Settings& s, std::string* error);

// The settings of one run: loaded at the start (the temporary copies of
// saves killed long ago removed), written again whenever a change leaves
// them different from the file, the player's other lines kept. A broken or
// unreadable file gives one warning and is never written over in the run; a
// value not taken, one warning each; the first failure to write gives one
// warning; play goes on. A symbolic link stays one (its target is written).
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
  std::string text_;                 // the file's text, as read or written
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
