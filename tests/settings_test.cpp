// The remembered settings: the file's text both ways, what a broken or odd
// file gives, the whole-or-nothing write, and when a run writes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings.h"

namespace revovi {
namespace {

namespace fs = std::filesystem;

class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("revovi-settings-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& rel = "revovi/settings.ini") const { return (dir_ / rel).string(); }
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir_))
      if (e.is_regular_file()) names.push_back(e.path().lexically_relative(dir_).string());
    return names;
  }
  fs::path dir_;
};

TEST(SettingsText, WhatIsWrittenReadsBackTheSame) {
  const Settings cases[] = {
      {},                        // nothing changed yet
      {false, 960, 720, true},   // a whole scale: written as "scale = 3"
      {true, 1000, 750, false},  // any other size: width and height
      {true, 320, 240, true},    // the smallest window
      {false, 0, 0, false},
      {false, 960, 720, true, true},  // the coach shown
      {true, 0, 0, false, true},
      {false, 0, 0, true, false, "en"},                     // English
      {false, 0, 0, true, false, "fi", false, false},       // no statistics kept
      {false, 0, 0, true, false, "fi", false, true, true},  // the lesson mode
  };
  for (const Settings& s : cases) {
    const std::string text = FormatSettings(s);
    std::string error;
    const std::optional<Settings> back = ParseSettings(text, &error);
    ASSERT_TRUE(back) << error << "\n" << text;
    EXPECT_EQ(*back, s) << text;
  }
  EXPECT_NE(FormatSettings({false, 960, 720, true}).find("scale = 3\n"), std::string::npos);
  EXPECT_NE(FormatSettings({false, 1000, 750, true}).find("width = 1000\nheight = 750\n"), std::string::npos);
  EXPECT_NE(FormatSettings({}).find("coach = off\n"), std::string::npos);
  EXPECT_NE(FormatSettings({false, 0, 0, true, true}).find("coach = on\n"), std::string::npos);
  EXPECT_NE(FormatSettings({}).find("language = fi\n"), std::string::npos);
  EXPECT_NE(FormatSettings({false, 0, 0, true, false, "en"}).find("language = en\n"), std::string::npos);
}

// Every size the window can have is written as something the reader takes
// (17 times 320x240 is no "scale"), and read back as that size, or the
// nearest the reader allows.
TEST(SettingsText, EveryWindowSizeReadsBack) {
  const auto check = [](int width, int height) {
    const Settings s{false, width, height, true};
    std::string error;
    const std::optional<Settings> back = ParseSettings(FormatSettings(s), &error);
    if (!back) return ::testing::AssertionFailure() << width << "x" << height << ": " << error;
    const Settings want{false, std::clamp(width, 320, 16384), std::clamp(height, 240, 16384), true};
    if (!(*back == want))
      return ::testing::AssertionFailure()
             << width << "x" << height << " read back as " << back->width << "x" << back->height;
    return ::testing::AssertionSuccess();
  };
  for (int width = 2; width <= 17000; ++width) {
    ASSERT_TRUE(check(width, width * 3 / 4));
    ASSERT_TRUE(check(width, width * 3 / 4 + 1));
    ASSERT_TRUE(check(width, 240));
  }
  for (int scale = 1; scale <= 51; ++scale) ASSERT_TRUE(check(320 * scale, 240 * scale));
  EXPECT_NE(FormatSettings({false, 16 * 320, 16 * 240, true}).find("scale = 16\n"), std::string::npos);
  EXPECT_NE(FormatSettings({false, 17 * 320, 17 * 240, true}).find("width = 5440\nheight = 4080\n"), std::string::npos);
}

