#include "odds/strategy.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdio>
#include <map>
#include <sstream>
#include <thread>
#include <unordered_map>

namespace revovi::odds {

namespace {

// The straights by rank mask (bit r - 1): A-5 up to 9-K, and 10-J-Q-K-A.
constexpr std::array<unsigned, 10> kStraights = {0x1F, 0x3E, 0x7C, 0xF8, 0x1F0, 0x3E0, 0x7C0, 0xF80, 0x1F00, 0x1E01};

// Among holds of one pattern: higher ranks first (the ace high), then fewer
// thrown-away cards of the held cards' suits, then the earlier items.
struct Preference {
  // Unused places stay 0 and sort last, so the arrays compare place by place: a pair of kings
  // {13,13,0,0,0} beats a pair of sevens {7,7,0,0,0}.
  std::array<int, 5> ranks{};  // held real ranks, highest first
  int suitMates = 0;           // thrown-away cards sharing a held card's suit (fewer is better)
  // Strict: when ranks and suit mates are equal neither side beats the other, and Choices takes
  // exactly that as a tie.
  bool Beats(const Preference& other) const {
    if (ranks != other.ranks) return ranks > other.ranks;
    return suitMates < other.suitMates;
  }
};

Preference PreferenceOf(const uint8_t* cards, int count, unsigned held) {
  Preference p;
  int n = 0;
  unsigned suits = 0;
  for (int i = 0; i < count; ++i)
    if (held >> i & 1) {
      // In place, highest first; the places left stay 0, below every rank.
      const int rank = IsAce(cards[i]) ? 14 : RankOf(cards[i]);
      int at = n++;
      for (; at > 0 && p.ranks[static_cast<std::size_t>(at - 1)] < rank; --at)
        p.ranks[static_cast<std::size_t>(at)] = p.ranks[static_cast<std::size_t>(at - 1)];
      p.ranks[static_cast<std::size_t>(at)] = rank;
      suits |= 1u << SuitOf(cards[i]);
    }
  for (int i = 0; i < count; ++i)
    if (!(held >> i & 1) && (suits >> SuitOf(cards[i]) & 1)) ++p.suitMates;
  return p;
}

// A pattern as one number, for the searches: the fields of Pattern in bits
// (groups as a count of 1..5 in each three bits, largest first).
using PatternKey = uint32_t;

PatternKey KeyOf(int made, int real, bool joker, uint32_t groups, int aces, bool suited, int ways) {
  return static_cast<PatternKey>(made) | static_cast<PatternKey>(real) << 3 | static_cast<PatternKey>(joker) << 6 |
         groups << 7 | static_cast<PatternKey>(aces) << 22 | static_cast<PatternKey>(suited) << 25 |
         static_cast<PatternKey>(ways) << 26;
}

PatternKey KeyOf(const Pattern& p) {
  uint32_t groups = 0;
  int shift = 0;
  for (char c : p.groups)
    if (c != '+') groups |= static_cast<uint32_t>(c - '0') << shift, shift += 3;
  return KeyOf(p.made, p.real, p.joker, groups, p.aces, p.suited, p.ways);
}

Pattern PatternOf(PatternKey key) {
  Pattern p;
  p.made = static_cast<int>(key & 7);
  p.real = static_cast<int>(key >> 3 & 7);
  p.joker = key >> 6 & 1;
  for (uint32_t groups = key >> 7 & 0x7FFF; groups; groups >>= 3) {
    if (!p.groups.empty()) p.groups += '+';
    p.groups += static_cast<char>('0' + (groups & 7));
  }
  p.aces = static_cast<int>(key >> 22 & 7);
  p.suited = key >> 25 & 1;
  p.ways = static_cast<int>(key >> 26 & 7);
  return p;
}

// How many bits of a mask of at most five are set (no library call on the
// x86-64 baseline).
int BitsOf(unsigned mask) {
  int n = 0;
  for (; mask; mask &= mask - 1) ++n;
  return n;
}

// Describe, as a key and without a string.
PatternKey DescribeKey(const uint8_t* cards, int count, unsigned held) {
  const bool joker = count == 4 && (held & 16);
  // The held ranks met once, twice, three and four times or more.
  unsigned once = 0, twice = 0, thrice = 0, four = 0, suits = 0;
  std::array<uint8_t, 5> hand{};
  int real = 0, aces = 0;
  for (int i = 0; i < count; ++i)
    if (held >> i & 1) {
      hand[static_cast<std::size_t>(real++)] = cards[i];
      const unsigned rank = 1u << (RankOf(cards[i]) - 1);
      four |= thrice & rank;
      thrice |= twice & rank;
      twice |= once & rank;
      once |= rank;
      suits |= 1u << SuitOf(cards[i]);
      aces += IsAce(cards[i]);
    }
  if (real + (joker ? 1 : 0) == 5) {
    const int made = HandCounts::Classify({hand.data(), static_cast<std::size_t>(real)}, joker);
    if (made > 0) return KeyOf(made, 0, false, 0, 0, false, 0);
  }
  // The ranks' counts, largest first: at most five of them, each at most 4.
  const std::array<int, 5> ranksHeld = {0, BitsOf(once & ~twice), BitsOf(twice & ~thrice), BitsOf(thrice & ~four),
                                        BitsOf(four)};
  uint32_t groups = 0;
  int distinct = 0;
  for (int n = 4; n >= 1; --n)
    for (int i = 0; i < ranksHeld[static_cast<std::size_t>(n)]; ++i)
      groups |= static_cast<uint32_t>(n) << (3 * distinct++);
  const bool different = distinct == real;
  const bool suited = different && real >= 2 && suits != 0 && (suits & (suits - 1)) == 0;
  int ways = 0;
  if (different && real >= 1)
    for (unsigned st : kStraights) ways += (once & ~st) == 0;
  return KeyOf(0, real, joker, groups, aces, suited, ways);
}

// For each pattern present in a deal, the holds of it the card may play:
// those of the best preference, of which the player takes the one at the
// earliest positions (the lowest set here: items lie in position order).
// The patterns in the order of their first hold.
struct Choices {
  int size = 0;
  std::array<PatternKey, 31> pattern;
  std::array<uint32_t, 31> holds;  // bit k for the hold of the items k
  std::array<Preference, 31> preference;

