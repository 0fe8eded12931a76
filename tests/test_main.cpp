// The tests' main: each run of a test program (ctest starts one for each
// case) gets a home, config, data, cache and state folder of its own, empty,
// and removed at its end, so no tester's settings or statistics take part
// and none are touched. The same as own_folders.sh does for the scripts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string own = (fs::temp_directory_path(ec) / "revovi-test.XXXXXX").string();
  if (ec || !mkdtemp(own.data())) {
    std::perror("no folder of the test's own");
    return 1;
  }
  const std::pair<const char*, const char*> folders[] = {{"HOME", "home"},
                                                         {"XDG_CONFIG_HOME", "config"},
                                                         {"XDG_DATA_HOME", "data"},
                                                         {"XDG_CACHE_HOME", "cache"},
                                                         {"XDG_STATE_HOME", "state"}};
  for (const auto& [variable, name] : folders) {
    const fs::path folder = fs::path(own) / name;
    fs::create_directory(folder, ec);
    if (ec || setenv(variable, folder.c_str(), 1) != 0) {
      std::perror("no folder of the test's own");
      return 1;
    }
  }
  testing::InitGoogleTest(&argc, argv);
  const int code = RUN_ALL_TESTS();
  fs::remove_all(own, ec);
  return code;
}
