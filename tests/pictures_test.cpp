// The picture files the build draws: each read by the game's own loader and
// by an independent reader (PIL), the table picture held to the layout the
// game draws on, and the writer's run-length coding on its edge cases.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "display/engine.h"
#include "display/pcx.h"
#include "display/table_palette.h"
#include "pcx_writer.h"
#include "pictures.h"
#include "platform/headless.h"
#include "platform/language.h"
#include "platform/png_file.h"
#include "platform/screen_image.h"

namespace revovi {
namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(REVOVI_BINARY_DIR) / "data";
constexpr const char* kFiles[] = {"pok3.dat", "menu.dat", "ohje.dat", "ohje2.dat", "raha.dat", "revovi2.dat"};

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Word(const std::vector<uint8_t>& f, std::size_t at) { return f[at] | f[at + 1] << 8; }

struct Loaded {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kVisibleBytes, 0);
  Palette colours{};
};

// Through the game: Engine::LoadPicture on a headless platform.
Loaded LoadWithGame(const fs::path& folder, const std::string& name) {
  HeadlessPlatform platform;
  platform.SetDataFolders({folder.string()});
  Engine engine(platform);
  engine.EngineStartUp();
  Loaded l;
  try {
    engine.LoadPicture(name, l.pixels.data(), l.colours);
  } catch (const ProgramExit& e) {
    ADD_FAILURE() << name << ": the loader stopped with code " << e.code;
  }
  engine.EngineShutDown();
  return l;
}

bool HavePil() { return std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") == 0; }

// PIL's reading of a PCX file: width, height, indexes, 8-bit palette.
struct PilImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels, palette;
};

constexpr const char* kReaderScript = R"PY(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.load()
assert im.format == "PCX" and im.mode == "P", (im.format, im.mode)
w, h = im.size
pal = bytes(im.getpalette()[:768])
with open(sys.argv[2], "wb") as out:
    out.write(bytes([w & 255, w >> 8, h & 255, h >> 8]) + im.tobytes() + pal)
)PY";

class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("revovi-pictures-test-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

PilImage ReadWithPil(const fs::path& file) {
  TempDir tmp;
  const fs::path script = tmp.path() / "read.py";
  const fs::path out = tmp.path() / "out.bin";
  std::ofstream(script) << kReaderScript;
  const std::string command =
      "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' '" + out.string() + "'";
  PilImage img;
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "PIL cannot read " << file;
    return img;
  }
  const std::vector<uint8_t> s = ReadBytes(out);
  img.width = Word(s, 0);
  img.height = Word(s, 2);
  const auto n = static_cast<std::ptrdiff_t>(img.width * img.height);
  img.pixels.assign(s.begin() + 4, s.begin() + 4 + n);
  img.palette.assign(s.begin() + 4 + n, s.end());
  return img;
}

// ---- The built pictures ---------------------------------------------------

TEST(BuiltPictures, EachIsA320x200PcxTheGameAndPilReadAlike) {
  const bool pil = HavePil();
  // The Finnish set in data/, each other language's in data/CODE.
  std::vector<fs::path> paths;
  for (const std::string& code : Language::Codes())
    for (const char* name : kFiles) paths.push_back((code == kFinnishCode ? kData : kData / code) / name);
  for (const fs::path& path : paths) {
    SCOPED_TRACE(path);
    const fs::path folder = path.parent_path();
    const std::string name = path.filename().string();
    ASSERT_TRUE(fs::exists(path)) << path << " was not built";
    const std::vector<uint8_t> f = ReadBytes(path);
    ASSERT_GT(f.size(), kPcxMinFileSize);
    EXPECT_LT(f.size() - kPcxMinFileSize, kPcxMaxDataSize + 1) << "image data the game cannot read";
    EXPECT_EQ(f[0], 10);
    EXPECT_EQ(f[1], 5);
    EXPECT_EQ(f[2], 1);
    EXPECT_EQ(f[3], 8);
    EXPECT_EQ(f[65], 1);
    EXPECT_EQ(Word(f, 4), 0);
    EXPECT_EQ(Word(f, 6), 0);
    EXPECT_EQ(Word(f, 8), 319);
    EXPECT_EQ(Word(f, 10), 199);
    EXPECT_EQ(Word(f, 66), 320);
    EXPECT_EQ(f[f.size() - 769], 12);

    const Loaded game = LoadWithGame(folder, name);
    // The file's 8-bit palette is the 6-bit one scaled up, so the shift the
    // game makes gives the designed colours back.
    for (std::size_t i = 0; i < 768; ++i)
      ASSERT_EQ(f[f.size() - 768 + i], ExpandComponent(game.colours[i])) << "palette byte " << i;
    std::set<uint8_t> used(game.pixels.begin(), game.pixels.end());
    EXPECT_GE(used.size(), 8u) << "a nearly blank picture";

    if (!pil) continue;
    const PilImage ref = ReadWithPil(path);
    ASSERT_EQ(ref.width, 320);
    ASSERT_EQ(ref.height, 200);
    EXPECT_TRUE(ref.pixels == game.pixels) << "PIL and the game decode different pixels";
    ASSERT_EQ(ref.palette.size(), 768u);
    for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(ref.palette[i] >> 2, game.colours[i]) << "palette byte " << i;
  }
  if (!pil) GTEST_SKIP() << "/usr/bin/python3 has no PIL (apt-get install python3-pil): only the game read them";
}

