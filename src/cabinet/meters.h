// The cabinet's meters, as an operator reads them: what came in, what was
// bet and paid, how the machine was played, and the coins held for the next
// money screen. Kept in one file written whole at every coin and every
// hand's end, so a power cut loses neither; a clearing keeps the cleared
// figures with the time in the file's log.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace revovi {

// The money screen's amounts, in the order of its letters a..f.
inline constexpr std::array<int, 6> kCoinAmounts = {1, 5, 10, 20, 50, 100};
// The hand classes that pay (HandClass 1..7).
inline constexpr int kPayingClasses = 7;

struct Meters {
  int64_t powerUps = 0;
  std::array<int64_t, kCoinAmounts.size()> coins{};  // coins credited, by amount
  int64_t moneyIn = 0;                               // mk credited at the money screen
  int64_t moneyBet = 0;
  std::array<int64_t, kPayingClasses> paid{};  // mk paid, by the hand's class, after the double-ups
  int64_t doubleUpsWon = 0, doubleUpsLost = 0;
  int64_t hands = 0;      // hands played to their end
  int64_t games = 0;      // credits played from the money screen
  int64_t playMs = 0;     // at the table, from a credit to each hand's end
  int64_t rejected = 0;   // pulse trains of no coin's length
  std::vector<int> held;  // coins (mk) waiting for the money screen, oldest first

  int64_t Paid() const;
  bool operator==(const Meters&) const = default;
};

// One clearing: when (UTC, ISO 8601) and the figures it cleared.
struct MetersClearing {
  std::string time;
  Meters cleared;
};

struct MetersFile {
  Meters meters;
  std::vector<MetersClearing> log;
};

// The class names the file and `revovi-analyze meters` use.
const char* PaidClassName(int handClass);

nlohmann::ordered_json MetersJson(const Meters& m);
std::string FormatMetersFile(const MetersFile& f);
// False and *error for a file that is not one of these (bad JSON, a figure
// missing, negative or not a whole number).
bool ParseMetersFile(const std::string& text, MetersFile* f, std::string* error);

// The file at `path`: a missing one is all zero; false and *error when it
// cannot be read or is not a meters file.
bool LoadMetersFile(const std::string& path, MetersFile* f, std::string* error);
// The temporary copies of writes a power cut broke off, a minute old.
void RemoveStaleMetersCopies(const std::string& path);
// Written whole and synced, folder and all.
bool SaveMetersFile(const std::string& path, const MetersFile& f, std::string* error);

// $XDG_DATA_HOME/revovi/meters.json, or under ~/.local/share.
std::string DefaultMetersPath(const char* xdgDataHome, const char* home);

}  // namespace revovi
