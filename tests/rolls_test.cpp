// The odds of every random roll of the machine, exactly: one roll is walked
// through every number RandomBelow can give it, each run on a fresh table,
// and the outcomes are counted. Equal counts over the n asked are the odds.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "cards/dealing.h"
#include "payout/settle.h"
#include "test_support.h"

namespace revovi {
namespace {

using test::TableFixture;

struct Roll {
  const char* name;
  int which;  // the roll walked: 1 for the first the procedure asks for
  std::function<void(TableFixture&)> play;
  // What came of the run; `rolls` is how many numbers it asked for.
  std::function<int(TableFixture&, int rolls)> outcome;
  uint16_t n;                 // RandomBelow(n) at that roll
  std::map<int, int> counts;  // outcome -> how many of the n numbers give it
};

// Every roll but the walked one gets the numbers n-1, n-2, ... (one counter
// for all), which gives distinct cards and accepts the double-up's call.
std::map<int, int> Walk(const Roll& r, uint16_t* asked) {
  std::map<int, int> counts;
  *asked = 0;
  for (uint16_t v = 0; v == 0 || v < *asked; ++v) {
    TableFixture f;
    int rolls = 0;
    uint16_t counter = 0;
    f.platform.ScriptRandom([&](uint16_t n) -> std::optional<uint16_t> {
      if (++rolls == r.which) {
        if (*asked == 0) *asked = n;
        EXPECT_EQ(n, *asked) << r.name << ": the walked roll changed its n";
        return v;
      }
      return static_cast<uint16_t>(n - 1 - counter++ % n);
    });
    try {
      r.play(f);
    } catch (const ProgramExit&) {
      // the keys ran out where the game waits for another
    }
    if (*asked == 0) {
      ADD_FAILURE() << r.name << ": roll " << r.which << " never came";
      break;
    }
    ++counts[r.outcome(f, rolls)];
  }
  return counts;
}

int JokerInHand(TableFixture& f, int) { return f.m.state.JokerInHand; }

std::function<void(TableFixture&)> DealAt(uint8_t bet) {
  return [bet](TableFixture& f) {
    f.m.state.Bet = bet;
    DealHand(f.m);
  };
}

std::function<void(TableFixture&)> DrawAt(uint8_t bet, uint8_t jokerDealt) {
  return [bet, jokerDealt](TableFixture& f) {
    f.m.state.Bet = bet;
    f.m.state.JokerInHand = jokerDealt;
    DrawReplacements(f.m);
  };
}

// A flush at `bet`, played to the double-up with `keys`.
std::function<void(TableFixture&)> DoubleUp(uint8_t bet, std::string_view keys) {
  return [bet, keys](TableFixture& f) {
    GameState& s = f.m.state;
    test::LayHand(s, {{{1, 2}, {1, 4}, {1, 6}, {1, 8}, {1, 10}}});
    s.Bet = bet;
    s.Credits = 10;
    s.LastKey = 'j';
    f.platform.Keys(keys);
    SettleHand(f.m);
  };
}

void PrintTo(const Roll& r, std::ostream* os) { *os << r.name; }

class Rolls : public testing::TestWithParam<Roll> {};

TEST_P(Rolls, EveryOutcomeHasItsExactShare) {
  const Roll& r = GetParam();
  uint16_t asked = 0;
  const std::map<int, int> counts = Walk(r, &asked);
  EXPECT_EQ(asked, r.n);
  EXPECT_EQ(counts, r.counts);
}

std::map<int, int> Each(int first, int last) {
  std::map<int, int> m;
  for (int v = first; v <= last; ++v) m[v] = 1;
  return m;
}

const Roll kRolls[] = {
    {"suit", 1, [](TableFixture& f) { RollSuit(f.m); }, [](TableFixture& f, int) { return int(f.m.state.RandomSuit); },
     4, Each(1, 4)},
    {"rank_ace_twice", 1, [](TableFixture& f) { RollRank(f.m); },
     [](TableFixture& f, int) { return int(f.m.state.RandomRank); }, 14,
     [] {
       auto m = Each(1, 13);
       m[1] = 2;
       return m;
     }()},
    {"deal_joker_bet_3", 1, DealAt(3), JokerInHand, 45, {{0, 44}, {1, 1}}},
    {"deal_joker_bet_5", 1, DealAt(5), JokerInHand, 45, {{0, 44}, {1, 1}}},
    // Below bet 3 the first roll of a deal is already a card's suit.
    {"deal_bet_2_no_joker", 1, DealAt(2), JokerInHand, 4, {{0, 4}}},
    {"draw_joker_bet_3", 1, DrawAt(3, 0), JokerInHand, 40, {{0, 39}, {1, 1}}},
    {"draw_joker_bet_2_none", 1, DrawAt(2, 0), JokerInHand, 4, {{0, 4}}},
    {"draw_after_a_dealt_joker",
     1,
     DrawAt(3, 1),
     [](TableFixture& f, int) { return int(f.m.state.JokerFromDraw); },
     4,
     {{0, 4}}},
    {"joker_position", 1, [](TableFixture& f) { ChooseJokerPosition(f.m); },
     [](TableFixture& f, int) { return int(f.m.state.JokerPosition); }, 5, Each(0, 4)},
    // An ignored call asks for nothing more: the game waits for a key.
    {"double_up_call_taken",
     1,
     DoubleUp(1, "ts"),
     [](TableFixture&, int rolls) { return int(rolls > 1); },
     100,
     {{0, 11}, {1, 89}}},
    {"double_up_joker_bet_3",
     2,
     DoubleUp(3, "ts"),
     [](TableFixture& f, int) { return int(f.m.state.DealtRank[3] == kJokerRank); },
     50,
     {{0, 49}, {1, 1}}},
    // Below bet 3 the card is rolled at once: its suit.
    {"double_up_bet_2_no_joker",
     2,
     DoubleUp(2, "ts"),
     [](TableFixture& f, int) { return int(f.m.state.DealtRank[3] == kJokerRank); },
     4,
     {{0, 4}}},
};

INSTANTIATE_TEST_SUITE_P(Odds, Rolls, testing::ValuesIn(kRolls),
                         [](const testing::TestParamInfo<Roll>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace revovi