TEST(BuiltPictures, MenuColour31IsDark) {
  // The menu's colour 31 fills the screen when the menu is left.
  const Loaded menu = LoadWithGame(kData, "menu.dat");
  const int r = menu.colours[93], g = menu.colours[94], b = menu.colours[95];
  EXPECT_LE(0.30 * r + 0.59 * g + 0.11 * b, 16.0) << r << "," << g << "," << b;
  EXPECT_GT(r + g + b, 0) << "plain black";
}

class TablePicture : public testing::Test {
 protected:
  void SetUp() override { table_ = LoadWithGame(kData, "revovi2.dat"); }
  uint8_t At(int x, int y) const { return table_.pixels[static_cast<std::size_t>(y * 320 + x)]; }
  // Pixels in the box (corners included) that are not `colour`.
  int Not(int colour, int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += At(x, y) != colour;
    return n;
  }
  Loaded table_;
};

TEST_F(TablePicture, HasTheTablePalette) { EXPECT_TRUE(table_.colours == kTablePalette); }

TEST_F(TablePicture, TopBarIsColour111UnderEveryFieldAndEraseBox) {
  static constexpr struct {
    const char* what;
    int x1, y1, x2, y2;
  } kBoxes[] = {
      {"bet digits and label", 43, 0, 78, 10},       {"credits erase box", 150, 1, 180, 9},
      {"credits digits and label", 153, 0, 198, 10}, {"winnings erase box", 262, 1, 298, 10},
      {"winnings count-up erase", 263, 0, 298, 9},   {"winnings digits and label", 268, 0, 317, 10},
  };
  for (const auto& b : kBoxes) EXPECT_EQ(Not(111, b.x1, b.y1, b.x2, b.y2), 0) << b.what;
  // Captions only in the gaps between the fields.
  int outside = 0;
  for (int y = 0; y <= 10; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool gap = x <= 42 || (x >= 80 && x <= 149) || (x >= 200 && x <= 261);
      if (!gap && At(x, y) != 111 && outside++ == 0) ADD_FAILURE() << "first at " << x << "," << y;
    }
  EXPECT_EQ(outside, 0);
}

TEST_F(TablePicture, PlayAreaIsColour0WhereTheGameClears) {
  // The game clears (0,12)-(318,100), (0,20)-(318,150), (0,30)-(318,160) and
  // the message strip to 0 as it plays: the picture must look the same.
  EXPECT_EQ(Not(0, 0, 11, 318, 160), 0);
}

// ---- The pictures in every language -------------------------------------

// The Finnish set and the set of every other language, as the maker draws
// them.
struct LanguageSets {
  std::vector<pictures::Picture> finnish = pictures::MakeAll();
  std::vector<std::pair<std::string, std::vector<pictures::Picture>>> others;
  LanguageSets() {
    for (const std::string& code : Language::Codes())
      if (code != kFinnishCode) others.emplace_back(code, pictures::MakeAll(Language::Of(code)));
  }
};

const LanguageSets& Sets() {
  static const LanguageSets sets;
  return sets;
}