TEST(SettingsText, HandWrittenFilesAndLaterVersions) {
  struct Case {
    const char* text;
    Settings want;
  };
  const Case cases[] = {
      {"", {}},
      {"# only a comment\n; and another\n\n", {}},
      {"[window]\r\nscale = 2\r\n", {false, 640, 480, true}},
      {"  [ window ]  \n\tfullscreen=on\n", {true, 0, 0, true}},
      {"[window]\nwidth = 800\nheight = 600\nscale = 4\n", {false, 800, 600, true}},  // the size wins
      {"[sound]\non = off\n[coach]\nshown = yes\n[window]\nglass = green\n", {false, 0, 0, false}},
      {"fullscreen = yes\n", {}},  // outside [window]: not a window setting
      {"[window]\ncoach = on\n", {false, 0, 0, true, true}},
      {"[window]\ncoach=yes\ncoach = off\n", {}},  // the last one holds
      {"[sound]\ncoach = on\n", {}},
      {"[window]\nlanguage = en\n", {false, 0, 0, true, false, "en"}},
      {"[window]\nlanguage = en\nlanguage = fi\n", {}},
      {"[statistics]\nkeep = off\n", {false, 0, 0, true, false, "fi", false, false}},
      {"[statistics]\nkeep = yes\n[window]\nkeep = off\n", {}},
      {"[coach]\nlesson = on\n", {false, 0, 0, true, false, "fi", false, true, true}},
      {"[window]\nlesson = on\n", {}},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<Settings> s = ParseSettings(c.text, &error);
    ASSERT_TRUE(s) << c.text << ": " << error;
    EXPECT_EQ(*s, c.want) << c.text;
  }
}

TEST(SettingsText, BrokenFilesSayWhereAndWhat) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"[window\n", "line 1: a section is written [name]"},
      {"[window]\nfullscreen\n", "line 2: expected key = value"},
      {"[window]\n= 3\n", "line 2: expected key = value"},
      {"\x7f"
       "ELF\x01\x01",
       "line 1: expected key = value"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseSettings(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// A value this build does not take (a later version's, a language whose
// catalogue it lacks) is noted, and that setting alone keeps its default:
// the rest of the file, the cabinet's lines among them, holds. A byte-order
// mark before the first line is passed over.
TEST(SettingsText, AValueNotTakenLeavesOnlyThatSettingAtItsDefault) {
  const std::string rest = "[sound]\non = no\n[cabinet]\nquit = key:F1+key:F2\n";
  Settings kept{false, 640, 480, false};
  kept.cabinetLines = {{"quit", "key:F1+key:F2"}};
  struct Case {
    std::string first;  // the [window] lines before the rest
    const char* note;   // empty: none
    Settings want;
  };
  const auto with = [&](auto edit) {
    Settings s = kept;
    edit(s);
    return s;
  };
  const Case cases[] = {
      {"language = de", "line 2: 'de' is not a language setting", kept},
      {"language = EN", "line 2: 'EN' is not a language setting", kept},
      {"scale = 0", "line 2: '0' is not a scale setting", kept},
      {"scale = 17", "line 2: '17' is not a scale setting", kept},
      {"scale = 3\nscale = 2x", "line 3: '2x' is not a scale setting",
       with([](Settings& s) { s.width = 960, s.height = 720; })},
      {"height = 10", "line 2: '10' is not a height setting", kept},
      {"width = 800", "a width needs a height, and a height a width", kept},
      {"fullscreen = maybe\ncoach = on", "line 2: 'maybe' is not a fullscreen setting",
       with([](Settings& s) { s.coachOn = true; })},
      {"coach = shown", "line 2: 'shown' is not a coach setting", kept},
      {"cabinet = maybe", "line 2: 'maybe' is not a cabinet setting", kept},
      {"language = en", "", with([](Settings& s) { s.language = "en"; })},
  };
  for (const Case& c : cases) {
    const std::string text = "[window]\nscale = 2\n" + rest;
    for (const std::string& file :
         {"[window]\n" + c.first + "\n" + rest, "\xEF\xBB\xBF[window]\n" + c.first + "\n" + rest}) {
      SCOPED_TRACE(file);
      std::string error;
      std::vector<std::string> notes;
      std::optional<Settings> s = ParseSettings(file, &error, &notes);
      ASSERT_TRUE(s) << error;
      Settings want = c.want;
      if (want.width == 640 && c.first.find("scale = 3") == std::string::npos) want.width = 0, want.height = 0;
      EXPECT_EQ(*s, want);
      EXPECT_EQ(notes, *c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{});
    }
  }
  std::string error;
  const std::optional<Settings> empty = ParseSettings("[statistics]\nkeep = maybe\n[sound]\non =\n", &error, nullptr);
  ASSERT_TRUE(empty) << error;
  EXPECT_EQ(*empty, Settings{});
}

TEST(SettingsText, ThePathFollowsTheXdgRules) {
  EXPECT_EQ(SettingsPath("/x", "/h"), "/x/revovi/settings.ini");
  EXPECT_EQ(SettingsPath(nullptr, "/h"), "/h/.config/revovi/settings.ini");
  EXPECT_EQ(SettingsPath("", "/h"), "/h/.config/revovi/settings.ini");
  EXPECT_EQ(SettingsPath("relative", "/h"), "/h/.config/revovi/settings.ini");
  EXPECT_EQ(SettingsPath(nullptr, nullptr), "");
}

TEST_F(SettingsFiles, LoadGivesTheDefaultsAndOneWarningForAnythingBroken) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    Settings want;
    const char* warning;  // a part of it; empty: none
  };
  const Case cases[] = {
      {"no file", [](const std::string&) {}, {}, ""},
      {"an empty file", [&](const std::string& p) { Write(p, ""); }, {}, ""},
      {"a good file", [&](const std::string& p) { Write(p, "[sound]\non = no\n"); }, {false, 0, 0, false}, ""},
      {"a broken file",
       [&](const std::string& p) { Write(p, "[sound]\non = no\n[window\n"); },
       {},
       "settings.ini: line 3: a section is written [name]; using the default settings"},
      {"a folder in its place", [](const std::string& p) { fs::create_directories(p); }, {}, "not a regular file"},
      {"a huge file", [&](const std::string& p) { Write(p, std::string(1 << 20, '#')); }, {}, "too large"},
      // Refused, not waited on for a writer.
      {"a pipe in its place",
       [](const std::string& p) {
         fs::create_directories(fs::path(p).parent_path());
         mkfifo(p.c_str(), 0600);
       },
       {},
       "not a regular file"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_ / "revovi");
    c.make(Path());
    std::string warning;
    EXPECT_EQ(LoadSettings(Path(), &warning), c.want) << c.what;
    if (*c.warning)
      EXPECT_NE(warning.find(c.warning), std::string::npos) << c.what << ": " << warning;
    else
      EXPECT_EQ(warning, "") << c.what;
  }
}

