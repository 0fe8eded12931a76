/*
 * Keeps one JSON line per finished session in a file and turns those lines into totals and closing
 * text. HistoryEntry makes a session's line; AppendToHistory reads the old lines through
 * LoadHistory and ParseHistory, adds the new one and writes the whole file anew, while HistoryLock
 * keeps other runs out from the read to the write. A line read is checked by WhatIsWrong and then
 * trimmed by KnownKeys, in that order, since KnownKeys and StatisticsSummary::Add index its fields
 * without looking. Summarize adds the sessions up, and StatisticsClosingLines words the sums.
 */
#include "coach/history.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>

#include "coach/json_read.h"
#include "coach/record.h"
#include "coach/session.h"
#include "coach/strategy_card.h"
#include "platform/whole_file.h"

namespace revovi {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// A session a line: thousands of years of play before a file is this long.
constexpr std::uintmax_t kMaxHistoryBytes = 64 * 1024 * 1024;
// A line's counts and amounts: far above any session, and low enough that
// the sums over the most lines a file holds stay exact and finite.
constexpr double kMaxCount = 1e12;

// The range is compared as a double, so an integer too large for a long is refused here, before
// Add reads it as one. `contains` must come first: indexing a const object by a key it lacks is
// undefined.
bool Count(const Json& j, const char* key, double most = kMaxCount) {
  return j.contains(key) && j[key].is_number_integer() && j[key].get<double>() >= 0 && j[key].get<double>() <= most;
}

// Unlike Count this takes fractions too, as costs are expected values rather than whole amounts.
bool Amount(const Json& j, const char* key) {
  return j.contains(key) && j[key].is_number() && j[key].get<double>() >= 0 && j[key].get<double>() <= kMaxCount;
}

// Sums that stop at the type's end rather than wrap.
template <typename T>
void AddUpTo(T& sum, long add) {
  // The builtin adds as if without limit and tells whether the sum fits T, so an int sum can take
  // a long: 2147483647 plus 1 stays 2147483647. Amounts must not be negative, as an overflow
  // downwards would give the maximum too.
  T result;
  sum = __builtin_add_overflow(sum, add, &result) ? std::numeric_limits<T>::max() : result;
}

// What a session's line must hold for the sums: the rest is the review's
// and passed over.
std::string WhatIsWrong(const Json& s) {
  if (!s.is_object()) return "not a session (a JSON object)";
  for (const char* key : {"hands", "staked", "paid", "best_holds"})
    if (!Count(s, key)) return std::string("no count \"") + key + "\"";
  // Keeps BestShare() at 1 or below, for a session and for any sum of them.
  if (s["best_holds"].get<double>() > s["hands"].get<double>()) return "more best holds than hands";
  if (!Amount(s, "hold_cost")) return "no amount \"hold_cost\"";
  if (!s.contains("by_rule") || !s["by_rule"].is_array()) return "no list \"by_rule\"";
  for (const Json& r : s["by_rule"]) {
    // "fi" and "opportunities" may be absent, but when present they must have the right type,
    // because Add then reads them unchecked.
    if (!r.is_object() || !r.contains("rule") || !r["rule"].is_string() || !Count(r, "times", 1e6) ||
        !Amount(r, "cost") || (r.contains("fi") && !r["fi"].is_string()) ||
        (r.contains("opportunities") && !Count(r, "opportunities", 1e9)))
      return "a rule of \"by_rule\" without its \"rule\", \"times\" and \"cost\"";
  }
  return {};
}

// A session's line is three deep (by_rule's entries); a deeper one is no session.
constexpr int kMaxSessionDepth = 8;

// A session as the game writes it: only the keys it writes are kept, so
// nothing else read is written back.
Json KnownKeys(const Json& s) {
  // An entry made from an empty review serves as the list of top-level keys, built once; a key
  // added to HistoryEntry is thereby kept here too.
  static const Json kShape = HistoryEntry(ReviewResult{}, "");
  Json out = Json::object();
  for (const auto& [key, value] : s.items())
    if (kShape.contains(key)) out[key] = value;
  for (Json& r : out["by_rule"]) {
    // Each rule is rebuilt from a fixed list, which the shape above can't supply. A new field of a
    // rule must be added to this list, or it is lost at the next append.
    Json kept = Json::object();
    for (const char* key : {"rule", "fi", "times", "cost", "opportunities"})
      if (r.contains(key)) kept[key] = r[key];
    r = std::move(kept);
  }
  return out;
}

}  // namespace