bool InAny(const std::vector<pictures::TextBox>& boxes, int x, int y) {
  return std::any_of(boxes.begin(), boxes.end(), [&](const pictures::TextBox& b) {
    return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
  });
}

// The same layout in every language: a picture differs from its Finnish one
// only where either drew a text, every text is on the screen, and the build
// wrote that set into data/CODE.
TEST(LanguagePictures, OnlyTheTextsDifferAndTheBuildWroteEachSet) {
  const LanguageSets& sets = Sets();
  ASSERT_FALSE(sets.others.empty()) << "no catalogue besides Finnish";
  for (const auto& [code, set] : sets.others) {
    ASSERT_EQ(set.size(), sets.finnish.size());
    for (std::size_t i = 0; i < set.size(); ++i) {
      const pictures::Picture &fi = sets.finnish[i], &other = set[i];
      SCOPED_TRACE(code + "/" + other.fileName);
      EXPECT_EQ(other.fileName, fi.fileName);
      EXPECT_TRUE(other.palette == fi.palette);
      for (const auto& b : other.texts) {
        EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right < 320 && b.bottom < 200)
            << "a text off the screen: " << b.left << "," << b.top << " to " << b.right << "," << b.bottom;
      }
      int outside = 0, inside = 0;
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
          const std::size_t at = static_cast<std::size_t>(y * 320 + x);
          if (other.pixels[at] == fi.pixels[at]) continue;
          if (InAny(fi.texts, x, y) || InAny(other.texts, x, y))
            ++inside;
          else if (outside++ == 0)
            ADD_FAILURE() << "first difference outside the texts at " << x << "," << y;
        }
      EXPECT_EQ(outside, 0);
      EXPECT_GT(inside, 0) << "the same picture as the Finnish one";
      const std::vector<uint8_t> built = ReadBytes(kData / code / other.fileName);
      EXPECT_TRUE(built == pictures::EncodePcx(320, 200, other.pixels, other.palette))
          << kData / code / other.fileName << " is not this language's picture";
    }
  }
  // Finnish stays in data/ itself.
  for (const pictures::Picture& fi : sets.finnish) {
    EXPECT_TRUE(ReadBytes(kData / fi.fileName) == pictures::EncodePcx(320, 200, fi.pixels, fi.palette)) << fi.fileName;
  }
}

// The program itself with --lang: each screen a headless session shows in
// English is the Finnish one but for the texts, and differs from it. A
// program that kept showing the Finnish set fails here.
TEST(LanguagePictures, TheHeadlessSessionShowsTheLanguagesSet) {
  TempDir tmp;
  const auto shot = [&](const std::string& keys, const std::string& flags, std::vector<uint8_t>& rgba) {
    const fs::path png = tmp.path() / "shot.png";
    const std::string command = std::string(REVOVI_BINARY_DIR) + "/revovi --headless --data " + kData.string() + " " +
                                flags + " --keys '" + keys + "' --screenshot " + png.string() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(ReadRgbaPng(png.string(), w, h, rgba, &error)) << error;
    ASSERT_EQ(w * h, 64000);
  };
  // The machine's own pay table names are drawn beside the table's picture.
  const std::vector<pictures::TextBox> payTable = {{188, 15, 268, 100}};
  static constexpr struct {
    const char* keys;
    std::size_t picture;  // in MakeAll's order
  } kScreens[] = {{"", 0}, {"x", 1}, {"xb", 2}, {"xbx", 3}, {"xa", 4}, {"xac", 5}};
  const LanguageSets& sets = Sets();
  for (const auto& [code, set] : sets.others) {
    for (const auto& s : kScreens) {
      SCOPED_TRACE(code + " after '" + s.keys + "': " + set[s.picture].fileName);
      std::vector<uint8_t> fi, other;
      shot(s.keys, "", fi);
      shot(s.keys, "--lang " + code, other);
      if (HasFailure()) return;
      std::vector<pictures::TextBox> texts = sets.finnish[s.picture].texts;
      texts.insert(texts.end(), set[s.picture].texts.begin(), set[s.picture].texts.end());
      if (s.picture == 5) texts.insert(texts.end(), payTable.begin(), payTable.end());
      int outside = 0, inside = 0;
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
          const std::size_t at = static_cast<std::size_t>(y * 320 + x) * 4;
          if (std::equal(fi.begin() + at, fi.begin() + at + 4, other.begin() + at)) continue;
          if (InAny(texts, x, y))
            ++inside;
          else if (outside++ == 0)
            ADD_FAILURE() << "first difference outside the texts at " << x << "," << y;
        }
      EXPECT_EQ(outside, 0);
      EXPECT_GT(inside, 0) << "the screen is the Finnish one";
    }
  }
}

