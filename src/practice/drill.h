// The drill: deals made from the player's own mistakes, answered with a hold
// and graded exactly, outside the machine. It draws its deals as the machine
// deals them, with random numbers of its own, so the machine's state, keys
// and numbers are never touched; nothing is paid or lost. No files: the
// history and the progress come in and go out as data (the page's worker
// runs it too).
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coach/review.h"
#include "machine/cards.h"
#include "odds/odds.h"
#include "platform/language.h"

namespace revovi::practice {

inline constexpr int kDrilledRules = 3;       // rules drilled at once
inline constexpr int kRecentAnswers = 20;     // a rule leaves when these cost little
inline constexpr double kLeaveShare = 0.005;  // of the best value of those answers
inline constexpr double kCloseShare = 0.01;   // an answer this close to the best is right
inline constexpr int kRightInARow = 3;        // a deal answered wrong comes back until this
inline constexpr int kLookAlikeIn = 4;        // one fresh deal in four looks alike

// The machine's dealing, rolled with a generator of the drill's own: every
// card a roll of a suit and a rank (the ace twice as likely), rolled again
// while it repeats a card; from bet 3 the joker 1 in 45, over a card at a
// position rolled 1..5.
class Dealer {
 public:
  explicit Dealer(uint64_t seed) : state_(seed) {}
  Deal DealFor(int bet);
  uint32_t Below(uint32_t n);  // 0..n-1, each equally likely
  uint64_t Next();

 private:
  uint64_t state_;
};

enum class Grade { kBest, kClose, kCostly };

// What the drill keeps of one rule between sessions.
struct RuleProgress {
  std::string rule, finnish;  // the family, as RuleCost names it
  long answers = 0, best = 0, close = 0;
  double cost = 0, bestValue = 0;  // markka, over all answers
  // The last answers' cost and best value, oldest first, at most kRecentAnswers.
  std::vector<std::pair<double, double>> recent;

  // Left the drill: its last kRecentAnswers answers cost under kLeaveShare of their best value.
  bool Mastered() const;
  // The share of answers best or close.
  double Accuracy() const { return answers ? static_cast<double>(best + close) / static_cast<double>(answers) : 0.0; }
};

struct Progress {
  std::vector<RuleProgress> rules;  // in the order first answered
  const RuleProgress* Find(std::string_view rule) const;
  RuleProgress& Of(const std::string& rule, const std::string& finnish);
};

// Adds a session's answers to the progress kept: the counts and sums, and
// the session's last answers after the kept ones (the last kRecentAnswers
// stay).
void AddAnswers(Progress& kept, const Progress& session);

// The progress as kept beside the history:
// {"drill":1,"rules":[{"rule","fi","answers","best","close","cost","best_value","recent":[[cost,best],...]}]}.
nlohmann::ordered_json ProgressJson(const Progress& progress);
// The progress of such a text, within bounds (kMaxProgressBytes, its depth,
// kMaxProgressRules); nothing and *error saying what is wrong otherwise.
inline constexpr std::size_t kMaxProgressBytes = 1 << 20;
inline constexpr std::size_t kMaxProgressRules = 200;
std::optional<Progress> ReadProgress(std::string_view text, std::string* error);

struct DrillDeal {
  Deal cards{};  // as the machine would show them, positions 1..5 at [0..4]
  odds::PackedDeal packed;
  std::string rule, finnish;  // the family its best hold follows
  std::string drilled;        // the drilled rule it was drawn for
  bool lookAlike = false;     // drawn for `drilled`, but its best hold follows another rule
  bool again = false;         // answered wrong before, come back
};

struct Answer {
  Grade grade = Grade::kBest;
  Deal cards{};
  uint8_t held = 0, best = 0;  // bit p - 1 for position p; `best` the first best by position
  double value = 0, bestValue = 0, cost = 0;
  std::string rule, finnish;  // of the best hold
  std::array<odds::HoldClasses, 31> why{};
  bool right = false;     // best or close
  bool ruleLeft = false;  // this answer made its rule leave the drill
  bool dealDone = false;  // a deal come back, now answered right kRightInARow times
};

// The hold `held` (1..31) of a deal graded exactly against the best (the
// first best by position where holds tie), with the classes that say why.
// A deal the machine cannot deal at the play throws odds::BadDeal.
Answer GradeHold(const odds::Odds& odds, const odds::Play& play, const Deal& cards, uint8_t held);

// A plausible beginner, whose exact costs choose the rules when there is no
// history: keeps a dealt straight or better whole, else the cards of any
// pair or better with the joker, else every high card (jack to ace) and the
// joker over any draw, else four to a flush, else the highest card.
uint8_t BeginnerHold(const Deal& cards);
// The beginner's misses by rule over `deals` of the machine's deals (a
// fixed sample, each valued exactly), the dearest a deal first.
std::vector<RuleCost> BeginnerCosts(const odds::Odds& odds, const odds::Play& play, int deals = 10000);

class Drill {
 public:
  // `history`: the rules of the player's statistics (StatisticsSummary's
  // byRule); without a costly one the drill starts from the beginner's.
  // `progress`: as kept (mastered rules are left out). `seed`: the drill's
  // own random numbers.
  Drill(const odds::Odds& odds, const odds::Play& play, const std::vector<RuleCost>& history, Progress progress,
        uint64_t seed);
  // The same with an engine of its own, for callers above the odds' floor
  // (the program, the page's worker).
  static std::unique_ptr<Drill> WithOwnEngine(const odds::Play& play, const std::vector<RuleCost>& history,
                                              Progress progress, uint64_t seed);

