// The revovi program from outside: outputs that cannot be written, keys files
// that are not scripts, and signals, each with its exit code and message.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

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

std::size_t Lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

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
// stands in for a full disk), is an exit code 1 and one line naming the file,
// also when the output is a few bytes; a failed screenshot leaves nothing.
TEST_F(Cli, OutputsThatCannotBeWrittenAreReported) {
  const std::string limited = "trap '' XFSZ; ulimit -f 0; ";
  const std::string trace = (dir_ / "t").string();
  const std::string shot = (dir_ / "s.png").string();
  struct Case {
    std::string command;
    std::string message;
  } cases[] = {
      {Headless("--keys x --trace /dev/full"), "cannot write the trace /dev/full: No space left on device"},
      {limited + Headless("--keys x --trace " + trace), "cannot write the trace " + trace},
      {Headless("--keys x --trace " + (dir_ / "no" / "t").string()), "cannot write the trace " + dir_.string()},
      {Headless("--keys x --screenshot /dev/full"), "cannot write the screenshot /dev/full: No space left on device"},
      {limited + Headless("--keys x --screenshot " + shot), "cannot write the screenshot " + shot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Ran ran = Shell(c.command);
    EXPECT_EQ(ran.code, 1);
    EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
    EXPECT_EQ(Lines(ran.err), 1u) << ran.err;
  }
  EXPECT_FALSE(fs::exists(shot)) << "a failed screenshot left a file";
  struct stat full {};
  ASSERT_EQ(stat("/dev/full", &full), 0);
  EXPECT_TRUE(S_ISCHR(full.st_mode)) << "/dev/full was taken away";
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
  for (const int signal : {SIGTERM, SIGINT}) {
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

}  // namespace
}  // namespace revovi
