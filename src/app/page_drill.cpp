/*
 * Runs the practice drill on a headless machine of its own and hands the results out through
 * callbacks. Start builds machine, drill and table and shows the first deal; Key gives the table
 * one key, compares its answered state before and after, and sends the new screen. Keys that come
 * before the first Start do nothing.
 */
#include "app/page_drill.h"

#include <chrono>

namespace revovi {

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// The platform's callback holds `this`, so the object must stay at its address.
PageDrill::PageDrill(const odds::Odds& odds, std::vector<std::string> dataFolders, Out out)
    : odds_(odds), out_(std::move(out)), platform_([this](const Panel& panel) { out_.panel(panel); }) {
  platform_.SetDataFolders(std::move(dataFolders));
}

void PageDrill::Start(const std::vector<RuleCost>& history, const std::string& progress, uint64_t seed, int bet,
                      const Language& screen, const Language& panel) {
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  std::optional<practice::Progress> kept = progress.empty() ? std::nullopt : practice::ReadProgress(progress, &error);
  // The table goes first, since it was built on the drill and the machine replaced below.
  table_.reset();
  drill_.reset();
  m_ = std::make_unique<Machine>(platform_, screen);
  drill_.emplace(odds_, odds::Play{bet, false}, history, kept ? std::move(*kept) : practice::Progress{}, seed);
  table_.emplace(*m_, *drill_, nullptr, &panel);
  table_->Start();
  dealtMs_ = MsSince(start);
  out_.screen(CaptureScreen(platform_));
}

void PageDrill::Key(uint8_t key) {
  if (!table_) return;
  const auto start = std::chrono::steady_clock::now();
  const bool answered = table_->Answered();
  // The page's view ends the table itself (Esc closes it).
  table_->Key(key);
  const double ms = MsSince(start);
  if (!answered && table_->Answered()) {
    // Showing plus grading: 12 ms and 3 ms give 15.
    dealMs_ = dealtMs_ + ms;
    out_.progress(practice::ProgressJson(drill_->progress()).dump());
  } else if (answered != table_->Answered() || key == 'p') {
    dealtMs_ = ms;  // a new deal
  }
  out_.screen(CaptureScreen(platform_));
}

}  // namespace revovi