  static uint8_t First(uint32_t holds) { return static_cast<uint8_t>(std::countr_zero(holds)); }
};

// What the gathering keeps of a class's choices: each pattern and the hold
// the player takes of it.
struct ClassChoices {
  uint8_t size = 0;
  std::array<uint8_t, 31> first;
  std::array<PatternKey, 31> pattern;
};

void ChoicesOf(const uint8_t* cards, int count, Choices& out) {
  out.size = 0;
  for (unsigned k = 1; k < 32; ++k) {
    const PatternKey p = DescribeKey(cards, count, k);
    const Preference pref = PreferenceOf(cards, count, k);
    int at = 0;
    while (at < out.size && out.pattern[static_cast<std::size_t>(at)] != p) ++at;
    const auto i = static_cast<std::size_t>(at);
    if (at == out.size) {
      ++out.size;
      out.pattern[i] = p;
      out.holds[i] = 1u << k;
      out.preference[i] = pref;
    } else if (pref.Beats(out.preference[i])) {
      out.holds[i] = 1u << k;
      out.preference[i] = pref;
    } else if (!out.preference[i].Beats(pref)) {
      out.holds[i] |= 1u << k;
    }
  }
}

// The deals, grouped by the patterns they offer: what each pattern's hold
// pays there, added up over the group.
struct Group {
  std::vector<int> ids;      // patterns present
  std::vector<double> pays;  // by ids' index
  double chance = 0;
  double best = 0;
};

// A pattern's id is its index in `patterns`; groups, orders and groupsOf all refer to patterns by
// that id.
struct Problem {
  std::vector<Pattern> patterns;
  std::vector<Group> groups;
  std::vector<std::vector<int>> groupsOf;  // by pattern
  double best = 0;
};

// How the deals group by the patterns they offer, each pattern and group
// numbered as first met: the same for every play over the same classes, and
// a play without the joker, over the first of them, reads only what those
// meet.
struct Grouping {
  std::vector<PatternKey> patterns;            // by id
  std::vector<std::vector<int>> groups;        // each group's pattern ids, ascending
  std::vector<int> groupOf;                    // by class
  std::vector<std::array<uint8_t, 31>> order;  // by class: its choice for each of its group's ids
};

struct IdsHash {
  std::size_t operator()(const std::vector<int>& ids) const {
    uint64_t h = 14695981039346656037ull;
    for (int id : ids) h = (h ^ static_cast<uint64_t>(id)) * 1099511628211ull;
    return static_cast<std::size_t>(h ^ h >> 32);
  }
};

Grouping GroupsOf(const std::vector<ClassChoices>& choices) {
  Grouping gr;
  gr.groupOf.resize(choices.size());
  gr.order.resize(choices.size());
  std::unordered_map<PatternKey, int> ids;
  std::unordered_map<std::vector<int>, int, IdsHash> groupOf;
  std::array<std::pair<int, uint8_t>, 31> entries;
  std::vector<int> key;
  for (std::size_t ci = 0; ci < choices.size(); ++ci) {
    const ClassChoices& c = choices[ci];
    const auto n = static_cast<std::size_t>(c.size);
    for (std::size_t i = 0; i < n; ++i) {
      auto [it, added] = ids.emplace(c.pattern[i], static_cast<int>(gr.patterns.size()));
      if (added) gr.patterns.push_back(c.pattern[i]);
      entries[i] = {it->second, static_cast<uint8_t>(i)};
    }
    std::sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(n));
    key.clear();
    for (std::size_t i = 0; i < n; ++i) key.push_back(entries[i].first), gr.order[ci][i] = entries[i].second;
    auto [g, added] = groupOf.emplace(key, static_cast<int>(gr.groups.size()));
    if (added) gr.groups.push_back(key);
    gr.groupOf[ci] = g->second;
  }
  return gr;
}

// One play's problem: what each pattern's hold pays in each group.
Problem Gather(const Grouping& gr, const std::vector<DealClass>& classes, const std::vector<ClassChoices>& choices) {
  Problem pr;
  std::size_t patterns = 0, groups = 0;
  for (std::size_t ci = 0; ci < classes.size(); ++ci) {
    const auto g = static_cast<std::size_t>(gr.groupOf[ci]);
    groups = std::max(groups, g + 1);
    patterns = std::max(patterns, static_cast<std::size_t>(gr.groups[g].back()) + 1);
  }
  for (std::size_t id = 0; id < patterns; ++id) pr.patterns.push_back(PatternOf(gr.patterns[id]));
  pr.groups.resize(groups);
  for (std::size_t g = 0; g < groups; ++g) {
    pr.groups[g].ids = gr.groups[g];
    pr.groups[g].pays.assign(gr.groups[g].size(), 0.0);
  }
  for (std::size_t ci = 0; ci < classes.size(); ++ci) {
    const DealClass& d = classes[ci];
    const ClassChoices& c = choices[ci];
    Group& group = pr.groups[static_cast<std::size_t>(gr.groupOf[ci])];
    for (std::size_t i = 0; i < group.pays.size(); ++i) group.pays[i] += d.held[c.first[gr.order[ci][i]]];
    group.chance += d.chance;
    group.best += d.best;
    pr.best += d.best;
  }
  pr.groupsOf.resize(pr.patterns.size());
  for (std::size_t g = 0; g < pr.groups.size(); ++g)
    for (int id : pr.groups[g].ids) pr.groupsOf[static_cast<std::size_t>(id)].push_back(static_cast<int>(g));
  return pr;
}

// Greater than any real place, so a left-out pattern loses every comparison for the earliest rule.
constexpr int kAbsent = 1 << 30;

// A card as an order of patterns: rank[id], kAbsent when left out.
struct Order {
  std::vector<int> rank;
  int size = 0;

