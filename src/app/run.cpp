#include "app/run.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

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

int RunOnPlatform(Platform& platform, const Options& options, const Extras& extras) {
  Trace trace;
  if (!options.tracePath.empty()) platform.SetTrace(&trace);
  int code = 0;
  {
    Companion companion;
    std::optional<Coach> coach;
    if (options.coach && extras.ranker) {
      coach.emplace(*extras.ranker, platform, options.tracePath.empty() ? nullptr : &trace, companion.Tally());
      companion.SetCoach(&*coach);
      if (extras.coachMade) extras.coachMade(*coach);
    }
    companion.SetHandSink(extras.record);
    const bool watched = coach || extras.record;
    if (extras.summary)
      companion.SetClosingSummary(extras.summary);
    else
      companion.SetClosingSummary([watched] { return watched; });
    Machine m(platform);
    if (watched) m.observer = &companion;
    try {
      code = RunMachine(m);
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    if (!options.screenshotPath.empty()) {
      std::string error;
      if (!WriteIndexedPng(options.screenshotPath, CaptureScreen(platform), &error)) {
        std::cerr << "revovi: " << error << '\n';
        code = code ? code : 1;
      }
    }
  }
  platform.SetTrace(nullptr);
  if (!options.tracePath.empty()) {
    trace.Exit(platform.NowMs(), code);
    std::ofstream out(options.tracePath, std::ios::binary);
    out << trace.Lines();
    if (!out) {
      std::cerr << "revovi: cannot write the trace " << options.tracePath << '\n';
      code = code ? code : 1;
    }
  }
  return code;
}

}  // namespace revovi