TEST_F(SettingsFiles, SaveMakesTheFolderAndReplacesTheFileWhole) {
  const Settings a{true, 1000, 750, false}, b{false, 640, 480, true};
  std::string error;
  ASSERT_TRUE(SaveSettings(Path("new/revovi/settings.ini"), a, &error)) << error;
  EXPECT_EQ(Read(Path("new/revovi/settings.ini")), FormatSettings(a));
  // A long file replaced by a shorter one leaves no tail of the old.
  Write(Path(), FormatSettings(a) + std::string(500, '#') + "\n");
  ASSERT_TRUE(SaveSettings(Path(), b, &error)) << error;
  EXPECT_EQ(Read(Path()), FormatSettings(b));
  EXPECT_EQ(Files().size(), 2u) << "a temporary file was left behind";
}

TEST_F(SettingsFiles, AFailedSaveLeavesWhatWasThereAndNoTemporaryFile) {
  // The settings path is a folder: the rename over it fails.
  fs::create_directories(Path());
  Write(Path() + "/kept", "x");
  std::string error;
  EXPECT_FALSE(SaveSettings(Path(), {}, &error));
  EXPECT_NE(error.find("settings.ini: cannot write"), std::string::npos) << error;
  EXPECT_EQ(Files(), std::vector<std::string>{"revovi/settings.ini/kept"});
  // The folder cannot be made: a file where it should be.
  Write(Path("blocked"), "x");
  EXPECT_FALSE(SaveSettings(Path("blocked/revovi/settings.ini"), {}, &error));
  EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
  EXPECT_FALSE(SaveSettings("", {}, &error));
}

