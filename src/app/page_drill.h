// The page's practice table ("Harjoitus"), in the coach's worker: the drill
// on the machine's own table picture, cards and font, a machine of its own
// on a headless platform, driven one key at a time (the page's view sends
// them). Nothing of the game's machine is touched; nothing is paid or lost.
#pragma once

#include <chrono>
#include <cstdint>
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
  // The machine's keys: '1'..'5' hold or release, 'j' answers and then deals
  // the next, 'p' the next bet. Others do nothing.
  void Key(uint8_t key);

  bool Started() const { return drill_.has_value(); }
  // The deal shown has been answered (the panel shows the grade).
  bool Answered() const { return phase_ == Phase::kAnswered; }
  // Milliseconds the last deal took to be chosen and its answer graded.
  double LastDealMs() const { return dealMs_; }
  const practice::Drill* Current() const { return drill_ ? &*drill_ : nullptr; }

 private:
  enum class Phase { kHolding, kAnswered, kFinished };
  void SetUp();
  void ShowBet();
  void NextDeal();
  void Answer();
  void Show(const std::vector<std::string>& lines, const practice::Answer* answer);

  const odds::Odds& odds_;
  Out out_;
  HeadlessPlatform platform_;
  std::unique_ptr<Machine> m_;
  const Language* panelLanguage_ = &Language::Finnish();
  std::vector<RuleCost> history_;
  uint64_t seed_ = 0;
  std::optional<practice::Drill> drill_;
  Phase phase_ = Phase::kHolding;
  uint8_t held_ = 0;
  double dealMs_ = 0, nextMs_ = 0;
};

}  // namespace revovi
