// The coach: while the machine plays, it shows the best hold of the deal and
// the value of the player's own, the double-up's chances and values, and the
// session so far, in a panel of its own (and, headless, in the trace). It
// only watches: the machine's screen, keys, sounds and numbers stay its own.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "coach/double_up.h"
#include "coach/history.h"
#include "coach/holds.h"
#include "coach/session.h"
#include "machine/observer.h"
#include "platform/panel.h"

namespace revovi {

class Platform;
class Trace;

// What the panel shows, from which PanelText makes the lines.
struct CoachView {
  int bet = 0;
  std::vector<HoldValue> ranking;  // best first; empty before the first hand
  std::string rule;                // the short card's rule the best hold follows
  // The final classes of every hold (by position mask), for the lines on
  // why the best is best; nothing where the ranker has none.
  std::optional<std::array<odds::HoldClasses, 31>> why;
  uint8_t held = 0;  // the player's selection
  // The lesson: before the draw the best hold is kept back until the
  // player's 'j' on a costly selection has been held back twice (step 2);
  // at step 1 the card's rule is named.
  bool lesson = false;
  int lessonStep = 0;
  bool drawn = false;        // the draw is done: `held` was the choice
  std::optional<int> stake;  // the double-up on offer
  DoubleUpChances chances;
  DoubleUpValues values;
  std::optional<bool> lastCall;  // the last call's result, in this hand
  const SessionTally* tally = nullptr;
  // The machine's, for the bets staked and the player's way with the
  // double-up; nothing while it is being worked out.
  std::optional<double> exactReturn;
  // The earlier sessions of the statistics, shown with this one beside the
  // session where the panel has room; null: none kept.
  const StatisticsSummary* earlier = nullptr;
};

Panel PanelText(const CoachView& view, const Language& language = Language::Finnish());
// A final class's short name (0 no win .. 7), as the why lines and the
// review name it.
std::string ClassShortName(int handClass, const Language& language);

// Why the best hold is best: a heading and, for the final classes that add
// most to the value of the best hold or of the selection `mine` (0: none),
// each one's chance and what it adds, for both.
std::vector<std::string> WhyLines(const std::array<odds::HoldClasses, 31>& why, uint8_t best, uint8_t mine, bool drawn,
                                  const Language& language = Language::Finnish());

class Coach : public HandObserver {
 public:
  // `trace` may be null; `tally` is the session the companion keeps.
  // The panel speaks `language`.
  Coach(HoldRanker& ranker, Platform& platform, Trace* trace, const SessionTally& tally,
        const Language& language = Language::Finnish());

  void HoldPhaseStarts(const GameState& s) override;
  void HoldToggled(const GameState& s, int position) override;
  void CardsDrawn(const GameState& s) override;
  void DoubleUpOffered(const GameState& s) override;
  void DoubleUpCalled(const GameState& s, bool won) override;
  void HandEnded(const GameState& s) override;

  // The value of the hold chosen and of the best, once the cards are drawn.
  double ChosenValue() const;
  double BestValue() const;
  const CoachView& View() const { return view_; }
  // Milliseconds the last ranking took, from the hold phase's start to the
  // panel made.
  double LastRankingMs() const { return rankingMs_; }
  // The panel for what is known so far.
  void Show();
  // The lesson mode: a 'j' that would draw a costly selection (more than
  // 1 % below the best) is held back twice, the panel naming the card's rule
  // and then showing the best hold; the third draws. A changed selection
  // starts again; a best or close selection draws at once.
  void SetLesson(bool on) { view_.lesson = on; }
  // For the platform's key filter: false for a key held back.
  bool LetKeyThrough(uint8_t key);
  // The statistics' earlier sessions (kept by the caller), or null.
  void ShowEarlier(const StatisticsSummary* earlier) { view_.earlier = earlier; }

 private:
  HoldRanker& ranker_;
  Platform& platform_;
  Trace* trace_;
  const Language& language_;
  CoachView view_;
  bool inHoldPhase_ = false;
  double rankingMs_ = 0.0;
};

}  // namespace revovi
