#include "analyze/simulation.h"

#include <algorithm>
#include <optional>
#include <random>
#include <stdexcept>

#include "game/main_loop.h"
#include "machine/machine.h"
#include "odds/model.h"
#include "payout/evaluator.h"
#include "platform/headless.h"

namespace revovi::analyze {

void SessionTally::Add(const SessionTally& other) {
  sessions += other.sessions;
  lasted += other.lasted;
  lastedAtBet += other.lastedAtBet;
  ahead += other.ahead;
  money += other.money;
  moneySquares += other.moneySquares;
  hands += other.hands;
}

void Tally::Add(const Tally& other) {
  hands += other.hands;
  pay += other.pay;
  paySquares += other.paySquares;
  for (int c = 0; c < odds::kClasses; ++c) classes[c] += other.classes[c];
  dealJokers += other.dealJokers;
  drawJokers += other.drawJokers;
}

namespace {

// The headless platform with a player: whenever the game waits for a key and
// none is queued, the player looks at the table and types.
class PlayerPlatform : public HeadlessPlatform {
 public:
  PlayerPlatform(uint32_t seed, const odds::Odds& odds, const odds::Play& play,
                 const std::vector<std::vector<odds::Pattern>>* card)
      : HeadlessPlatform(seed),
        odds_(odds),
        play_(play),
        card_(card ? std::optional<odds::CardPlay>(std::in_place, *card) : std::nullopt),
        thinking_(seed) {}
  void Watch(const GameState& s) { state_ = &s; }

  // The hand starts with the deal key.
  void StartHand() {
    PushKey('j');
    phase_ = Phase::kHold;
    dealJoker_ = false;
  }
  bool DealJoker() const { return dealJoker_; }

 protected:
  void PumpEvents(bool block) override {
    if (!block || QueuedKeys() > 0) return;
    // The player takes a moment over each choice. The machine reseeds from
    // the clock at the deal and the draw: on a virtual clock that only the
    // game's own pauses moved, every hand would follow from the one before,
    // and two runs that met at one clock reading would deal alike from there.
    Sleep(static_cast<uint16_t>(200 + thinking_() % 1000));
    const GameState& s = *state_;
    // The machine's bet: lowered to the money in a session that runs low.
    const odds::Play play{s.Bet, play_.doubleUp};
    switch (phase_) {
      case Phase::kHold: {
        const odds::PackedDeal deal = odds::DealOf(DealtCards(s));
        if (deal.joker) dealJoker_ = true;
        const uint8_t held = card_ ? card_->Choose(deal).held : odds_.BestHold(deal, play).held;
        for (int p = 1; p <= 5; ++p)
          if (held >> (p - 1) & 1) PushKey(static_cast<uint8_t>('0' + p));
        PushKey('j');
        phase_ = Phase::kOffer;
        return;
      }
      case Phase::kCall:
        // Still in the guess after a call: it did not take (or it is the
        // first); after a right call the doubled win is offered.
        if (s.CountUpCounter != 0) {
          PushKey(odds::LowCallWins(s.Bet) >= odds::HighCallWins(s.Bet) ? 'p' : 's');
          return;
        }
        [[fallthrough]];
      case Phase::kOffer: {
        const bool doubles = play.doubleUp && odds::DoublingGains(s.WinAmount, play.bet);
        PushKey(doubles ? 't' : 'v');
        phase_ = doubles ? Phase::kCall : Phase::kDone;
        return;
      }
      case Phase::kDone: break;
    }
    throw std::logic_error("the machine waits for a key after the hand is over");
  }

 private:
  enum class Phase { kHold, kOffer, kCall, kDone };
  const odds::Odds& odds_;
  odds::Play play_;
  std::optional<odds::CardPlay> card_;
  const GameState* state_ = nullptr;
  Phase phase_ = Phase::kDone;
  bool dealJoker_ = false;
  std::mt19937 thinking_;
};

// The table adds credits and winnings in 16 bits: the two together stay
// below 32,768 here, or the bet would be lowered to a wrapped sum.
constexpr int16_t kRefillBelow = 1000, kRefill = 10000, kBankAbove = 20000;

}  // namespace

Tally PlayHands(const odds::Odds& odds, const odds::Play& play, uint64_t hands, uint32_t seed,
                const std::function<void(uint64_t)>& progress, const std::vector<std::vector<odds::Pattern>>* card) {
  PlayerPlatform platform(seed, odds, play, card);
  Machine m(platform);
  GameState& s = m.state;
  platform.Watch(s);
  m.engine.EngineStartUp();
  m.engine.SetVideoMode(kGraphicsMode);
  s.Credits = kRefill;
  s.Bet = static_cast<uint8_t>(play.bet);
  SetUpTable(m);

  Tally t;
  for (uint64_t h = 0; h < hands; ++h) {
    // The player keeps money in the machine and takes the bank out now and
    // then: the bet is never lowered and the winnings never near their cap.
    if (s.Credits < kRefillBelow) s.Credits = kRefill;
    if (s.Winnings > kBankAbove) s.Winnings = 0;
    const int16_t before = s.Winnings;
    platform.StartHand();
    TableStep(m);
    const double pay = s.Winnings - before;
    t.pay += pay;
    t.paySquares += pay * pay;
    ++t.hands;
    const int c = ClassifyHand(s.FinalRank.v.data(), s.FinalSuit.v.data());
    ++t.classes[c];
    bool jokerInFinal = false;
    for (int p = 1; p <= 5; ++p) jokerInFinal |= s.FinalRank[p] == kJokerRank;
    if (platform.DealJoker())
      ++t.dealJokers;
    else if (jokerInFinal)
      ++t.drawJokers;
    if (progress && (h & 4095) == 4095) progress(h + 1);
  }
  m.engine.EngineShutDown();
  return t;
}

SessionTally PlaySessions(const odds::Odds& odds, const odds::Play& play, int money, int hands, uint64_t sessions,
                          uint32_t seed, const std::function<void(uint64_t)>& progress) {
  PlayerPlatform platform(seed, odds, play, nullptr);
  Machine m(platform);
  GameState& s = m.state;
  platform.Watch(s);
  m.engine.EngineStartUp();
  m.engine.SetVideoMode(kGraphicsMode);
  s.Credits = static_cast<int16_t>(money);
  s.Bet = static_cast<uint8_t>(play.bet);
  SetUpTable(m);
  SessionTally t;
  for (uint64_t n = 0; n < sessions; ++n) {
    // The money put in, as the money screen sets it.
    s.Credits = static_cast<int16_t>(money);
    s.Winnings = 0;
    int played = 0;
    bool atBet = true;
    for (; played < hands && s.Credits + s.Winnings > 0; ++played) {
      // The machine lowers the bet to the money left; the player steps it
      // back up once there is enough.
      s.Bet = static_cast<uint8_t>(std::min(play.bet, s.Credits + s.Winnings));
      atBet = atBet && s.Bet == play.bet;
      platform.StartHand();
      TableStep(m);
    }
    const double left = s.Credits + s.Winnings;
    ++t.sessions;
    t.hands += static_cast<uint64_t>(played);
    t.lasted += played == hands;
    t.lastedAtBet += played == hands && atBet;
    t.ahead += left > money;
    t.money += left;
    t.moneySquares += left * left;
    if (progress && (n & 255) == 255) progress(n + 1);
  }
  m.engine.EngineShutDown();
  return t;
}

}  // namespace revovi::analyze
