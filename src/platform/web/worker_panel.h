// The coach's panel from a worker of the browser page: the coach there runs
// on a headless machine of its own, and each panel it shows goes to the
// page as a message, one line per row with its style's digit first, and
// with how long the coach's latest ranking took (for the page's timing).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/headless.h"

namespace revovi {

// A panel as the page takes it: one line per row, its style's digit first.
std::string PanelMessage(const Panel& panel);

class WorkerPanelPlatform : public HeadlessPlatform {
 public:
  // `rankingMs`: how long the latest ranking took, asked as each panel goes.
  explicit WorkerPanelPlatform(std::function<double()> rankingMs) : rankingMs_(std::move(rankingMs)) {}

  void ShowPanel(const Panel& panel) override;
  bool ShowsPanel() const override { return true; }

 private:
  std::function<double()> rankingMs_;
};

}  // namespace revovi
