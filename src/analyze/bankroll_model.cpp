#include "analyze/bankroll.h"

#include <algorithm>
#include <map>

#include "money/paytable.h"
#include "odds/model.h"

namespace revovi::analyze {

namespace {

constexpr int kWinningsMax = 32767;
// Chances below this are dropped from the sums: far below any figure shown,
// and it keeps the arithmetic out of subnormal numbers.
constexpr double kNegligible = 1e-280;

}  // namespace

// The pays of the best holds' final classes, each win doubled up while that
// gains when the double-up is played.
PayChances PaysOf(const std::array<double, 8>& classes, int bet, bool doubleUp, double winShare) {
  std::map<int, double> pays;
  const double call = std::max(odds::LowCallWins(bet), odds::HighCallWins(bet));
  for (int c = 1; c < odds::kClasses; ++c) {
    double chance = classes[static_cast<std::size_t>(c)] * winShare;
    if (chance <= 0) continue;
    int amount = PayAmount(static_cast<uint8_t>(bet), static_cast<uint8_t>(c));
    while (doubleUp && odds::DoublingGains(amount, bet)) {
      pays[0] += chance * (1 - call);
      chance *= call;
      amount *= 2;
    }
    pays[amount] += chance;
  }
  double wins = 0;
  for (const auto& [amount, chance] : pays)
    if (amount > 0) wins += chance;
  pays[0] = std::max(0.0, 1 - wins);
  return {pays.begin(), pays.end()};
}

double Expected(const PayChances& pays) {
  double e = 0;
  for (const auto& [amount, chance] : pays) e += amount * chance;
  return e;
}

// The chances of the money hand by hand. Credits before hand k are the
// money less k bets (never below 0): the bet is taken from them first, and
// once it is lowered to the money both are spent.
Outlook PlayMoney(int bet, int money, int hands, const std::vector<PayChances>& paysAt) {
  const int top = money + kWinningsMax;
  std::vector<double> now(static_cast<std::size_t>(top) + 1), next(now.size());
  // The same, with every state below the bet kept out (for lastsAtBet).
  std::vector<double> full(now.size()), fullNext(now.size());
  now[static_cast<std::size_t>(money)] = 1;
  full[static_cast<std::size_t>(money)] = 1;
  int hi = money, maxPay = 0, written = money;  // entries past `written` are 0 in both buffers
  for (const PayChances& pays : paysAt)
    for (const auto& [amount, chance] : pays) maxPay = std::max(maxPay, amount);
  Outlook out;
  for (int k = 0; k < hands; ++k) {
    if (k == hands - 1) {
      for (int m = 1; m <= hi; ++m) out.lasts += now[static_cast<std::size_t>(m)];
      for (int m = bet; m <= hi; ++m) out.lastsAtBet += full[static_cast<std::size_t>(m)];
    }
    const long long creditsLeft =
        std::max<long long>(0, static_cast<long long>(money) - static_cast<long long>(k) * bet);
    written = std::min(top, std::max(written, hi + maxPay));
    std::fill(next.begin(), next.begin() + written + 1, 0.0);
    std::fill(fullNext.begin(), fullNext.begin() + written + 1, 0.0);
    next[0] = now[0];
    int newHi = 0;
    for (int m = 1; m <= hi; ++m) {
      const double p = now[static_cast<std::size_t>(m)], f = full[static_cast<std::size_t>(m)];
      if (p < kNegligible) continue;
      const int b = std::min(bet, m);
      const int credits = static_cast<int>(std::max<long long>(0, std::min<long long>(creditsLeft, m) - b));
      const int winnings = m - b - credits;
      const bool atBet = b == bet && f >= kNegligible;
      for (const auto& [amount, chance] : paysAt[static_cast<std::size_t>(b - 1)]) {
        const int after = credits + std::min(kWinningsMax, winnings + amount);
        next[static_cast<std::size_t>(after)] += p * chance;
        if (atBet && after >= bet) fullNext[static_cast<std::size_t>(after)] += f * chance;
        newHi = std::max(newHi, after);
      }
    }
    std::swap(now, next);
    std::swap(full, fullNext);
    hi = newHi;
  }
  for (int m = 0; m <= hi; ++m) {
    const double p = now[static_cast<std::size_t>(m)];
    out.expected += m * p;
    if (m > money) out.ahead += p;
  }
  return out;
}

}  // namespace revovi::analyze