// A disk that fills up in the middle of the write (a file-size limit stands
// in for it): the save fails and the old file is whole.
TEST_F(SettingsFiles, ASaveThatRunsOutOfRoomLeavesTheOldFileWhole) {
  const Settings old{false, 1000, 750, true};
  const std::string before = FormatSettings(old) + "# kept by hand\n";
  Write(Path(), before);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A file may grow to 8 bytes; the write past that fails with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8, 8};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    std::string error;
    _exit(SaveSettings(Path(), Settings{true, 640, 480, false}, &error) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the save did not fail";
  EXPECT_EQ(Read(Path()), before);
  EXPECT_EQ(Files(), std::vector<std::string>{"revovi/settings.ini"}) << "a temporary file was left behind";
}

// A save killed midway leaves its temporary file: the next run takes away
// those old enough that no save can still be writing them, and nothing else.
TEST_F(SettingsFiles, TheTemporaryFilesOfKilledSavesAreTakenAway) {
  Write(Path(), "[sound]\non = no\n");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {"settings.ini.tmp-a1B2c3", "settings.ini.tmp-zzzzzz"}) {
    Write(Path(std::string("revovi/") + name), "[window]\n");
    fs::last_write_time(Path(std::string("revovi/") + name), old);
  }
  Write(Path("revovi/settings.ini.tmp-fresh1"), "[window]\n");  // a save of another run, in flight
  // The player's own files, however old and however named.
  const char* const mine[] = {"revovi/settings.ini.bak", "revovi/settings.ini.backup", "revovi/other.ini.tmp-abcdef"};
  for (const char* name : mine) {
    Write(Path(name), "mine");
    fs::last_write_time(Path(name), old);
  }
  SettingsKeeper keeper(Path(), [](const std::string& w) { ADD_FAILURE() << w; });
  EXPECT_FALSE(keeper.settings().soundOn);
  std::vector<std::string> files = Files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"revovi/other.ini.tmp-abcdef", "revovi/settings.ini",
                                             "revovi/settings.ini.backup", "revovi/settings.ini.bak",
                                             "revovi/settings.ini.tmp-fresh1"}));
}

// With neither XDG_CONFIG_HOME nor HOME there is no place: the warning says
// so, without a path that is empty.
TEST(SettingsWithoutAPlace, TheWarningNamesNoEmptyPath) {
  std::vector<std::string> warnings;
  SettingsKeeper keeper(SettingsPath(nullptr, nullptr), [&](const std::string& w) { warnings.push_back(w); });
  keeper.Change([](Settings& s) { s.soundOn = false; });
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "no place for the settings (neither XDG_CONFIG_HOME nor HOME is set); the settings are not "
            "remembered");
}

TEST_F(SettingsFiles, ARunWritesOnlyWhatChangedAndWarnsOnce) {
  std::vector<std::string> warnings;
  const auto warn = [&](const std::string& w) { warnings.push_back(w); };
  {
    SettingsKeeper keeper(Path(), warn);
    keeper.Change([](Settings& s) { s.soundOn = true; });  // as it was: nothing written
    EXPECT_FALSE(fs::exists(Path()));
    keeper.Change([](Settings& s) { s.soundOn = false; });
    EXPECT_EQ(Read(Path()), FormatSettings({false, 0, 0, false}));
  }
  {
    SettingsKeeper keeper(Path(), warn);  // the next run starts from it
    EXPECT_EQ(keeper.settings(), (Settings{false, 0, 0, false}));
  }
  EXPECT_TRUE(warnings.empty());

  // A broken file: one warning, the defaults, and the file stays as the
  // player wrote it, other lines and all, whatever changes in the run.
  const std::string broken = "[window]\nscale = 2\n# mine\n[later\nkept = yes\n";
  Write(Path(), broken);
  {
    SettingsKeeper keeper(Path(), warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("the file is left as it is"), std::string::npos) << warnings[0];
    EXPECT_EQ(keeper.settings(), Settings{});
    keeper.Change([](Settings& s) { s.soundOn = false; });
    keeper.Change([](Settings& s) { s.width = 640, s.height = 480; });
    EXPECT_EQ(keeper.settings(), (Settings{false, 640, 480, false}));
    EXPECT_EQ(Read(Path()), broken);
  }

  // A place that cannot be written: one warning for the run, play goes on.
  warnings.clear();
  Write(Path("blocked"), "x");
  SettingsKeeper keeper(Path("blocked/settings.ini"), warn);
  keeper.Change([](Settings& s) { s.soundOn = false; });
  keeper.Change([](Settings& s) { s.fullscreen = true; });
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("the settings are not remembered"), std::string::npos) << warnings[0];
  EXPECT_EQ(keeper.settings(), (Settings{true, 0, 0, false}));
}