  // Another bet (or way with the double-up): the rules are chosen again for
  // it, the deals waiting to come back and the one shown are dropped; the
  // progress stays.
  void ChangePlay(const odds::Play& play);

  bool FromBeginner() const { return fromBeginner_; }
  // The rules still drilled (English family names), in the order chosen.
  std::vector<std::string> Rules() const;
  // Every rule left and no deal waiting to come back.
  bool Finished() const;
  // The deal to answer (the same until it is answered). Throws
  // std::logic_error once Finished.
  const DrillDeal& Next();
  // Grades the hold `held` (1..31) of the deal Next gave and counts it.
  Answer Grade(uint8_t held);

  // The progress given, with this session's answers; this session's alone.
  const Progress& progress() const { return progress_; }
  const Progress& session() const { return session_; }
  const odds::Play& play() const { return play_; }
  int DealsGiven() const { return given_; }

  // What the drill is about, for its first screen: where the rules come
  // from and which they are.
  std::vector<std::string> IntroLines(const Language& language = Language::Finnish()) const;
  // An answer's grade, cost, the best hold and why it is best.
  std::vector<std::string> AnswerLines(const Answer& answer, const Language& language = Language::Finnish()) const;
  // The session's answers by rule, for the closing text.
  std::vector<std::string> ClosingLines(const Language& language = Language::Finnish()) const;

 private:
  struct Pending {
    DrillDeal deal;
    int streak = 0;  // right answers in a row since it came back
    int due = 0;     // comes back once this many deals are given
  };
  struct Active {
    std::string rule, finnish;
    bool lookAlikes = true;  // false once none was found
    bool left = false;
  };
  void ChooseRules();
  bool Draw(const Active& target, bool lookAlike, DrillDeal& out);
  bool Pends(const std::string& rule) const;
  const RuleProgress* ProgressOf(const std::string& rule) const { return progress_.Find(rule); }

  std::unique_ptr<const odds::Odds> own_;  // when the drill has its own
  const odds::Odds& odds_;
  odds::Play play_;
  std::vector<RuleCost> history_;
  Progress progress_;
  Dealer dealer_;
  bool fromBeginner_ = false;
  std::vector<Active> active_;
  std::vector<std::string> unreachable_;  // rules no deal of this bet was found for
  std::vector<Pending> pending_;
  std::optional<DrillDeal> current_;
  std::optional<std::size_t> currentPending_;
  int given_ = 0;
  // This session's answers by rule: answers, right, cost.
  Progress session_;
};

}  // namespace revovi::practice
