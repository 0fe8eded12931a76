/*
 * Runs the drill on the machine's table screen one key at a time, with a phase (holding, answered,
 * done) deciding what each key does. Start draws the picture and pay table once, then Begin takes
 * a deal from the drill and shows it. The number keys change the hold mask, the first 'j' has
 * Answer grade it, and the next 'j' goes back to Begin. Each of these steps also refills the side
 * panel through Show, and a trace, when given, gets a line for each deal and answer.
 */
#include "practice/drill_table.h"

#include <cstdio>
#include <optional>
#include <stdexcept>

#include "cards/faces.h"
#include "cards/hand_phases.h"
#include "coach/session.h"
#include "display/catalogue.h"
#include "money/money.h"
#include "money/paytable.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/panel.h"
#include "platform/trace.h"

namespace revovi::practice {

namespace {

// On the table, in the 8x8 font: the word in the credits' field and the
// grade on the message line under the cards.
constexpr auto kDrillWord = ScreenText("drill.table.word", "HARJOITUS");
constexpr auto kBestWord = ScreenText("drill.table.best", "PARAS PITO");
constexpr auto kCloseWord = ScreenText("drill.table.close", "LÄHES PARAS");
constexpr auto kCostlyWord = ScreenText("drill.table.costly", "KALLIS PITO");
constexpr auto kBestHold = ScreenText("drill.table.best-hold", "paras {}");

// For programs reading the trace: one form in every language.
std::string Amount(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

}  // namespace

// The machine, drill, trace and panel language are kept by reference or pointer, so they must all
// outlive the table.
DrillTable::DrillTable(Machine& m, Drill& drill, Trace* trace, const Language* panel)
    : m_(m), drill_(drill), trace_(trace), panel_(panel ? *panel : m.language) {}

void DrillTable::Start() {
  SetUp();
  Begin();
}

void DrillTable::SetUp() {
  Engine& e = m_.engine;
  e.EngineStartUp();
  e.SetVideoMode(kGraphicsMode);
  // The machine's table picture, as the game puts it up.
  auto buffer = m_.platform.Allocate(kVisibleBytes);
  Palette colours;
  e.LoadPicture("revovi2.dat", buffer.get(), colours);
  e.SetPalette(colours);
  e.PutBlock(0, 0, buffer.get(), 320, 200);
  // Gives the picture's memory back before the sprites are defined.
  buffer.reset();
  // The loop also covers 12 and 13, which DefineLogo takes afterwards, so it has to run before
  // those two calls.
  for (uint8_t n = 1; n <= 13; ++n) DefineCardBack(e, n);
  DefineLogo(e, 12);
  DefineLogo(e, 13);
  e.DrawSprite(12);
  e.DrawText("mk", 55, 2, 31);
  ShowBet();
}

// Reads the bet from the drill, so after a change of bet it must come after ChangePlay. The state
// is set first because the number drawn and SetPayTable both work from the machine.
void DrillTable::ShowBet() {
  m_.state.Bet = static_cast<uint8_t>(drill_.play().bet);
  m_.engine.FillBox(43, 0, 60, 9, 111);
  m_.engine.DrawText(FormatNumber(m_.state.Bet, 0), 43, 2, 31);
  SetPayTable(m_);
}

// The next deal, or the end once the drill is done.
void DrillTable::Begin() {
  held_ = 0;
  DrillDeal deal;
  try {
    // Throws the same exception as Next does when it has no deal, so one handler covers both ways
    // to the end.
    if (drill_.Finished()) throw std::logic_error("done");
    deal = drill_.Next();
  } catch (const std::logic_error&) {
    // Done, or the last rules found no deal at this bet.
    phase_ = Phase::kDone;
    Show(Closing(), {});
    return;
  }
  phase_ = Phase::kHolding;
  Engine& e = m_.engine;
  // As at the machine's deal the pay table and the logo go; the word says
  // whose table this is.
  e.FillBox(0, 12, 318, 160, 0);
  // The box just cleared reaches down to 160, so it has also wiped the last answer's grade line,
  // which Answer draws from 151 to 160.
  e.DrawText(m_.language.Get(kDrillWord), 8, 30, 31);
  for (int p = 1; p <= 5; ++p) {
    const Card c = deal.cards[static_cast<std::size_t>(p - 1)];
    // Pauses between cards and not before the first: four pauses, 120 ms in all.
    if (p > 1) m_.platform.DelayMs(30);
    m_.platform.Tone(700, 5);
    if (c.IsJoker())
      DrawJokerFace(m_, p);
    else
      DrawCardFace(m_, p, c.suit, c.rank);
  }
  if (trace_) {
    std::string cards;
    for (const Card& c : deal.cards) cards += CardText(c) + ' ';
    trace_->Coach(m_.platform.NowMs(), "drill deal bet " + std::to_string(drill_.play().bet) + " " + cards + "rule " +
                                           deal.rule + (deal.again ? " again" : "") +
                                           (deal.lookAlike ? " look-alike of " + deal.drilled : ""));
  }
  Show(Asking(), {});
}

// After an answer only 'j' and Esc do anything, so neither the hold nor the bet can change until
// the next deal is up. Keys without a meaning are swallowed and the table goes on.
bool DrillTable::Key(uint8_t key) {
  if (phase_ == Phase::kDone) return false;
  if (key == kKeyEsc) return false;
  if (phase_ == Phase::kAnswered) {
    if (key == 'j') Begin();
    return true;
  }
  if (key >= '1' && key <= '5') {
    const int p = key - '0';
    // Flips the position's bit, so a second press lets the card go: with 1 held, pressing 3 gives
    // 1 ^ 4 = 5, and pressing 3 again gives 1.
    held_ ^= static_cast<uint8_t>(1u << (p - 1));
    if (held_ >> (p - 1) & 1)
      ShowHoldMarker(m_, p);
    else
      ClearHoldMarker(m_, p);
  } else if (key == 'j' && held_) {
    // Reached only with a card held, since Grade takes 1..31; 'j' on an empty hold is ignored.
    Answer();
  } else if (key == 'p') {
    odds::Play play = drill_.play();
    // Goes round the bets: 1 % 5 + 1 = 2, and 5 % 5 + 1 = 1.
    play.bet = play.bet % 5 + 1;
    drill_.ChangePlay(play);
    ShowBet();
    Begin();
  }
  return true;
}

void DrillTable::Answer() {
  // The type needs its namespace here, because inside the class the plain name means this method.
  const practice::Answer a = drill_.Grade(held_);
  phase_ = Phase::kAnswered;
  if (trace_) {
    const char* grade = a.grade == Grade::kBest ? "best" : a.grade == Grade::kClose ? "close" : "costly";
    trace_->Coach(m_.platform.NowMs(), "drill answer " + HoldPositions(held_) + " " + grade + " cost " +
                                           Amount(a.cost) + " best " + HoldPositions(a.best));
  }
  // Each word is wrapped so that the conditional has a single type, whatever the constants' own
  // types are.
  const ScreenTextRef word = a.grade == Grade::kBest    ? ScreenTextRef(kBestWord)
                             : a.grade == Grade::kClose ? ScreenTextRef(kCloseWord)
                                                        : ScreenTextRef(kCostlyWord);
  Engine& e = m_.engine;
  e.FillBox(0, 151, 318, 160, 109);
  e.DrawText(m_.language.Get(word), 0, 152, 100);
  if (a.grade != Grade::kBest) e.DrawText(Fill(m_.language.Get(kBestHold), {HoldPattern(a.best)}), 160, 152, 100);
  // A close answer counts as right, so it gets the high tone too.
  m_.platform.Tone(a.right ? 1200 : 300, 60);
  Show(drill_.AnswerLines(a, panel_), a);
}

std::vector<std::string> DrillTable::Asking() const {
  std::vector<std::string> lines = drill_.IntroLines(panel_);
  lines.emplace_back();
  lines.push_back(std::string(panel_.Get(PlainText("drill.choose", "Valitse pito 1-5 ja vastaa j:llä."))));
  lines.push_back(std::string(panel_.Get(PlainText("drill.keys", "p: panos, Esc: lopeta."))));
  return lines;
}

std::vector<std::string> DrillTable::Closing() const {
  std::vector<std::string> lines = drill_.ClosingLines(panel_);
  lines.emplace_back();
  lines.push_back(std::string(panel_.Get(PlainText("drill.any-key", "Lopeta millä tahansa näppäimellä."))));
  return lines;
}

// The panel: the heading, then the lines; an answer's grade line in its
// colour.
void DrillTable::Show(const std::vector<std::string>& lines, const std::optional<practice::Answer>& answer) {
  // Without a panel the text is dropped here, and the grade is still on the screen and in the
  // trace.
  if (!m_.platform.ShowsPanel()) return;
  Panel panel;
  panel.lines.push_back({std::string(panel_.Get(PlainText("drill.heading", "HARJOITUS"))), PanelStyle::kHeading});
  panel.lines.push_back({""});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    PanelStyle style = PanelStyle::kPlain;
    // Relies on AnswerLines putting the grade in its first line.
    if (answer && i == 0)
      style = answer->grade == Grade::kBest    ? PanelStyle::kBest
              : answer->grade == Grade::kClose ? PanelStyle::kClose
                                               : PanelStyle::kCostly;
    panel.lines.push_back({lines[i], style});
  }
  // The lines from Asking and Closing bring their own key help; an answer's lines get theirs here.
  if (answer) {
    panel.lines.push_back({""});
    panel.lines.push_back({std::string(panel_.Get(PlainText("drill.next", "j: seuraava jako, Esc: lopeta.")))});
  }
  m_.platform.ShowPanel(panel);
}

void RunDrillTable(Machine& m, Drill& drill, Trace* trace) {
  DrillTable table(m, drill, trace);
  table.Start();
  while (table.Key(m.platform.WaitKey())) {
  }
}

void ShowClosingText(Machine& m, const std::vector<std::string>& lines) {
  // Leaves graphics before the text is written, going back to the mode the engine saved.
  m.engine.SetVideoMode(m.engine.SavedVideoMode);
  m.platform.ClearTextScreen();
  for (const std::string& line : lines) {
    // A path may hold letters the text screen has not.
    std::string cp437;
    // The loop has no step of its own: DecodeUtf8 moves i past the character it reads, so a
    // character of several bytes gives one byte or one '?'.
    for (std::size_t i = 0; i < line.size();) {
      const int b = Cp437Byte(DecodeUtf8(line, i));
      cp437 += b < 0 ? '?' : static_cast<char>(b);
    }
    m.platform.WriteLine(cp437);
  }
}

}  // namespace revovi::practice
