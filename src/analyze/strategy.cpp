// strategy: the machine's strategy card, a ranked list of hold patterns, with
// the exact return of playing by it beside the optimum.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "analyze/commands.h"
#include "analyze/play.h"
#include "analyze/stream_io.h"
#include "coach/session.h"
#include "coach/strategy_card.h"
#include "odds/strategy.h"

namespace revovi::analyze {

namespace {

// What the command line leaves for Strategy. The options write straight into these fields, and the
// defaults stand for whatever was not typed.
struct StrategyOptions {
  PlayOptions play;
  // 0 means the option was not given, and its check lets no 0 through from the command line.
  // Strategy then takes kShortCardRules in its place.
  int maxRules = 0;
  bool full = false;
  int threads = 1;
  std::string html, language;
};

// Cards of several bets that say the same, printed once.
struct SameCards {
  // Points into the vector handed to Grouped, so that vector must outlive the groups and must not
  // be moved or resized while they are in use.
  const odds::StrategyCard* card;
  int firstBet, lastBet;
};

// Returns and shares are floating-point results, so they may differ by up to 1e-9 and still count
// as equal. The patterns, their order and the Finnish names must match exactly.
bool Same(const odds::StrategyCard& a, const odds::StrategyCard& b) {
  const auto near = [](double x, double y) { return std::abs(x - y) <= 1e-9; };
  if (a.rules.size() != b.rules.size() || !near(a.cardReturn, b.cardReturn) || !near(a.optimal, b.optimal))
    return false;
  for (std::size_t i = 0; i < a.rules.size(); ++i) {
    const odds::Rule &x = a.rules[i], &y = b.rules[i];
    if (x.patterns != y.patterns || x.finnish != y.finnish || !near(x.share, y.share)) return false;
  }
  return true;
}

// Only a run of bets without gaps is merged: if bets 3, 4 and 5 give one card and 1 and 2 their
// own, the result is 1–1, 2–2, 3–5. Equal cards for bets 1 and 3 alone stay apart, since "1–3"
// would take in bet 2. Each card is compared with the first of its group, so small differences
// cannot add up along the run.
std::vector<SameCards> Grouped(const std::vector<odds::StrategyCard>& cards) {
  std::vector<SameCards> out;
  for (const odds::StrategyCard& c : cards)
    if (!out.empty() && out.back().lastBet + 1 == c.play.bet && Same(*out.back().card, c))
      out.back().lastBet = c.play.bet;
    else
      out.push_back({&c, c.play.bet, c.play.bet});
  return out;
}

// "panokset 1–2, ei tuplausta"
std::string PlayName(const SameCards& s, const Language& l) {
  const std::string bets = s.firstBet == s.lastBet
                               ? Fill(l.Get(PlainText("card.bet", "panos {}")), {std::to_string(s.firstBet)})
                               : Fill(l.Get(PlainText("card.bets", "panokset {}–{}")),
                                      {std::to_string(s.firstBet), std::to_string(s.lastBet)});
  return bets + ", " +
         std::string(l.Get(s.card->play.doubleUp ? PlainText("card.double-best", "tuplaus parhaalla tavalla")
                                                 : PlainText("card.double-none", "ei tuplausta")));
}

// A rule's name, and the patterns it takes in their order with the share
// of the deals each decides; those that never decide one are left out.
struct RuleLines {
  std::string name;
  std::vector<std::pair<std::string, double>> patterns;  // empty when the rule is its one pattern
};

// With `family` the rule goes by its own name and its patterns are listed under it. Without it
// each rule stands for one pattern, so patterns[0] must exist and gives the name.
RuleLines LinesOf(const odds::Rule& r, int bet, bool family, const Language& l) {
  RuleLines out;
  out.name = family ? RuleName(r.finnish, l, bet) : PatternName(r.patterns[0], l);
  if (!family) return out;
  // A pattern with a recorded share of 0 is dropped. One beyond the end of `shares` has no
  // recorded share, so it is kept and listed with 0.
  for (std::size_t m = 0; m < r.patterns.size(); ++m)
    if (m >= r.shares.size() || r.shares[m] > 0)
      out.patterns.emplace_back(PatternName(r.patterns[m], l), m < r.shares.size() ? r.shares[m] : 0);
  // A rule of one pattern that says the same needs no line for it.
  if (out.patterns.size() == 1 && out.patterns[0].first == out.name) out.patterns.clear();
  return out;
}

// A share as a percentage; one too small to show is "<0,01 %", not nought.
std::string ShareText(double share, int decimals, const Language& l) {
  // The smallest step the text can show, as a fraction: with 2 decimals it is 0.01 / 100 = 0.0001,
  // that is 0.01 %. A share of 0.00003 is under half of that and becomes "<0,01 %", 0.00007 goes
  // to Percent as it is, and an exact 0 is still written as nought.
  const double least = std::pow(10.0, -decimals) / 100;
  return share > 0 && share < least / 2 ? "<" + l.Percent(least, decimals) : l.Percent(share, decimals);
}

constexpr PlainTextId kWays =
    PlainText("card.ways-defined", "”N suoraa”: suorat A-5, 2-6 … 10-A, joihin kaikki pidetyt kortit mahtuvat.");

// Counts the bytes that do not continue a UTF-8 character (those not of the form 10xxxxxx):
// "sääntö" is 9 bytes but 6 columns. Each code point is taken to be one column wide.
std::size_t Columns(const std::string& utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

// Works in two passes: the first builds every rule's lines and finds the widest name, the second
// pads all rows to that width.
std::string CardText(const SameCards& s, bool family, const Language& l) {
  const odds::StrategyCard& card = *s.card;
  std::vector<RuleLines> rules;
  const std::string ruleHead(l.Get(PlainText("card.column.rule", "sääntö"))),
      dealsHead(l.Get(PlainText("card.column.deals", "jaoista")));
  std::size_t width = Columns(ruleHead), shares = std::max<std::size_t>(Columns(dealsHead), 9);
  for (const odds::Rule& r : card.rules) {
    rules.push_back(LinesOf(r, s.firstBet, family, l));
    // The 2 leaves two blanks after the longest rule name. Patterns add 4 because their field is
    // two narrower than `width`, their indent being two deeper.
    width = std::max(width, Columns(rules.back().name) + 2);
    for (const auto& p : rules.back().patterns) width = std::max(width, Columns(p.first) + 4);
  }
  std::string text =
      Fill(l.Get(PlainText("card.text-title", "Strategiakortti, {}: pidä ensimmäinen kuvio, joka jaossa on.")),
           {PlayName(s, l)}) +
      '\n' + std::string(l.Get(kWays)) + "\n\n";
  // The three kinds of row must put the share in the same column: the heading takes 4 + (width +
  // 2), a rule 4 + 2 + width, a pattern 8 + (width - 2), all width + 6 before the blank. Change
  // one indent and the others must follow.
  text += "    " + Padded(ruleHead, width + 2) + ' ' + Padded(dealsHead, shares, true) + '\n';
  for (std::size_t i = 0; i < rules.size(); ++i) {
    text += Padded(std::to_string(i + 1), 4, true) + "  " + Padded(rules[i].name, width) + ' ' +
            Padded(ShareText(card.rules[i].share, 3, l), shares, true) + '\n';
    for (const auto& [name, share] : rules[i].patterns)
      text += "        " + Padded(name, width - 2) + ' ' + Padded(ShareText(share, 3, l), shares, true) + '\n';
  }
  // The difference is taken from the unrounded returns, so its last digit may not match a
  // subtraction of the two printed figures.
  text +=
      '\n' +
      Fill(l.Get(PlainText("card.text-return",
                           "Kortilla pelaten palautus on {} panosmarkkaa kohti, "
                           "parhaalla pidolla joka jaossa {} ({} vähemmän).")),
           {l.Decimal(card.cardReturn, 6), l.Decimal(card.optimal, 6), l.Decimal(card.optimal - card.cardReturn, 6)}) +
      '\n';
  return text;
}

// For text between tags only, as quotes pass unchanged. Going byte by byte is fine for UTF-8,
// where these three characters never occur inside a longer sequence.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

// One printable page: each card a table, a rule's patterns each a line of
// their own under it, no line broken.
std::string CardsHtml(const std::vector<SameCards>& cards, bool family, const Language& l) {
  const auto t = [&](const PlainTextId& id) { return Escape(std::string(l.Get(id))); };
  // The cards stand side by side and their lines may not wrap, so three or more of them get 7pt
  // type instead of 8pt.
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"" + std::string(l.code()) + "\"><head><meta charset=\"utf-8\"><title>" +
      t(PlainText("card.page-title", "REVOVI: strategiakortti")) +
      "</title>\n"
      "<style>@page{size:A4;margin:10mm}body{font:" +
      (cards.size() > 2 ? "7pt" : "8pt") +
      " sans-serif;margin:0}"
      "h1{font-size:11pt;margin:0 0 2pt}p{margin:0 0 4pt}h2{font-size:1.15em;margin:0 0 2pt;white-space:nowrap}"
      "table{border-collapse:collapse;width:100%}td{padding:0 2pt;white-space:nowrap}"
      "td.n{text-align:right}tr.rule td{border-top:1px solid #999;font-weight:bold}"
      "td.m{padding-left:8pt}.cards{display:flex;gap:4mm;align-items:flex-start}"
      ".card{flex:1}</style></head><body>\n<h1>" +
      t(PlainText("card.heading", "Pidä ensimmäinen kuvio, joka jaossa on")) + "</h1>\n<p>" + t(kWays) +
      "</p>\n<div class=\"cards\">\n";
  for (const SameCards& s : cards) {
    const odds::StrategyCard& c = *s.card;
    html += "<div class=\"card\"><h2>" + Escape(PlayName(s, l)) + "</h2>\n<table>\n";
    for (std::size_t i = 0; i < c.rules.size(); ++i) {
      // The same lines as in the text card, but the shares below have 2 decimals where the text
      // has 3, so "<" appears already under 0.005 %.
      const RuleLines lines = LinesOf(c.rules[i], s.firstBet, family, l);
      html += "<tr class=\"rule\"><td class=\"n\">" + std::to_string(i + 1) + "</td><td>" + Escape(lines.name) +
              "</td><td class=\"n\">" + Escape(ShareText(c.rules[i].share, 2, l)) + "</td></tr>\n";
      for (const auto& [name, share] : lines.patterns)
        html += "<tr><td></td><td class=\"m\">" + Escape(name) + "</td><td class=\"n\">" +
                Escape(ShareText(share, 2, l)) + "</td></tr>\n";
    }
    // The returns per markka bet, each a line of the table too.
    html += "<tr class=\"rule\"><td></td><td>" + t(PlainText("card.return-card", "palautus kortilla")) +
            "</td><td class=\"n\">" + l.Decimal(c.cardReturn, 4) + "</td></tr>\n<tr><td></td><td>" +
            t(PlainText("card.return-best", "parhailla pidoilla")) + "</td><td class=\"n\">" + l.Decimal(c.optimal, 4) +
            "</td></tr>\n</table></div>\n";
  }
  html += "</div></body></html>\n";
  return html;
}

// The HTML file is written before anything goes to standard output, so a file that cannot be
// written ends the command with no card printed.
int Strategy(const StrategyOptions& options) {
  const auto plays = ParsePlays("strategy", options.play, true);
  if (!plays) return kExitUsage;
  if (options.full && options.maxRules) return UsageError("strategy", "--full and --max-rules: give one of them");
  // From here on 0 means the full card: --full gives 0, --max-rules 5 gives 5, neither gives
  // kShortCardRules. The output functions get `maxRules > 0` as `family`.
  const int maxRules = options.full ? 0 : options.maxRules ? options.maxRules : kShortCardRules;
  const odds::Odds engine;
  const std::vector<odds::StrategyCard> cards = odds::MakeStrategyCards(engine, *plays, maxRules, options.threads);
  const Language& language = Language::Of(options.language);
  const std::vector<SameCards> same = Grouped(cards);
  if (!options.html.empty()) {
    std::ofstream out(options.html, std::ios::binary | std::ios::trunc);
    out << CardsHtml(same, maxRules > 0, language);
    // Closing writes out what is still buffered, so the stream is tested only afterwards: the one
    // test then covers a failed open, write or close.
    out.close();
    if (!out) {
      std::fprintf(stderr, "revovi-analyze strategy: cannot write %s\n", options.html.c_str());
      return kExitFailed;
    }
  }
  // JSON takes the ungrouped cards, one object per play. A single play is written as a bare
  // object, but a bet of "all" gives an array whatever the number of cards.
  if (options.play.json) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const odds::StrategyCard& c : cards) all.push_back(CardToJson(c));
    return WriteOut((all.size() == 1 && options.play.bet != "all" ? all[0] : all).dump(2) + "\n");
  }
  std::string text;
  for (const SameCards& s : same) text += (text.empty() ? "" : "\n") + CardText(s, maxRules > 0, language);
  return WriteOut(text);
}

}  // namespace