TEST_F(SettingsFiles, ThePlayersPadAndCabinetLinesSurviveTheGamesWrites) {
  // Lines the desktop reads (a bad button among them) and a change the game
  // writes: the player's lines come back as they were, in their order.
  Write(Path(),
        "[window]\ncabinet = on\n[pad]\ndeal = 0 start\nhold1 = nosuch\n"
        "[cabinet]\nquit = key:F1+key:F2\nwindow keys = on\n");
  std::vector<std::string> warnings;
  {
    SettingsKeeper keeper(Path(), [&](const std::string& w) { warnings.push_back(w); });
    const Settings& s = keeper.settings();
    EXPECT_TRUE(s.cabinet);
    EXPECT_EQ(s.pad, (DesktopOptions::Lines{{"deal", "0 start"}, {"hold1", "nosuch"}}));
    EXPECT_EQ(s.cabinetLines, (DesktopOptions::Lines{{"quit", "key:F1+key:F2"}, {"window keys", "on"}}));
    keeper.Change([](Settings& s) { s.soundOn = false; });
  }
  EXPECT_TRUE(warnings.empty());
  const std::string text = Read(Path());
  EXPECT_NE(text.find("cabinet = on\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[pad]\ndeal = 0 start\nhold1 = nosuch\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[cabinet]\nquit = key:F1+key:F2\nwindow keys = on\n"), std::string::npos) << text;
  // Nothing of theirs in a file without them.
  EXPECT_EQ(FormatSettings({}).find("pad"), std::string::npos);
  EXPECT_EQ(FormatSettings({}).find("cabinet"), std::string::npos);
}

// A save writes what changed into the player's own file: comments, blank
// lines, sections and keys of a later version, a value this build does not
// take (said once, at the start) and the order all stay; a setting the file
// lacks joins its section, or a section of its own at the end.
TEST_F(SettingsFiles, ASaveKeepsWhatThePlayerWrote) {
  const std::string mine =
      "\xEF\xBB\xBF# my settings\n[window]\nlanguage = de\nscale = 2\n\n"
      "[later]\nglow = 3\n\n[sound]\n; quiet nights\non = yes\nvolume = 4\n[cabinet]\nquit = key:F1+key:F2\n";
  Write(Path(), mine);
  std::vector<std::string> warnings;
  {
    SettingsKeeper keeper(Path(), [&](const std::string& w) { warnings.push_back(w); });
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], Path() + ": line 3: 'de' is not a language setting; that setting keeps its default");
    EXPECT_EQ(keeper.settings().cabinetLines, (DesktopOptions::Lines{{"quit", "key:F1+key:F2"}}));
    EXPECT_EQ(keeper.settings().width, 640);
    keeper.Change([](Settings& s) { s.soundOn = false; });
    EXPECT_EQ(Read(Path()), std::string(mine).replace(mine.find("on = yes"), 8, "on = no"));
    keeper.Change([](Settings& s) { s.width = 1000, s.height = 750, s.coachOn = true, s.keepStatistics = false; });
    keeper.Change([](Settings& s) { s.language = "en"; });
  }
  EXPECT_EQ(warnings.size(), 1u) << "said once";
  EXPECT_EQ(Read(Path()),
            "\xEF\xBB\xBF# my settings\n[window]\nlanguage = en\nwidth = 1000\nheight = 750\ncoach = on\n\n"
            "[later]\nglow = 3\n\n[sound]\n; quiet nights\non = no\nvolume = 4\n[cabinet]\nquit = key:F1+key:F2\n\n"
            "[statistics]\nkeep = off\n");
  SettingsKeeper again(Path(), [&](const std::string& w) { ADD_FAILURE() << w; });
  Settings want{false, 1000, 750, false, true, "en", false, false};
  want.cabinetLines = {{"quit", "key:F1+key:F2"}};
  EXPECT_EQ(again.settings(), want);
}

