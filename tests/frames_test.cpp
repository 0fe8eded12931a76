// Every frame a session presents, as a hash per picture that differs from the
// one before, pinned as goldens: what the trace and the last screen cannot
// show, such as the digits of a count-up, which are drawn and wiped again
// between two presents. `make goldens` rewrites them (look first).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/main_loop.h"
#include "platform/screen_image.h"
#include "test_support.h"

namespace revovi {
namespace {

namespace fs = std::filesystem;

// A headless run that notes the time and a hash of each new picture at the
// moment a window would show it.
class FrameRecorder : public test::ScriptedPlatform {
 public:
  FrameRecorder(uint32_t seed, const std::string& keys)
      : ScriptedPlatform(seed, std::vector<uint8_t>(keys.begin(), keys.end())) {}
  std::string frames;

 protected:
  void Present() override {
    const IndexedImage image = CaptureScreen(*this);
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    const auto add = [&hash](uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (const uint8_t b : image.pixels) add(b);
    for (const uint8_t b : image.palette) add(b);
    if (hash == last_) return;
    last_ = hash;
    char line[48];
    std::snprintf(line, sizeof line, "%llu %016llx\n", static_cast<unsigned long long>(NowMs()),
                  static_cast<unsigned long long>(hash));
    frames += line;
  }

 private:
  uint64_t last_ = 0;
};

struct Case {
  const char* name;
  uint32_t seed;
  const char* keys;
};

// Three hands at bet 3 (seed and keys of the double-up-won replay): a win
// counted up and collected into the winnings, a hand that loses, and a win
// counted up, doubled (counted on from the win to twice it) and called right.
const Case kCases[] = {
    {"frames-win-collect-double", 17, "xaeppj12345jvj12345jj12345jts"},
};

TEST(PresentedFrames, EveryPictureOfTheCountUpsAndTheCollect) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FrameRecorder platform(c.seed, c.keys);
    platform.SetDataFolders({std::string(REVOVI_BINARY_DIR) + "/data"});
    Machine m(platform);
    const ProgramExit end = test::ExpectExit([&] { RunMachine(m); });
    EXPECT_TRUE(end.keysRanOut);

    const fs::path golden = fs::path(REVOVI_SOURCE_DIR) / "tests" / "golden" / (std::string(c.name) + ".txt");
    const fs::path actual = fs::path(REVOVI_BINARY_DIR) / "golden-actual" / (std::string(c.name) + ".txt");
    fs::create_directories(actual.parent_path());
    std::ofstream(actual, std::ios::binary) << platform.frames;
    if (test::UpdatingGoldens()) {
      fs::copy_file(actual, golden, fs::copy_options::overwrite_existing);
      continue;
    }
    ASSERT_TRUE(fs::exists(golden)) << "no golden " << golden << "; run make goldens after a look at " << actual;
    const std::string expected = test::ReadFile(golden);
    if (platform.frames != expected) {
      std::size_t line = 1, at = 0;
      while (at < expected.size() && at < platform.frames.size() && expected[at] == platform.frames[at])
        line += expected[at++] == '\n';
      ADD_FAILURE() << "the frames differ from " << golden << " at line " << line << "; see " << actual;
    }
  }
}

}  // namespace
}  // namespace revovi