Command AddStrategy(CLI::App& app) {
  // The parser fills these fields after this function has returned. The returned lambda holds a
  // share of the struct, which keeps the fields alive through parsing and the run.
  auto options = std::make_shared<StrategyOptions>();
  // hardware_concurrency may return 0 when the number is unknown, hence at least 1.
  options->threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  CLI::App* sub = app.add_subcommand("strategy", "the strategy card: ranked hold patterns, and its exact return");
  AddPlay(*sub, options->play, true, false);
  sub->add_option("--max-rules", options->maxRules, "at most this many rules (default 12)")->check(CLI::Range(1, 1000));
  sub->add_flag("--full", options->full, "the full card: every pattern that helps a rule of its own");
  sub->add_option("--html", options->html, "also write the card as a printable page (one sheet) to FILE");
  AddLanguage(*sub, options->language);
  sub->add_option("--threads", options->threads, "threads to use (default: every core)")->check(CLI::Range(1, 256));
  sub->footer(std::string(R"(
strategy ranks hold patterns so that holding the first pattern the deal has
plays close to the best hold of every deal, and writes the exact return of
playing by the card beside the best. The card has 12 rules, the coach's, each
a family of patterns ("4 to a flush") taking its patterns in the order listed
(those that decide some deal); --max-rules K makes at most K of them, and
--full makes every pattern that helps a rule of its own. Cards of several
bets that are the same are written once ("bets 3-5"). --json writes
{"bet","double","rules":[{"rule","holds","pay","patterns","fi"}],"return","optimal"}
("holds": the share of deals the rule decides), which simulate --strategy FILE
plays through the game; --html FILE also writes the card as a sheet that
prints on one A4 page.

)") + kDealingText +
              "\n" + kExitCodesText);
  return {sub, [options] { return Strategy(*options); }};
}

}  // namespace revovi::analyze
