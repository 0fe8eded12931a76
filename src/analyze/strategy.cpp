// strategy: the machine's strategy card, a ranked list of hold patterns, with
// the exact return of playing by it beside the optimum.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "analyze/commands.h"
#include "analyze/play.h"
#include "analyze/stream_io.h"
#include "coach/strategy_card.h"
#include "odds/strategy.h"

namespace revovi::analyze {

namespace {

struct StrategyOptions {
  PlayOptions play;
  int maxRules = 0;
  int threads = 1;
  std::string html;
};

std::string CardText(const odds::StrategyCard& card) {
  std::string text = Format("Strategy card, bet %d, double-up %s: hold the first pattern that the deal has.\n",
                            card.play.bet, DoubleName(card.play));
  text += "\n rule  pattern                                              deals\n";
  for (std::size_t i = 0; i < card.rules.size(); ++i) {
    const odds::Rule& r = card.rules[i];
    text += Format("  %3zu  %-50s %7.3f %%\n", i + 1, r.english.c_str(), 100 * r.share);
    if (r.patterns.size() > 1 || r.patterns[0].English() != r.english) {
      // A family: its patterns in the order they are taken.
      std::string members;
      for (std::size_t m = 0; m < r.patterns.size() && m < 3; ++m) members += (m ? "; " : "") + r.patterns[m].English();
      if (r.patterns.size() > 3) members += "; ...";
      text += "         in order: " + members + "\n";
    }
  }
  text += Format(
      "\nPlaying by the card returns %.6f per markka bet; the best hold of every deal %.6f "
      "(%.6f less).\n",
      card.cardReturn, card.optimal, card.optimal - card.cardReturn);
  return text;
}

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

// One printable sheet: each card a table.
std::string CardsHtml(const std::vector<odds::StrategyCard>& cards) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>REVOVI strategy card</title>\n"
      "<style>@page{size:A4;margin:12mm}body{font:10pt sans-serif;margin:0}h1{font-size:13pt}"
      "h2{font-size:11pt;margin:8pt 0 2pt}table{border-collapse:collapse;margin-bottom:6pt}"
      "td,th{border:1px solid #999;padding:1pt 4pt;text-align:left}td.n{text-align:right}"
      "small{font-size:7pt;color:#444}p{margin:2pt "
      "0}.cards{columns:2;column-gap:10mm}.card{break-inside:avoid}</style></head><body>\n"
      "<h1>REVOVI: hold the first pattern the deal has</h1>\n<div class=\"cards\">\n";
  for (const odds::StrategyCard& c : cards) {
    html += Format(
        "<div class=\"card\"><h2>Bet %d, double-up %s</h2>\n<table><tr><th>#</th><th>hold</th>"
        "<th>deals</th></tr>\n",
        c.play.bet, DoubleName(c.play));
    for (std::size_t i = 0; i < c.rules.size(); ++i) {
      const odds::Rule& r = c.rules[i];
      std::string members;
      if (r.patterns.size() > 1)
        for (std::size_t m = 0; m < r.patterns.size() && m < 3; ++m)
          members += (m ? "; " : "<br><small>") + Escape(r.patterns[m].English());
      if (!members.empty()) members += r.patterns.size() > 3 ? "; ...</small>" : "</small>";
      html += Format("<tr><td class=\"n\">%zu</td><td>", i + 1) + Escape(r.english) + members +
              Format("</td><td class=\"n\">%.2f %%</td></tr>\n", 100 * r.share);
    }
    html +=
        Format("</table><p>Return by the card %.4f, with the best holds %.4f.</p></div>\n", c.cardReturn, c.optimal);
  }
  html += "</div></body></html>\n";
  return html;
}

int Strategy(const StrategyOptions& options) {
  const auto plays = ParsePlays("strategy", options.play, true);
  if (!plays) return kExitUsage;
  const odds::Odds engine;
  const std::vector<odds::StrategyCard> cards =
      odds::MakeStrategyCards(engine, *plays, options.maxRules, options.threads);
  if (!options.html.empty()) {
    std::ofstream out(options.html, std::ios::binary | std::ios::trunc);
    out << CardsHtml(cards);
    out.close();
    if (!out) {
      std::fprintf(stderr, "revovi-analyze strategy: cannot write %s\n", options.html.c_str());
      return kExitFailed;
    }
  }
  if (options.play.json) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const odds::StrategyCard& c : cards) all.push_back(CardToJson(c));
    return WriteOut((all.size() == 1 && options.play.bet != "all" ? all[0] : all).dump(2) + "\n");
  }
  std::string text;
  for (std::size_t i = 0; i < cards.size(); ++i) text += (i ? "\n" : "") + CardText(cards[i]);
  return WriteOut(text);
}

}  // namespace

Command AddStrategy(CLI::App& app) {
  auto options = std::make_shared<StrategyOptions>();
  options->threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  CLI::App* sub = app.add_subcommand("strategy", "the strategy card: ranked hold patterns, and its exact return");
  AddPlay(*sub, options->play, true, false);
  sub->add_option("--max-rules", options->maxRules, "at most this many rules (default: as many as help)")
      ->check(CLI::Range(1, 1000));
  sub->add_option("--html", options->html, "also write the card as a printable page to FILE");
  sub->add_option("--threads", options->threads, "threads to use (default: every core)")->check(CLI::Range(1, 256));
  sub->footer(std::string(R"(
strategy ranks hold patterns so that holding the first pattern the deal has
plays close to the best hold of every deal, and writes the exact return of
playing by the card beside the best. Every pattern that helps is a rule; with
--max-rules K, at most K rules of families of patterns ("4 to a flush"), each
taking its patterns in the order listed. --json writes
{"bet","double","rules":[{"rule","holds","pay","patterns","fi"}],"return","optimal"}
("holds": the share of deals the rule decides), which simulate --strategy FILE
plays through the game; --html FILE also writes a printable page.

)") + kDealingText +
              "\n" + kExitCodesText);
  return {sub, [options] { return Strategy(*options); }};
}

}  // namespace revovi::analyze
