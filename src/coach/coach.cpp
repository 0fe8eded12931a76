/*
 * Follows a hand through its hold, draw and double-up and turns it into panel text: what holds are
 * worth, what the player's choice costs and how the session goes. Coach's event methods update one
 * CoachView and end in Show, which hands that view to PanelText and the result to the platform.
 * HoldPhaseStarts must come first in a hand, since it ranks the holds that the later methods look
 * up and clears what the last hand left. LetKeyThrough can hold back the draw key in lesson mode.
 * ChosenValue and BestValue read the same ranking, so they describe the latest hand ranked.
 */
#include "coach/coach.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "coach/hand_log.h"
#include "coach/strategy_card.h"
#include "platform/platform.h"
#include "platform/trace.h"

namespace revovi {

namespace {

// Null when the mask has no entry, as callers must expect. The pointer goes into the ranking and
// dies when that is replaced.
const HoldValue* Find(const std::vector<HoldValue>& ranking, uint8_t mask) {
  for (const HoldValue& h : ranking)
    if (h.held == mask) return &h;
  return nullptr;
}

// Whether a line fits the panel's 39 columns (characters, not UTF-8 bytes).
std::size_t Columns(std::string_view text) {
  std::size_t chars = 0;
  // UTF-8 continuation bytes have the top bits 10 and aren't counted: "väri" is five bytes and
  // four columns.
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return chars;
}

bool FitsThePanel(const std::string& text) { return Columns(text) <= 39; }

}  // namespace

// A final class's short name, for the lines on why.
std::string ClassShortName(int handClass, const Language& language) {
  // Indexed by class without a check, so handClass must be 0..7. The longest name here has 13
  // characters, which leaves a blank in the 14 columns WhyLines gives it.
  static constexpr PlainTextId kNames[8] = {PlainText("coach.class.no-win", "ei voittoa"),
                                            PlainText("coach.class.three-or-two-pairs", "kolmoset/2 p."),
                                            PlainText("coach.class.straight", "suora"),
                                            PlainText("coach.class.flush", "väri"),
                                            PlainText("coach.class.full-house", "täyskäsi"),
                                            PlainText("coach.class.four", "neloset"),
                                            PlainText("coach.class.straight-flush", "värisuora"),
                                            PlainText("coach.class.five", "vitoset")};
  return std::string(language.Get(kNames[handClass]));
}

namespace {

// "12,5 % 0,37": a class's chance and what it adds to the hold's value, 12
// columns.
std::string ChanceAndAdds(const odds::HoldClasses& h, int c, const Language& language) {
  // A made hand's sure class and a big win's adds lose their decimals, so
  // the line keeps its columns.
  const double chance = h.chance[c], adds = h.adds[c];
  // The limits are where rounding would add a digit: 0.9995 with one decimal would read 100,0 %,
  // seven columns in a space of six, and 99.995 with two would read 100,00, six in five.
  return Padded(language.Percent(chance, chance >= 0.9995 ? 0 : 1), 6, true) + " " +
         Padded(language.Decimal(adds, adds >= 99.995 ? 0 : 2), 5, true);
}

}  // namespace

// Explains the best hold, and the player's beside it when it differs, by the classes that give
// them their value. The entry for a hold mask is at mask - 1, so best must be 1..31; mine may be 0
// for no hold, which leaves one column of figures.
std::vector<std::string> WhyLines(const std::array<odds::HoldClasses, 31>& why, uint8_t best, uint8_t mine, bool drawn,
                                  const Language& language) {
  auto L = [&](const PlainTextId& id) { return std::string(language.Get(id)); };
  const odds::HoldClasses& b = why[best - 1u];
  const odds::HoldClasses* m = mine && mine != best ? &why[mine - 1u] : nullptr;
  std::vector<int> classes;
  for (int c = 1; c < odds::kClasses; ++c)
    if (b.adds[c] > 0 || (m && m->adds[c] > 0)) classes.push_back(c);
  // A class ranks by the larger of its two adds, so one that matters to a single hold can still
  // get a line. With adds of 0.20 and 0.10 in one class, 0.05 and 0.30 in another, the second
  // comes first.
  const auto weight = [&](int c) { return std::max(b.adds[c], m ? m->adds[c] : 0.0); };
  std::stable_sort(classes.begin(), classes.end(), [&](int x, int y) { return weight(x) > weight(y); });
  if (classes.size() > 3) classes.resize(3);
  std::vector<std::string> lines;
  if (classes.empty()) return lines;
  // Columns of 14, 12 and 1 + 12: the panel's 39.
  std::string heading =
      Padded(L(PlainText("coach.why", "Miksi:")), 14) + Padded(L(PlainText("coach.why-best", "paras")), m ? 13 : 0);
  if (m) heading += drawn ? L(PlainText("coach.why-held", "pitosi")) : L(PlainText("coach.why-selection", "valintasi"));
  lines.push_back(heading);
  for (int c : classes)
    lines.push_back(Padded(ClassShortName(c, language), 14) + ChanceAndAdds(b, c, language) +
                    (m ? " " + ChanceAndAdds(*m, c, language) : std::string()));
  return lines;
}

Panel PanelText(const CoachView& v, const Language& language) {
  Panel panel;
  auto L = [&](const PlainTextId& id) { return std::string(language.Get(id)); };
  auto Mk = [&](double value, int decimals = 3) { return language.Money(value, decimals); };
  static constexpr PlainTextId kValue = PlainText("coach.label.value", "  arvo");
  static constexpr PlainTextId kRight = PlainText("coach.right", "Arvasit oikein.");
  static constexpr PlainTextId kWrong = PlainText("coach.wrong", "Arvasit väärin.");
  auto add = [&](std::string text, PanelStyle style = PanelStyle::kPlain) {
    panel.lines.push_back({std::move(text), style});
  };
  add(L(PlainText("coach.heading", "VALMENTAJA")), PanelStyle::kHeading);
  add("");
  if (v.ranking.empty()) {
    add(L(PlainText("coach.deal-first", "Jaa kortit: paras pito näkyy tässä.")));
  } else {
    const HoldValue& best = v.ranking.front();
    // In the lesson the best is kept back before the draw until asked for.
    const bool bestShown = !v.lesson || v.drawn || v.lessonStep >= 2;
    // In a lesson before the draw, step 0 hides the best hold, step 1 adds the rule and step 2
    // shows both; LetKeyThrough moves the steps.
    if (bestShown) {
      add(Padded(L(PlainText("coach.label.best", "Paras pito")), 14) + HoldPattern(best.held), PanelStyle::kBest);
      add(Padded(L(kValue), 14) + Mk(best.value) + "  (" + language.Decimal(best.value / v.bet, 3) + "/mk)",
          PanelStyle::kBest);
    } else {
      add(L(PlainText("coach.lesson", "OPETUS: valitse ja paina j.")), PanelStyle::kHeading);
      add("");
    }
    if (!v.rule.empty() && (bestShown || v.lessonStep >= 1)) add(v.rule, PanelStyle::kBest);
    const HoldValue* mine = Find(v.ranking, v.held);
    // The selection against the best: the best (ties too), close (within 1 %
    // of the best's value) or costly, in colour before the draw and after.
    const bool isBest = mine && IsBest(mine->value, best.value);
    // With a best of 2.000 the limit is 1.980: 1.985 is close, 1.970 is costly.
    const bool close = mine && !isBest && mine->value >= 0.99 * best.value;
    const PanelStyle mark = !mine    ? PanelStyle::kMine
                            : isBest ? PanelStyle::kBest
                            : close  ? PanelStyle::kClose
                                     : PanelStyle::kCostly;
    add(Padded(
            v.drawn ? L(PlainText("coach.label.held", "Pitosi")) : L(PlainText("coach.label.selection", "Valintasi")),
            14) +
            (v.held ? HoldPattern(v.held) : L(PlainText("coach.none", "ei yhtään"))),
        mark);
    add(Padded(L(kValue), 14) + (mine ? Mk(mine->value) : "-"), mark);
    // Entry 0 is the best, shown above. Up to two runners-up follow, or one when the rule has
    // taken a line, so the block keeps its height.
    for (std::size_t i = 1; bestShown && i < (v.rule.empty() ? 3u : 2u) && i < v.ranking.size(); ++i)
      add(Padded(i == 1 ? L(PlainText("coach.label.next", "Seuraavat")) : "", 14) + HoldPattern(v.ranking[i].held) +
          "  " + Mk(v.ranking[i].value));
    if (!mine) {
      add("");
    } else if (v.drawn) {
      add(isBest ? L(PlainText("coach.kept-best", "Pidit parhaan."))
                 : Fill(L(PlainText("coach.hold-cost", "Pitosi maksoi {}.")), {Mk(best.value - mine->value)}),
          mark);
    } else {
      const std::string cost = Mk(best.value - mine->value);
      add(isBest  ? L(PlainText("coach.pick-best", "Valintasi on paras."))
          : close ? Fill(L(PlainText("coach.pick-close", "Lähes paras, maksaa {}.")), {cost})
                  : Fill(L(PlainText("coach.pick-cost", "Valinta maksaa {}.")), {cost}),
          mark);
    }
    if (v.lesson && !v.drawn && v.lessonStep > 0)
      add(v.lessonStep == 1 ? L(PlainText("coach.lesson-rule", "Kallis valinta! Katso sääntö."))
                            : L(PlainText("coach.lesson-best", "Paras näkyy; j vetää valintasi.")),
          PanelStyle::kCostly);
    // Why, while the double-up leaves the room.
    if (bestShown && v.why && !v.stake && !v.lastCall)
      for (std::string& line : WhyLines(*v.why, best.held, mine ? mine->held : 0, v.drawn, language))
        add(std::move(line));
  }
  add("");
  // DoubleUpOffered sets the stake and DoubleUpCalled clears it, so this shows while the player
  // chooses and the branch after it once the call is known.
  if (v.stake) {
    add(Fill(L(PlainText("coach.double-stake", "TUPLAUS, panos {} mk")), {std::to_string(*v.stake)}),
        PanelStyle::kHeading);
    add(Padded(L(PlainText("coach.double-label.high-wins", "Suuri voittaa")), 16) +
        language.Percent(v.chances.high, 2));
    add(Padded(L(PlainText("coach.double-label.low-wins", "Pieni voittaa")), 16) + language.Percent(v.chances.low, 2));
    const double best = v.values.Best();
    auto choice = [&](std::string_view name, double value) {
      const bool isBest = IsBest(value, best);
      add(Padded(std::string(name), 16) + Mk(value, 2) + (isBest ? L(PlainText("coach.best-mark", "  paras")) : ""),
          isBest ? PanelStyle::kBest : PanelStyle::kPlain);
    };
    choice(L(PlainText("coach.double-label.collect", "Voitonmaksu")), v.values.collect);
    choice(L(PlainText("coach.double-label.high", "Suuri")), v.values.high);
    choice(L(PlainText("coach.double-label.low", "Pieni")), v.values.low);
    if (v.lastCall) add(L(*v.lastCall ? kRight : kWrong));
  } else if (v.lastCall) {
    add(L(PlainText("coach.double", "TUPLAUS")), PanelStyle::kHeading);
    add(L(*v.lastCall ? kRight : kWrong));
  }
  if (v.tally && v.tally->hands > 0) {
    const SessionTally& t = *v.tally;
    // The panel's 23 lines: the session from line 17 on; with the
    // statistics, from line 14 on when the lines above leave room for them.
    const bool statistics = v.earlier && panel.lines.size() <= 14;
    // The session's dearest rules a deal, dearest first, one a line (the
    // others under the first's name), as many as the lines above leave room
    // for. A long rule's name would break its line in two: the list ends there.
    const std::size_t start = statistics ? 14u : 17u;
    const std::string dearestText = L(PlainText("coach.session-dearest", "Kallein nyt: {} {}"));
    // Blanks as wide as the text before the first {}, 13 for the Finnish one, so later names line
    // up. Counted in columns, since a letter beyond ASCII takes more than one byte.
    const std::string under(Columns(dearestText.substr(0, dearestText.find("{}"))), ' ');
    // Made before the padding, because their number moves the heading up: with start at 17 and two
    // rules it follows 15 lines, and six session lines and the two rules end at 23.
    std::vector<std::string> ruleLines;
    // The inner min keeps the unsigned subtraction from wrapping: with start at 17, 15 lines used
    // leave room for 2 rules and 18 used leave 0.
    for (const RuleTally* r : t.DearestRules(std::min<std::size_t>(3, start - std::min(start, panel.lines.size())))) {
      const std::string name = RuleName(r->finnish, language, t.HighestBet()),
                        cost = language.Money(r->cost / r->opportunities, 2);
      std::string line = ruleLines.empty() ? Fill(dearestText, {name, cost}) : under + name + " " + cost;
      if (!FitsThePanel(line)) break;
      ruleLines.push_back(std::move(line));
    }
    while (panel.lines.size() < start - ruleLines.size()) add("");
    add(L(PlainText("coach.session", "ISTUNTO")), PanelStyle::kHeading);
    add(Fill(L(PlainText("coach.session-hands", "Käsiä {}, syötetty {} mk")),
             {std::to_string(t.hands), std::to_string(t.inserted)}));
    add(Fill(L(PlainText("coach.session-stakes", "Panokset {} mk, maksettu {} mk")),
             {std::to_string(t.staked), std::to_string(t.paid)}));
    add(Fill(L(PlainText("coach.session-return", "Palautus {}, kone {}")),
             {language.Percent(t.Return(), 1),
              v.exactReturn ? language.Percent(*v.exactReturn, 1) : std::string("...")}) +
        (t.DoublesUp() ? L(PlainText("coach.doubling", " tuplaten")) : ""));
    add(Fill(L(PlainText("coach.session-biggest", "Suurin voitto {} mk")), {std::to_string(t.biggestWin)}));
    if (t.coachedHands > 0)
      add(Fill(L(PlainText("coach.session-best", "Parhaat pidot {}/{}, {} parhaasta")),
               {std::to_string(t.bestHolds), std::to_string(t.coachedHands),
                language.Percent(t.bestValue > 0 ? t.chosenValue / t.bestValue : 1.0, 1)}));
    for (std::string& line : ruleLines) add(std::move(line));
    // Up to three lines more, which is why start is 14 here: 14 + 6 + 3 makes 23.
    if (statistics) {
      // All sessions: the earlier ones' reviews and this one's tally.
      const StatisticsSummary& e = *v.earlier;
      const long hands = e.hands + t.hands, staked = e.staked + t.staked, paid = e.paid + t.paid;
      // Earlier sessions count all their hands as judged, this one just its coached hands.
      const long judged = e.hands + t.coachedHands, best = e.bestHolds + t.bestHolds;
      add(Fill(std::string(language.Get(
                   PluralText("coach.all-sessions", "Kaikki istunnot ({}): {} käsi", "Kaikki istunnot ({}): {} kättä"),
                   hands)),
               {std::to_string(e.sessions + 1), std::to_string(hands)}));
      add(Fill(L(PlainText("coach.all-return", "Palautus {}, parhaat pidot {}")),
               {language.Percent(staked ? static_cast<double>(paid) / static_cast<double>(staked) : 0.0, 1),
                language.Percent(judged ? static_cast<double>(best) / static_cast<double>(judged) : 0.0, 1)}));
      // The rule whose deals cost the most each time they came.
      if (const RuleCost* top = CostliestPerOpportunity(e.byRule)) {
        const std::string costliest =
            Fill(L(PlainText("coach.all-costliest", "Kallein: {}")), {RuleCostName(*top, language)}) +
            (top->opportunities ? " " + language.Money(top->CostPerOpportunity(), 2) : std::string());
        if (FitsThePanel(costliest)) add(costliest);
      }
    }
  }
  return panel;
}

Coach::Coach(HoldRanker& ranker, Platform& platform, Trace* trace, const SessionTally& tally, const Language& language)
    : ranker_(ranker), platform_(platform), trace_(trace), language_(language) {
  // The address is kept: the tally must outlive the coach, and hands counted in it later show at
  // the next Show.
  view_.tally = &tally;
}

// Ranks first, since the rule, the reasons and the trace depend on the ranking. One doublesUp is
// used throughout, so that they value holds on the same terms. An empty ranking clears the rule
// and the reasons and traces nothing.
void Coach::HoldPhaseStarts(const GameState& s) {
  const auto start = std::chrono::steady_clock::now();
  view_.bet = s.Bet;
  // The holds are valued as the player plays the double-up.
  const bool doublesUp = view_.tally->DoublesUp();
  view_.ranking = ranker_.Rank(DealtCards(s), s.Bet, doublesUp);
  view_.rule = view_.ranking.empty()
                   ? std::string()
                   : CardRuleLine(DealtCards(s), view_.ranking.front().held, s.Bet, doublesUp, language_);
  // For the panel's lines alone: none is made where no panel shows.
  view_.why =
      view_.ranking.empty() || !platform_.ShowsPanel() ? std::nullopt : ranker_.Why(DealtCards(s), s.Bet, doublesUp);
  view_.held = HeldMask(s);
  view_.drawn = false;
  // Clears the last hand's lesson step and, below, its stake and call, which PanelText would
  // otherwise show beside the new cards.
  view_.lessonStep = 0;
  inHoldPhase_ = true;
  view_.stake.reset();
  view_.lastCall.reset();
  if (trace_ && !view_.ranking.empty()) {
    char value[32];
    std::snprintf(value, sizeof value, "%.6f", view_.ranking.front().value);
    trace_->Coach(platform_.NowMs(), "best " + HoldPositions(view_.ranking.front().held) + " " + value);
  }
  // Taken before Show, so the time covers ranking, rule, reasons and trace but not the panel.
  rankingMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  Show();
  ranker_.ReturnIfReady(s.Bet, doublesUp);  // under way before the hand ends
}

void Coach::HoldToggled(const GameState& s, int) {
  view_.held = HeldMask(s);
  // A new selection starts the hints over, and in a lesson hides the best hold again.
  view_.lessonStep = 0;
  Show();
}

// False holds the key back: in a lesson, 'j' on a costly selection is stopped twice at most. The
// first press shows the rule, the second the best hold, the third goes through, unless HoldToggled
// has restarted the count.
bool Coach::LetKeyThrough(uint8_t key) {
  if (!view_.lesson || !inHoldPhase_ || key != 'j' || view_.ranking.empty()) return true;
  const HoldValue* mine = Find(view_.ranking, view_.held);
  // The same 1 % as PanelText's close mark; keep the two equal, or a hold marked close could be
  // stopped. A selection without a value passes, and HoldPhase ignores 'j' while nothing is held.
  if (!mine || mine->value >= 0.99 * view_.ranking.front().value) return true;
  if (view_.lessonStep >= 2) return true;
  ++view_.lessonStep;
  if (trace_) trace_->Coach(platform_.NowMs(), "lesson " + std::to_string(view_.lessonStep));
  Show();
  return false;
}

// From here the mask is final: the panel says what was held, and a lesson shows the best hold
// whatever its step.
void Coach::CardsDrawn(const GameState& s) {
  view_.held = HeldMask(s);
  view_.drawn = true;
  inHoldPhase_ = false;
  Show();
}

// Looked up in the ranking from before the draw, which stays until the next HoldPhaseStarts; 0
// when the hold has no value there.
double Coach::ChosenValue() const {
  const HoldValue* mine = Find(view_.ranking, view_.held);
  return mine ? mine->value : 0.0;
}

double Coach::BestValue() const { return view_.ranking.empty() ? 0.0 : view_.ranking.front().value; }

// The stake is the current win, read anew at each offer, and the last call is cleared so the panel
// turns from outcome back to choice.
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

// Also closes the hold phase for a hand that ended without a draw, and redraws with the tally as
// it now stands.
void Coach::HandEnded(const GameState&) {
  inHoldPhase_ = false;
  Show();
}

// Asks for the exact return once a hand has been counted, when the session lines start to show,
// and again at each call, since the answer may not be ready yet and DoublesUp may have changed.
void Coach::Show() {
  if (view_.tally->hands > 0) view_.exactReturn = view_.tally->ExactReturnIfReady(ranker_, view_.tally->DoublesUp());
  if (platform_.ShowsPanel()) platform_.ShowPanel(PanelText(view_, language_));
}

}  // namespace revovi
