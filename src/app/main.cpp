// revovi: the machine in a desktop window, or headless for tests and scripts.
#include <unistd.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "app/drill_run.h"
#include "app/options.h"
#include "app/run.h"
#include "app/settings.h"
#include "app/stop_signals.h"
#include "cabinet/cabinet.h"
#include "coach/companion.h"
#include "coach/exact_ranker.h"
#include "display/engine.h"
#include "platform/cp437.h"
#include "platform/desktop/desktop.h"
#include "platform/headless.h"

namespace {

// After a normal end the closing text also goes to standard output, since
// the window that showed it is gone.
void PrintTextScreen(const revovi::TextScreen& text) {
  int last = text.rows - 1;
  auto blank = [&](int row) {
    for (int x = 0; x < revovi::TextScreen::kColumns; ++x)
      if (text.At(x, row) != ' ' && text.At(x, row) != 0) return false;
    return true;
  };
  while (last >= 0 && blank(last)) --last;
  for (int row = 0; row <= last; ++row) {
    std::string line;
    for (int x = 0; x < revovi::TextScreen::kColumns; ++x) line += static_cast<char>(text.At(x, row));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::cout << revovi::Cp437ToUtf8(line) << '\n';
  }
}

// Standard output taken by a full disk or closed: said on stderr, and a
// failure unless the run had failed already.
int CheckStdout(int code) {
  std::cout.flush();
  if (std::cout) return code;
  std::cerr << "revovi: cannot write to standard output\n";
  return code ? code : 1;
}

// The machine's own pictures for a cabinet's attract loop: the title and
// the help pages with the pay table, read as the machine reads them.
std::vector<revovi::IndexedImage> AttractPictures(const std::vector<std::string>& folders) {
  revovi::HeadlessPlatform scratch;
  scratch.SetDataFolders(folders);
  revovi::Engine engine(scratch);
  std::vector<revovi::IndexedImage> pictures;
  for (const char* name : {"pok3.dat", "ohje.dat", "ohje2.dat"}) {
    revovi::IndexedImage picture{320, 200, std::vector<uint8_t>(320 * 200), {}};
    try {
      engine.LoadPicture(name, picture.pixels.data(), picture.palette);
      pictures.push_back(std::move(picture));
    } catch (const revovi::ProgramExit&) {
      // Said on stderr; the loop shows the others.
    }
  }
  return pictures;
}

// The time of a clearing of the meters, for their log.
std::string UtcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// revovi --drill: the practice table instead of the machine, its rules from
// the statistics and its progress kept beside them (headless only with
// --history), unless the settings say [statistics] keep = off.
int DrillMain(revovi::Options& options, const char* argv0, revovi::StopSignals& signals) {
  const std::string settingsPath = revovi::SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  const std::string historyPath = revovi::HistoryPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  revovi::DrillPlaces places;
  places.stopAsked = [&signals] { return signals.Caught() != 0; };
  const std::vector<std::string> folders = revovi::DataFolders(options, revovi::DataPlacesOfThisProcess(argv0));
  if (options.headless) {
    if (options.history && revovi::LoadSettings(settingsPath, nullptr).keepStatistics) places.historyPath = historyPath;
    places.seed = options.seed;
    revovi::HeadlessPlatform platform(options.seed, options.keys);
    platform.SetDataFolders(folders);
    platform.SetStopSignal(&signals.Caught());
    return signals.ExitCode(revovi::RunDrill(platform, options, places));
  }
  revovi::SettingsKeeper settings(settingsPath,
                                  [](const std::string& warning) { std::cerr << "revovi: " << warning << '\n'; });
  options.language = revovi::LanguageFor(options, settings);
  if (settings.settings().keepStatistics) places.historyPath = historyPath;
  places.seed = static_cast<uint64_t>(std::time(nullptr)) ^ static_cast<uint64_t>(getpid()) << 32;
  revovi::DesktopOptions desktop = revovi::DesktopOptionsFor(options, settings);
  desktop.language = &revovi::Language::Of(options.language);
  desktop.iconPath = revovi::WindowIconPath(revovi::DataPlacesOfThisProcess(argv0));
  // The drill's answers are in the panel; F9 hides it without changing the
  // coach's setting.
  desktop.panel = true;
  desktop.changed = [remember = desktop.changed](const revovi::WindowChange& c) {
    if (c.what != revovi::WindowChange::What::Coach) remember(c);
  };
  std::string error;
  auto platform = revovi::CreateDesktopPlatform(desktop, &error);
  if (!platform) {
    std::cerr << "revovi: " << error << '\n';
    return 1;
  }
  platform->SetDataFolders(folders);
  platform->SetStopSignal(&signals.Caught());
  signals.OnSignal([p = platform.get()] { p->WakeForStop(); });
  const int code = signals.ExitCode(revovi::RunDrill(*platform, options, places));
  signals.OnSignal({});
  const bool textMode = !platform->InGraphicsMode();
  const revovi::TextScreen text = platform->Text();
  platform.reset();
  if (code != 0 || !textMode) return code;
  PrintTextScreen(text);
  return CheckStdout(code);
}

}  // namespace

