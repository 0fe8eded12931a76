// Golden replays: every folder under tests/replays holds the keys and the
// seed of a headless session, and the trace and final screenshot it must
// give. `make goldens` rewrites the expected files (look first).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/language.h"
#include "test_support.h"

namespace revovi {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Cases() {
  std::vector<fs::path> cases;
  for (const auto& entry : fs::directory_iterator(fs::path(REVOVI_SOURCE_DIR) / "tests" / "replays"))
    if (entry.is_directory() && fs::exists(entry.path() / "keys")) cases.push_back(entry.path());
  std::sort(cases.begin(), cases.end());
  return cases;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

class Replay : public ::testing::TestWithParam<fs::path> {};

TEST_P(Replay, TraceAndScreenMatch) {
  const fs::path dir = GetParam();
  const fs::path out = fs::path(REVOVI_BINARY_DIR) / "replays" / dir.filename();
  fs::create_directories(out);
  const std::string seed = Trimmed(test::ReadFile(dir / "seed"));
  const std::string command = std::string(REVOVI_BINARY_DIR) + "/revovi --headless --data " + REVOVI_BINARY_DIR +
                              "/data --seed " + (seed.empty() ? "0" : seed) + " --keys-file '" +
                              (dir / "keys").string() + "' --trace '" + (out / "trace").string() + "' --screenshot '" +
                              (out / "screen.png").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << command;
  const int code = WEXITSTATUS(status);
  const std::string trace = test::ReadFile(out / "trace");
  ASSERT_FALSE(trace.empty()) << command;
  EXPECT_EQ(trace.substr(trace.rfind("exit ")), "exit " + std::to_string(code) + "\n");

  if (test::UpdatingGoldens()) {
    fs::copy_file(out / "trace", dir / "expected.trace", fs::copy_options::overwrite_existing);
    fs::copy_file(out / "screen.png", dir / "expected.png", fs::copy_options::overwrite_existing);
    return;
  }
  ASSERT_TRUE(fs::exists(dir / "expected.trace")) << "no expected trace; run make goldens";
  const std::string expected = test::ReadFile(dir / "expected.trace");
  if (trace != expected) {
    // Point at the first line that differs.
    std::size_t line = 1, at = 0;
    while (at < trace.size() && at < expected.size() && trace[at] == expected[at]) line += trace[at++] == '\n';
    ADD_FAILURE() << dir.filename() << ": the trace differs from line " << line << "; see " << (out / "trace");
  }
  EXPECT_TRUE(test::ReadFile(out / "screen.png") == test::ReadFile(dir / "expected.png"))
      << dir.filename() << ": the final screen differs; see " << (out / "screen.png");
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// With the coach and the record on, the machine's own lines are the same and
// in the same order; the coach's lines come between them, and the session
// follows the machine's closing text.
TEST_P(Replay, WatchedByTheCoachTheMachineIsTheSame) {
  const fs::path dir = GetParam();
  const fs::path out = fs::path(REVOVI_BINARY_DIR) / "replays" / dir.filename();
  fs::create_directories(out);
  fs::remove(out / "record.jsonl");
  const std::string seed = Trimmed(test::ReadFile(dir / "seed"));
  const std::string command = std::string(REVOVI_BINARY_DIR) + "/revovi --headless --coach --data " +
                              REVOVI_BINARY_DIR + "/data --seed " + (seed.empty() ? "0" : seed) + " --keys-file '" +
                              (dir / "keys").string() + "' --trace '" + (out / "coached.trace").string() +
                              "' --record '" + (out / "record.jsonl").string() + "' --screenshot '" +
                              (out / "coached.png").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << command;
  const std::vector<std::string> expected = Lines(test::ReadFile(dir / "expected.trace"));
  std::vector<std::string> machine;
  int coachLines = 0;
  for (const std::string& line : Lines(test::ReadFile(out / "coached.trace"))) {
    if (line.find(" coach ") != std::string::npos)
      ++coachLines;
    else
      machine.push_back(line);
  }
  ASSERT_FALSE(expected.empty());
  ASSERT_GE(machine.size(), expected.size());
  std::size_t i = 0;
  while (i < expected.size() && machine[i] == expected[i]) ++i;
  if (i == expected.size()) {
    EXPECT_EQ(machine.size(), expected.size());
    EXPECT_TRUE(test::ReadFile(out / "coached.png") == test::ReadFile(dir / "expected.png"))
        << dir.filename() << ": the final screen differs; see " << (out / "coached.png");
  } else {
    // Only the exit line may be pushed back, by the session's text lines.
    ASSERT_EQ(i + 1, expected.size()) << "line " << i + 1 << ": " << machine[i] << " | " << expected[i];
    EXPECT_EQ(machine.back(), expected.back());
    for (std::size_t k = i; k + 1 < machine.size(); ++k)
      EXPECT_NE(machine[k].find(" text \""), std::string::npos) << machine[k];
  }
  const bool dealt = test::ReadFile(dir / "expected.trace").find("key 106") != std::string::npos;
  if (dealt) {
    EXPECT_GT(coachLines, 0);
  }
}

// In every language the play is the machine's own: the same keys, tones,
// pauses, modes and exit, line for line, and with the coach the same coach
// lines; only the texts of the text screen differ: the closing text and the
// session's lines after it are the language's.
TEST_P(Replay, InEveryLanguageOnlyTheTextsDiffer) {
  const fs::path dir = GetParam();
  const fs::path out = fs::path(REVOVI_BINARY_DIR) / "replays" / dir.filename();
  fs::create_directories(out);
  const std::string seed = Trimmed(test::ReadFile(dir / "seed"));
  auto run = [&](const std::string& flags, const std::string& name) {
    const std::string command = std::string(REVOVI_BINARY_DIR) + "/revovi --headless " + flags + " --data " +
                                REVOVI_BINARY_DIR + "/data --seed " + (seed.empty() ? "0" : seed) + " --keys-file '" +
                                (dir / "keys").string() + "' --trace '" + (out / name).string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status)) << command;
    return test::ReadFile(out / name);
  };
  struct Mode {
    std::string flags;        // beside --lang en
    std::string finnishName;  // the Finnish trace to match: the golden one, or run here
    std::string englishName;
  };
  for (const std::string& code : Language::Codes()) {
    if (code == kFinnishCode) continue;
    for (const Mode& mode :
         {Mode{"", "", code + ".trace"}, Mode{"--coach", "coached-fi.trace", "coached-" + code + ".trace"}}) {
      SCOPED_TRACE(mode.englishName);
      const std::string finnishText =
          mode.finnishName.empty() ? test::ReadFile(dir / "expected.trace") : run(mode.flags, mode.finnishName);
      const std::string trace = run("--lang " + code + " " + mode.flags, mode.englishName);
      const std::vector<std::string> finnish = Lines(finnishText);
      const std::vector<std::string> english = Lines(trace);
      ASSERT_FALSE(finnish.empty());
      ASSERT_EQ(english.size(), finnish.size()) << "see " << (out / mode.englishName);
      auto isText = [](const std::string& line) { return line.find(" text \"") != std::string::npos; };
      for (std::size_t i = 0; i < finnish.size(); ++i) {
        if (isText(finnish[i]))
          EXPECT_TRUE(isText(english[i])) << "line " << i + 1 << ": " << english[i];
        else
          EXPECT_EQ(english[i], finnish[i]) << "line " << i + 1;
      }
      if (finnishText.find("kiitos") != std::string::npos) {
        EXPECT_EQ(trace.find("kiitos"), std::string::npos);
        if (code == "en") {
          EXPECT_NE(trace.find("thank you"), std::string::npos);
        }
        if (code == "sv") {
          EXPECT_NE(trace.find("tack f"), std::string::npos);
        }
      }
      // The session's lines, with the coach: the language's, none of them
      // Finnish.
      if (finnishText.find("Pelattuja k") != std::string::npos) {
        if (code == "en") {
          EXPECT_NE(trace.find("Hands played: "), std::string::npos) << "see " << (out / mode.englishName);
        }
        if (code == "sv") {
          EXPECT_NE(trace.find("Spelade h"), std::string::npos) << "see " << (out / mode.englishName);
        }
        for (const char* finnishWord : {"Pelattuja", "Rahaa", "Voittoja", "Parhaat", "parhaasta"}) {
          EXPECT_EQ(trace.find(finnishWord), std::string::npos) << finnishWord;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sessions, Replay, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string name = info.param.filename().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

}  // namespace
}  // namespace revovi
