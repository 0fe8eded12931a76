// The page's practice table ("Harjoitus"), in the coach's worker: the drill
// core's table (practice/drill_table.h) on a headless machine of its own,
// played one key at a time as the page's view sends them, each screen, panel
// and the progress handed out. Nothing of the game's machine is touched;
// nothing is paid or lost.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "coach/review.h"
#include "machine/machine.h"
#include "platform/headless.h"
#include "platform/panel.h"
#include "platform/screen_image.h"
#include "practice/drill.h"
#include "practice/drill_table.h"

namespace revovi {

class PageDrill {
 public:
  struct Out {
    std::function<void(const IndexedImage&)> screen;
    std::function<void(const Panel&)> panel;
    std::function<void(const std::string& progress)> progress;  // ProgressJson's text, after each answer
  };
  // `dataFolders`: where the table picture is (its language's folder first).
  PageDrill(const odds::Odds& odds, std::vector<std::string> dataFolders, Out out);

  // A new drill at `bet` for the rules of the kept statistics (`history`:
  // the review's byRule) and the kept progress (`progress`: its text, empty
  // or broken for none). The table draws in `screen` (code page 437), the
  // panel speaks `panel`; both outlive the drill.
  void Start(const std::vector<RuleCost>& history, const std::string& progress, uint64_t seed, int bet,
             const Language& screen, const Language& panel);
  // The machine's keys, as the table takes them ('1'..'5', 'j', 'p').
  void Key(uint8_t key);

  // The deal shown has been answered.
  bool Answered() const { return table_ && table_->Answered(); }
  // Milliseconds the last answered deal took to be chosen, shown and graded.
  double LastDealMs() const { return dealMs_; }
  const practice::Drill* Current() const { return drill_ ? &*drill_ : nullptr; }

 private:
  // Its panel goes to the page.
  class Platform : public HeadlessPlatform {
   public:
    explicit Platform(std::function<void(const Panel&)> panel) : panel_(std::move(panel)) {}
    void ShowPanel(const Panel& panel) override { panel_(panel); }
    bool ShowsPanel() const override { return true; }

   private:
    std::function<void(const Panel&)> panel_;
  };

  const odds::Odds& odds_;
  Out out_;
  Platform platform_;
  std::unique_ptr<Machine> m_;
  std::optional<practice::Drill> drill_;
  std::optional<practice::DrillTable> table_;
  double dealtMs_ = 0, dealMs_ = 0;  // the deal shown's, and the last answered one's
};

}  // namespace revovi
