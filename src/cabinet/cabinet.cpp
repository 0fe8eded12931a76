/*
 * Keeps the coin queue and the running meters of a cabinet while it sits as a link in a chain of
 * observers. A coin is queued and saved first, then typed to the game as a letter once the money
 * screen waits, and leaves the queue only when the game reports a credit of that amount. The hand
 * events collect a starting sum, a bet and a hand class, which are booked together at the hand's
 * end. Each event is then handed to the next observer, if there is one.
 */
#include "cabinet/cabinet.h"

#include <algorithm>
#include <filesystem>

#include "payout/evaluator.h"
#include "platform/keys.h"

namespace revovi {

namespace {

constexpr auto kHeld = ScreenText("cabinet.held", "Kolikoita odottaa raharuutua:");
constexpr auto kOperator = ScreenText("cabinet.operator", "LASKURIT");
constexpr auto kPowerUps = ScreenText("cabinet.power-ups", "Käynnistyksiä");
constexpr auto kCoins = ScreenText("cabinet.coins", "Kolikoita");
constexpr auto kMoneyIn = ScreenText("cabinet.money-in", "Rahaa sisään");
constexpr auto kMoneyBet = ScreenText("cabinet.money-bet", "Panoksia");
constexpr auto kPaid = ScreenText("cabinet.paid", "Maksettu");
constexpr auto kDoubles = ScreenText("cabinet.doubles", "Tuplaukset voitettu/hävitty");
constexpr auto kHands = ScreenText("cabinet.hands", "Jakoja");
constexpr auto kGames = ScreenText("cabinet.games", "Pelejä");
constexpr auto kPlayTime = ScreenText("cabinet.play-time", "Peliaika");
constexpr auto kHeldShort = ScreenText("cabinet.held-short", "Odottavia kolikoita");
constexpr auto kRejected = ScreenText("cabinet.rejected", "Hylättyjä kolikoita");
// The keys named in this text and the next are the ones OperatorKey tests for, so text and code
// have to change together.
constexpr auto kClearHint = ScreenText("cabinet.clear-hint", "Askelpalautin: nollaa, muu näppäin: pois");
constexpr auto kClearAsk = ScreenText("cabinet.clear-ask", "Nollataanko laskurit? K/E");

// The pay table's rows' names, in the class order (HandClass 1..7).
constexpr auto kClass1 = ScreenText("cabinet.class-1", "Kolmoset/2 paria");
constexpr auto kClass2 = ScreenText("cabinet.class-2", "Suora");
constexpr auto kClass3 = ScreenText("cabinet.class-3", "Väri");
constexpr auto kClass4 = ScreenText("cabinet.class-4", "Täyskäsi");
constexpr auto kClass5 = ScreenText("cabinet.class-5", "Neloset");
constexpr auto kClass6 = ScreenText("cabinet.class-6", "Värisuora");
constexpr auto kClass7 = ScreenText("cabinet.class-7", "Vitoset");

// Puts the value flush right in `width` columns, counting one byte as one column. "Jakoja" and
// "12" take 8, so 32 spaces go between them. At 39 or more a single space is added, and from 40 on
// the line runs past the width rather than losing text.
std::string Line(std::string label, const std::string& value, std::size_t width = 40) {
  if (label.size() + value.size() + 1 < width)
    label.append(width - label.size() - value.size(), ' ');
  else
    label += ' ';
  return label + value;
}

}  // namespace

// The letter follows the place in kCoinAmounts: the first amount gives 'a', the third 'c'.
// MoneyInserted turns the letter back into an index, so the order of that table also fixes which
// counter a coin belongs to.
uint8_t CoinKey(int amount) {
  const auto it = std::find(kCoinAmounts.begin(), kCoinAmounts.end(), amount);
  return it == kCoinAmounts.end() ? 0 : static_cast<uint8_t>('a' + (it - kCoinAmounts.begin()));
}

Cabinet::Cabinet(Platform& platform, std::string path, Warn warn)
    : platform_(platform), path_(std::move(path)), warn_(std::move(warn)) {}

void Cabinet::PowerUp() {
  std::string error;
  if (!path_.empty()) RemoveStaleMetersCopies(path_);
  if (!path_.empty() && !LoadMetersFile(path_, &file_, &error)) {
    // Never written over: an operator may still read it.
    const std::string aside = path_ + ".unreadable";
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (warn_)
      warn_(error + (ec ? "; the meters start from zero" : "; kept as " + aside + ", the meters start from zero"));
    // Starts from an empty file whatever the failed load may have left in file_, the log of
    // clearings included.
    file_ = MetersFile{};
  }
  ++file_.meters.powerUps;
  Save();
}

// Only the first failure is told, but later calls still try to write, so the meters reach the disk
// again once writing works.
void Cabinet::Save() {
  if (path_.empty()) return;
  std::string error;
  if (!SaveMetersFile(path_, file_, &error) && !warnedSave_) {
    warnedSave_ = true;
    if (warn_) warn_("the meters cannot be written: " + error);
  }
}

// The coin is saved before it is offered to the game, so a power cut in between does not lose it.
// An amount without a letter is dropped uncounted. Release sends the oldest coin, which need not
// be this one.
void Cabinet::Coin(int amount) {
  if (!CoinKey(amount)) return;
  file_.meters.held.push_back(amount);
  Save();
  Release();
}

void Cabinet::Rejected() {
  ++file_.meters.rejected;
  Save();
}

// Types one letter per wait of the money screen. The coin stays in the queue here; MoneyInserted
// removes it when the credit is seen.
void Cabinet::Release() {
  if (!moneyWaits_ || inFlight_ || file_.meters.held.empty()) return;
  const uint8_t key = CoinKey(file_.meters.held.front());
  // A full key buffer: the coin stays held for the next coin or money screen.
  if (!platform_.TypeKey(std::span(&key, 1))) return;
  inFlight_ = true;
  // Ends this wait, so a second coin dropped now stays queued instead of typing a second letter.
  moneyWaits_ = false;
}

// The log entry is copied before the meters are replaced, and without the held coins: they are
// still owed to the player and carry over into the new meters.
void Cabinet::Clear(const std::string& time) {
  MetersClearing c{time, file_.meters};
  c.cleared.held.clear();
  file_.log.push_back(std::move(c));
  Meters zero;
  zero.held = file_.meters.held;
  file_.meters = zero;
  Save();
}

std::string Cabinet::StatusLine(const Language& language) const {
  if (file_.meters.held.empty()) return {};
  int sum = 0;
  for (int c : file_.meters.held) sum += c;
  return std::string(language.Get(kHeld)) + " " + std::to_string(file_.meters.held.size()) + " (" +
         std::to_string(sum) + " mk)";
}

std::vector<std::string> Cabinet::OperatorLines(const Language& language) const {
  const Meters& m = file_.meters;
  const auto n = [](int64_t v) { return std::to_string(v); };
  std::vector<std::string> lines{std::string(language.Get(kOperator)), ""};
  lines.push_back(Line(std::string(language.Get(kPowerUps)), n(m.powerUps)));
  std::string coins;
  // Amount and count in pairs, as "10:3" for three coins of 10 mk.
  for (std::size_t i = 0; i < kCoinAmounts.size(); ++i)
    coins += (i ? " " : "") + n(kCoinAmounts[i]) + ":" + n(m.coins[i]);
  lines.push_back(std::string(language.Get(kCoins)));
  lines.push_back(" " + coins);
  lines.push_back(Line(std::string(language.Get(kMoneyIn)), n(m.moneyIn) + " mk"));
  lines.push_back(Line(std::string(language.Get(kMoneyBet)), n(m.moneyBet) + " mk"));
  lines.push_back(Line(std::string(language.Get(kPaid)), n(m.Paid()) + " mk"));
  const ScreenTextRef classes[kPayingClasses] = {kClass1, kClass2, kClass3, kClass4, kClass5, kClass6, kClass7};
  for (int c = 0; c < kPayingClasses; ++c)
    lines.push_back(Line(" " + std::string(language.Get(classes[c])), n(m.paid[static_cast<std::size_t>(c)]) + " mk"));
  lines.push_back(Line(std::string(language.Get(kDoubles)), n(m.doubleUpsWon) + "/" + n(m.doubleUpsLost)));
  lines.push_back(Line(std::string(language.Get(kHands)), n(m.hands)));
  lines.push_back(Line(std::string(language.Get(kGames)), n(m.games)));
  // Hours are not padded or capped: 3725000 ms is 3725 s and shows as 1:02:05.
  const int64_t s = m.playMs / 1000;
  char time[32];
  std::snprintf(time, sizeof time, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
  lines.push_back(Line(std::string(language.Get(kPlayTime)), time));
  lines.push_back(Line(std::string(language.Get(kHeldShort)), n(static_cast<int64_t>(m.held.size()))));
  lines.push_back(Line(std::string(language.Get(kRejected)), n(m.rejected)));
  lines.push_back("");
  lines.push_back(std::string(askClear_ ? language.Get(kClearAsk) : language.Get(kClearHint)));
  return lines;
}

// True keeps the operator screen open. The question lasts for one key: whatever comes next
// withdraws it, and a key other than 'k' or 'e', even a second Backspace, closes the screen with
// the meters untouched.
bool Cabinet::OperatorKey(uint8_t key, const std::string& now) {
  if (askClear_) {
    askClear_ = false;
    if (key == 'k') Clear(now);
    return key == 'k' || key == 'e';
  }
  if (key == kKeyBackspace) {
    askClear_ = true;
    return true;
  }
  return false;
}

void Cabinet::TitleShown(const GameState& s) {
  platform_.TitleWaits();
  if (next_) next_->TitleShown(s);
}

void Cabinet::MoneyScreenWaits(const GameState& s) {
  moneyWaits_ = true;
  // Must come before Release, which sends nothing while a letter counts as under way.
  inFlight_ = false;  // a letter sent before and eaten elsewhere: the coin is still held
  Release();
  if (next_) next_->MoneyScreenWaits(s);
}

void Cabinet::MoneyInserted(const GameState& s) {
  moneyWaits_ = false;
  Meters& m = file_.meters;
  // The coin sent is credited, or (a key of the money screen pressed first)
  // stays held for the next money screen.
  if (inFlight_ && !m.held.empty() && m.held.front() == s.Credits) m.held.erase(m.held.begin());
  inFlight_ = false;
  // Counts by the amount credited, whether a coin or a key press brought it. An amount not in the
  // table still adds to the money and the games below.
  if (const uint8_t key = CoinKey(s.Credits)) ++m.coins[static_cast<std::size_t>(key - 'a')];
  m.moneyIn += s.Credits;
  ++m.games;
  playing_ = true;
  playMark_ = platform_.NowMs();
  Save();
  if (next_) next_->MoneyInserted(s);
}

// Notes the baseline HandEnded measures the win against, and clears the class so that the last
// hand's cannot be booked again.
void Cabinet::HoldPhaseStarts(const GameState& s) {
  handStart_ = int64_t{s.Credits} + s.Winnings;
  handBet_ = s.Bet;
  handClass_ = 0;
  if (next_) next_->HoldPhaseStarts(s);
}

void Cabinet::HoldToggled(const GameState& s, int position) {
  if (next_) next_->HoldToggled(s, position);
}

void Cabinet::CardsDrawn(const GameState& s) {
  if (next_) next_->CardsDrawn(s);
}

// The state's card arrays are read from index 1, the classifier's from 0.
void Cabinet::HandEvaluated(const GameState& s) {
  uint8_t rank[5], suit[5];
  for (int p = 1; p <= 5; ++p) {
    rank[p - 1] = s.FinalRank[p];
    suit[p - 1] = s.FinalSuit[p];
  }
  handClass_ = s.WinPending ? ClassifyHand(rank, suit) : 0;
  if (next_) next_->HandEvaluated(s);
}

void Cabinet::DoubleUpOffered(const GameState& s) {
  if (next_) next_->DoubleUpOffered(s);
}

void Cabinet::DoubleUpCalled(const GameState& s, bool won) {
  // Changed in memory only; the next Save, such as the one in HandEnded, writes it.
  ++(won ? file_.meters.doubleUpsWon : file_.meters.doubleUpsLost);
  if (next_) next_->DoubleUpCalled(s, won);
}

void Cabinet::HandEnded(const GameState& s) {
  Meters& m = file_.meters;
  ++m.hands;
  m.moneyBet += handBet_;
  // The win is the growth since the hold phase: from 8 mk to 14 mk pays 6. It is taken at the end
  // so that doubling is included, and a hand that ends no higher than it began adds nothing.
  const int64_t paid = int64_t{s.Credits} + s.Winnings - handStart_;
  if (paid > 0 && handClass_ >= 1 && handClass_ <= kPayingClasses)
    m.paid[static_cast<std::size_t>(handClass_ - 1)] += paid;
  const uint64_t now = platform_.NowMs();
  // Time runs from the credit or the previous hand's end to this one. With no mark set yet, the
  // hand adds no time and only sets the mark.
  if (playing_) m.playMs += static_cast<int64_t>(now - playMark_);
  playMark_ = now;
  playing_ = true;
  Save();
  if (next_) next_->HandEnded(s);
}

void Cabinet::ClosingText(const GameState& s, Platform& platform) {
  if (next_) next_->ClosingText(s, platform);
}

}  // namespace revovi
