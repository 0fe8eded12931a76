#include "app/page_drill.h"

#include "cards/faces.h"
#include "cards/hand_phases.h"
#include "coach/session.h"
#include "display/catalogue.h"
#include "money/paytable.h"
#include "platform/pc.h"

namespace revovi {

namespace {

// On the table, in the machine's font: the word in the credits' field and
// the grade on the message line under the cards.
constexpr auto kDrillWord = ScreenText("drill.table.word", "HARJOITUS");
constexpr auto kBestWord = ScreenText("drill.table.best", "PARAS PITO");
constexpr auto kCloseWord = ScreenText("drill.table.close", "LÄHES PARAS");
constexpr auto kCostlyWord = ScreenText("drill.table.costly", "KALLIS PITO");
constexpr auto kBestHold = ScreenText("drill.table.best-hold", "paras {}");

std::string Positions(uint8_t held) {
  std::string out;
  for (int p = 1; p <= 5; ++p) out += held >> (p - 1) & 1 ? static_cast<char>('0' + p) : '.';
  return out;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

PageDrill::PageDrill(const odds::Odds& odds, std::vector<std::string> dataFolders, Out out)
    : odds_(odds), out_(std::move(out)) {
  platform_.SetDataFolders(std::move(dataFolders));
}

void PageDrill::Start(const std::vector<RuleCost>& history, const std::string& progress, uint64_t seed, int bet,
                      const Language& screen, const Language& panel) {
  std::string error;
  std::optional<practice::Progress> kept = progress.empty() ? std::nullopt : practice::ReadProgress(progress, &error);
  drill_.reset();
  m_ = std::make_unique<Machine>(platform_, screen);
  panelLanguage_ = &panel;
  history_ = history;
  seed_ = seed;
  drill_.emplace(odds_, odds::Play{bet, false}, history, kept ? std::move(*kept) : practice::Progress{}, seed);
  SetUp();
  NextDeal();
}

void PageDrill::SetUp() {
  Engine& e = m_->engine;
  e.EngineStartUp();
  e.SetVideoMode(kGraphicsMode);
  // The machine's table picture, as the game puts it up.
  auto buffer = platform_.Allocate(kVisibleBytes);
  Palette colours;
  e.LoadPicture("revovi2.dat", buffer.get(), colours);
  e.SetPalette(colours);
  e.PutBlock(0, 0, buffer.get(), 320, 200);
  buffer.reset();
  for (uint8_t n = 1; n <= 13; ++n) DefineCardBack(e, n);
  DefineLogo(e, 12);
  DefineLogo(e, 13);
  e.DrawSprite(12);
  // The money's fields say what this is instead: nothing is at stake.
  e.FillBox(64, 0, 318, 9, 111);
  e.DrawText(m_->language.Get(kDrillWord), 145, 2, 31);
  ShowBet();
}

void PageDrill::ShowBet() {
  m_->state.Bet = static_cast<uint8_t>(drill_->play().bet);
  m_->engine.FillBox(43, 0, 60, 9, 111);
  m_->engine.DrawText(FormatNumber(m_->state.Bet, 0), 43, 2, 31);
  SetPayTable(*m_);
}

void PageDrill::NextDeal() {
  held_ = 0;
  Engine& e = m_->engine;
  // The table as the machine clears it for a deal, the message line empty.
  e.FillBox(0, 12, 318, 150, 0);
  e.FillBox(0, 151, 318, 160, 109);
  if (drill_->Finished()) {
    phase_ = Phase::kFinished;
    std::vector<std::string> lines = drill_->ClosingLines(*panelLanguage_);
    Show(lines, nullptr);
    out_.screen(CaptureScreen(platform_));
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  const practice::DrillDeal& deal = drill_->Next();
  nextMs_ = MsSince(start);
  for (int p = 1; p <= 5; ++p) {
    const Card c = deal.cards[static_cast<std::size_t>(p - 1)];
    if (c.IsJoker())
      DrawJokerFace(*m_, p);
    else
      DrawCardFace(*m_, p, c.suit, c.rank);
  }
  phase_ = Phase::kHolding;
  std::vector<std::string> lines = drill_->IntroLines(*panelLanguage_);
  lines.emplace_back();
  lines.emplace_back(panelLanguage_->Get(PlainText("drill.choose", "Valitse pito 1-5 ja vastaa j:llä.")));
  lines.emplace_back(panelLanguage_->Get(PlainText("drill.keys", "p: panos, Esc: lopeta.")));
  Show(lines, nullptr);
  out_.screen(CaptureScreen(platform_));
}

void PageDrill::Answer() {
  const auto start = std::chrono::steady_clock::now();
  const practice::Answer a = drill_->Grade(held_);
  dealMs_ = nextMs_ + MsSince(start);
  phase_ = Phase::kAnswered;
  const ScreenTextRef word = a.grade == practice::Grade::kBest    ? ScreenTextRef(kBestWord)
                             : a.grade == practice::Grade::kClose ? ScreenTextRef(kCloseWord)
                                                                  : ScreenTextRef(kCostlyWord);
  Engine& e = m_->engine;
  e.FillBox(0, 151, 318, 160, 109);
  e.DrawText(m_->language.Get(word), 0, 152, 100);
  if (a.grade != practice::Grade::kBest)
    e.DrawText(Fill(m_->language.Get(kBestHold), {Positions(a.best)}), 160, 152, 100);
  Show(drill_->AnswerLines(a, *panelLanguage_), &a);
  out_.progress(practice::ProgressJson(drill_->progress()).dump());
}

void PageDrill::Key(uint8_t key) {
  if (!drill_) return;
  if (phase_ == Phase::kHolding && key >= '1' && key <= '5') {
    const int p = key - '0';
    held_ ^= static_cast<uint8_t>(1u << (p - 1));
    if (held_ >> (p - 1) & 1)
      ShowHoldMarker(*m_, p);
    else
      ClearHoldMarker(*m_, p);
  } else if (phase_ == Phase::kHolding && key == 'j' && held_) {
    Answer();
  } else if (phase_ == Phase::kAnswered && key == 'j') {
    NextDeal();
    return;
  } else if (phase_ != Phase::kFinished && key == 'p') {
    // The next bet: a drill of its own, with the progress so far.
    odds::Play play = drill_->play();
    play.bet = play.bet % 5 + 1;
    practice::Progress progress = drill_->progress();
    drill_.reset();
    drill_.emplace(odds_, play, history_, std::move(progress), ++seed_);
    ShowBet();
    NextDeal();
    return;
  } else {
    return;
  }
  out_.screen(CaptureScreen(platform_));
}

// The heading, then the lines; an answer's grade line in its colour.
void PageDrill::Show(const std::vector<std::string>& lines, const practice::Answer* answer) {
  Panel panel;
  panel.lines.push_back(
      {std::string(panelLanguage_->Get(PlainText("drill.heading", "HARJOITUS"))), PanelStyle::kHeading});
  panel.lines.push_back({""});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    PanelStyle style = PanelStyle::kPlain;
    if (answer && i == 0)
      style = answer->grade == practice::Grade::kBest    ? PanelStyle::kBest
              : answer->grade == practice::Grade::kClose ? PanelStyle::kClose
                                                         : PanelStyle::kCostly;
    panel.lines.push_back({lines[i], style});
  }
  if (answer) {
    panel.lines.push_back({""});
    panel.lines.push_back(
        {std::string(panelLanguage_->Get(PlainText("drill.next", "j: seuraava jako, Esc: lopeta.")))});
  }
  out_.panel(panel);
}

}  // namespace revovi
