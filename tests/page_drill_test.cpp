// The page's practice table: the drill's deal drawn with the machine's own
// table picture and card faces, answered with the machine's keys and graded
// as the drill grades it, the progress handed out after each answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/page_drill.h"
#include "cards/faces.h"
#include "display/engine.h"
#include "platform/pc.h"

namespace revovi {
namespace {

const odds::Odds& Engine() {
  static const odds::Odds odds;
  return odds;
}
const std::vector<std::string> kData = {std::string(REVOVI_BINARY_DIR) + "/data"};

struct Seen {
  std::vector<IndexedImage> screens;
  std::vector<Panel> panels;
  std::vector<std::string> progress;
  PageDrill::Out Out() {
    return {[this](const IndexedImage& i) { screens.push_back(i); }, [this](const Panel& p) { panels.push_back(p); },
            [this](const std::string& j) { progress.push_back(j); }};
  }
};

// The pixels of a rectangle.
std::vector<uint8_t> Rect(const IndexedImage& image, int x, int y, int w, int h) {
  std::vector<uint8_t> out;
  for (int r = y; r < y + h; ++r)
    for (int c = x; c < x + w; ++c) out.push_back(image.pixels[static_cast<std::size_t>(r * image.width + c)]);
  return out;
}

TEST(PageDrill, TheDrillsDealOnTheMachinesTableGradedAsTheDrillGradesIt) {
  Seen seen;
  PageDrill table(Engine(), kData, seen.Out());
  const uint64_t seed = 7;
  table.Start({}, "", seed, 1, Language::Finnish(), Language::Finnish());
  // A twin drill of the same rules and seed deals the same.
  practice::Drill twin(Engine(), {1, false}, {}, {}, seed);
  const practice::DrillDeal deal = twin.Next();
  ASSERT_EQ(seen.screens.size(), 1u);
  const IndexedImage shown = seen.screens.back();

  // The machine's own picture and faces: its table's logo rows, and each
  // card as the machine draws it at its position.
  HeadlessPlatform platform;
  platform.SetDataFolders(kData);
  Machine m(platform);
  m.engine.EngineStartUp();
  m.engine.SetVideoMode(kGraphicsMode);
  auto buffer = platform.Allocate(kVisibleBytes);
  Palette colours;
  m.engine.LoadPicture("revovi2.dat", buffer.get(), colours);
  m.engine.SetPalette(colours);
  m.engine.PutBlock(0, 0, buffer.get(), 320, 200);
  for (int p = 1; p <= 5; ++p) {
    const Card c = deal.cards[static_cast<std::size_t>(p - 1)];
    if (c.IsJoker())
      DrawJokerFace(m, p);
    else
      DrawCardFace(m, p, c.suit, c.rank);
  }
  const IndexedImage machine = CaptureScreen(platform);
  EXPECT_EQ(Rect(shown, 0, 161, 320, 39), Rect(machine, 0, 161, 320, 39)) << "the table's picture";
  EXPECT_EQ(shown.palette, machine.palette);
  for (int p = 1; p <= 5; ++p)
    EXPECT_EQ(Rect(shown, CardLeft(p), kCardTop, kCardWidth, kCardBottom - kCardTop + 1),
              Rect(machine, CardLeft(p), kCardTop, kCardWidth, kCardBottom - kCardTop + 1))
        << "card " << p;

  // 'j' with nothing held is no answer; a hold toggled twice is none.
  table.Key('j');
  table.Key('3');
  table.Key('3');
  table.Key('j');
  EXPECT_TRUE(seen.progress.empty());
  EXPECT_FALSE(table.Answered());
  // The worst hold, answered: the drill's own grade and lines.
  const uint8_t worst = Engine().RankHolds(deal.packed, {1, false})[30].held;
  for (int p = 1; p <= 5; ++p)
    if (worst >> (p - 1) & 1) table.Key(static_cast<uint8_t>('0' + p));
  const std::size_t panels = seen.panels.size();
  table.Key('j');
  ASSERT_TRUE(table.Answered());
  const practice::Answer want = twin.Grade(worst);
  EXPECT_EQ(want.grade, practice::Grade::kCostly);
  ASSERT_EQ(seen.panels.size(), panels + 1);
  const std::vector<std::string> lines = twin.AnswerLines(want);
  ASSERT_GE(seen.panels.back().lines.size(), lines.size() + 2);
  EXPECT_EQ(seen.panels.back().lines[2].text, lines[0]);
  EXPECT_EQ(seen.panels.back().lines[2].style, PanelStyle::kCostly);
  ASSERT_EQ(seen.progress.size(), 1u);
  EXPECT_EQ(seen.progress[0], practice::ProgressJson(twin.progress()).dump());
  EXPECT_NE(Rect(seen.screens.back(), 0, 151, 320, 10), Rect(shown, 0, 151, 320, 10)) << "the grade on the table";

  // The next deal, then the next bet: a new deal there, the answers kept.
  table.Key('j');
  EXPECT_FALSE(table.Answered());
  EXPECT_EQ(Rect(seen.screens.back(), 0, 151, 320, 10), Rect(shown, 0, 151, 320, 10)) << "the message line cleared";
  table.Key('p');
  ASSERT_NE(table.Current(), nullptr);
  EXPECT_EQ(table.Current()->play().bet, 2);
  EXPECT_EQ(practice::ProgressJson(table.Current()->progress()).dump(), seen.progress[0]);
}

}  // namespace
}  // namespace revovi