  // Takes the ids in card order, each at most once. With 6 patterns, {4, 1} gives rank[4] = 0,
  // rank[1] = 1, kAbsent elsewhere and size 2; Ids() turns that back into {4, 1}.
  static Order Of(const std::vector<int>& ids, std::size_t patterns) {
    Order o;
    o.rank.assign(patterns, kAbsent);
    for (int id : ids) o.rank[static_cast<std::size_t>(id)] = o.size++;
    return o;
  }
  std::vector<int> Ids() const {
    std::vector<int> ids(static_cast<std::size_t>(size));
    for (std::size_t id = 0; id < rank.size(); ++id)
      if (rank[id] != kAbsent) ids[static_cast<std::size_t>(rank[id])] = static_cast<int>(id);
    return ids;
  }
};

// The index (into g.ids) of the group's first pattern on the card, leaving
// out `skip`; -1 when none.
int First(const Group& g, const Order& o, int skip = -1) {
  // `best` starts at kAbsent and the test is strict, so patterns not on the card are passed over
  // and -1 remains when the group has no rule.
  int at = -1, best = kAbsent;
  for (std::size_t i = 0; i < g.ids.size(); ++i) {
    const int r = o.rank[static_cast<std::size_t>(g.ids[i])];
    if (g.ids[i] != skip && r < best) best = r, at = static_cast<int>(i);
  }
  return at;
}

// The expected pay in markka of playing by this order, not yet divided by the bet. Groups that
// meet no rule add nothing.
double Pay(const Problem& pr, const Order& o) {
  double sum = 0;
  for (const Group& g : pr.groups) {
    const int f = First(g, o);
    if (f >= 0) sum += g.pays[static_cast<std::size_t>(f)];
  }
  return sum;
}

// Start: take next the pattern that loses least against the best pattern
// still to be placed, over the deals no rule has taken yet.
Order Greedy(const Problem& pr, const std::vector<int>& allowed) {
  const std::size_t n = pr.patterns.size();
  // Every pattern starts as placed and only the allowed ones are released, so the others are
  // neither picked nor counted in `top`. A group is open while none of its patterns has been
  // placed.
  std::vector<char> placed(n, 1), open(pr.groups.size(), 1);
  for (int id : allowed) placed[static_cast<std::size_t>(id)] = 0;
  std::vector<int> order;
  for (std::size_t step = 0; step < allowed.size(); ++step) {
    std::vector<double> loss(n, 0.0), gain(n, 0.0);
    for (std::size_t gi = 0; gi < pr.groups.size(); ++gi) {
      if (!open[gi]) continue;
      const Group& g = pr.groups[gi];
      double top = -1;
      for (std::size_t i = 0; i < g.ids.size(); ++i)
        if (!placed[static_cast<std::size_t>(g.ids[i])]) top = std::max(top, g.pays[i]);
      for (std::size_t i = 0; i < g.ids.size(); ++i) {
        const auto id = static_cast<std::size_t>(g.ids[i]);
        if (placed[id]) continue;
        // What these deals would lose if this pattern took them now. With open groups {A 0.30, B
        // 0.25} and {B 0.10, C 0.12}, A and C lose 0 and B loses 0.05 + 0.02 = 0.07; A goes first,
        // as it gains 0.30 against 0.12 for C.
        loss[id] += top - g.pays[i];
        gain[id] += g.pays[i];
      }
    }
    int pick = -1;
    for (int id : allowed) {
      const auto i = static_cast<std::size_t>(id);
      if (placed[i]) continue;
      // Losses within 1e-15 count as equal, and the larger pay then decides. Once every group is
      // closed the remaining patterns all have loss and gain 0 and follow in the order of
      // `allowed`; Prune can take them off later.
      if (pick < 0 || loss[i] < loss[static_cast<std::size_t>(pick)] - 1e-15 ||
          (loss[i] <= loss[static_cast<std::size_t>(pick)] + 1e-15 && gain[i] > gain[static_cast<std::size_t>(pick)]))
        pick = id;
    }
    placed[static_cast<std::size_t>(pick)] = 1;
    order.push_back(pick);
    // An open group had no placed pattern, so the one just picked is its first rule, and later
    // picks cannot change how it is played.
    for (int gi : pr.groupsOf[static_cast<std::size_t>(pick)]) open[static_cast<std::size_t>(gi)] = 0;
  }
  return Order::Of(order, n);
}

// Moves each pattern to the place on the card where the card pays most,
// until no move gains.
void Improve(const Problem& pr, Order& o) {
  for (int pass = 0; pass < 50; ++pass) {
    bool moved = false;
    for (int k : o.Ids()) {
      const int at = o.rank[static_cast<std::size_t>(k)];
      // Places 0..size-1 of the card without k; k before place p.
      const int places = o.size;
      std::vector<double> step(static_cast<std::size_t>(places) + 1, 0.0);
      bool needed = false;
      for (int gi : pr.groupsOf[static_cast<std::size_t>(k)]) {
        const Group& g = pr.groups[static_cast<std::size_t>(gi)];
        const int f = First(g, o, k);
        const int ki = static_cast<int>(std::find(g.ids.begin(), g.ids.end(), k) - g.ids.begin());
        if (f < 0) {
          needed = true;  // k is the only rule for these deals: anywhere is the same
          continue;
        }
        int fr = o.rank[static_cast<std::size_t>(g.ids[static_cast<std::size_t>(f)])];
        if (fr > at) --fr;  // its place without k
        // k at a place p <= fr takes the group.
        step[static_cast<std::size_t>(fr)] +=
            g.pays[static_cast<std::size_t>(ki)] - g.pays[static_cast<std::size_t>(f)];
      }
      (void)needed;
      // gain(p) = sum of step[q] for q >= p.
      std::vector<double> gain(static_cast<std::size_t>(places), 0.0);
      double run = 0;
      for (int p = places - 1; p >= 0; --p) {
        run += step[static_cast<std::size_t>(p)];
        gain[static_cast<std::size_t>(p)] = run;
      }
      int bestP = at;
      for (int p = 0; p < places; ++p)
        if (gain[static_cast<std::size_t>(p)] > gain[static_cast<std::size_t>(bestP)] + 1e-13) bestP = p;
      if (bestP == at) continue;
      std::vector<int> ids = o.Ids();
      ids.erase(ids.begin() + at);
      ids.insert(ids.begin() + bestP, k);
      o = Order::Of(ids, pr.patterns.size());
      moved = true;
    }
    if (!moved) return;
  }
}

// Patterns no deal reaches leave the card.
void Prune(const Problem& pr, Order& o) {
  // Only patterns that are no group's first rule are dropped, so each group keeps its first rule
  // and the card's pay does not change.
  std::vector<char> used(pr.patterns.size(), 0);
  for (const Group& g : pr.groups) {
    const int f = First(g, o);
    if (f >= 0) used[static_cast<std::size_t>(g.ids[static_cast<std::size_t>(f)])] = 1;
  }
  std::vector<int> ids;
  for (int id : o.Ids())
    if (used[static_cast<std::size_t>(id)]) ids.push_back(id);
  o = Order::Of(ids, pr.patterns.size());
}

// Leaves out, one at a time, the rule that costs least to leave out, while
// every deal still meets a rule, down to `keep` rules.
void Shorten(const Problem& pr, Order& o, int keep) {
  // Every group must meet a rule on entry, since First is used as an index here without a test.
  // Dropping only rules that are not needed keeps this true from round to round.
  while (o.size > keep) {
    std::vector<double> cost(pr.patterns.size(), 0.0);
    std::vector<char> needed(pr.patterns.size(), 0);
    for (const Group& g : pr.groups) {
      const int f = First(g, o);
      const int k = g.ids[static_cast<std::size_t>(f)];
      // The rule that would take over the group if k left. Without one, k cannot be dropped;
      // otherwise the difference between the two pays is the cost of leaving k out.
      const int s = First(g, o, k);
      if (s < 0)
        needed[static_cast<std::size_t>(k)] = 1;
      else
        cost[static_cast<std::size_t>(k)] += g.pays[static_cast<std::size_t>(f)] - g.pays[static_cast<std::size_t>(s)];
    }
    int drop = -1;
    for (int id : o.Ids())
      if (!needed[static_cast<std::size_t>(id)] &&
          (drop < 0 || cost[static_cast<std::size_t>(id)] < cost[static_cast<std::size_t>(drop)]))
        drop = id;
    // Each remaining rule is the sole one for some group, so the card stays longer than `keep` and
    // the trading below is skipped.
    if (drop < 0) return;
    std::vector<int> ids = o.Ids();
    ids.erase(std::find(ids.begin(), ids.end(), drop));
    o = Order::Of(ids, pr.patterns.size());
    // The costs of the next round assume a well-ordered card, and losing a rule can change which
    // places are best for the rest.
    Improve(pr, o);
  }
  // Then trade a rule on the card for one left out while that gains.
  const auto covers = [&](const Order& card) {
    for (const Group& g : pr.groups)
      if (First(g, card) < 0) return false;
    return true;
  };
  double pay = Pay(pr, o);
  // An accepted trade changes the rules on the card, so both loops end and start over from the new
  // one. Each trade must raise the pay by more than 1e-12, which keeps the search from circling.
  for (bool traded = true; traded;) {
    traded = false;
    for (int in : o.Ids()) {
      for (std::size_t out = 0; out < pr.patterns.size() && !traded; ++out) {
        if (o.rank[out] != kAbsent) continue;
        std::vector<int> ids = o.Ids();
        *std::find(ids.begin(), ids.end(), in) = static_cast<int>(out);
        Order trial = Order::Of(ids, pr.patterns.size());
        if (!covers(trial)) continue;
        // The newcomer inherits the place of the rule it replaces, which may suit it badly, so the
        // trial is reordered before its pay is compared.
        Improve(pr, trial);
        const double p = Pay(pr, trial);
        if (p > pay + 1e-12) o = trial, pay = p, traded = true;
      }
      if (traded) break;
    }
  }
}

// The families of patterns a short card's rules are made of.
struct Family {
  std::string key, english, finnish;
};

Family FamilyOf(const Pattern& p) {
  const int n = p.real + (p.joker ? 1 : 0);
  if (p.made >= 2) return {"made", "four of a kind, or straight or better made", "neloset tai suora tai parempi"};
  const Family winning{"win", "three of a kind or two pairs", "kolmoset tai kaksi paria"};
  if (p.made == 1) return winning;
  const int first = p.groups.empty() ? 0 : p.groups[0] - '0';
  const int kind = first + (p.joker ? 1 : 0);
  if (first >= 1 && kind >= 4)
    return {"made", "four of a kind, or straight or better made", "neloset tai suora tai parempi"};
  if ((first >= 1 && kind == 3) || p.groups.rfind("2+2", 0) == 0) return winning;
  if (first == 2) {
    if (p.aces >= 2) return {"acepair", "pair of aces", "ässäpari"};
    return {"pair", "pair", "pari"};
  }
  if (p.real == 0 || (n == 1 && p.aces)) return {"ace", "the joker or an ace alone", "jokeri tai ässä yksin"};
  if (n == 1) return {"one", "one card", "yksi kortti"};
  const std::string count = std::to_string(n);
  if (p.suited && p.ways) return {count + "sf", count + " to a straight flush", count + " värisuoraan"};
  if (p.suited) return {count + "f", count + " to a flush", count + " väriin"};
  if (p.ways && n == 4)
    return p.ways > 1 ? Family{"4so", "4 to an open straight", "4 avoimeen suoraan"}
                      : Family{"4si", "4 to an inside straight", "4 sisäsuoraan"};
  if (p.ways) return {count + "s", count + " to a straight", count + " suoraan"};
  return {count + "x", count + " cards, no draw", count + " korttia"};
}

}  // namespace