// The lock file is never removed: a run waiting on it would hold a lock on
// nothing. A signal ends the wait when it asks this run to stop.
HistoryLock::HistoryLock(const std::string& path, const std::function<bool()>& stopAsked) {
  // A failure to make the directory isn't looked at here: the open below then fails as well and
  // gives the reason.
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return;
  }
  while (flock(fd_, LOCK_EX) != 0) {
    // A signal that doesn't ask for a stop, or an empty `stopAsked`, leads back to waiting.
    if (errno == EINTR && !(stopAsked && stopAsked())) continue;
    error_ = errno == EINTR ? "stopped while another run wrote the statistics" : std::strerror(errno);
    break;
  }
}

HistoryLock::~HistoryLock() {
  // Closing the descriptor gives up the lock; after a failed wait it is still open and is closed
  // here as well.
  if (fd_ >= 0) close(fd_);
}

void StatisticsSummary::Add(const Json& s) {
  AddUpTo(sessions, 1);
  AddUpTo(hands, s["hands"].get<long>());
  AddUpTo(staked, s["staked"].get<long>());
  AddUpTo(paid, s["paid"].get<long>());
  AddUpTo(bestHolds, s["best_holds"].get<long>());
  holdCost += s["hold_cost"].get<double>();
  for (const Json& r : s["by_rule"]) {
    const std::string name = r["rule"].get<std::string>();
    // Rules are matched by "rule" alone, so the Finnish name of the first session that had the
    // rule stays.
    auto it = std::find_if(byRule.begin(), byRule.end(), [&](const RuleCost& c) { return c.rule == name; });
    if (it == byRule.end()) {
      byRule.push_back({name, r.contains("fi") ? r["fi"].get<std::string>() : name, 0, 0});
      // push_back may move the vector's storage, so the iterator is taken afresh.
      it = byRule.end() - 1;
    }
    AddUpTo(it->times, r["times"].get<long>());
    it->cost += r["cost"].get<double>();
    if (r.contains("opportunities")) it->opportunities += r["opportunities"].get<int>();
  }
  // Sorted after each session, as a sum can overtake another: with B at 3 and A at 2, a further
  // 1.5 for A puts it first at 3.5. Equal costs keep their order.
  std::stable_sort(byRule.begin(), byRule.end(), [](const RuleCost& a, const RuleCost& b) { return a.cost > b.cost; });
}

StatisticsSummary Summarize(const std::vector<Json>& sessions) {
  StatisticsSummary all;
  for (const Json& s : sessions) all.Add(s);
  return all;
}

std::string HistoryPath(const char* xdgDataHome, const char* home) {
  return PlayerFilePath(xdgDataHome, home, ".local/share", "history.jsonl");
}

Json HistoryEntry(const ReviewResult& review, std::string_view ended) {
  Json entry = {{"ended", std::string(ended)}};
  // Held in a variable because items() only refers to the object; looping over a temporary's items
  // could outlive it.
  const Json figures = ReviewJson(review);
  for (const auto& [key, value] : figures.items()) entry[key] = value;
  return entry;
}

bool ParseHistory(std::string_view text, std::vector<Json>& sessions, std::string* error) {
  // Sessions gather here and reach the caller only when every line is good, so a failure leaves
  // the caller's list as it was.
  std::vector<Json> read;
  int number = 0;
  for (std::size_t at = 0; at < text.size();) {
    ++number;
    std::size_t end = text.find('\n', at);
    // The last line may lack its newline; `at` then lands past the end and stops the loop.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    auto fail = [&](const std::string& why) {
      if (error) *error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    // Checked before parsing, so that an overlong line costs no parser work.
    if (line.size() > kMaxRecordLineBytes) return fail("too long for a session");
    std::string why;
    const std::optional<Json> session = ReadJson<Json>(line, kMaxSessionDepth, &why);
    if (!session) return fail(why);
    if (why = WhatIsWrong(*session); !why.empty()) return fail(why);
    read.push_back(KnownKeys(*session));
  }
  sessions = std::move(read);
  return true;
}

bool LoadHistory(const std::string& path, std::vector<Json>& sessions, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  // Emptied first: after any failure the caller holds no sessions, since ParseHistory leaves the
  // list alone when it fails.
  sessions.clear();
  if (path.empty()) return fail("no place for the statistics (neither XDG_DATA_HOME nor HOME is set)");
  std::string text, why;
  switch (ReadWholeFile(path, kMaxHistoryBytes, &text, &why)) {
    // No file yet is an empty history, which lets the first session be appended.
    case FileRead::kMissing: return true;
    case FileRead::kTooLarge: return fail("too large for a history of sessions");
    case FileRead::kFailed: return fail(why);
    case FileRead::kRead: break;
  }
  if (!ParseHistory(text, sessions, &why)) return fail(why + "; not a history of sessions");
  return true;
}

