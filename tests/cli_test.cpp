// The revovi program from outside: outputs that cannot be written, keys files
// that are not scripts, and signals, each with its exit code and message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace revovi {
namespace {

namespace fs = std::filesystem;

const std::string kRevovi = std::string(REVOVI_BINARY_DIR) + "/revovi";
const std::string kData = std::string(REVOVI_BINARY_DIR) + "/data";

struct Ran {
  int code = -1;
  std::string err;
};

// Runs a shell command with stderr to a pipe (so a file-size limit does not
// touch it); the command redirects its own stdout.
Ran Shell(const std::string& command) {
  Ran ran;
  FILE* pipe = popen(("exec 2>&1; " + command).c_str(), "r");
  if (!pipe) return ran;
  char chunk[4096];
  std::size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) ran.err.append(chunk, n);
  const int status = pclose(pipe);
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ran;
}

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class Cli : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("revovi-cli-" + std::to_string(getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Headless(const std::string& rest) const {
    return kRevovi + " --headless --data " + kData + " " + rest + " >/dev/null";
  }
  fs::path dir_;
};

// A write that fails, on a device or on a regular file (a file-size limit
// stands in for a full disk, trapped by the caller or not: never a death by
// SIGXFSZ), is an exit code 1 and one line naming the file, also when the
// output is a few bytes; a failed screenshot or trace leaves nothing, and the
// record keeps its whole lines.
TEST_F(Cli, OutputsThatCannotBeWrittenAreReported) {
  const std::string trace = (dir_ / "t").string();
  const std::string shot = (dir_ / "s.png").string();
  const std::string record = (dir_ / "r.jsonl").string();
  std::ofstream(record) << "{}\n";
  struct Case {
    std::string command;
    std::string message;
    std::string more = {};  // a second line: the session's statistics could not be kept either
  };
  std::vector<Case> cases = {
      {Headless("--keys x --trace /dev/full"), "cannot write the trace /dev/full: No space left on device"},
      {Headless("--keys x --trace " + (dir_ / "no" / "t").string()), "cannot write the trace " + dir_.string()},
      {Headless("--keys x --screenshot /dev/full"), "cannot write the screenshot /dev/full: No space left on device"},
  };
  for (const std::string limited : {"trap '' XFSZ; ulimit -f 0; ", "ulimit -f 0; "}) {
    cases.push_back({limited + Headless("--keys x --trace " + trace), "cannot write the trace " + trace});
    cases.push_back({limited + Headless("--keys x --screenshot " + shot), "cannot write the screenshot " + shot});
    cases.push_back({limited + Headless("--keys afj1jv\\e --history --record " + record),
                     "cannot write the record " + record, "this session is not added to the statistics"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Ran ran = Shell(c.command);
    EXPECT_EQ(ran.code, 1);
    EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
    EXPECT_EQ(Lines(ran.err), c.more.empty() ? 1u : 2u) << ran.err;
    EXPECT_NE(ran.err.find(c.more), std::string::npos) << ran.err;
  }
  EXPECT_FALSE(fs::exists(shot)) << "a failed screenshot left a file";
  EXPECT_FALSE(fs::exists(trace)) << "a failed trace left a cut file";
  EXPECT_EQ(test::ReadFile(record), "{}\n");
  struct stat full {};
  ASSERT_EQ(stat("/dev/full", &full), 0);
  EXPECT_TRUE(S_ISCHR(full.st_mode)) << "/dev/full was taken away";
}

// The language the window remembers is the window's: a headless run shows
// Finnish unless --lang says otherwise.
TEST_F(Cli, AHeadlessRunNeverTakesTheRememberedLanguage) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(config) << "the tests' main gives every test a config folder";
  const fs::path settings = fs::path(config) / "revovi" / "settings.ini";
  fs::create_directories(settings.parent_path());
  std::ofstream(settings) << "[window]\nlanguage = en\n";
  auto menu = [&](const std::string& lang) {
    const fs::path shot = dir_ / ("menu-" + lang + ".png");
    EXPECT_EQ(Shell(Headless("--keys x --screenshot " + shot.string() + (lang.empty() ? "" : " --lang " + lang))).code,
              0);
    return test::ReadFile(shot);
  };
  const std::string finnish = menu("fi");
  EXPECT_FALSE(menu("en") == finnish) << "the menu shows its language";
  EXPECT_TRUE(menu("") == finnish) << "the remembered language was taken";
}

TEST_F(Cli, HelpToAStdoutThatCannotTakeItFails) {
  for (const char* out : {">/dev/full", ">&-"}) {
    const Ran ran = Shell(kRevovi + " --help " + out);
    EXPECT_EQ(ran.code, 1) << out;
    EXPECT_NE(ran.err.find("standard output"), std::string::npos) << out << ": " << ran.err;
  }
  EXPECT_EQ(Shell(kRevovi + " --help >/dev/null").code, 0);
}

// Only a file or a pipe of a bounded size is a script: a folder, a device and
// an endless pipe are bad options (exit 2), read no further than the bound.
TEST_F(Cli, KeysFilesAreBoundedFilesOrPipes) {
  struct Case {
    std::string command;
    int code;
    std::string message;
  } cases[] = {
      {Headless("--keys-file " + dir_.string()), 2, "neither a file nor a pipe"},
      {Headless("--keys-file /dev/zero"), 2, "neither a file nor a pipe"},
      {"yes | " + Headless("--keys-file /dev/stdin"), 2, "over 64 MiB"},
      {Headless("--keys-file " + (dir_ / "none").string()), 2, "does not exist"},
      {"printf 'x\\n' | " + Headless("--keys-file /dev/stdin"), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Ran ran = Shell(c.command);
    EXPECT_EQ(ran.code, c.code) << ran.err;
    EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
  }
}

// A long run streams its trace as it goes, and a signal ends it as the keys
// running out do: trace and screenshot written, exit code 128 + the signal.
TEST_F(Cli, ASignalEndsALongRunWithItsOutputsWritten) {
  const fs::path keys = dir_ / "keys";
  {
    std::ofstream out(keys);
    out << "af";
    for (int i = 0; i < 300000; ++i) out << "j1jvkaf";
  }
  // A hang-up (the terminal closed) and a quit end it the same way.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    const fs::path trace = dir_ / "trace";
    const fs::path shot = dir_ / "screen.png";
    fs::remove(trace);
    fs::remove(shot);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execl(kRevovi.c_str(), "revovi", "--headless", "--data", kData.c_str(), "--keys-file", keys.c_str(), "--trace",
            trace.c_str(), "--screenshot", shot.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The trace grows while the run goes on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto size = fs::file_size(trace, ec);
      if (!ec && size >= (1u << 16)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    int status = 0;
    const bool running = waitpid(pid, &status, WNOHANG) == 0;
    EXPECT_TRUE(running) << "the run ended before its trace was written";
    kill(pid, signal);
    if (running) waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    const std::string text = test::ReadFile(trace);
    const std::size_t end = text.rfind(" end\n");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(text.substr(text.rfind(" exit ")), " exit " + std::to_string(128 + signal) + "\n");
    EXPECT_GT(fs::file_size(shot, ec), 0u);
  }
}

// The stop signals are taken once they are blocked, before any outside path
// is opened: true when the process at `pid` blocks SIGTERM (its status line).
bool TakesStopSignals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1;
  return false;
}

// The exit status of `pid`, or -1 when it has not ended within a minute (it
// is then killed).
int EndOf(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 6000; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// A FIFO no one opens from the other side holds its open for ever: a stop
// signal still ends the run there, with its usual exit code.
TEST_F(Cli, AStopEndsAnOpenThatWaitsForAPipesOtherSide) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::vector<std::string>> runs = {
      {"--keys", "x", "--record", fifo.string()},
      {"--keys", "x", "--trace", fifo.string()},
      {"--keys", "x", "--screenshot", fifo.string()},
      {"--keys-file", fifo.string()},
  };
  for (const auto& run : runs) {
    for (const int signal : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(run[run.size() - 2] + " " + std::to_string(signal));
      std::vector<std::string> args = {"revovi", "--headless", "--data", kData};
      args.insert(args.end(), run.begin(), run.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(kRevovi.c_str(), argv.data());
        _exit(127);
      }
      for (int i = 0; i < 6000 && !TakesStopSignals(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      kill(pid, signal);
      EXPECT_EQ(EndOf(pid), 128 + signal);
    }
  }
}

// Two outputs on one file, however it is spelt, would leave only the last
// written: refused before anything is, exit 2. Devices may take both.
TEST_F(Cli, OneFileForTwoOutputsIsRefused) {
  const std::string record = (dir_ / "r.jsonl").string();
  const std::string kept = "{\"kept\":true}\n";
  const std::string other = (dir_ / "sub").string() + "/../r.jsonl";
  fs::create_directories(dir_ / "sub");
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--keys x --record " + record + " --screenshot " + record, "--record and --screenshot name the same file"},
      {"--keys x --trace " + other + " --record " + record, "--record and --trace name the same file"},
      {"--keys x --trace " + (dir_ / "t").string() + " --screenshot " + (dir_ / "sub/../t").string(),
       "--trace and --screenshot name the same file"},
      {"--keys-file " + record + " --trace " + record, "--keys-file and --trace name the same file"},
      {"--keys x --record " + (dir_ / "link").string() + " --trace " + record,
       "--record and --trace name the same file"},
      {"--keys x --record " + (dir_ / "hard").string() + " --trace " + record,
       "--record and --trace name the same file"},
      // A link to a file not yet made: both would be written into its target.
      {"--keys x --trace " + (dir_ / "dangling").string() + " --screenshot " + (dir_ / "t").string(),
       "--trace and --screenshot name the same file"},
  };
  std::ofstream(record) << kept;
  fs::create_symlink(record, dir_ / "link");
  fs::create_hard_link(record, dir_ / "hard");
  fs::create_symlink("t", dir_ / "dangling");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::ofstream(record) << kept;
    const Ran ran = Shell(Headless(c.args));
    EXPECT_EQ(ran.code, 2);
    EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
    EXPECT_EQ(test::ReadFile(record), kept);
    EXPECT_FALSE(fs::exists(dir_ / "t"));
  }
  EXPECT_EQ(Shell(Headless("--keys x --trace /dev/null --screenshot /dev/null")).code, 0);
}

// A reader that goes away (a pipe closed early) fails the write it takes, as
// a full disk does: said on stderr, exit 1, not a silent death by SIGPIPE.
TEST_F(Cli, ATraceWhoseReaderLeavesIsAFailedWrite) {
  const fs::path keys = dir_ / "keys";
  {
    std::ofstream out(keys);
    out << "af";
    for (int i = 0; i < 2000; ++i) out << "j1jvkaf";
  }
  const Ran ran = Shell("{ " + kRevovi + " --headless --data " + kData + " --keys-file " + keys.string() +
                        " --trace /dev/stdout; echo \"exit $?\" >&2; } | head -c 1 >/dev/null");
  EXPECT_NE(ran.err.find("cannot write the trace /dev/stdout: Broken pipe"), std::string::npos) << ran.err;
  EXPECT_NE(ran.err.find("exit 1\n"), std::string::npos) << ran.err;
}

}  // namespace
}  // namespace revovi