Pattern Describe(const uint8_t* cards, int count, unsigned held) { return PatternOf(DescribeKey(cards, count, held)); }

std::string Pattern::Code() const {
  char text[96];
  std::snprintf(text, sizeof text, "r%d j%d g%s a%d s%d w%d m%d", real, joker ? 1 : 0,
                groups.empty() ? "-" : groups.c_str(), aces, suited ? 1 : 0, ways, made);
  return text;
}

std::optional<Pattern> Pattern::FromCode(const std::string& code) {
  std::istringstream in(code);
  std::string r, j, g, a, s, w, m, rest;
  if (!(in >> r >> j >> g >> a >> s >> w >> m) || (in >> rest)) return std::nullopt;
  auto number = [](const std::string& field, char tag, int most) -> std::optional<int> {
    if (field.size() != 2 || field[0] != tag || field[1] < '0' || field[1] - '0' > most) return std::nullopt;
    return field[1] - '0';
  };
  const auto nr = number(r, 'r', 5), nj = number(j, 'j', 1), na = number(a, 'a', 4), ns = number(s, 's', 1),
             nw = number(w, 'w', 5), nm = number(m, 'm', 7);
  if (!nr || !nj || !na || !ns || !nw || !nm || g.size() < 2 || g[0] != 'g') return std::nullopt;
  Pattern p;
  p.real = *nr;
  p.joker = *nj == 1;
  p.groups = g == "g-" ? "" : g.substr(1);
  p.aces = *na;
  p.suited = *ns == 1;
  p.ways = *nw;
  p.made = *nm;
  // Groups as the card writes them: up to five counts of 1..4, one digit each, between single '+'.
  if (p.groups.size() % 2 == 0 && !p.groups.empty()) return std::nullopt;
  if (p.groups.size() > 9) return std::nullopt;
  for (std::size_t i = 0; i < p.groups.size(); ++i)
    if (i % 2 ? p.groups[i] != '+' : p.groups[i] < '1' || p.groups[i] > '4') return std::nullopt;
  if (p.Code() != code) return std::nullopt;
  return p;
}