// ---- The large lettering ------------------------------------------------

// Which pixels one string of lettering inks, drawn in plain ink at (16, 40).
struct Inked {
  explicit Inked(std::string_view cp437, int scale) {
    pictures::Canvas c;
    c.DrawLettering(cp437, kX, kY, pictures::Lettering{.scale = scale, .fillTop = 1, .fillBottom = 1});
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) ink[static_cast<std::size_t>(y * 320 + x)] = c.Get(x, y) != 0;
  }
  bool At(int x, int y) const { return ink[static_cast<std::size_t>(y * 320 + x)]; }
  // Leftmost to rightmost ink in a row, 0 for none.
  int Span(int y) const {
    int first = -1, last = -1;
    for (int x = 0; x < 320; ++x)
      if (At(x, y)) {
        if (first < 0) first = x;
        last = x;
      }
    return first < 0 ? 0 : last - first + 1;
  }
  bool RowBlank(int y) const { return Span(y) == 0; }
  static constexpr int kX = 16, kY = 40;
  std::vector<bool> ink = std::vector<bool>(320 * 200, false);
};

TEST(Lettering, VNarrowsToAPointAndDoesNotReadAsU) {
  for (int scale : {2, 3, 4}) {
    SCOPED_TRACE(scale);
    const Inked v("V", scale);
    // Through the middle of the font's rows 1 and 4 (enlarging rounds the
    // corners in between).
    const int top = v.Span(Inked::kY + scale + scale / 2), middle = v.Span(Inked::kY + 4 * scale + scale / 2);
    EXPECT_LE(middle, top - scale) << "straight sides: a U";
    EXPECT_LE(v.Span(Inked::kY + 7 * scale - 1), scale + 2) << "no point at the bottom";
  }
}

TEST(Lettering, CapitalsWithDotsKeepTheCapitalAndSetTheDotsApart) {
  static constexpr struct {
    const char* name;
    char plain, dotted;
  } kCases[] = {{"A", 'A', '\x8E'}, {"O", 'O', '\x99'}};
  for (const auto& k : kCases)
    for (int scale : {2, 3}) {
      SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(scale));
      const Inked plain(std::string(1, k.plain), scale), dotted(std::string(1, k.dotted), scale);
      // The same capital, as high and as wide.
      for (int y = Inked::kY; y < Inked::kY + 8 * scale; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(dotted.At(x, y), plain.At(x, y)) << x << "," << y;
      // Two dots above it, a clear gap of `scale` rows, all within the room
      // the lettering asks for.
      for (int y = Inked::kY - scale; y < Inked::kY; ++y) EXPECT_TRUE(dotted.RowBlank(y)) << "gap row " << y;
      for (int y = 0; y < Inked::kY - (2 * scale + 1); ++y) ASSERT_TRUE(dotted.RowBlank(y)) << "too high, row " << y;
      const int dotRow = Inked::kY - scale - 1;
      int dots = 0;
      for (int x = 1; x < 320; ++x) dots += dotted.At(x, dotRow) && !dotted.At(x - 1, dotRow);
      EXPECT_EQ(dots, 2);
    }
}

// ---- The writer ---------------------------------------------------------

// A 320-wide image of `rows` rows from a pixel function.
template <typename F>
std::vector<uint8_t> Image(int rows, F f) {
  std::vector<uint8_t> px(static_cast<std::size_t>(320 * rows));
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < 320; ++x) px[static_cast<std::size_t>(y * 320 + x)] = static_cast<uint8_t>(f(x, y));
  return px;
}

Palette RampPalette() {
  Palette p{};
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * 7) % 64);
  return p;
}

struct WriterCase {
  const char* name;
  std::vector<uint8_t> pixels;
};

