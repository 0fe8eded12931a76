// The statistics kept between sessions: one line of JSON per session, the
// review's own figures of its hands (ReviewJson) and the time it ended, in
// $XDG_DATA_HOME/revovi/history.jsonl. Nothing leaves the machine.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "coach/review.h"
#include "platform/language.h"

namespace revovi {

// A session, or sessions added up.
struct StatisticsSummary {
  int sessions = 0;
  long hands = 0;
  long staked = 0, paid = 0;
  long bestHolds = 0;
  double holdCost = 0;
  std::vector<RuleCost> byRule;  // costliest first

  // A session as ParseHistory has checked it (or as HistoryEntry makes it).
  void Add(const nlohmann::ordered_json& session);
  double Return() const { return staked ? static_cast<double>(paid) / static_cast<double>(staked) : 0.0; }
  double BestShare() const { return hands ? static_cast<double>(bestHolds) / static_cast<double>(hands) : 0.0; }
};

StatisticsSummary Summarize(const std::vector<nlohmann::ordered_json>& sessions);

// $XDG_DATA_HOME/revovi/history.jsonl, or under $HOME/.local/share when that
// is unset or not absolute; empty when neither is known.
std::string HistoryPath(const char* xdgDataHome, const char* home);

// A session's line: the review's JSON, with "ended" (ISO 8601) first.
nlohmann::ordered_json HistoryEntry(const ReviewResult& review, std::string_view ended);

// The sessions of a history file's text; false and *error ("line N: what")
// when it is no history.
bool ParseHistory(std::string_view text, std::vector<nlohmann::ordered_json>& sessions, std::string* error);
// The file's sessions; a missing file has none. False and *error ("PATH:
// what") when it cannot be read or is no history.
bool LoadHistory(const std::string& path, std::vector<nlohmann::ordered_json>& sessions, std::string* error);
// Adds a session to the file, with another run's writes held off: read,
// checked, written whole; *all (may be null) gets every session, this one
// last. A file that is no history is left as it is: false and *error, as for
// a failure to write. The wait for another run's write ends, with false,
// once `stopAsked` says so (asked when a signal interrupts the wait).
bool AppendToHistory(const std::string& path, const nlohmann::ordered_json& session,
                     std::vector<nlohmann::ordered_json>* all, std::string* error,
                     const std::function<bool()>& stopAsked = {});
// Holds off the other runs' writes and clears of the history at `path`, and
// of the files kept beside it, while it lives: a lock file beside it
// (PATH.lock). The wait ends, with error() saying so, once `stopAsked` says
// so (asked when a signal interrupts it).
class HistoryLock {
 public:
  HistoryLock(const std::string& path, const std::function<bool()>& stopAsked);
  ~HistoryLock();
  HistoryLock(const HistoryLock&) = delete;
  HistoryLock& operator=(const HistoryLock&) = delete;
  // Empty once the lock is held.
  const std::string& error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

// Removes the file (a missing one is no failure) and the copies killed
// writes left, once no other run writes it.
bool ClearHistory(const std::string& path, std::string* error);

// The lines (UTF-8) after the session's own at its end: this session beside
// all of them, this one included; this one alone when `all` is null (the
// history could not be kept).
std::vector<std::string> StatisticsClosingLines(const StatisticsSummary& session, const StatisticsSummary* all,
                                                const Language& language = Language::Finnish());
// A rule's name in the language, through the catalogues as the coach's
// panel names it.
std::string RuleCostName(const RuleCost& rule, const Language& language);

}  // namespace revovi
