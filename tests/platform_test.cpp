// The platform services the game relies on: the key queue, the virtual
// clock, tones and the trace, random numbers, number formatting, the text
// console and the command line.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>

#include "app/options.h"
#include "platform/cp437.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "platform/mt19937.h"
#include "platform/trace.h"
#include "test_support.h"

namespace revovi {
namespace {

TEST(KeyQueue, KeysComeBackInTheOrderTypedAndAvailableConsumesNothing) {
  HeadlessPlatform p(0, {'a', 'B', 27});
  p.DelayMs(100);  // typed while the game was busy
  p.PushKey('7');
  EXPECT_TRUE(p.KeyAvailable());
  EXPECT_TRUE(p.KeyAvailable());
  EXPECT_EQ(p.WaitKey(), 'a');
  EXPECT_EQ(p.WaitKey(), 'B');
  EXPECT_EQ(p.WaitKey(), 27);
  EXPECT_EQ(p.WaitKey(), '7');
  const ProgramExit end = test::ExpectExit([&] { p.WaitKey(); });
  EXPECT_EQ(end.code, 0);
  EXPECT_TRUE(end.keysRanOut);
}

TEST(KeyQueue, APollWithNoKeysLeftEndsAHeadlessRun) {
  HeadlessPlatform p;
  EXPECT_TRUE(test::ExpectExit([&] { p.KeyAvailable(); }).keysRanOut);
}

TEST(KeyQueue, TypedKeysStopAtFifteenWaitingAsInAPcKeyboardBuffer) {
  // Keys typed while the game is busy: a letter is one key, an arrow (0 and
  // its scan code) one more. Whatever is typed past 15 waiting is lost.
  const std::vector<uint8_t> letter{'x'}, arrow{0, 72};
  static const struct {
    const char* name;
    int letters, arrows;  // typed in this order
    std::size_t bytesKept;
  } kCases[] = {
      {"fewer than the buffer holds", 14, 0, 14},
      {"letters past 15", 40, 0, 15},
      {"arrows count as one key each", 0, 20, 30},
      {"ten arrows, then letters up to 15", 10, 10, 25},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HeadlessPlatform p;
    int taken = 0;
    for (int i = 0; i < c.arrows; ++i) taken += p.TypeKey(arrow);
    for (int i = 0; i < c.letters; ++i) taken += p.TypeKey(letter);
    EXPECT_EQ(p.QueuedKeys(), c.bytesKept);
    EXPECT_EQ(p.KeysWaiting(), static_cast<std::size_t>(taken));
    EXPECT_LE(taken, 15);
    // The first keys stay, in order: every arrow that fits comes first.
    for (int i = 0; i < std::min(c.arrows, 15); ++i) {
      EXPECT_EQ(p.WaitKey(), 0);
      EXPECT_EQ(p.WaitKey(), 72);
    }
  }
  // Keys read make room for as many new ones.
  HeadlessPlatform p;
  for (int i = 0; i < 20; ++i) p.TypeKey(std::vector<uint8_t>{static_cast<uint8_t>('a' + i)});
  EXPECT_EQ(p.WaitKey(), 'a');
  EXPECT_EQ(p.WaitKey(), 'b');
  EXPECT_TRUE(p.TypeKey(letter));
  EXPECT_TRUE(p.TypeKey(letter));
  EXPECT_FALSE(p.TypeKey(letter));
  for (char want = 'c'; want <= 'o'; ++want) EXPECT_EQ(p.WaitKey(), want);
  EXPECT_EQ(p.WaitKey(), 'x');
  // Scripted keys feed the game as it reads them: no bound.
  HeadlessPlatform scripted(0, std::vector<uint8_t>(100, 'x'));
  EXPECT_EQ(scripted.QueuedKeys(), 100u);
}

TEST(VirtualClock, DelaysAdvanceItAndTonesAreTracedWithStartAndLength) {
  HeadlessPlatform p;
  Trace trace;
  p.SetTrace(&trace);
  p.DelayMs(120);
  p.SpeakerOn(700);
  p.DelayMs(5);
  p.SpeakerOn(400);  // a new pitch ends the tone before it
  p.DelayMs(50);
  p.SpeakerOff();
  p.SpeakerOff();  // already silent: nothing more
  p.PushKey('x');
  p.WaitKey();
  p.SetVideoMode(19);
  p.ClearTextScreen();
  p.WriteText(Cp437("C:\\DOS> \"ä\""));
  p.WriteLine("");
  EXPECT_EQ(p.NowMs(), 175u);
  EXPECT_EQ(trace.Lines(),
            "120 tone 700 5\n"
            "125 tone 400 50\n"
            "175 key 120\n"
            "175 mode 19\n"
            "175 clear\n"
            "175 text \"C:\\\\DOS> \\\"ä\\\"\"\n"
            "175 text \"\\n\"\n");
}

TEST(Random, EveryValueIsReachedAndNothingFallsOutsideTheRange) {
  HeadlessPlatform p(1234);
  p.ReseedFromClock();
  for (uint16_t n : {1, 2, 3, 5, 14, 45, 100, 65535}) {
    std::map<uint16_t, int> seen;
    for (int i = 0; i < 20000; ++i) {
      const uint16_t v = p.RandomBelow(n);
      ASSERT_LT(v, n);
      ++seen[v];
    }
    if (n <= 100) {
      EXPECT_EQ(seen.size(), n) << "n = " << n;
      // Within 6 standard deviations of 20000/n: never flakes, catches a bias
      // such as a modulo of a small range.
      for (auto [v, count] : seen) {
        const double expected = 20000.0 / n;
        EXPECT_NEAR(count, expected, 6 * std::sqrt(expected) + 1) << "n = " << n << " v = " << v;
      }
    }
  }
}

TEST(Random, TheClockSeedMakesARunRepeatAndTimeChangesIt) {
  auto draw = [](uint32_t seed, uint16_t delay) {
    HeadlessPlatform p(seed);
    p.DelayMs(delay);
    p.ReseedFromClock();
    std::array<uint16_t, 8> v{};
    for (auto& x : v) x = p.RandomBelow(52);
    return v;
  };
  EXPECT_EQ(draw(7, 0), draw(7, 0));
  EXPECT_NE(draw(7, 0), draw(8, 0));
  EXPECT_EQ(draw(7, 1), draw(8, 0));  // the seed is the time of day at start
}

TEST(Random, TheGeneratorGivesTheMersenneTwistersNumbersAfterEverySeed) {
  // Made word by word as the numbers are taken: the same numbers as the
  // standard generator, over the first round, its end and later rounds, and
  // after a seed in the middle of a round.
  const uint32_t seeds[] = {0, 1, 5489, 0x12345678u, 0xFFFFFFFFu};
  const int lengths[] = {1, 226, 227, 228, 397, 623, 624, 625, 1248, 2000};
  for (uint32_t seed : seeds) {
    for (int length : lengths) {
      Mt19937 ours(12345);
      for (int i = 0; i < 700; ++i) ours();  // left part-way through its second round
      ours.Seed(seed);
      std::mt19937 standard(seed);
      for (int i = 0; i < length; ++i) ASSERT_EQ(ours(), standard()) << "seed " << seed << ", number " << i;
    }
  }
}

TEST(FormatNumber, DigitsWithoutLeadingSpacesAtWidthZero) {
  struct Case {
    long value;
    int width;
    const char* text;
  };
  for (const Case& c : {Case{7, 0, "7"}, Case{120, 0, "120"}, Case{0, 0, "0"}, Case{-5, 0, "-5"},
                        Case{32767, 0, "32767"}, Case{42, 5, "   42"}, Case{123456, 3, "123456"}})
    EXPECT_EQ(FormatNumber(c.value, c.width), c.text) << c.value << "," << c.width;
}

TEST(TextConsole, WritesAtTheCursorWrapsAndScrollsAtTheBottom) {
  HeadlessPlatform p;
  p.WriteText("C:\\DOS>");
  EXPECT_EQ(p.Text().cursorX, 7);
  EXPECT_EQ(p.Text().cursorY, 0);
  for (int i = 0; i < 30; ++i) p.WriteLine(std::to_string(i));
  EXPECT_EQ(p.Text().cursorY, 24);
  EXPECT_EQ(p.Text().At(0, 23), '2');  // "29" on the last written row
  EXPECT_EQ(p.Text().At(1, 23), '9');
  p.ClearTextScreen();
  EXPECT_EQ(p.Text().At(0, 23), ' ');
  EXPECT_EQ(p.Text().cursorX + p.Text().cursorY, 0);
}

TEST(KeyText, EscapesAndErrors) {
  std::vector<uint8_t> keys;
  std::string error;
  ASSERT_TRUE(ParseKeyText("aZ\\e\\b\\n\\\\-", keys, &error));
  EXPECT_EQ(keys, (std::vector<uint8_t>{'a', 'Z', 27, 8, 13, '\\', '-'}));
  keys.clear();
  ASSERT_TRUE(ParseKeyText("ab\ncd\r\n", keys, &error, true));
  EXPECT_EQ(keys, (std::vector<uint8_t>{'a', 'b', 'c', 'd'}));
  EXPECT_FALSE(ParseKeyText("a\\q", keys, &error));
  EXPECT_NE(error.find("\\q"), std::string::npos);
  EXPECT_FALSE(ParseKeyText("a\\", keys, &error));
}

TEST(CommandLine, GoodAndBadOptions) {
  // Scripts read the messages: each bad line is said in its own words.
  struct Case {
    std::vector<const char*> args;
    const char* error;  // null when the line is good
  };
  const std::vector<Case> cases = {
      {{"revovi"}, nullptr},
      {{"revovi", "--headless", "--keys", "ab\\e", "--seed", "42", "--trace", "t", "--screenshot", "s.png"}, nullptr},
      {{"revovi", "--scale", "3", "--fullscreen"}, nullptr},
      {{"revovi", "--scale", "0"}, "--scale takes a whole number from 1 to 16"},
      {{"revovi", "--scale", "x"}, "--scale takes a whole number from 1 to 16"},
      {{"revovi", "--scale", "--fullscreen"}, "--scale takes a whole number from 1 to 16"},
      {{"revovi", "--scale"}, "--scale takes a whole number from 1 to 16"},
      {{"revovi", "--seed", "-1", "--headless"}, "--seed takes a whole number from 0 to 4294967295"},
      {{"revovi", "--keys", "a"},
       "--keys, --keys-file, --seed, --trace, --screenshot and --history go with --headless"},
      {{"revovi", "--history"}, "--keys, --keys-file, --seed, --trace, --screenshot and --history go with --headless"},
      {{"revovi", "--headless", "--record", "r", "--history"}, nullptr},
      {{"revovi", "--headless", "--keys"}, "--keys takes the keys as text"},
      {{"revovi", "--headless", "--keys", "a", "--keys", "b"}, "give --keys or --keys-file once"},
      {{"revovi", "--headless", "--trace", ""}, "--trace takes a file name"},
      {{"revovi", "--data"}, "--data takes a folder"},
      {{"revovi", "--bogus"}, "unknown option --bogus"},
      {{"revovi", "stray"}, "unknown option stray"},
      {{"revovi", "--help", "--bogus"}, "unknown option --bogus"},
      {{"revovi", "--headless", "--keys-file", "/nonexistent/keys"}, "the keys file /nonexistent/keys does not exist"},
      {{"revovi", "--drill", "--lang", "sv"}, nullptr},
      {{"revovi", "--headless", "--drill", "--history", "--keys", "1j\\e"}, nullptr},
      {{"revovi", "--drill", "--coach"},
       "--drill plays no hand of the machine: not with --coach, --lesson, --record or --cabinet"},
      {{"revovi", "--headless", "--drill", "--record", "r"},
       "--drill plays no hand of the machine: not with --coach, --lesson, --record or --cabinet"},
      {{"revovi", "--lang", "en"}, nullptr},
      {{"revovi", "--headless", "--lesson", "--keys", "xaaj1j"}, nullptr},
      {{"revovi", "--headless", "--lang", "fi"}, nullptr},
      {{"revovi", "--lang", "sv"}, nullptr},
      {{"revovi", "--lang", "de"}, "--lang takes fi|en|sv"},  // no catalogue
      {{"revovi", "--lang", "EN"}, "--lang takes fi|en|sv"},
      {{"revovi", "--lang"}, "--lang takes fi|en|sv"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_EQ(ParseOptions(static_cast<int>(c.args.size()), c.args.data(), o, &error), c.error == nullptr)
        << c.args.back() << ": " << error;
    EXPECT_EQ(error, c.error ? c.error : "") << c.args.back();
  }
  Options o;
  const char* args[] = {"revovi", "--headless", "--keys", "a\\e", "--seed", "42"};
  ASSERT_TRUE(ParseOptions(6, args, o, nullptr));
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.keys, (std::vector<uint8_t>{'a', 27}));
  EXPECT_EQ(o.language, "");  // not given: the window's remembered one, or Finnish
  // A value is the next word, whatever it looks like; the last of a
  // repeated option counts.
  Options next;
  const char* more[] = {"revovi", "--record", "--coach", "--scale", "2", "--scale", "3"};
  ASSERT_TRUE(ParseOptions(7, more, next, nullptr));
  EXPECT_EQ(next.recordPath, "--coach");
  EXPECT_FALSE(next.coach);
  EXPECT_EQ(next.scale, 3);
}

}  // namespace
}  // namespace revovi