bool AppendToHistory(const std::string& path, const Json& session, std::vector<Json>* all, std::string* error,
                     const std::function<bool()>& stopAsked) {
  if (path.empty()) {
    if (error) *error = "no place for the statistics (neither XDG_DATA_HOME nor HOME is set)";
    return false;
  }
  // Held until the function returns. Were it taken after the read, a session another run wrote in
  // between would be overwritten.
  const HistoryLock lock(path, stopAsked);
  if (!lock.error().empty()) {
    if (error) *error = path + ".lock: " + lock.error();
    return false;
  }
  // Under the lock no other run is writing: every copy is a killed write's.
  RemoveStaleCopies(path, std::chrono::seconds(0));
  std::vector<Json> sessions;
  // Returning before the write is what leaves a file that is no history untouched.
  if (!LoadHistory(path, sessions, error)) return false;
  std::string text;
  // Old sessions are written from their trimmed form, so keys KnownKeys dropped vanish from the
  // file here.
  for (const Json& s : sessions) text += s.dump() + '\n';
  text += session.dump() + '\n';
  if (!WriteWholeFile(path, text, error)) return false;
  // Filled only after the write succeeded, so the totals shown never include a session that wasn't
  // kept.
  if (all) {
    sessions.push_back(session);
    *all = std::move(sessions);
  }
  return true;
}

bool ClearHistory(const std::string& path, std::string* error) {
  std::error_code ec;
  // Without the directory there is nothing to clear, and taking the lock would create it.
  if (path.empty() || !fs::is_directory(fs::path(path).parent_path(), ec)) return true;
  // A session ending meanwhile writes before the clear or after it, never
  // the sessions it read before the clear back over it.
  const HistoryLock lock(path, {});
  if (!lock.error().empty()) {
    if (error) *error = path + ".lock: " + lock.error();
    return false;
  }
  RemoveStaleCopies(path, std::chrono::seconds(0));
  // Removing a file that doesn't exist sets no error, so a second clear succeeds too.
  fs::remove(path, ec);
  if (!ec) return true;
  if (error) *error = path + ": cannot remove it (" + ec.message() + ")";
  return false;
}

std::string RuleCostName(const RuleCost& rule, const Language& language) {
  return rule.finnish.empty() ? rule.rule : RuleName(rule.finnish, language);
}

std::vector<std::string> StatisticsClosingLines(const StatisticsSummary& session, const StatisticsSummary* all,
                                                const Language& language) {
  auto L = [&](const PlainTextId& id) { return std::string(language.Get(id)); };
  auto percent = [&](double share) { return language.Percent(share, 1); };
  // Looking at the front is enough, because Add keeps byRule sorted by cost.
  auto costliest = [&](const StatisticsSummary& s) {
    // Rules the best holds followed without a miss cost nothing.
    if (s.byRule.empty() || s.byRule.front().cost <= 0) return L(PlainText("session.no-misses", "ei hukkia"));
    return RuleCostName(s.byRule.front(), language) + " (" + language.Money(s.byRule.front().cost, 3) + ")";
  };
  static constexpr PlainTextId kRule = PlainText("session.statistics-rule", "  kallein sääntö: {}");
  std::vector<std::string> lines{
      Fill(language.Get(PluralText("session.statistics-now", "Tämä istunto: {} käsi, palautus {}, parhaat pidot {}",
                                   "Tämä istunto: {} kättä, palautus {}, parhaat pidot {}"),
                        session.hands),
           {std::to_string(session.hands), percent(session.Return()), percent(session.BestShare())}),
      Fill(L(kRule), {costliest(session)})};
  // Two lines without the totals, four with them.
  if (!all) return lines;
  // Singular or plural follows the number of hands, not of sessions.
  lines.push_back(Fill(
      language.Get(PluralText("session.statistics-all", "Kaikki istunnot ({}): {} käsi, palautus {}, parhaat pidot {}",
                              "Kaikki istunnot ({}): {} kättä, palautus {}, parhaat pidot {}"),
                   all->hands),
      {std::to_string(all->sessions), std::to_string(all->hands), percent(all->Return()), percent(all->BestShare())}));
  lines.push_back(Fill(L(kRule), {costliest(*all)}));
  return lines;
}

}  // namespace revovi
