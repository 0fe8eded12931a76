#include "coach/coach.h"

#include <chrono>
#include <cstdio>

#include "coach/card_text.h"
#include "coach/hand_log.h"
#include "coach/strategy_card.h"
#include "platform/platform.h"
#include "platform/trace.h"

namespace revovi {

namespace {

const HoldValue* Find(const std::vector<HoldValue>& ranking, uint8_t mask) {
  for (const HoldValue& h : ranking)
    if (h.held == mask) return &h;
  return nullptr;
}

std::string Mk(double value, int decimals = 3) { return FinnishDecimal(value, decimals) + " mk"; }

std::string Padded(std::string text, std::size_t width) {
  // Widths count characters; the panel's are all one byte in code page 437
  // but ä and ö take two in UTF-8.
  std::size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  if (chars < width) text.append(width - chars, ' ');
  return text;
}

}  // namespace

std::string HoldPattern(uint8_t mask) {
  std::string out;
  for (int p = 1; p <= 5; ++p) {
    if (p > 1) out += ' ';
    out += (mask & (1u << (p - 1))) ? static_cast<char>('0' + p) : '.';
  }
  return out;
}

Panel PanelText(const CoachView& v) {
  Panel panel;
  auto add = [&](std::string text, PanelStyle style = PanelStyle::kPlain) {
    panel.lines.push_back({std::move(text), style});
  };
  add("VALMENTAJA", PanelStyle::kHeading);
  add("");
  if (v.ranking.empty()) {
    add("Jaa kortit: paras pito näkyy tässä.");
  } else {
    const HoldValue& best = v.ranking.front();
    add(Padded("Paras pito", 14) + HoldPattern(best.held), PanelStyle::kBest);
    add(Padded("  arvo", 14) + Mk(best.value) + "  (" + FinnishDecimal(best.value / v.bet, 3) + "/mk)",
        PanelStyle::kBest);
    if (!v.rule.empty()) add(v.rule, PanelStyle::kBest);
    const HoldValue* mine = Find(v.ranking, v.held);
    // The selection against the best: the best (ties too), close (within 1 %
    // of the best's value) or costly, in colour before the draw and after.
    const bool isBest = mine && IsBest(mine->value, best.value);
    const bool close = mine && !isBest && mine->value >= 0.99 * best.value;
    const PanelStyle mark = !mine ? PanelStyle::kMine
                            : isBest ? PanelStyle::kBest
                            : close  ? PanelStyle::kClose
                                     : PanelStyle::kCostly;
    add(Padded(v.drawn ? "Pitosi" : "Valintasi", 14) + (v.held ? HoldPattern(v.held) : "ei yhtään"), mark);
    add(Padded("  arvo", 14) + (mine ? Mk(mine->value) : "-"), mark);
    for (std::size_t i = 1; i < (v.rule.empty() ? 3u : 2u) && i < v.ranking.size(); ++i)
      add(Padded(i == 1 ? "Seuraavat" : "", 14) + HoldPattern(v.ranking[i].held) + "  " + Mk(v.ranking[i].value));
    if (!mine) {
      add("");
    } else if (v.drawn) {
      add(isBest ? "Pidit parhaan." : "Pitosi maksoi " + Mk(best.value - mine->value) + ".", mark);
    } else {
      add(isBest  ? "Valintasi on paras."
          : close ? "Lähes paras, maksaa " + Mk(best.value - mine->value) + "."
                  : "Valinta maksaa " + Mk(best.value - mine->value) + ".",
          mark);
    }
  }
  add("");
  if (v.stake) {
    add("TUPLAUS, panos " + std::to_string(*v.stake) + " mk", PanelStyle::kHeading);
    add(Padded("Suuri voittaa", 16) + FinnishDecimal(100.0 * v.chances.high, 2) + " %");
    add(Padded("Pieni voittaa", 16) + FinnishDecimal(100.0 * v.chances.low, 2) + " %");
    const double best = v.values.Best();
    auto choice = [&](const char* name, double value) {
      const bool isBest = IsBest(value, best);
      add(Padded(name, 16) + Mk(value, 2) + (isBest ? "  paras" : ""), isBest ? PanelStyle::kBest : PanelStyle::kPlain);
    };
    choice("Voitonmaksu", v.values.collect);
    choice("Suuri", v.values.high);
    choice("Pieni", v.values.low);
    if (v.lastCall) add(*v.lastCall ? "Arvasit oikein." : "Arvasit väärin.");
  } else if (v.lastCall) {
    add("TUPLAUS", PanelStyle::kHeading);
    add(*v.lastCall ? "Arvasit oikein." : "Arvasit väärin.");
  }
  if (v.tally && v.tally->hands > 0) {
    const SessionTally& t = *v.tally;
    while (panel.lines.size() < 17) add("");
    add("ISTUNTO", PanelStyle::kHeading);
    add("Käsiä " + std::to_string(t.hands) + ", syötetty " + std::to_string(t.inserted) + " mk");
    add("Panokset " + std::to_string(t.staked) + " mk, maksettu " + std::to_string(t.paid) + " mk");
    add("Palautus " + FinnishDecimal(100.0 * t.Return(), 1) + " %, kone " +
        (v.exactReturn ? FinnishDecimal(100.0 * *v.exactReturn, 1) + " %" : std::string("...")) +
        (t.DoublesUp() ? " tuplaten" : ""));
    add("Suurin voitto " + std::to_string(t.biggestWin) + " mk");
    if (t.coachedHands > 0)
      add("Parhaat pidot " + std::to_string(t.bestHolds) + "/" + std::to_string(t.coachedHands) + ", " +
          FinnishDecimal(t.bestValue > 0 ? 100.0 * t.chosenValue / t.bestValue : 100.0, 1) + " % parhaasta");
  }
  return panel;
}

Coach::Coach(HoldRanker& ranker, Platform& platform, Trace* trace, const SessionTally& tally)
    : ranker_(ranker), platform_(platform), trace_(trace) {
  view_.tally = &tally;
}

void Coach::HoldPhaseStarts(const GameState& s) {
  const auto start = std::chrono::steady_clock::now();
  view_.bet = s.Bet;
  // The holds are valued as the player plays the double-up.
  const bool doublesUp = view_.tally->DoublesUp();
  view_.ranking = ranker_.Rank(DealtCards(s), s.Bet, doublesUp);
  view_.rule = view_.ranking.empty() ? std::string()
                                     : CardRuleLine(DealtCards(s), view_.ranking.front().held, s.Bet, doublesUp);
  view_.held = HeldMask(s);
  view_.drawn = false;
  view_.stake.reset();
  view_.lastCall.reset();
  if (trace_ && !view_.ranking.empty()) {
    char value[32];
    std::snprintf(value, sizeof value, "%.6f", view_.ranking.front().value);
    trace_->Coach(platform_.NowMs(), "best " + HoldPositions(view_.ranking.front().held) + " " + value);
  }
  rankingMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  ranker_.ReturnIfReady(s.Bet, doublesUp);  // under way before the hand ends
  Show();
}

void Coach::HoldToggled(const GameState& s, int) {
  view_.held = HeldMask(s);
  Show();
}

void Coach::CardsDrawn(const GameState& s) {
  view_.held = HeldMask(s);
  view_.drawn = true;
  Show();
}

double Coach::ChosenValue() const {
  const HoldValue* mine = Find(view_.ranking, view_.held);
  return mine ? mine->value : 0.0;
}

double Coach::BestValue() const { return view_.ranking.empty() ? 0.0 : view_.ranking.front().value; }

void Coach::DoubleUpOffered(const GameState& s) {
  view_.stake = s.WinAmount;
  view_.chances = DoubleUpChancesAt(s.Bet);
  view_.values = DoubleUpValuesAt(s.WinAmount, s.Bet);
  view_.lastCall.reset();
  if (trace_) {
    char line[64];
    std::snprintf(line, sizeof line, "double %.4f %.4f", view_.chances.high, view_.chances.low);
    trace_->Coach(platform_.NowMs(), line);
  }
  Show();
}

void Coach::DoubleUpCalled(const GameState&, bool won) {
  view_.stake.reset();
  view_.lastCall = won;
  Show();
}

void Coach::HandEnded(const GameState&) { Show(); }

void Coach::Show() {
  if (view_.tally->hands > 0) view_.exactReturn = view_.tally->ExactReturnIfReady(ranker_, view_.tally->DoublesUp());
  platform_.ShowPanel(PanelText(view_));
}

}  // namespace revovi
