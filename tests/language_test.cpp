// The languages: every catalogue's texts fit their places on the 320x200
// screen in the 8x8 font, a catalogue's text reaches the screen, and a text
// without a translation stays Finnish.
#include "platform/language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "money/paytable.h"
#include "test_support.h"

namespace revovi {
namespace {

// Each place by its context's beginning: how many characters it holds, and
// whether the machine's font draws it (code page 437 only).
struct Place {
  std::string_view context;  // a context, or a beginning ending in '.'
  int columns;
  bool cp437;
};

constexpr Place kPlaces[] = {
    // The message line: the word from x 8 up to the amount's box at 57, the
    // money from 91 to the question at 151, the question to the line's end.
    {"message.you-won", 6, true},
    {"message.win", 6, true},
    {"message.markka", 7, true},
    {"message.double-or-collect", 21, true},
    {"message.high-or-low", 21, true},
    {"play-again", 39, true},  // across the top row, from x 8
    {"paytable.", 10, true},   // from x 188 to the amounts at 273
    {"closing.", 80, true},    // the text screen's row
    // A cabinet's line under the picture (60 columns with its figures), and
    // its operator's screen: 40 columns, a label then its figure.
    {"cabinet.held", 44, true},
    {"cabinet.quitting", 40, true},
    {"cabinet.no-quit", 60, true},
    {"cabinet.clear-hint", 40, true},
    {"cabinet.clear-ask", 40, true},
    {"cabinet.", 30, true},
    {"language", 24, false},  // the page's switch
    {"number.", 12, false},   // a number's form, in the coach's and the session's lines
    {"window.", 60, false},
    // The coach's panel: 40 characters; the labels are padded to 14 and 16
    // with a space after them.
    {"coach.label.", 13, false},
    {"coach.double-label.", 15, false},
    // A rule's name after "Rule 12: " (9) or "Sääntö 12: " (11); coach_test
    // holds every rule line of every language to the panel's 40.
    {"coach.rule.", 31, false},
    {"coach.", 40, false},
    {"session.", 80, true},  // after the closing text, on its screen
    // The drill: its closing lines on the text screen, its words on the
    // table, its own lines in the panel.
    {"drill.closing.", 80, true},
    {"drill.table.", 19, true},  // on the message line: the grade from x 0, the best hold from 160
    {"drill.", 39, false},
    {"page.", 200, false},    // the browser's page: its own lines wrap
    {"card.", 200, false},    // revovi-analyze strategy and its printed sheet
    {"review.", 200, false},  // revovi-analyze review and history: a terminal.s lines wrap
    {"history.", 200, false},
    // The pictures (tools/pictures), in the columns of the 8x8 font: a
    // heading's letters are 2 or 3 of them wide.
    {"picture.title.game", 18, true},    // 2x, centred inside the lamps (x 14..305)
    {"picture.title.", 36, true},        // centred inside the lamps
    {"picture.press-a-key", 28, true},   // centred in its band, x 40..279
    {"picture.menu.heading", 11, true},  // 3x, centred on the band, x 12..307
    {"picture.menu.label.", 11, true},   // 2x, from x 88 to the button's edge at 275
    {"picture.menu.hint.", 23, true},    // from x 88 to 273
    {"picture.menu.choose", 36, true},
    {"picture.help.heading", 14, true},  // 2x, centred, clear of the page's number at 276
    {"picture.pays.heading", 14, true},
    {"picture.help.key.", 24, true},       // from x 114 to the panel's edge at 309
    {"picture.help.", 36, true},           // from x 18
    {"picture.pays.hand", 11, true},       // from x 26 to the next column at 114
    {"picture.pays.bet-1", 12, true},      // from x 114, clear of the next at 218
    {"picture.pays.bet-5", 11, true},      // from x 218 to 309
    {"picture.pays.double-up", 13, true},  // from x 18 to the rule at 122
    {"picture.pays.high", 23, true},       // from x 122 to 309
    {"picture.pays.low", 23, true},
    {"picture.pays.", 36, true},
    {"picture.money.heading", 11, true},  // as the menu's
    {"picture.money.choose", 36, true},
    // The top bar's gaps between the numbers: x 0..42, 80..149, 200..261;
    // each caption ends where the Finnish one does (42, 144, 258).
    {"picture.table.bet", 5, true},
    {"picture.table.credits", 8, true},
    {"picture.table.winnings", 7, true},
    {"picture.table.poker", 6, true},  // 2x, between "REVOVI" and the suits
};

const Place* PlaceOf(std::string_view context) {
  for (const Place& p : kPlaces)
    if (p.context.ends_with('.') ? context.starts_with(p.context) : context == p.context) return &p;
  return nullptr;
}

// Characters, not bytes: one 8-pixel cell each.
std::size_t Columns(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    DecodeUtf8(utf8, i);
    ++n;
  }
  return n;
}

TEST(Catalogues, EveryTextFitsItsPlace) {
  ASSERT_FALSE(Catalogues().empty());
  for (const Catalogue& c : Catalogues()) {
    for (const CatalogueEntry& e : c.entries) {
      SCOPED_TRACE(std::string(c.code) + " " + std::string(e.context));
      const Place* place = PlaceOf(e.context);
      ASSERT_NE(place, nullptr) << "a context without a place in kPlaces: say how wide it is";
      for (std::string_view text : {e.finnish, e.text, e.plural}) {
        EXPECT_LE(Columns(text), static_cast<std::size_t>(place->columns)) << '"' << text << '"';
        if (place->cp437) {
          EXPECT_NO_THROW(Utf8ToCp437(text)) << '"' << text << '"';
        }
      }
    }
  }
}

// Each language's numbers in its own way, the same in every output that
// uses them; a count picks its form as ngettext does.
TEST(Languages, NumbersAndCountsAsEachWritesThem) {
  static constexpr auto kHands =
      PluralText("coach.all-sessions", "Kaikki istunnot ({}): {} käsi", "Kaikki istunnot ({}): {} kättä");
  const struct {
    std::string_view code;
    std::string decimal, percent, money, rounding, one, two;
  } kCases[] = {
      {"fi", "3,551", "42,4 %", "0,980 mk", "0,000", "Kaikki istunnot ({}): {} käsi", "Kaikki istunnot ({}): {} kättä"},
      {"en", "3.551", "42.4%", "0.980 mk", "0.000", "All sessions ({}): {} hand", "All sessions ({}): {} hands"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.code));
    const Language& l = Language::Of(c.code);
    ASSERT_EQ(l.code(), c.code);
    EXPECT_EQ(l.Decimal(3.5512, 3), c.decimal);
    EXPECT_EQ(l.Percent(0.42424, 1), c.percent);
    EXPECT_EQ(l.Money(0.98, 3), c.money);
    EXPECT_EQ(l.Decimal(-0.0001, 3), c.rounding) << "no minus on a number that rounds to nought";
    EXPECT_EQ(l.Get(kHands, 1), c.one);
    EXPECT_EQ(l.Get(kHands, 0), c.two);
    EXPECT_EQ(l.Get(kHands, 2), c.two);
    EXPECT_EQ(l.Get(kHands, 11), c.two);
  }
}

