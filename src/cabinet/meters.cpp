/*
 * Turns the meters and the log of clearings into JSON text and back, and moves that text between
 * memory and disk. SaveMetersFile trims the log, then writes what FormatMetersFile makes;
 * LoadMetersFile reads a bounded amount and leaves the checking to ParseMetersFile. Writer and
 * reader share key names by hand: a figure added to MetersJson and required in MetersFrom makes
 * files without it unreadable. A failed load leaves the caller's MetersFile as it was.
 */
#include "cabinet/meters.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/whole_file.h"

namespace revovi {

namespace {

using Json = nlohmann::ordered_json;

// Indexed by hand class less one, so the order must follow classes 1..7. The names are also keys
// in the file: rename one and MetersFrom refuses files written before.
constexpr const char* kClassNames[kPayingClasses] = {"three_of_a_kind_or_two_pairs",
                                                     "straight",
                                                     "flush",
                                                     "full_house",
                                                     "four_of_a_kind",
                                                     "straight_flush",
                                                     "five_of_a_kind"};

// A file far past any real one is refused before it is parsed; a log past
// this many clearings keeps the latest.
constexpr std::size_t kMaxFileBytes = 1 << 20;
constexpr std::size_t kMaxLog = 1000;
constexpr int kMaxDepth = 6;
constexpr int64_t kMaxFigure = int64_t{1} << 53;

// The type is tested before the value is read, since get throws on a string or an object. A figure
// written 5.0 parses as a float and is refused too. On failure out keeps its value.
bool Figure(const Json& j, const char* key, int64_t& out, std::string* error) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > kMaxFigure) {
    if (error) *error = std::string("'") + key + "' is missing or not a whole number from 0";
    return false;
  }
  out = it->get<int64_t>();
  return true;
}

bool MetersFrom(const Json& j, Meters& m, std::string* error) {
  if (!j.is_object()) {
    if (error) *error = "the meters are not an object";
    return false;
  }
  // The chain stops at the first bad figure, so the error names that one.
  bool ok = Figure(j, "power_ups", m.powerUps, error) && Figure(j, "money_in", m.moneyIn, error) &&
            Figure(j, "money_bet", m.moneyBet, error) && Figure(j, "double_ups_won", m.doubleUpsWon, error) &&
            Figure(j, "double_ups_lost", m.doubleUpsLost, error) && Figure(j, "hands", m.hands, error) &&
            Figure(j, "games", m.games, error) && Figure(j, "play_ms", m.playMs, error) &&
            Figure(j, "coins_rejected", m.rejected, error);
  if (!ok) return false;
  const auto coins = j.find("coins");
  const auto paid = j.find("paid");
  if (coins == j.end() || !coins->is_object() || paid == j.end() || !paid->is_object()) {
    if (error) *error = "'coins' or 'paid' is missing";
    return false;
  }
  for (std::size_t i = 0; i < kCoinAmounts.size(); ++i)
    if (!Figure(*coins, std::to_string(kCoinAmounts[i]).c_str(), m.coins[i], error)) return false;
  for (int c = 0; c < kPayingClasses; ++c)
    if (!Figure(*paid, kClassNames[c], m.paid[static_cast<std::size_t>(c)], error)) return false;
  const auto held = j.find("coins_held");
  if (held == j.end() || !held->is_array()) {
    if (error) *error = "'coins_held' is missing";
    return false;
  }
  m.held.clear();
  for (const Json& c : *held) {
    const bool coin = c.is_number_integer() &&
                      std::find(kCoinAmounts.begin(), kCoinAmounts.end(), c.get<int64_t>()) != kCoinAmounts.end();
    if (!coin) {
      if (error) *error = "a held coin is not one of 1, 5, 10, 20, 50, 100";
      return false;
    }
    m.held.push_back(c.get<int>());
  }
  return true;
}

}  // namespace

// Summed on demand, so it can't drift from the classes; paid_total in the file is this sum and is
// not read back. Seven figures at kMaxFigure stay below 2^56.
int64_t Meters::Paid() const {
  int64_t sum = 0;
  for (int64_t p : paid) sum += p;
  return sum;
}

const char* PaidClassName(int handClass) {
  return handClass >= 1 && handClass <= kPayingClasses ? kClassNames[handClass - 1] : "none";
}

