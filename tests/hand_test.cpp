// The middle of a hand: reveal, holds and the draw.
#include <gtest/gtest.h>

#include "cards/faces.h"
#include "cards/hand_phases.h"
#include "display/catalogue.h"
#include "platform/trace.h"
#include "test_support.h"

namespace revovi {
namespace {

using test::TableFixture;

using test::LayHand;

TEST(RevealHand, ADealtJokerShowsFirstThenFiveClicks) {
  TableFixture f;
  Trace trace;
  f.platform.SetTrace(&trace);
  GameState& s = f.m.state;
  LayHand(s, {{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {1, 6}}});
  s.JokerInHand = 1;
  f.platform.randoms = {3};  // the joker goes to position 4
  RevealHand(f.m);
  EXPECT_EQ(s.DealtRank[4], kJokerRank);
  EXPECT_EQ(trace.Lines(), "0 tone 700 5\n35 tone 700 5\n70 tone 700 5\n105 tone 700 5\n140 tone 700 5\n");
  // The joker's face stayed: its card box is 31 where the 5 of clubs would
  // have a label.
  TableFixture g;
  DrawJokerFace(g.m, 4);
  test::ExpectSameBox(f, g, CardLeft(4), 80, CardLeft(4) + 48, 149);
}

TEST(HoldPhase, DigitsToggleWithAClickAndJDrawsOnlyWithAHold) {
  TableFixture f;
  Trace trace;
  f.platform.SetTrace(&trace);
  GameState& s = f.m.state;
  f.platform.Keys("jJ06x33");  // nothing held yet: all ignored, then 3 on and off
  f.platform.Keys("2j");
  HoldPhase(f.m);
  EXPECT_EQ(s.LastKey, 'j');
  EXPECT_EQ(s.QuitRequested, 0);
  EXPECT_EQ((std::array<uint8_t, 5>{0, 1, 0, 0, 0}), s.Held.v);
  int clicks = 0;
  for (std::size_t at = 0; (at = trace.Lines().find("tone 200 5", at)) != std::string::npos; ++at) ++clicks;
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(f.platform.QueuedKeys(), 0u);
}

TEST(HoldPhase, TheMarkerIsDrawnAtLPlusThreeAndBlankedInItsStrip) {
  const int16_t right[5] = {54, 110, 162, 216, 270};
  for (int p = 1; p <= 5; ++p) {
    TableFixture f;
    f.m.engine.FillBox(0, 150, 319, 160, 9);
    ShowHoldMarker(f.m, p);
    EXPECT_NE(f.Pixel(CardLeft(p) + 3, 152), 9) << p;
    EXPECT_EQ(f.Pixel(CardLeft(p) + 2, 152), 9) << p;
    EXPECT_NE(f.Pixel(CardLeft(p) + 45, 159), 9) << p;
    EXPECT_EQ(f.Pixel(CardLeft(p) + 46, 159), 9) << p;
    ClearHoldMarker(f.m, p);
    EXPECT_EQ(f.Pixel(CardLeft(p) + 3, 152), 0) << p;
    EXPECT_EQ(f.Pixel(right[p - 1], 159), 0) << p;
    EXPECT_EQ(f.Pixel(right[p - 1] + 1, 159), 9) << p;
    EXPECT_EQ(f.Pixel(CardLeft(p) + 3, 151), 9) << p;
  }
}

TEST(HoldPhase, TheMarkerSpeaksTheMachinesLanguage) {
  // Each machine draws its language's marker, the same size at the same
  // place; the other language's word appears nowhere.
  const struct {
    const char* code;
    SpriteDefinition own, other;
  } kCases[] = {{"fi", DefineHoldMarker, DefineEnglishHoldMarker}, {"en", DefineEnglishHoldMarker, DefineHoldMarker}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.code);
    TableFixture f(0, Language::Of(c.code));
    ShowHoldMarker(f.m, 2);
    const Sprite& drawn = f.m.engine.SpriteRecord(7);
    TableFixture own, other;
    c.own(own.m.engine, 7);
    c.other(other.m.engine, 7);
    EXPECT_EQ(drawn.Pixels, own.m.engine.SpriteRecord(7).Pixels);
    const uint8_t* pixels = own.m.engine.SpriteRecord(7).Pixels;
    const uint8_t* wrong = other.m.engine.SpriteRecord(7).Pixels;
    int differs = 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 43; ++x) {
        const uint8_t on = f.Pixel(CardLeft(2) + 3 + x, 152 + y);
        ASSERT_EQ(on, pixels[y * 43 + x]) << x << "," << y;
        differs += on != wrong[y * 43 + x];
      }
    EXPECT_GT(differs, 0);
  }
}

TEST(HoldPhase, EscQuitsWithoutASound) {
  TableFixture f;
  Trace trace;
  f.platform.SetTrace(&trace);
  f.platform.Keys("1\x1b");
  HoldPhase(f.m);
  EXPECT_EQ(f.m.state.QuitRequested, 1);
  EXPECT_EQ(f.m.state.LastKey, 27);
  EXPECT_EQ(f.m.state.Held[1], 1);
  EXPECT_EQ(trace.Lines(), "0 key 49\n0 tone 200 5\n5 key 27\n");
}

TEST(DrawPhase, OnlyTheCardsNotHeldAreReplacedWithTheirPauses) {
  TableFixture f;
  Trace trace;
  f.platform.SetTrace(&trace);
  GameState& s = f.m.state;
  s.Bet = 1;
  LayHand(s, {{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {1, 6}}});
  s.Held[2] = s.Held[4] = 1;
  DrawPhase(f.m);
  EXPECT_EQ((std::array<uint8_t, 5>{1, 0, 1, 0, 1}), s.Replaced.v);
  // Three cards taken away (30 ms each), three backs laid (90 ms each), then
  // the replacements at positions 1, 3, 5 turned with 90 ms before 3 and 5.
  EXPECT_EQ(trace.Lines(), "360 tone 700 5\n455 tone 700 5\n550 tone 700 5\n");
}

TEST(DrawPhase, WithEveryCardHeldNothingMovesButTheDrawIsRolled) {
  TableFixture f;
  GameState& s = f.m.state;
  s.Bet = 3;
  LayHand(s, {{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {1, 6}}});
  for (int p = 1; p <= 5; ++p) s.Held[p] = 1;
  f.platform.randoms = {10};  // the draw's joker chance wins
  DrawPhase(f.m);
  EXPECT_EQ(f.platform.NowMs(), 0u);
  EXPECT_EQ(s.JokerInHand, 1);
  EXPECT_EQ(s.JokerFromDraw, 1);
  for (int p = 1; p <= 5; ++p) EXPECT_NE(s.DrawRank[p], kJokerRank) << "not placed";
  EXPECT_EQ((std::array<uint8_t, 5>{}), s.Replaced.v);
}

}  // namespace
}  // namespace revovi
