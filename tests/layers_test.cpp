// The folder order of src/: the table in src/README.md against every
// `#include "…"` of the sources. Each problem is one line naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Table = std::map<std::string, std::set<std::string>>;  // folder -> folders it may include

// A file that cannot be opened gives an empty string, so a missing README ends in CheckLayers as
// "no folder table".
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The rows of the README's table: "| `folder/` | holds | `a/` `b/` |".
Table ReadTable(const std::string& readme) {
  Table table;
  std::istringstream lines(readme);
  std::string line;
  // The capture leaves out the closing slash, so `a/b/` is stored as "a/b", the form FolderOf
  // returns. Names with capitals or hyphens do not match.
  const std::regex folder("`([a-z0-9_/]+)/`");
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] != '|') continue;
    std::vector<std::string> cells;
    std::size_t start = 1;
    // A cell counts only when a bar closes it, and what follows the last bar, such as a carriage
    // return, is dropped. A row of three cells without its closing bar yields two and is skipped.
    for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
      cells.push_back(line.substr(start, bar - start));
    if (cells.size() < 3) continue;
    std::smatch m;
    if (!std::regex_search(cells[0], m, folder)) continue;  // the header and its rule
    // Indexing creates the row even when the third cell names nothing, so a folder that may
    // include no other is still known. Two rows for one folder merge.
    std::set<std::string>& allowed = table[m[1]];
    for (std::sregex_iterator it(cells[2].begin(), cells[2].end(), folder), end; it != end; ++it)
      allowed.insert((*it)[1]);
  }
  return table;
}

// "low/a.h" gives "low" and "a/b/c.h" gives "a/b". A file directly under src/ gives "", which is
// never a row of the table.
std::string FolderOf(const std::string& relative) {
  const std::size_t slash = relative.rfind('/');
  return slash == std::string::npos ? "" : relative.substr(0, slash);
}

// Every problem of the tree at `src`: includes the table does not allow,
// includes of files that are not there, source folders missing from the
// table, folders named that do not exist, and circles in the table.
std::vector<std::string> CheckLayers(const fs::path& src) {
  std::vector<std::string> problems;
  const Table table = ReadTable(ReadFile(src / "README.md"));
  if (table.empty()) return {"README.md: no folder table"};

  // Only quoted includes match, indented or with spaces around the #. The raw string needs its own
  // delimiter because the pattern itself contains a parenthesis followed by a quote.
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::set<std::string> sourceFolders;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps the problem list repeatable, which the
  // exact comparison in LayersOfATree relies on.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // The generic form has forward slashes on every platform, as FolderOf and the table expect.
    const std::string name = fs::relative(file, src).generic_string();
    const std::string from = FolderOf(name);
    sourceFolders.insert(from);
    const auto row = table.find(from);
    if (row == table.end()) {
      problems.push_back(name + ": folder " + from + "/ is not in the table");
      // Without a row there is nothing to judge the includes by, so the file gets this one problem
      // and is not read.
      continue;
    }
    std::istringstream lines(ReadFile(file));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string target = m[1];
      const std::string where = name + ":" + std::to_string(number) + ": ";
      // Targets are resolved from src/, not from the including file's folder: "b.h" written in
      // high/a.cpp is looked for as src/b.h.
      if (!fs::exists(src / target)) {
        problems.push_back(where + "includes " + target + ", which is not under src/");
        continue;
      }
      const std::string to = FolderOf(target);
      // A folder may include itself without naming itself. Permission is neither inherited nor
      // passed on: naming `a/` does not allow `a/b/`, nor what `a/` may include.
      if (to != from && !row->second.contains(to))
        problems.push_back(where + from + "/ may not include " + to + "/ (" + target + ")");
    }
  }

  for (const auto& [folder, allowed] : table) {
    if (!sourceFolders.contains(folder)) problems.push_back("README.md: " + folder + "/ has no sources");
    for (const std::string& to : allowed)
      if (!table.contains(to)) problems.push_back("README.md: " + folder + "/ names " + to + "/, not a row");
  }

  // A circle: a folder reached again while its own walk is under way.
  std::map<std::string, int> state;  // 1 on the walk, 2 done
  // The folders from the start of the walk to the current one, in order, so that a circle can be
  // cut out of it.
  std::vector<std::string> walk;
  std::function<void(const std::string&)> visit = [&](const std::string& folder) {
    state[folder] = 1;
    walk.push_back(folder);
    const auto row = table.find(folder);
    // A folder that is named but has no row leads nowhere; the loop above has already reported it.
    if (row != table.end()) {
      for (const std::string& to : row->second) {
        // Indexing gives 0 to a folder not seen yet. One that is done (2) is passed over, which
        // keeps each folder to a single visit. With high and low naming each other, the walk is
        // high, low when low names high again, giving "high/ -> low/ -> high/".
        if (state[to] == 1) {
          std::string circle;
          // Starting at the repeated folder leaves out those that merely led into the circle.
          for (auto it = std::find(walk.begin(), walk.end(), to); it != walk.end(); ++it) circle += *it + "/ -> ";
          problems.push_back("README.md: circle " + circle + to + "/");
        } else if (state[to] == 0) {
          visit(to);
        }
      }
    }
    walk.pop_back();
    state[folder] = 2;
  };
  // One walk may not reach every row, so each row still unvisited starts another.
  for (const auto& row : table)
    if (state[row.first] == 0) visit(row.first);
  return problems;
}