std::vector<WriterCase> WriterCases() {
  return {
      // Lone bytes of 192 and above must go as runs of one.
      {"lone high bytes", Image(3, [](int x, int y) { return (x + y) % 2 ? 192 + (x % 64) : x % 192; })},
      // Runs of 64 and more are split at 63.
      {"long runs", Image(2, [](int x, int) { return x < 64    ? 7
                                                     : x < 200 ? 250
                                                               : 191; })},
      // A run at a row's end stops there although the next row goes on alike.
      {"run over a row's end", Image(4, [](int x, int y) { return x >= 300 || (y > 0 && x < 20) ? 200 : y; })},
      {"whole rows of one value", Image(3, [](int, int y) { return y == 1 ? 255 : 0; })},
      // Every value, as many rows as stay within the game's 64 KB of data.
      {"every value", Image(100, [](int x, int y) { return (x * 3 + y * 5) & 255; })},
  };
}

TEST(PcxWriter, TheGameDecodesEveryEdgeCaseToTheSamePixels) {
  const Palette pal = RampPalette();
  for (const WriterCase& c : WriterCases()) {
    SCOPED_TRACE(c.name);
    const int rows = static_cast<int>(c.pixels.size() / 320);
    const std::vector<uint8_t> file = pictures::EncodePcx(320, rows, c.pixels, pal);
    // The game's decoder refuses a run crossing a row's end.
    std::vector<uint8_t> buffer(kVisibleBytes, 0xA5);
    Palette colours{};
    const PcxResult r = DecodePcx(file, std::span<uint8_t, 64000>(buffer.data(), 64000), colours);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_TRUE(std::equal(c.pixels.begin(), c.pixels.end(), buffer.begin()));
    EXPECT_TRUE(colours == pal);
  }
}

TEST(PcxWriter, PilDecodesEveryEdgeCaseToTheSamePixels) {
  if (!HavePil()) GTEST_SKIP() << "/usr/bin/python3 has no PIL (apt-get install python3-pil)";
  TempDir tmp;
  const Palette pal = RampPalette();
  for (const WriterCase& c : WriterCases()) {
    SCOPED_TRACE(c.name);
    const int rows = static_cast<int>(c.pixels.size() / 320);
    const std::vector<uint8_t> file = pictures::EncodePcx(320, rows, c.pixels, pal);
    const fs::path path = tmp.path() / "case.pcx";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const PilImage img = ReadWithPil(path);
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, rows);
    EXPECT_TRUE(img.pixels == c.pixels);
    ASSERT_EQ(img.palette.size(), 768u);
    for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(img.palette[i], ExpandComponent(pal[i])) << "palette byte " << i;
  }
}

TEST(PcxWriter, RowCodes) {
  static const struct {
    const char* name;
    std::vector<uint8_t> row, codes;
  } kCases[] = {
      {"a lone low byte is itself", {5}, {5}},
      {"a lone 192 needs a count", {192}, {193, 192}},
      {"a pair is a run", {9, 9}, {194, 9}},
      {"64 alike split at 63", std::vector<uint8_t>(64, 3), {255, 3, 3}},
      {"a run of 65 high bytes", std::vector<uint8_t>(65, 200), {255, 200, 194, 200}},
      {"neighbours differ", {1, 2, 255, 3}, {1, 2, 193, 255, 3}},
  };
  for (const auto& c : kCases) {
    std::vector<uint8_t> out;
    pictures::EncodePcxRow(c.row, out);
    EXPECT_EQ(out, c.codes) << c.name;
  }
  // 320 of one value: five runs of 63 and one of 5.
  std::vector<uint8_t> out;
  pictures::EncodePcxRow(std::vector<uint8_t>(320, 0), out);
  EXPECT_EQ(out.size(), 12u);
}

TEST(PcxWriter, RefusesWhatItCannotWrite) {
  const Palette pal = RampPalette();
  EXPECT_THROW(pictures::EncodePcx(320, 2, std::vector<uint8_t>(320, 0), pal), std::invalid_argument);
  Palette bad = pal;
  bad[5] = 64;
  EXPECT_THROW(pictures::EncodePcx(320, 1, std::vector<uint8_t>(320, 0), bad), std::invalid_argument);
}

}  // namespace
}  // namespace revovi