Json MetersJson(const Meters& m) {
  Json coins = Json::object(), paid = Json::object();
  for (std::size_t i = 0; i < kCoinAmounts.size(); ++i) coins[std::to_string(kCoinAmounts[i])] = m.coins[i];
  for (int c = 0; c < kPayingClasses; ++c) paid[kClassNames[c]] = m.paid[static_cast<std::size_t>(c)];
  return {{"power_ups", m.powerUps},
          {"coins", coins},
          {"money_in", m.moneyIn},
          {"money_bet", m.moneyBet},
          {"paid", paid},
          {"paid_total", m.Paid()},
          {"double_ups_won", m.doubleUpsWon},
          {"double_ups_lost", m.doubleUpsLost},
          {"hands", m.hands},
          {"games", m.games},
          {"play_ms", m.playMs},
          {"coins_held", m.held},
          {"coins_rejected", m.rejected}};
}

std::string FormatMetersFile(const MetersFile& f) {
  Json log = Json::array();
  for (const MetersClearing& c : f.log) log.push_back({{"cleared", c.time}, {"meters", MetersJson(c.cleared)}});
  return Json{{"revovi_meters", 1}, {"meters", MetersJson(f.meters)}, {"log", log}}.dump(1) + "\n";
}

bool ParseMetersFile(const std::string& text, MetersFile* f, std::string* error) {
  if (text.size() > kMaxFileBytes) {
    if (error) *error = "larger than any meters file";
    return false;
  }
  // Values nested deeper than kMaxDepth are dropped as they are parsed instead of growing the
  // tree. The false turns exceptions off, so broken JSON comes back as a discarded value, tested
  // below.
  const Json::parser_callback_t shallow = [](int depth, Json::parse_event_t, Json&) { return depth <= kMaxDepth; };
  Json j = Json::parse(text, shallow, false);
  const auto version = j.is_object() ? j.find("revovi_meters") : j.end();
  if (j.is_discarded() || !j.is_object() || version == j.end() || *version != 1) {
    if (error) *error = "not a meters file";
    return false;
  }
  // Filled apart and moved to *f at the end, so a failure halfway through the log changes nothing
  // for the caller.
  MetersFile out;
  if (!j.contains("meters") || !MetersFrom(j["meters"], out.meters, error)) return false;
  const auto log = j.find("log");
  if (log == j.end() || !log->is_array()) {
    if (error) *error = "'log' is missing";
    return false;
  }
  for (const Json& entry : *log) {
    MetersClearing c;
    if (!entry.is_object() || !entry.contains("cleared") || !entry["cleared"].is_string() ||
        !entry.contains("meters") || !MetersFrom(entry["meters"], c.cleared, error)) {
      // MetersFrom writes its own reason, the other checks write none; the general text fills in
      // when the string is still empty, so callers should pass an empty one.
      if (error && error->empty()) *error = "a log entry is broken";
      if (error) *error = "log: " + *error;
      return false;
    }
    c.time = entry["cleared"].get<std::string>();
    out.log.push_back(std::move(c));
  }
  *f = std::move(out);
  return true;
}

bool LoadMetersFile(const std::string& path, MetersFile* f, std::string* error) {
  std::error_code ec;
  // Missing counts only when the lookup itself had no error; otherwise the open below decides, so
  // an unreachable file isn't taken for zero meters.
  if (!std::filesystem::exists(path, ec) && !ec) {
    *f = MetersFile{};
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) {
    char buffer[8192];
    // The last, partly filled read fails but still has bytes to append. An oversized file stops at
    // 1056768 bytes at most, one buffer past the limit, enough for ParseMetersFile to refuse it.
    while (text.size() <= kMaxFileBytes && in.read(buffer, sizeof buffer).gcount() > 0)
      text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end also sets the fail bit, so only a failure without eof, such as a file that
  // did not open, is an error.
  if (!in && !in.eof()) {
    if (error) *error = path + ": cannot be read";
    return false;
  }
  std::string why;
  if (!ParseMetersFile(text, f, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  return true;
}

void RemoveStaleMetersCopies(const std::string& path) { RemoveStaleCopies(path, std::chrono::seconds(60)); }

bool SaveMetersFile(const std::string& path, const MetersFile& f, std::string* error) {
  // Trimmed in a copy, so the caller's log stays whole: of 1003 clearings the first 3 are left out
  // of the file.
  MetersFile kept = f;
  if (kept.log.size() > kMaxLog)
    kept.log.erase(kept.log.begin(), kept.log.end() - static_cast<std::ptrdiff_t>(kMaxLog));
  return WriteWholeFile(path, FormatMetersFile(kept), error);
}

std::string DefaultMetersPath(const char* xdgDataHome, const char* home) {
  return PlayerFilePath(xdgDataHome, home, ".local/share", "meters.json");
}

}  // namespace revovi
