/*
 * Turns a setting's words into a table of pulse counts and coin values, then groups timed pulses
 * into trains and looks up each train's length in it. Pulse and Poll end a train through End,
 * which clears the state for the next. PulseRead only adds pulses, so its caller must Poll for the
 * result.
 */
#include "platform/desktop/coin_pulses.h"

#include <algorithm>
#include <charconv>

#include "platform/desktop/setting_words.h"

namespace revovi {

namespace {

constexpr int kMaxPulses = 100;
constexpr int kAmounts[] = {1, 5, 10, 20, 50, 100};

}  // namespace

bool ParseCoinPulses(std::string_view value, CoinPulses& pulses, std::string* error) {
  std::vector<std::pair<int, int>> coins;
  auto fail = [&](std::string_view word, const char* why) {
    if (error) *error = "'" + std::string(word) + "' " + why;
    return false;
  };
  for (const std::string_view word : SettingWords(value)) {
    const std::size_t colon = word.find(':');
    int count = 0, amount = 0;
    const std::string_view n = word.substr(0, colon);
    if (colon == std::string_view::npos || word.substr(colon + 1, 2) != "mk")
      return fail(word, "is not PULSES:mkAMOUNT");
    const std::string_view a = word.substr(colon + 3);
    // An overflowing number still moves ptr past its digits but leaves the 0 in place, so the
    // checks below refuse it.
    if (std::from_chars(n.data(), n.data() + n.size(), count).ptr != n.data() + n.size() || n.empty() ||
        std::from_chars(a.data(), a.data() + a.size(), amount).ptr != a.data() + a.size() || a.empty())
      return fail(word, "is not PULSES:mkAMOUNT");
    if (count < 1 || count > kMaxPulses) return fail(word, "has a count of pulses not from 1 to 100");
    if (std::find(std::begin(kAmounts), std::end(kAmounts), amount) == std::end(kAmounts))
      return fail(word, "is not a coin of the money screen (1, 5, 10, 20, 50, 100 mk)");
    if (std::any_of(coins.begin(), coins.end(), [&](const auto& c) { return c.first == count; }))
      return fail(word, "gives a count of pulses a second coin");
    coins.emplace_back(count, amount);
  }
  if (coins.empty()) {
    if (error) *error = "no coins";
    return false;
  }
  // Replaced only once every word has passed, so a failure leaves the caller's coins as they were.
  pulses.coins = std::move(coins);
  return true;
}

bool PulseTrain::IsCoin(int count) const {
  return std::any_of(pulses_.coins.begin(), pulses_.coins.end(), [&](const auto& c) { return c.first == count; });
}

PulseTrain::Coin PulseTrain::End() {
  Coin c{0, count_};
  for (const auto& [n, mk] : pulses_.coins)
    if (n == count_ && !maybeTwo_) c.amount = mk;
  count_ = 0;
  lateRead_.reset();
  maybeTwo_ = false;
  return c;
}

std::optional<PulseTrain::Coin> PulseTrain::Pulse(uint32_t ms) {
  // Polled before counting, so a pulse after the gap starts a new train at 1.
  std::optional<Coin> ended = Poll(ms);
  ++count_;
  last_ = ms;
  return ended;
}

void PulseTrain::PulseRead(uint32_t ms) {
  // With a 150 ms gap and coins of 1 and 5 pulses, one pulse at 0 and four read at 200 set
  // maybeTwo_ while the count is 1; the five then end with amount 0.
  if (count_ > 0) {
    if (SinceLast(ms) >= pulses_.gapMs) lateRead_ = ms;
    // One read's pulses are stamped within a millisecond.
    if (lateRead_ && static_cast<int32_t>(ms - *lateRead_) <= 1 && IsCoin(count_)) maybeTwo_ = true;
  }
  ++count_;
  last_ = ms;
}

std::optional<PulseTrain::Coin> PulseTrain::Poll(uint32_t ms) {
  if (count_ == 0 || SinceLast(ms) < pulses_.gapMs) return std::nullopt;
  return End();
}

int PulseTrain::MsToEnd(uint32_t ms) const {
  // Kept apart from 0, which means the gap has passed and Poll would end the train now.
  if (count_ == 0) return -1;
  // A time before the last pulse (no caller gives one) counts as at it.
  const int32_t since = std::max<int32_t>(SinceLast(ms), 0);
  return since >= pulses_.gapMs ? 0 : pulses_.gapMs - since;
}

}  // namespace revovi