int main(int argc, char** argv) {
  revovi::StopSignals signals;
  revovi::Options options;
  std::string error;
  // A step that a stop interrupted (the open of a FIFO with no peer) ends
  // as the stop does, without the failure's message.
  if (!revovi::ParseOptions(argc, argv, options, &error)) {
    if (signals.Caught()) return signals.ExitCode(2);
    std::cerr << "revovi: " << error << "\n\n" << revovi::kUsage;
    return 2;
  }
  if (options.help) {
    std::cout << revovi::kUsage;
    return CheckStdout(0);
  }
  if (options.drill) return DrillMain(options, argv[0], signals);
  // The record is opened before anything starts, so a path that cannot be
  // written is said at once rather than found out after the session.
  revovi::Companion watch;
  watch.UseReturns(revovi::BuiltReturns());
  if (!options.recordPath.empty() && !watch.RecordToFile(options.recordPath, &error)) {
    if (signals.Caught()) return signals.ExitCode(2);
    std::cerr << "revovi: " << error << '\n';
    return 2;
  }
  watch.ShowCoach(options.coach);
  if (options.lesson) watch.UseLesson();
  auto finish = [&](int code) {
    watch.FinishSession();  // a window closed before the closing text
    return code == 0 && watch.RecordFailed() ? 1 : code;
  };
  // The statistics between sessions, unless the settings say no ([statistics]
  // keep = off; headless reads that line and writes nothing there). A
  // headless run is a script's: it keeps them only when --history asks.
  const std::string settingsPath = revovi::SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  auto keepStatistics = [&](const revovi::Settings& s) {
    if (s.keepStatistics)
      watch.KeepStatistics(revovi::HistoryPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")),
                           [&signals] { return signals.Caught() != 0; });
  };
  if (options.headless) {
    if (options.history) keepStatistics(revovi::LoadSettings(settingsPath, nullptr));
    revovi::HeadlessPlatform platform(options.seed, options.keys);
    platform.SetDataFolders(revovi::DataFolders(options, revovi::DataPlacesOfThisProcess(argv[0])));
    platform.SetStopSignal(&signals.Caught());
    return signals.ExitCode(finish(revovi::RunOnPlatform(
        platform, options, [&](revovi::Trace* t, const revovi::Language& l) { return watch.Attach(platform, t, l); })));
  }
  revovi::SettingsKeeper settings(settingsPath,
                                  [](const std::string& warning) { std::cerr << "revovi: " << warning << '\n'; });
  options.language = revovi::LanguageFor(options, settings);
  keepStatistics(settings.settings());
  revovi::DesktopOptions desktop = revovi::DesktopOptionsFor(options, settings);
  desktop.language = &revovi::Language::Of(options.language);
  // More pads' mappings, in SDL's own format, beside the settings.
  if (!settingsPath.empty())
    desktop.padMappings = (std::filesystem::path(settingsPath).parent_path() / "gamecontrollerdb.txt").string();
  desktop.iconPath = revovi::WindowIconPath(revovi::DataPlacesOfThisProcess(argv[0]));
  // F9 shows and hides the coach: the window tells the watch, and the
  // settings remember it.
  watch.LetCoachSwitch();
  const bool lesson = options.lesson || settings.settings().lesson;
  desktop.panel = desktop.panel || lesson;
  watch.ShowCoach(desktop.panel);
  if (lesson) watch.UseLesson();
  desktop.changed = [&watch, remember = desktop.changed](const revovi::WindowChange& c) {
    if (c.what == revovi::WindowChange::What::Coach) watch.ShowCoach(c.coachOn);
    remember(c);
  };
  // A cabinet's coins and meters, outside the machine.
  std::unique_ptr<revovi::Cabinet> cabinet;
  if (desktop.cabinet) {
    const revovi::Language& language = *desktop.language;
    desktop.link.coin = [&cabinet](int mk) {
      if (cabinet) cabinet->Coin(mk);
    };
    desktop.link.rejected = [&cabinet] {
      if (cabinet) cabinet->Rejected();
    };
    desktop.link.status = [&cabinet, &language] { return cabinet ? cabinet->StatusLine(language) : std::string(); };
    desktop.link.operatorPage = [&cabinet, &language] {
      return cabinet ? cabinet->OperatorLines(language) : std::vector<std::string>{};
    };
    desktop.link.operatorKey = [&cabinet](uint8_t key) { return cabinet && cabinet->OperatorKey(key, UtcNow()); };
    desktop.link.attractPictures = [folders = revovi::DataFolders(options, revovi::DataPlacesOfThisProcess(argv[0]))] {
      return AttractPictures(folders);
    };
  }
  auto platform = revovi::CreateDesktopPlatform(desktop, &error);
  if (!platform) {
    std::cerr << "revovi: " << error << '\n';
    return 1;
  }
  if (desktop.cabinet) {
    std::string path = revovi::DefaultMetersPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    for (const auto& [key, value] : desktop.cabinetLines)
      if (key == "meters") path = value;
    cabinet = std::make_unique<revovi::Cabinet>(*platform, path,
                                                [](const std::string& w) { std::cerr << "revovi: " << w << '\n'; });
    cabinet->PowerUp();
  }
  platform->SetDataFolders(revovi::DataFolders(options, revovi::DataPlacesOfThisProcess(argv[0])));
  platform->SetStopSignal(&signals.Caught());
  signals.OnSignal([p = platform.get()] { p->WakeForStop(); });
  const int code = signals.ExitCode(
      finish(revovi::RunOnPlatform(*platform, options, [&](revovi::Trace* t, const revovi::Language& l) {
        revovi::HandObserver* watching = watch.Attach(*platform, t, l);
        if (!cabinet) return watching;
        cabinet->PassOn(watching);
        return static_cast<revovi::HandObserver*>(cabinet.get());
      })));
  signals.OnSignal({});
  const bool textMode = !platform->InGraphicsMode();
  const revovi::TextScreen text = platform->Text();
  platform.reset();  // the window closes
  if (code != 0 || !textMode) return code;
  PrintTextScreen(text);
  return CheckStdout(code);
}