TEST(Languages, CodesAndLookUp) {
  const std::vector<std::string> codes = Language::Codes();
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes.front(), "fi");
  EXPECT_NE(std::find(codes.begin(), codes.end(), "en"), codes.end());
  EXPECT_TRUE(Language::Of("xx").IsFinnish());
  EXPECT_TRUE(Language::Of("").IsFinnish());
  EXPECT_TRUE(Language::Of("fi").IsFinnish());
  EXPECT_EQ(Language::Of("en").code(), "en");

  static constexpr auto kHighOrLow = ScreenText("message.high-or-low", "Suuri vai Pieni?");
  static constexpr auto kUnknown = ScreenText("message.no-such-place", "Suuri vai Pieni?!");
  static constexpr auto kThanks = ScreenText("closing.thanks", "REVOVI - kiitos pelistä!");
  const Language& en = Language::Of("en");
  EXPECT_EQ(en.Get(kHighOrLow), "S high or P low?");
  EXPECT_EQ(Language::Finnish().Get(kHighOrLow), "Suuri vai Pieni?");
  // A place the catalogue does not know stays Finnish.
  EXPECT_EQ(en.Get(kUnknown), "Suuri vai Pieni?!");
  EXPECT_EQ(Language::Finnish().Get(kThanks), "REVOVI - kiitos pelist\x84!");  // code page 437
  EXPECT_EQ(Language::Finnish().Get(PlainText("language", "Suomi")), "Suomi");
  EXPECT_EQ(en.Name(), "English");
  EXPECT_EQ(Language::Finnish().Name(), "Suomi");
}

// The pay table in English: the names change, the amounts and "mk" stay
// where they are.
TEST(Languages, ThePayTableSpeaksTheLanguage) {
  const Language& en = Language::Of("en");
  test::TableFixture fi(0), english(0, en);
  for (test::TableFixture* f : {&fi, &english}) {
    f->m.state.Bet = 3;
    FillPayTable(f->m);
    ShowPayTable(f->m);
  }
  test::ExpectSameBox(english, fi, 269, 15, 318, 100);  // the names end by x 268
  int differ = 0;
  for (int x = 188; x < 269; ++x)
    for (int y = 15; y <= 100; ++y) differ += english.Pixel(x, y) != fi.Pixel(x, y);
  EXPECT_GT(differ, 100);
}

}  // namespace
}  // namespace revovi
