// Where revovi looks for its pictures: --data alone, else the current
// directory, the player's data folder, the installed data folder relative to
// the program, the build's data folder beside it; and where its window's
// icon is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/run.h"

namespace revovi {
namespace {

namespace fs = std::filesystem;

// Checks the folder and icon lookups against real directories made under a temporary root. SetUp
// makes an empty tree holding only prefix/games, which stands for the program's folder, and
// TearDown deletes it. Each test then walks a table of cases, creating the installed and built
// places a case asks for and comparing the exact result.
class DataFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's tree.
    root_ = fs::temp_directory_path() / ("revovi-data-folders-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "prefix/games");
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string At(const std::string& rel) const { return (root_ / rel).string(); }
  fs::path root_;
};

TEST_F(DataFoldersTest, OrderAndEveryPlace) {
  const std::string games = At("prefix/games");
  struct Case {
    const char* what;
    std::string dataOption, xdg, home;
    bool installed, built;
    std::vector<std::string> want;
  };
  const std::string installed = At("prefix/share/games/revovi");
  const std::string built = At("prefix/games/data");
  // The built folder is expected only where it exists, but the installed one also when neither
  // does, so the list still names a place. /mine and /x/revovi are expected without being created
  // here.
  const Case cases[] = {
      {"--data wins over every other place", "/mine", "/x", "/h", true, true, {"/mine"}},
      {"installed", "", "/x", "/h", true, false, {".", "/x/revovi", installed}},
      {"a build", "", "/x", "/h", false, true, {".", "/x/revovi", built}},
      {"both", "", "/x", "/h", true, true, {".", "/x/revovi", installed, built}},
      {"neither: the installed one is named", "", "/x", "/h", false, false, {".", "/x/revovi", installed}},
      {"no XDG_DATA_HOME: ~/.local/share", "", "", "/h", true, false, {".", "/h/.local/share/revovi", installed}},
      {"a relative XDG_DATA_HOME is ignored", "", "rel", "/h", true, false, {".", "/h/.local/share/revovi", installed}},
      {"no home at all", "", "", "", true, false, {".", installed}},
  };
  for (const Case& c : cases) {
    // Both places go first, or a folder made for an earlier case would still be found in this one.
    fs::remove_all(root_ / "prefix/share");
    fs::remove_all(root_ / "prefix/games/data");
    if (c.installed) fs::create_directories(installed);
    if (c.built) fs::create_directories(built);
    Options o;
    o.dataDir = c.dataOption;
    EXPECT_EQ(DataFolders(o, {c.xdg, c.home, games}), c.want) << c.what;
    // In English each place's en/ comes first, then the place itself; in
    // Finnish, given or not, no other folder.
    o.language = "fi";
    EXPECT_EQ(DataFolders(o, {c.xdg, c.home, games}), c.want) << c.what;
    o.language = "en";
    std::vector<std::string> english;
    // For example {".", "/x/revovi"} becomes {"./en", ".", "/x/revovi/en", "/x/revovi"}. No en
    // folder is created, so these are expected whether or not they exist.
    for (const std::string& folder : c.want) {
      english.push_back((fs::path(folder) / "en").string());
      english.push_back(folder);
    }
    EXPECT_EQ(DataFolders(o, {c.xdg, c.home, games}), english) << c.what << ", in English";
  }
}

TEST_F(DataFoldersTest, TheWindowIconInstalledOrBuilt) {
  const std::string games = At("prefix/games");
  const std::string installed = At("prefix/share/icons/hicolor/64x64/apps/revovi.png");
  const std::string built = At("prefix/games/icons/hicolor/64x64/apps/revovi.png");
  struct Case {
    bool installed, built;
    std::string want;
  };
  // With both present the installed icon wins; with neither the path is empty, unlike the data
  // folders, where the installed one is still named.
  const Case cases[] = {{true, true, installed}, {false, true, built}, {false, false, ""}};
  for (const Case& c : cases) {
    fs::remove_all(root_ / "prefix/share");
    fs::remove_all(root_ / "prefix/games/icons");
    for (const auto& [make, path] : {std::pair{c.installed, installed}, std::pair{c.built, built}})
      if (make) {
        // An ofstream creates no directories, so the parent must exist first. The temporary stream
        // closes at the end of its statement, so the file is complete before the lookup.
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "png";
      }
    EXPECT_EQ(WindowIconPath({"", "", games}), c.want) << c.installed << c.built;
  }
  // With no program folder given there is nothing to search from, and the result is empty.
  EXPECT_EQ(WindowIconPath({}), "");
}

}  // namespace
}  // namespace revovi
