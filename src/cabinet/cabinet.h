// What a cabinet keeps around the machine for its operator: the coins, held
// until the money screen waits for one, and the meters, written at every
// coin and every hand's end. It watches the machine like any observer and
// passes every event on; the only key it gives the machine is a coin's
// letter, and only while the money screen waits for one.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cabinet/meters.h"
#include "machine/observer.h"
#include "platform/language.h"
#include "platform/platform.h"

namespace revovi {

class Cabinet : public HandObserver {
 public:
  using Warn = std::function<void(const std::string&)>;
  // The meters in `path` (empty: kept in memory only); failures go to `warn`.
  Cabinet(Platform& platform, std::string path, Warn warn);

  // Reads the file and counts a power-up. A broken file is said, kept as it
  // is (renamed aside) and the meters start from zero.
  void PowerUp();
  // The events go on to `next` (may be null).
  void PassOn(HandObserver* next) { next_ = next; }

  // A coin of `amount` mk from the coin door: credited at once when the
  // money screen waits for one, else held.
  void Coin(int amount);
  // A train of pulses of no coin's length.
  void Rejected();

  const Meters& meters() const { return file_.meters; }
  const MetersFile& file() const { return file_; }
  int HeldCoins() const { return static_cast<int>(file_.meters.held.size()); }
  // Zero again, but the held coins; the figures cleared go to the log with
  // `time` (UTC, ISO 8601).
  void Clear(const std::string& time);
  // The line shown under the machine's picture (held coins); empty: none.
  std::string StatusLine(const Language& language) const;
  // The operator screen's lines, code page 437.
  std::vector<std::string> OperatorLines(const Language& language) const;
  // A key on the operator screen: Backspace asks to clear the meters, 'k'
  // then clears them (the log gets `now`, UTC ISO 8601), 'e' does not;
  // any other key closes the screen (false).
  bool OperatorKey(uint8_t key, const std::string& now);

  void TitleShown(const GameState& s) override;
  void MoneyScreenWaits(const GameState& s) override;
  void MoneyInserted(const GameState& s) override;
  void HoldPhaseStarts(const GameState& s) override;
  void HoldToggled(const GameState& s, int position) override;
  void CardsDrawn(const GameState& s) override;
  void HandEvaluated(const GameState& s) override;
  void DoubleUpOffered(const GameState& s) override;
  void DoubleUpCalled(const GameState& s, bool won) override;
  void HandEnded(const GameState& s) override;
  void ClosingText(const GameState& s, Platform& platform) override;

 private:
  void Save();
  // The oldest held coin to the money screen, when it waits for one.
  void Release();

  Platform& platform_;
  std::string path_;
  Warn warn_;
  MetersFile file_;
  HandObserver* next_ = nullptr;
  bool moneyWaits_ = false;  // the money screen waits for a key
  bool inFlight_ = false;    // the oldest held coin's letter is in the key queue
  bool warnedSave_ = false;
  bool askClear_ = false;
  bool playing_ = false;   // a credit is at the table
  uint64_t playMark_ = 0;  // NowMs at the credit or the last hand's end
  int64_t handStart_ = 0;  // credits and winnings once the bet is charged
  int handBet_ = 0;
  int handClass_ = 0;
};

// The money screen's letter for `amount` mk; 0 when none.
uint8_t CoinKey(int amount);

}  // namespace revovi