// A settings.ini that is a symbolic link (to a file kept with others) stays
// one: the save writes the file it names, whole.
TEST_F(SettingsFiles, ALinkedFileStaysALink) {
  Write(Path("dotfiles/revovi.ini"), "[sound]\non = yes\n");
  fs::create_directories(fs::path(Path()).parent_path());
  fs::create_symlink("../dotfiles/revovi.ini", Path());
  {
    SettingsKeeper keeper(Path(), [](const std::string& w) { ADD_FAILURE() << w; });
    keeper.Change([](Settings& s) { s.soundOn = false; });
  }
  EXPECT_TRUE(fs::is_symlink(Path()));
  EXPECT_EQ(Read(Path("dotfiles/revovi.ini")), "[sound]\non = no\n");
  std::vector<std::string> files = Files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"dotfiles/revovi.ini", "revovi/settings.ini"}));
}

TEST(SettingsForTheWindow, TheCommandLineWinsForItsRunAndIsNotRemembered) {
  SettingsKeeper keeper("", [](const std::string&) {});
  keeper.Change([](Settings& s) { s = {true, 1000, 750, false}; });
  struct Case {
    int scale;
    bool fullscreen;
    int wantScale, wantW, wantH;
    bool wantFull;
  };
  const Case cases[] = {
      {0, false, 0, 1000, 750, true},  // nothing given: as remembered
      {2, false, 2, 0, 0, false},      // --scale: that size, in a window
      {0, true, 0, 1000, 750, true},   // --fullscreen
      {3, true, 3, 0, 0, true},
  };
  for (const Case& c : cases) {
    Options o;
    o.scale = c.scale;
    o.fullscreen = c.fullscreen;
    const DesktopOptions d = DesktopOptionsFor(o, keeper);
    EXPECT_EQ(d.scale, c.wantScale);
    EXPECT_EQ(d.width, c.wantW);
    EXPECT_EQ(d.height, c.wantH);
    EXPECT_EQ(d.fullscreen, c.wantFull) << c.scale << " " << c.fullscreen;
    EXPECT_FALSE(d.soundOn);
  }
  // What the window tells changes one setting and leaves the others.
  Options o;
  o.scale = 2;
  const DesktopOptions d = DesktopOptionsFor(o, keeper);
  d.changed({WindowChange::What::Sound, 0, 0, false, true});
  EXPECT_EQ(keeper.settings(), (Settings{true, 1000, 750, true}));
  d.changed({WindowChange::What::Size, 800, 600, false, false});
  EXPECT_EQ(keeper.settings(), (Settings{true, 800, 600, true}));
  d.changed({WindowChange::What::Fullscreen, 0, 0, false, false});
  EXPECT_EQ(keeper.settings(), (Settings{false, 800, 600, true}));
  d.changed({WindowChange::What::Coach, 0, 0, false, false, true});
  EXPECT_EQ(keeper.settings(), (Settings{false, 800, 600, true, true}));
}

TEST(SettingsForTheWindow, TheCoachShowsWhenRememberedOrAskedForAndOnlyF9SavesIt) {
  for (const bool remembered : {false, true}) {
    for (const bool asked : {false, true}) {
      SettingsKeeper keeper("", [](const std::string&) {});
      keeper.Change([&](Settings& s) { s.coachOn = remembered; });
      Options o;
      o.coach = asked;
      EXPECT_EQ(DesktopOptionsFor(o, keeper).panel, remembered || asked) << remembered << asked;
      EXPECT_EQ(keeper.settings().coachOn, remembered) << "--coach was remembered";
    }
  }
}

}  // namespace
}  // namespace revovi
