/*
 * Works out where the pictures and the icon lie, and runs the machine from start to exit code.
 * DataPlacesOfThisProcess gathers the environment, and DataFolders and WindowIconPath make paths
 * of it without reading it again. RunOnPlatform opens the trace before the machine exists and
 * closes it after the machine is gone, with the screenshot taken in between.
 */
#include "app/run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "game/main_loop.h"
#include "machine/machine.h"
#include "platform/png_file.h"
#include "platform/trace.h"

namespace revovi {

DataPlaces DataPlacesOfThisProcess(const char* argv0) {
  DataPlaces places;
  if (const char* v = std::getenv("XDG_DATA_HOME")) places.xdgDataHome = v;
  if (const char* v = std::getenv("HOME")) places.home = v;
  std::error_code ec;
  // On Linux this link leads to the running program. Where it cannot be resolved, argv[0] is taken
  // relative to the current directory; if that fails too, or is null, exeDir stays empty and the
  // folders beside the program are left out.
  auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec && argv0) exe = std::filesystem::absolute(argv0, ec);
  if (!ec) places.exeDir = exe.parent_path().string();
  return places;
}

std::vector<std::string> DataFolders(const Options& options, const DataPlaces& places) {
  namespace fs = std::filesystem;
  const Language& language = Language::Of(options.language);
  // In another language each place offers that language's pictures first,
  // from its folder CODE, then the Finnish ones, so a picture the language
  // has none of is still there.
  const auto inLanguage = [&](std::vector<std::string> places) {
    if (language.IsFinnish()) return places;
    std::vector<std::string> folders;
    for (const std::string& place : places) {
      folders.push_back((fs::path(place) / std::string(language.code())).string());
      folders.push_back(place);
    }
    return folders;
  };
  if (!options.dataDir.empty()) return inLanguage({options.dataDir});
  std::vector<std::string> folders{"."};
  if (!places.xdgDataHome.empty() && fs::path(places.xdgDataHome).is_absolute())
    folders.push_back((fs::path(places.xdgDataHome) / "revovi").string());
  else if (!places.home.empty())
    folders.push_back((fs::path(places.home) / ".local/share/revovi").string());
  if (!places.exeDir.empty()) {
    // lexically_normal folds ".." by text alone, without asking the disk: "/opt/bin/../share"
    // becomes "/opt/share".
    const fs::path installed = (fs::path(places.exeDir) / REVOVI_DATA_FROM_EXE).lexically_normal();
    const fs::path built = fs::path(places.exeDir) / "data";
    std::error_code ec;
    const bool haveInstalled = fs::is_directory(installed, ec);
    const bool haveBuilt = fs::is_directory(built, ec);
    if (haveInstalled || !haveBuilt) folders.push_back(installed.string());
    if (haveBuilt) folders.push_back(built.string());
  }
  return inLanguage(folders);
}

std::string WindowIconPath(const DataPlaces& places) {
  namespace fs = std::filesystem;
  if (places.exeDir.empty()) return {};
  const fs::path exe(places.exeDir);
  for (const fs::path& icons : {(exe / REVOVI_ICONS_FROM_EXE).lexically_normal(), exe / "icons"}) {
    const fs::path icon = icons / "hicolor/64x64/apps/revovi.png";
    std::error_code ec;
    if (fs::is_regular_file(icon, ec)) return icon.string();
  }
  return {};
}

int RunOnPlatform(Platform& platform, const Options& options, const Watcher& watcher) {
  return RunOnPlatform(platform, options, watcher, Language::Of(options.language));
}

int RunOnPlatform(Platform& platform, const Options& options, const Watcher& watcher, const Language& language) {
  auto report = [](const std::string& what) { std::fprintf(stderr, "revovi: %s\n", what.c_str()); };
  // Declared outside the block below so that it outlives the machine and the watcher that may hold
  // its address.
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
    Machine m(platform, language);
    if (watcher) m.observer = watcher(options.tracePath.empty() ? nullptr : &trace, m.language);
    try {
      // The program can end by returning or by throwing ProgramExit from deeper down; both give
      // the exit code, and the screenshot is still taken.
      code = RunMachine(m);
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    if (!options.screenshotPath.empty()) {
      std::string error;
      if (!WriteIndexedPng(options.screenshotPath, CaptureScreen(platform), &error)) {
        report("cannot write the screenshot " + error);
        // The program's own failure is kept: 3 stays 3, and only 0 becomes 1.
        code = code ? code : 1;
      }
    }
  }
  // The machine is gone by now, so it cannot write to the trace once that is closed.
  platform.SetTrace(nullptr);
  if (!options.tracePath.empty()) {
    // Written after the screenshot, so the code in the trace includes a failed picture, though not
    // a failure of the Close below.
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