namespace {

std::vector<int> AllIds(const Problem& pr) {
  std::vector<int> all(pr.patterns.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  return all;
}

// The same deals with families for patterns: each family's member first on
// the full card stands for it.
struct FamilyProblem {
  Problem problem;  // its patterns hold the first member of each family
  std::vector<Family> families;
  std::vector<std::vector<int>> members;  // pattern ids, in the full card's order
};

// A rule of a short card is a whole family, so `full` settles which member is played when a deal
// offers several. Ids in the new problem are family indexes, no longer pattern ids of `pr`.
FamilyProblem Families(const Problem& pr, const Order& full) {
  FamilyProblem fp;
  std::map<std::string, int> index;
  std::vector<int> familyOf(pr.patterns.size());
  for (std::size_t id = 0; id < pr.patterns.size(); ++id) {
    const Family f = FamilyOf(pr.patterns[id]);
    auto [it, added] = index.emplace(f.key, static_cast<int>(fp.families.size()));
    if (added) {
      fp.families.push_back(f);
      fp.members.emplace_back();
    }
    familyOf[id] = it->second;
    fp.members[static_cast<std::size_t>(it->second)].push_back(static_cast<int>(id));
  }
  // Members that are not on the full card have rank kAbsent and go last, the stable sort leaving
  // them in id order.
  for (auto& m : fp.members)
    std::stable_sort(m.begin(), m.end(), [&](int a, int b) {
      return full.rank[static_cast<std::size_t>(a)] < full.rank[static_cast<std::size_t>(b)];
    });
  std::vector<int> memberRank(pr.patterns.size());
  for (const auto& m : fp.members)
    for (std::size_t i = 0; i < m.size(); ++i) memberRank[static_cast<std::size_t>(m[i])] = static_cast<int>(i);
  Problem& fpr = fp.problem;
  for (const auto& m : fp.members) fpr.patterns.push_back(pr.patterns[static_cast<std::size_t>(m.front())]);
  std::map<std::vector<int>, int> groupOf;
  for (const Group& g : pr.groups) {
    std::map<int, std::pair<int, double>> chosen;  // family -> (member rank, pay)
    for (std::size_t i = 0; i < g.ids.size(); ++i) {
      const auto id = static_cast<std::size_t>(g.ids[i]);
      auto [it, added] = chosen.emplace(familyOf[id], std::make_pair(memberRank[id], g.pays[i]));
      // The member earliest on the full card wins even where another pays more in this group,
      // because PlayByCard tries a rule's patterns in that same order.
      if (!added && memberRank[id] < it->second.first) it->second = {memberRank[id], g.pays[i]};
    }
    // The map runs by rising family index, so the key is sorted and pays line up with it below.
    // Different groups of `pr` may reach the same key and are merged.
    std::vector<int> key;
    for (const auto& [f, c] : chosen) key.push_back(f);
    auto [it, added] = groupOf.emplace(key, static_cast<int>(fpr.groups.size()));
    if (added) {
      fpr.groups.emplace_back();
      fpr.groups.back().ids = key;
      fpr.groups.back().pays.assign(key.size(), 0.0);
    }
    Group& fg = fpr.groups[static_cast<std::size_t>(it->second)];
    std::size_t i = 0;
    for (const auto& [f, c] : chosen) fg.pays[i++] += c.second;
    fg.chance += g.chance;
    fg.best += g.best;
  }
  fpr.best = pr.best;
  fpr.groupsOf.resize(fpr.patterns.size());
  for (std::size_t g = 0; g < fpr.groups.size(); ++g)
    for (int id : fpr.groups[g].ids) fpr.groupsOf[static_cast<std::size_t>(id)].push_back(static_cast<int>(g));
  return fp;
}

// The card of one play from its deal classes and their patterns.
StrategyCard CardOf(const Play& play, const Grouping& grouping, const std::vector<DealClass>& classes,
                    const std::vector<ClassChoices>& choices, int maxRules) {
  const Problem full = Gather(grouping, classes, choices);
  Order o = Greedy(full, AllIds(full));
  Improve(full, o);
  Prune(full, o);

  StrategyCard card;
  card.play = play;
  card.optimal = full.best / play.bet;
  const Problem* pr = &full;
  std::optional<FamilyProblem> fp;
  if (maxRules > 0) {
    fp = Families(full, o);
    pr = &fp->problem;
    o = Greedy(*pr, AllIds(*pr));
    Improve(*pr, o);
    Prune(*pr, o);
    if (o.size > maxRules) Shorten(*pr, o, maxRules);
    Prune(*pr, o);
  }
  std::vector<int> ids = o.Ids();
  card.rules.resize(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    Rule& r = card.rules[i];
    const auto id = static_cast<std::size_t>(ids[i]);
    if (fp) {
      for (int m : fp->members[id]) r.patterns.push_back(full.patterns[static_cast<std::size_t>(m)]);
      r.english = fp->families[id].english;
      r.finnish = fp->families[id].finnish;
    } else {
      r.patterns = {full.patterns[id]};  // named where it is written, in words of the language
    }
  }
  double pay = 0;
  for (const Group& g : pr->groups) {
    const int f = First(g, o);
    if (f < 0) continue;
    Rule& r =
        card.rules[static_cast<std::size_t>(o.rank[static_cast<std::size_t>(g.ids[static_cast<std::size_t>(f)])])];
    r.share += g.chance;
    r.pay += g.pays[static_cast<std::size_t>(f)];
    pay += g.pays[static_cast<std::size_t>(f)];
  }
  card.cardReturn = pay / play.bet;
  // Each pattern's share: the deals of a rule go to the first of its
  // patterns that they have.
  std::vector<std::pair<int, int>> placeOf(full.patterns.size(), {kAbsent, 0});  // (rule, pattern in it)
  for (std::size_t i = 0; i < card.rules.size(); ++i) {
    card.rules[i].shares.assign(card.rules[i].patterns.size(), 0.0);
    const std::vector<int> members = fp ? fp->members[static_cast<std::size_t>(ids[i])] : std::vector<int>{ids[i]};
    for (std::size_t m = 0; m < members.size(); ++m)
      placeOf[static_cast<std::size_t>(members[m])] = {static_cast<int>(i), static_cast<int>(m)};
  }
  for (const Group& g : full.groups) {
    std::pair<int, int> first{kAbsent, 0};
    for (int id : g.ids) first = std::min(first, placeOf[static_cast<std::size_t>(id)]);
    if (first.first != kAbsent)
      card.rules[static_cast<std::size_t>(first.first)].shares[static_cast<std::size_t>(first.second)] += g.chance;
  }
  return card;
}

}  // namespace

std::vector<StrategyCard> MakeStrategyCards(const Odds& odds, const std::vector<Play>& plays, int maxRules,
                                            int threads) {
  if (plays.empty()) return {};
  // As many classes as a play with the joker has, where one has.
  const auto most = std::find_if(plays.begin(), plays.end(), [](const Play& p) { return JokerAtBet(p.bet); });
  const std::size_t count = odds.DealClassCount(most != plays.end() ? *most : plays.front());
  // Each class's patterns, found beside its holds' pays on every thread, for
  // the gathering; the same for every play.
  std::vector<ClassChoices> choices(count);
  const std::vector<std::vector<DealClass>> classes =
      odds.DealClasses(plays, threads, [&](std::size_t index, const uint8_t* cards, int size, Odds::ClassAsk& ask) {
        Choices c;
        ChoicesOf(cards, size, c);
        ClassChoices& kept = choices.at(index);
        kept.size = static_cast<uint8_t>(c.size);
        ask.wanted = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(c.size); ++i) {
          kept.pattern[i] = c.pattern[i];
          kept.first[i] = Choices::First(c.holds[i]);
          if (std::popcount(c.holds[i]) > 1)
            ask.ties[static_cast<std::size_t>(ask.tied++)] = c.holds[i];
          else
            ask.wanted |= c.holds[i];
        }
      });
  const Grouping grouping = GroupsOf(choices);
  // The searches, one a play, side by side.
  std::vector<StrategyCard> cards(plays.size());
  std::atomic<std::size_t> next{0};
  const auto run = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < plays.size();)
      cards[i] = CardOf(plays[i], grouping, classes[i], choices, maxRules);
  };
  std::vector<std::thread> pool;
  for (int id = 1; id < std::min<int>(threads, static_cast<int>(plays.size())); ++id) pool.emplace_back(run);
  run();
  for (auto& th : pool) th.join();
  return cards;
}