TEST(Layers, TheSourcesKeepTheTableOfSrcReadme) {
  const std::vector<std::string> problems = CheckLayers(fs::path(REVOVI_SOURCE_DIR) / "src");
  std::string all;
  for (const std::string& p : problems) all += p + '\n';
  EXPECT_TRUE(problems.empty()) << all;
}

// A small tree per case: the table, the files, and the problems expected.
struct LayerCase {
  // Names both the case's temporary folder and the test itself, so it must be unique and hold only
  // letters, digits and underscores.
  const char* name;
  const char* table;  // rows after the header
  std::vector<std::pair<std::string, std::string>> files;
  // Compared in order: files by path, then table rows by folder name, then circles.
  std::vector<std::string> problems;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayerCase.
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class LayersOfATree : public testing::TestWithParam<LayerCase> {};

TEST_P(LayersOfATree, FindsEveryProblem) {
  const LayerCase& c = GetParam();
  const fs::path root = fs::path(testing::TempDir()) / ("layers_" + std::string(c.name));
  // Files left by an interrupted run would otherwise be checked as part of this case.
  fs::remove_all(root);
  fs::create_directories(root);
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // CheckLayers reads it.
  std::ofstream(root / "README.md") << "| Folder | Holds | May include |\n|---|---|---|\n" << c.table;
  for (const auto& [name, text] : c.files) {
    fs::create_directories((root / name).parent_path());
    std::ofstream(root / name) << text;
  }
  EXPECT_EQ(CheckLayers(root), c.problems);
  fs::remove_all(root);
}

constexpr const char* kTwoFloors =
    "| `low/` | the floor below | |\n"
    "| `high/` | the floor above | `low/` |\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, LayersOfATree,
    testing::Values(LayerCase{"downward",
                              kTwoFloors,
                              {{"low/a.h", "#pragma once\n"},
                               {"low/a.cpp", "#include \"low/a.h\"\n#include <vector>\n"},
                               {"high/b.cpp", "#include \"low/a.h\"\n#include \"high/b.h\"\n"},
                               {"high/b.h", "#pragma once\n"}},
                              {}},
                    LayerCase{"backward",
                              kTwoFloors,
                              {{"low/a.h", "#pragma once\n"},
                               {"low/a.cpp", "#include \"low/a.h\"\n  #  include \"high/b.h\"\n"},
                               {"high/b.h", "#include \"low/a.h\"\n"}},
                              {"low/a.cpp:2: low/ may not include high/ (high/b.h)"}},
                    LayerCase{"missing_file_and_folder",
                              kTwoFloors,
                              {{"low/a.h", "#include \"low/gone.h\"\n"},
                               {"high/b.h", "#pragma once\n"},
                               {"side/c.cpp", "#include \"low/a.h\"\n"}},
                              {"low/a.h:1: includes low/gone.h, which is not under src/",
                               "side/c.cpp: folder side/ is not in the table"}},
                    LayerCase{"circle_in_the_table",
                              "| `low/` | below | `high/` |\n| `high/` | above | `low/` |\n",
                              {{"low/a.h", "#pragma once\n"}, {"high/b.h", "#include \"low/a.h\"\n"}},
                              {"README.md: circle high/ -> low/ -> high/"}},
                    LayerCase{"row_without_sources",
                              "| `low/` | below | `nowhere/` |\n| `empty/` | nothing | |\n",
                              {{"low/a.h", "#pragma once\n"}},
                              {"README.md: empty/ has no sources", "README.md: low/ names nowhere/, not a row"}}),
    [](const testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

}  // namespace
