// A long unattended run through the real game code on the virtual clock:
// seeded random keys that bet, hold, draw, double and collect, with the
// machine's invariants checked after every hand.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>

#include "game/main_loop.h"
#include "money/paytable.h"
#include "payout/evaluator.h"
#include "test_support.h"

namespace revovi {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kHands = 20000;  // the sanitizer build is several times slower
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kHands = 20000;
#else
constexpr int kHands = 100000;
#endif
#else
constexpr int kHands = 100000;
#endif

TEST(Soak, HandsThroughTheRealGameKeepTheMoneyAndCardsSound) {
  HeadlessPlatform platform(99);
  platform.SetDataFolders({std::string(REVOVI_BINARY_DIR) + "/data"});
  Machine m(platform);
  GameState& s = m.state;
  m.engine.EngineStartUp();
  m.engine.SetVideoMode(kGraphicsMode);
  s.Credits = 100;
  s.Bet = 1;
  SetUpTable(m);

  std::mt19937 keys(4242);
  auto chance = [&](int percent) { return static_cast<int>(keys() % 100) < percent; };
  auto push = [&](std::string_view text) {
    for (char c : text) platform.PushKey(static_cast<uint8_t>(c));
  };
  auto checkTable = [&] {
    ASSERT_GE(s.Credits, 0);
    ASSERT_GE(s.Winnings, 0);
    const int money = s.Credits + s.Winnings;
    if (money > 0) {
      ASSERT_GE(s.Bet, 1);
      ASSERT_LE(s.Bet, money);
    }
  };
  // Leftover keys of a hand ('s', 't', 'v', digits) do nothing at the table.
  auto drain = [&] {
    while (platform.QueuedKeys() > 0 && s.Credits + s.Winnings > 0) {
      checkTable();
      TableStep(m);
    }
  };

  const auto start = std::chrono::steady_clock::now();
  int hands = 0, wins = 0, doubles = 0, refills = 0;
  while (hands < kHands) {
    drain();
    checkTable();
    if (s.Credits + s.Winnings == 0) {
      // The play-again question, the menu and a new insertion, then one
      // harmless table key for the step's own key read.
      push("ka");
      push(std::string(1, static_cast<char>('a' + keys() % 6)));
      push("v");
      TableStep(m);
      ++refills;
      continue;
    }
    if (chance(20)) {
      push("p");
      TableStep(m);
      continue;
    }

    const int money = s.Credits + s.Winnings;
    const uint8_t bet = s.Bet;
    // Holds: a few random toggles, then '1' if they cancelled out.
    std::string holdKeys;
    std::array<bool, 5> held{};
    for (int n = 1 + static_cast<int>(keys() % 5); n > 0; --n) {
      const int p = static_cast<int>(keys() % 5);
      held[static_cast<std::size_t>(p)] = !held[static_cast<std::size_t>(p)];
      holdKeys += static_cast<char>('1' + p);
    }
    if (std::none_of(held.begin(), held.end(), [](bool h) { return h; })) holdKeys += '1';
    const bool wantsDouble = chance(50);
    push("j");
    push(holdKeys);
    push("j");
    push(wantsDouble ? "tssssssssssssv" : "v");
    TableStep(m);
    ++hands;

    std::set<std::pair<int, int>> cards;
    int jokers = 0;
    for (int p = 1; p <= 5; ++p) {
      if (s.FinalRank[p] == kJokerRank)
        ++jokers;
      else
        cards.insert({s.FinalSuit[p], s.FinalRank[p]});
    }
    ASSERT_LE(jokers, 1) << "hand " << hands;
    ASSERT_EQ(cards.size() + static_cast<std::size_t>(jokers), 5u) << "two equal cards, hand " << hands;

    const uint8_t win = PayAmount(bet, ClassifyHand(s.FinalRank.v.data(), s.FinalSuit.v.data()));
    int expected = money - bet;
    if (win > 0) {
      ++wins;
      if (!wantsDouble || win > 100) {
        expected += win;
      } else {
        ++doubles;
        const uint8_t card = s.DealtRank[3];
        if (card > 7) expected += 2 * win;  // called high: 8..K and the joker win
      }
    }
    ASSERT_EQ(s.Credits + s.Winnings, expected) << "hand " << hands << ", bet " << int(bet) << ", win " << int(win);
    ASSERT_GE(s.Credits, 0);
    ASSERT_GE(s.Winnings, 0);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d hands (%d wins, %d doubled, %d refills) in %.2f s: %.0f hands/s, %.1f h virtual\n", hands, wins,
              doubles, refills, seconds, hands / seconds, platform.NowMs() / 3.6e6);
  EXPECT_GT(wins, hands / 20);  // random holds win less often than a player would
  EXPECT_GT(refills, 0);
  m.engine.EngineShutDown();
}

}  // namespace
}  // namespace revovi