StrategyCard MakeStrategyCard(const Odds& odds, const Play& play, int maxRules, int threads) {
  return std::move(MakeStrategyCards(odds, {play}, maxRules, threads).front());
}

std::string RuleOfHold(const PackedDeal& deal, uint8_t held, bool finnish) {
  const DealItems d = ItemsOf(deal);
  const Family f = FamilyOf(Describe(d.items.data(), d.count, d.ItemsAt(held)));
  return finnish ? f.finnish : f.english;
}

CardPlay::CardPlay(const std::vector<std::vector<Pattern>>& rules) {
  for (std::size_t r = 0; r < rules.size(); ++r)
    for (const Pattern& p : rules[r]) {
      rules_.push_back(static_cast<int>(r));
      keys_.push_back({KeyOf(p), static_cast<int>(keys_.size())});
    }
  // By key, the first place of each: a pattern spelled twice plays at its first.
  std::stable_sort(keys_.begin(), keys_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  keys_.erase(std::unique(keys_.begin(), keys_.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              keys_.end());
}

CardChoice CardPlay::Choose(const PackedDeal& deal) const {
  const DealItems d = ItemsOf(deal);
  // The earliest place on the card any hold's pattern has; of that
  // pattern's holds, the best preference, the earliest of equals.
  int place = static_cast<int>(rules_.size());
  unsigned chosen = 0;
  Preference best;
  for (unsigned k = 1; k < 32; ++k) {
    const PatternKey key = DescribeKey(d.items.data(), d.count, k);
    const auto it = std::lower_bound(keys_.begin(), keys_.end(), key,
                                     [](const std::pair<uint32_t, int>& e, PatternKey v) { return e.first < v; });
    if (it == keys_.end() || it->first != key || it->second > place) continue;
    const Preference pref = PreferenceOf(d.items.data(), d.count, k);
    if (it->second < place || pref.Beats(best)) {
      place = it->second;
      chosen = k;
      best = pref;
    }
  }
  CardChoice out;
  if (chosen == 0) return out;
  out.rule = rules_[static_cast<std::size_t>(place)];
  out.held = static_cast<uint8_t>(d.PositionsOf(chosen));
  return out;
}

CardChoice PlayByCard(const std::vector<std::vector<Pattern>>& rules, const PackedDeal& deal) {
  return CardPlay(rules).Choose(deal);
}

Return ReturnByCard(const Odds& odds, const Play& play, const std::vector<std::vector<Pattern>>& rules, int threads) {
  std::vector<PatternKey> keys;
  for (const std::vector<Pattern>& rule : rules)
    for (const Pattern& p : rule) keys.push_back(KeyOf(p));
  return odds.ReturnHeldBy(play, threads, [&](std::size_t, const uint8_t* cards, int count) -> uint32_t {
    Choices choices;
    ChoicesOf(cards, count, choices);
    for (PatternKey key : keys)
      for (std::size_t c = 0; c < static_cast<std::size_t>(choices.size); ++c)
        if (choices.pattern[c] == key) return choices.holds[c];
    return 0;
  });
}

DealPatterns::DealPatterns(const Play& play, const Deck& deck) {
  std::map<std::vector<int>, int> offers;
  for (int size : JokerAtBet(play.bet) ? std::vector<int>{5, 4} : std::vector<int>{5})
    for (const std::array<uint8_t, 5>& cards : CardSetsUpToSuits(deck, size)) {
      // Every hold's pattern, each once.
      std::vector<Pattern> seen;
      for (unsigned k = 1; k < 32; ++k)
        if (Pattern p = Describe(cards.data(), size, k); std::find(seen.begin(), seen.end(), p) == seen.end())
          seen.push_back(std::move(p));
      std::vector<int> offered;
      for (Pattern& p : seen)
        offered.push_back(ids_.emplace(std::move(p), static_cast<int>(ids_.size())).first->second);
      std::sort(offered.begin(), offered.end());
      if (!offers.emplace(offered, static_cast<int>(offers_.size())).second) continue;
      PackedDeal deal;
      deal.cards = cards;
      if (size == 4) deal.joker = 5;
      offers_.push_back({std::move(offered), deal});
    }
}

std::optional<PackedDeal> DealPatterns::FirstUncovered(const std::vector<std::vector<Pattern>>& rules) const {
  std::vector<char> onCard(ids_.size(), 0);
  for (const std::vector<Pattern>& rule : rules)
    for (const Pattern& p : rule)  // as the play reads it: by its key, whatever its spelling
      if (const auto it = ids_.find(PatternOf(KeyOf(p))); it != ids_.end())
        onCard[static_cast<std::size_t>(it->second)] = 1;
  for (const Offer& o : offers_)
    if (std::none_of(o.ids.begin(), o.ids.end(), [&](int id) { return onCard[static_cast<std::size_t>(id)]; }))
      return o.deal;
  return std::nullopt;
}

}  // namespace revovi::odds
