#include "app/run.h"

#include <filesystem>
#include <iostream>

#include "game/machine.h"
#include "platform/screen_image.h"
#include "platform/trace.h"

namespace revovi {

std::vector<std::string> DataFolders(const Options& options, const char* argv0) {
  if (!options.dataDir.empty()) return {options.dataDir};
  std::vector<std::string> folders{"."};
  std::error_code ec;
  auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
  if (!ec) folders.push_back((exe.parent_path() / "data").string());
  return folders;
}

int RunOnPlatform(Platform& platform, const Options& options) {
  auto report = [](const std::string& what) { std::cerr << "revovi: " << what << '\n'; };
  Trace trace;
  if (!options.tracePath.empty()) {
    std::string error;
    if (!trace.WriteTo(options.tracePath, &error)) {
      report(error);
      return 1;
    }
    platform.SetTrace(&trace);
  }
  int code = 0;
  {
    Machine m(platform);
    try {
      code = RunMachine(m);
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    if (!options.screenshotPath.empty()) {
      std::string error;
      if (!WriteIndexedPng(options.screenshotPath, CaptureScreen(platform), &error)) {
        report("cannot write the screenshot " + error);
        code = code ? code : 1;
      }
    }
  }
  platform.SetTrace(nullptr);
  if (!options.tracePath.empty()) {
    trace.Exit(platform.NowMs(), code);
    std::string error;
    if (!trace.Close(&error)) {
      report(error);
      code = code ? code : 1;
    }
  }
  return code;
}

}  // namespace revovi
