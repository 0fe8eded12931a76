// Picture files: the PCX decoder against hand-made fixtures and against two
// independent writers (PIL and ImageMagick), and the loader's error stop.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/engine.h"
#include "display/pcx.h"
#include "platform/headless.h"
#include "test_support.h"

namespace revovi {
namespace {

namespace fs = std::filesystem;

// Builds PCX files byte by byte, decodes them directly with DecodePcx or through
// Engine::LoadPicture from a temporary folder, and compares pixels, colours and error text with
// what is expected. PcxFile makes the bytes, Decode runs the decoder and Expect gives the buffer
// it should leave. Outputs are filled with 0xA5 beforehand in most tests, so a byte written
// outside the picture, or before a file is refused, shows up as a change. The PictureFiles fixture
// owns the folder and engine; ExternalWriters adds files written by PIL and ImageMagick, checked
// against a raw reference.
constexpr uint8_t kUntouched = 0xA5;

// Palette whose byte i is i: after the shift right by two, byte i is i / 4.
std::array<uint8_t, 768> RampPalette() {
  std::array<uint8_t, 768> p{};
  // The cast keeps the low eight bits, so the ramp starts again at 256 and 512: byte 300 holds 44
  // and byte 767 holds 255.
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i);
  return p;
}

// An aggregate: the tests fill it by position as {yMin, rows, bytesPerLine, data}, so the order of
// the fields matters. The marker and the palette keep their defaults unless set afterwards.
struct PcxFile {
  int yMin = 0;
  int rows = 1;
  int bytesPerLine = 1;
  std::vector<uint8_t> data;
  uint8_t marker = 12;
  std::array<uint8_t, 768> palette = RampPalette();

  std::vector<uint8_t> Bytes() const {
    // The layout is a 128-byte header, the data, one marker byte and 768 palette bytes, so a file
    // without data is 897 bytes long. What is not set below stays zero, Xmin at offset 4 included.
    std::vector<uint8_t> f(128 + data.size() + 1 + palette.size(), 0);
    // Header words are stored low byte first: 320 becomes 0x40, 0x01. A value of -1 is stored as
    // 0xFFFF.
    auto word = [&](std::size_t at, int v) {
      f[at] = static_cast<uint8_t>(v & 0xFF);
      f[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    };
    f[0] = 10, f[1] = 5, f[2] = 1, f[3] = 8, f[65] = 1;
    word(6, yMin);
    word(8, bytesPerLine - 1);
    // Ymax is inclusive, hence the -1. With yMin 5 and no rows it is 4, one below Ymin.
    word(10, yMin + rows - 1);
    word(66, bytesPerLine);
    std::copy(data.begin(), data.end(), f.begin() + 128);
    f[128 + data.size()] = marker;
    std::copy(palette.begin(), palette.end(), f.end() - 768);
    return f;
  }
};

struct Decoded {
  PcxResult result;
  // The parentheses pick the constructor taking a count and a value; braces directly after the
  // type would make a list of two elements.
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kVisibleBytes, kUntouched);
  std::array<uint8_t, 768> colours{};
};

Decoded Decode(const std::vector<uint8_t>& file) {
  Decoded d;
  // The colours start as zeros, which a decoder could well write itself, so they get the same fill
  // as the buffer.
  d.colours.fill(kUntouched);
  d.result = DecodePcx(file, std::span<uint8_t, 64000>(d.buffer.data(), 64000), d.colours);
  return d;
}

// The buffer a decode should leave: `rows` of the picture over an untouched
// buffer, each row `row` bytes long.
std::vector<uint8_t> Expect(const std::vector<std::vector<uint8_t>>& rows) {
  std::vector<uint8_t> b(kVisibleBytes, kUntouched);
  // Each row starts at a multiple of 320 whatever its length, because a narrow picture still lies
  // in a buffer 320 wide.
  for (std::size_t r = 0; r < rows.size(); ++r) std::copy(rows[r].begin(), rows[r].end(), b.begin() + r * 320);
  return b;
}

// A data byte with both top bits set is a run: its low six bits count the repeats of the next
// byte, so 0xC3, 5 gives 5, 5, 5 and 0xFF gives 63 repeats. Any lower byte is a pixel. Colour 200
// is 0xC8 and would read as a run of 8, so a single such pixel needs the prefix 0xC1.
TEST(PcxDecode, RowsRunsAndTheUntouchedRest) {
  // 317 is five runs of 63 and one of 2, as the last case encodes it.
  const std::vector<uint8_t> wide(317, 9);
  struct Case {
    const char* what;
    PcxFile file;
    std::vector<std::vector<uint8_t>> rows;
  } cases[] = {
      {"runs and literals", {0, 2, 3, {0xC3, 5, 0xC2, 6, 7}}, {{5, 5, 5}, {6, 6, 7}}},
      {"a run of length 0 writes nothing and eats its value", {0, 1, 4, {1, 0xC0, 77, 2, 3, 4}}, {{1, 2, 3, 4}}},
      {"one pixel of colour 200 is 193,200", {0, 1, 2, {0xC1, 200, 191}}, {{200, 191}}},
      {"literals up to 191 and a run of 63", {0, 1, 65, {0, 191, 0xFF, 255}}, {[] {
         std::vector<uint8_t> r(65, 255);
         r[0] = 0, r[1] = 191;
         return r;
       }()}},
      {"Ymin does not move the picture", {40, 2, 1, {3, 4}}, {{3}, {4}}},
      {"data left after the last row is ignored", {0, 1, 2, {1, 2, 0xC5, 9, 9}}, {{1, 2}}},
      {"an odd width fills only its own columns",
       {0, 1, 317, {0xFF, 9, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xFF, 9, 0xC2, 9}},
       {wide}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded d = Decode(c.file.Bytes());
    ASSERT_TRUE(d.result.ok()) << d.result.message;
    // The whole buffer is compared, so a stray byte to the right of or below the picture fails the
    // case too.
    EXPECT_TRUE(d.buffer == Expect(c.rows));
  }
}

// Ymax = Ymin - 1: the machine's row loop never runs, so nothing is decoded
// (whatever BytesPerLine and the data say) and the colours still come.
TEST(PcxDecode, APictureOfNoRowsDecodesNothingAndGoesOn) {
  // Widths 0 and 321 are refused when a picture has rows, and the lone 0xC3 would be a run without
  // its value. Passing here means the empty row range is settled before either matters.
  for (const int bytesPerLine : {0, 1, 321}) {
    SCOPED_TRACE(bytesPerLine);
    PcxFile f{5, 0, bytesPerLine, {0xC3}};
    f.palette[0] = 252;
    const Decoded d = Decode(f.Bytes());
    ASSERT_TRUE(d.result.ok()) << d.result.message;
    EXPECT_TRUE(d.buffer == Expect({}));
    EXPECT_EQ(d.colours[0], 63);
  }
}

TEST(PcxDecode, AFullPictureFillsTheBufferAndShowsUnchanged) {
  PcxFile f{0, 200, 320, {}};
  std::vector<uint8_t> picture;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // Four neighbouring pixels share a value, as x / 4 stays the same across them, so each row
      // packs into 80 runs of four.
      const auto v = static_cast<uint8_t>((x / 4 + y * 3) & 0xFF);
      picture.push_back(v);
      // Writing every group as a run avoids a special case for values from 192 up. The data comes
      // to 200 * 160 = 32000 bytes, below the limit of 65535.
      if (x % 4 == 0) f.data.insert(f.data.end(), {0xC4, v});
    }
  const Decoded d = Decode(f.Bytes());
  ASSERT_TRUE(d.result.ok()) << d.result.message;
  ASSERT_TRUE(d.buffer == picture);

  HeadlessPlatform p;
  Engine e(p);
  e.EngineStartUp();
  e.SetVideoMode(kGraphicsMode);
  // The decoded buffer goes to the screen as one 320 by 200 block, and the video window must then
  // hold the same bytes in the same order.
  e.PutBlock(0, 0, d.buffer.data(), 320, 200);
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), p.VideoWindow()));
  e.EngineShutDown();
}

TEST(PcxDecode, PaletteIsShiftedToSixBitsWhateverTheMarker) {
  PcxFile f{0, 1, 1, {7}};
  f.palette[0] = 255, f.palette[1] = 4, f.palette[2] = 3, f.palette[767] = 128;
  std::array<uint8_t, 768> first{};
  // Marker 12 has to come first: its colours are saved in `first`, and those of the other two
  // markers are compared with them.
  for (uint8_t marker : {12, 0, 255}) {
    SCOPED_TRACE(marker);
    f.marker = marker;
    const Decoded d = Decode(f.Bytes());
    ASSERT_TRUE(d.result.ok()) << d.result.message;
    EXPECT_EQ(d.colours[0], 63);
    EXPECT_EQ(d.colours[1], 1);
    EXPECT_EQ(d.colours[2], 0);
    EXPECT_EQ(d.colours[767], 32);
    // An entry left from the ramp: 100 / 4 is 25.
    EXPECT_EQ(d.colours[100], 25);
    if (marker == 12) first = d.colours;
    EXPECT_EQ(d.colours, first);
  }
}

TEST(PcxDecode, FilesBeyondTheFormatsLimitsAreRefusedBeforeAnyWrite) {
  // Patches one header word in the finished bytes, for values the fields cannot express
  // separately. Setting offset 10 to 3 with Ymin 5 gives 3 - 5 + 1 = -1 rows.
  auto header = [](PcxFile f, int at, int value) {
    auto b = f.Bytes();
    b[static_cast<std::size_t>(at)] = static_cast<uint8_t>(value & 0xFF);
    b[static_cast<std::size_t>(at) + 1] = static_cast<uint8_t>(value >> 8);
    return b;
  };
  // One more byte is added for the 321 case, so the data fills the declared width and only the
  // width can be the reason for refusal.
  const std::vector<uint8_t> fullRow = {0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xC5, 1};  // 320 bytes
  std::vector<uint8_t> rows201;
  for (int i = 0; i < 201; ++i) rows201.push_back(1);
  // One byte more than the largest block accepted, which is tried at the end of the test.
  std::vector<uint8_t> huge(65536, 1);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* message;
  } cases[] = {
      {"201 rows", PcxFile{0, 201, 1, rows201}.Bytes(), "201 rows"},
      {"Ymax below Ymin", header(PcxFile{5, 1, 1, {1}}, 10, 3), "-1 rows"},
      {"BytesPerLine 321",
       PcxFile{0, 1, 321,
               [&] {
                 auto d = fullRow;
                 d.push_back(1);
                 return d;
               }()}
           .Bytes(),
       "321 bytes per line"},
      {"BytesPerLine 0", PcxFile{0, 1, 0, {1}}.Bytes(), "0 bytes per line"},
      {"a run crossing the end of row 1", PcxFile{0, 2, 3, {1, 2, 3, 0xC2, 4, 0xC2, 4}}.Bytes(),
       "a run crosses the end of row 1"},
      {"data running out in row 2", PcxFile{0, 3, 2, {1, 2, 3, 4, 5}}.Bytes(), "ends in row 2"},
      {"a run byte without its value", PcxFile{0, 1, 4, {1, 0xC3}}.Bytes(), "ends in row 0"},
      {"no data at all", PcxFile{0, 1, 1, {}}.Bytes(), "ends in row 0"},
      {"a file of 896 bytes", std::vector<uint8_t>(896, 0), "896 bytes, too short"},
      {"an empty file", {}, "0 bytes, too short"},
      {"a file of one byte", {10}, "is 1 byte, too short"},
      {"65,536 bytes of data", PcxFile{0, 1, 1, huge}.Bytes(), "65536 bytes"},
  };
  // Rows count from 0 in the messages. In the crossing case row 1 is three bytes wide and gets two
  // runs of two. The 896-byte file has room for header and palette but not for the marker, while
  // the 897-byte one passes the size check and fails for want of data.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded d = Decode(c.file);
    EXPECT_EQ(d.result.error, kErrorReadError);
    EXPECT_NE(d.result.message.find(c.message), std::string::npos) << d.result.message;
    // This holds even where earlier rows were good, as in the case ending in row 2: a failed
    // decode must not leave half a picture behind.
    EXPECT_TRUE(std::all_of(d.buffer.begin(), d.buffer.end(), [](uint8_t b) { return b == kUntouched; }));
    EXPECT_TRUE(std::all_of(d.colours.begin(), d.colours.end(), [](uint8_t b) { return b == kUntouched; }));
  }
  // The largest data block that fits still decodes.
  std::vector<uint8_t> largest(65535, 1);
  // One pixel is all the picture needs; the other 65534 bytes are ignored, but still count towards
  // the limit.
  EXPECT_TRUE(Decode(PcxFile{0, 1, 1, largest}.Bytes()).result.ok());
}

// A temporary folder of picture files and an engine that reads from it.
class PictureFiles : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("revovi-pictures-" + std::to_string(getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Others need read and execute rights on the folder because AReadOnlyPictureLoads may open a
    // file in it as another user.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    platform_.SetDataFolders({dir_.string()});
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const fs::path path = dir_ / name;
    // The stream is closed when the function returns, so the file is complete before a test loads
    // it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Loads a picture that must fail; returns the exit code and stderr.
  std::pair<int, std::string> LoadFails(const std::string& name) {
    // The capture must begin before the load and be collected after it, since the message is
    // printed on the way out.
    testing::internal::CaptureStderr();
    const ProgramExit end = test::ExpectExit([&] { engine_.LoadPicture(name, buffer_.data(), colours_); });
    return {end.code, testing::internal::GetCapturedStderr()};
  }

  fs::path dir_;
  HeadlessPlatform platform_;
  // Built from platform_, so it must be declared after it: members are initialised in the order of
  // declaration.
  Engine engine_{platform_};
  PictureBuffer buffer_{};
  Palette colours_{};
};

TEST_F(PictureFiles, BadFilesStopWithTheErrorNumberAndNameTheFile) {
  std::vector<uint8_t> crossing;
  // Rows 0 to 16 are each filled by one run of four. Row 17 then gets three bytes and a run of
  // two, five in a width of four.
  for (int row = 0; row < 17; ++row) crossing.insert(crossing.end(), {0xC4, 1});
  crossing.insert(crossing.end(), {0xC3, 2, 0xC2, 3});
  Write("pok3.dat", PcxFile{0, 20, 4, crossing}.Bytes());
  Write("short.dat", std::vector<uint8_t>(500, 0));
  Write("cut.dat", PcxFile{0, 200, 320, {0xFF, 1}}.Bytes());
  // One byte over the largest picture: refused by its size, never read.
  Write("large.dat", std::vector<uint8_t>(kPcxMaxFileSize + 1, 0));
  fs::create_directory(dir_ / "folder.dat");
  struct Case {
    const char* name;
    int code;
    const char* what;
  } cases[] = {
      {"pok3.dat", kErrorReadError, "pok3.dat: a run crosses the end of row 17"},
      {"short.dat", kErrorReadError, "short.dat: the file is 500 bytes, too short"},
      {"cut.dat", kErrorReadError, "cut.dat: the image data ends in row 0"},
      {"large.dat", kErrorReadError, "large.dat: the image data is 65536 bytes; it must be under 65536"},
      {"missing.dat", kErrorFileNotOpen, "missing.dat: no such file"},
      {"folder.dat", kErrorFileNotOpen, "folder.dat: not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's buffer is shared by all the cases, so it is filled afresh before each load.
    buffer_.fill(kUntouched);
    const auto [code, err] = LoadFails(c.name);
    EXPECT_EQ(code, c.code);
    EXPECT_NE(err.find(c.what), std::string::npos) << err;
    EXPECT_NE(err.find((dir_ / c.name).string()), std::string::npos) << err;
    EXPECT_TRUE(std::all_of(buffer_.begin(), buffer_.end(), [](uint8_t b) { return b == kUntouched; }));
  }
}

TEST_F(PictureFiles, AMissingPictureNamesEveryFolderSearched) {
  // This folder exists but stays empty, so the search has to go through both before it fails.
  const fs::path second = dir_ / "beside";
  fs::create_directory(second);
  platform_.SetDataFolders({dir_.string(), second.string()});
  const auto [code, err] = LoadFails("pok3.dat");
  EXPECT_EQ(code, kErrorFileNotOpen);
  EXPECT_NE(err.find((dir_ / "pok3.dat").string()), std::string::npos) << err;
  EXPECT_NE(err.find((second / "pok3.dat").string()), std::string::npos) << err;
}

TEST_F(PictureFiles, ALongNameOpensTheFileUnderItsFirst79Characters) {
  const std::string name79 = std::string(75, 'p') + ".dat";
  ASSERT_EQ(name79.size(), 79u);
  Write(name79, PcxFile{0, 1, 2, {0xC2, 44}}.Bytes());
  // The name passed is 84 characters long; the file is found only if the last five are dropped.
  engine_.LoadPicture(name79 + "extra", buffer_.data(), colours_);
  EXPECT_EQ(buffer_[0], 44);
  EXPECT_EQ(buffer_[1], 44);
  engine_.LoadPicture(name79, buffer_.data(), colours_);  // exactly 79 is kept whole
  // One character less, ending in ".da", must not find the file: names are cut at 79 and not
  // matched by their beginning.
  EXPECT_EQ(LoadFails(name79.substr(0, 78)).first, kErrorFileNotOpen);
}

TEST_F(PictureFiles, LoadingLeavesScreenAndAdapterAloneAndSetPaletteSetsAllColours) {
  PcxFile f{0, 1, 1, {1}};
  f.palette[0] = 252, f.palette[767] = 8;
  Write("raha.dat", f.Bytes());
  platform_.SetVideoMode(kGraphicsMode);
  // A copy, not a reference, so the comparison after the load is with the colours as they were
  // before it.
  const auto dac = platform_.Dac();
  // Filled after the mode is set, so whatever the mode change writes is covered before the load is
  // watched.
  std::fill_n(platform_.VideoWindow(), kVideoWindowSize, 3);
  engine_.LoadPicture("raha.dat", buffer_.data(), colours_);
  EXPECT_EQ(platform_.Dac(), dac);
  EXPECT_TRUE(std::all_of(platform_.VideoWindow(), platform_.VideoWindow() + kVideoWindowSize,
                          [](uint8_t b) { return b == 3; }));

  platform_.SetPaletteIndex(17);  // wherever the index was left, colour 0 comes first
  engine_.SetPalette(colours_);
  EXPECT_EQ(platform_.Dac(), colours_);
  EXPECT_EQ(platform_.Dac()[0], 63);
  EXPECT_EQ(platform_.Dac()[767], 2);
}

// Root may open any file for writing, so the check runs as an unprivileged
// user when the test runs as root.
TEST_F(PictureFiles, AReadOnlyPictureLoads) {
  const fs::path path = Write("revovi2.dat", PcxFile{0, 1, 1, {0xC1, 250}}.Bytes());
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The statement runs in a child process, so giving up root there leaves the test program's own
  // rights alone. The group is changed before the user, since afterwards there would be no right
  // to do so. Exit codes tell the failures apart: 90 for the switch of user, 91 for a file still
  // writable, 92 for a wrong pixel.
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(90);
        if (access(path.c_str(), W_OK) == 0) std::_Exit(91);  // not read-only after all
        try {
          engine_.LoadPicture("revovi2.dat", buffer_.data(), colours_);
        } catch (const ProgramExit& e) {
          // Passes the engine's own exit code on as the child's, so a failed load shows its error
          // number.
          std::_Exit(e.code);
        }
        std::_Exit(buffer_[0] == 250 ? 0 : 92);
      },
      testing::ExitedWithCode(0), "");
}

// The external writers: /usr/bin/python3 with PIL writes the reference
// (indexes and palette), a PNG and its own PCX; ImageMagick converts the PNG.
constexpr const char* kWriterScript = R"PY(
import sys
from PIL import Image
out = sys.argv[1]
pal = []
for i in range(256):  # distinct colours even at 6 bits
    pal += [((i & 63) << 2) | 3, (i >> 6) << 6, 255 - i]
def gradient(x, y):
    if y == 199: return 255                      # a row of one colour >= 192
    if y >= 100: return ((x // 5) * 3 + y) & 255  # runs of five
    return (x + y) & 255                          # all 256 indexes
def odd(x, y):
    return 250 if x >= 200 else (x * 7 + y * 31) & 255
def high(x, y):
    return [200, 0, 201, 192, 255, 193, 63][(x + y) % 7]
for name, w, h, f in [("gradient", 320, 200, gradient), ("odd", 317, 13, odd), ("high", 7, 3, high)]:
    px = bytes(f(x, y) for y in range(h) for x in range(w))
    im = Image.frombytes("P", (w, h), px)
    im.putpalette(pal)
    im.save(f"{out}/{name}.pcx")
    im.save(f"{out}/{name}.png")
    with open(f"{out}/{name}.ref", "wb") as ref:
        ref.write(bytes([w & 255, w >> 8, h & 255, h >> 8]) + px + bytes(pal))
)PY";

struct Reference {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;  // 8-bit components
};

Reference ReadReference(const fs::path& path) {
  const std::string s = test::ReadFile(path);
  Reference r;
  // The casts matter where char is signed: the low byte of a height of 200 is 0xC8, which would
  // otherwise widen to -56 and spoil the result.
  r.width = static_cast<uint8_t>(s[0]) | static_cast<uint8_t>(s[1]) << 8;
  r.height = static_cast<uint8_t>(s[2]) | static_cast<uint8_t>(s[3]) << 8;
  const std::size_t n = static_cast<std::size_t>(r.width * r.height);
  r.pixels.assign(s.begin() + 4, s.begin() + 4 + static_cast<std::ptrdiff_t>(n));
  // Everything after the pixels is palette: 256 colours of three bytes, 768 in all.
  r.palette.assign(s.begin() + 4 + static_cast<std::ptrdiff_t>(n), s.end());
  return r;
}

class ExternalWriters : public PictureFiles {
 protected:
  void SetUp() override {
    // The base set-up must come first, as it creates the folder the script and its pictures are
    // written to.
    PictureFiles::SetUp();
    if (std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "/usr/bin/python3 has no PIL (apt-get install python3-pil)";
    const fs::path script = dir_ / "writers.py";
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before Python starts.
    std::ofstream(script) << kWriterScript;
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + dir_.string() + "'";
    // A fatal failure in SetUp keeps the test body from running, so no test looks for pictures
    // that were not written.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // These must match the names in the script, which writes a .pcx, a .png and a .ref for each.
  static constexpr const char* kImages[] = {"gradient", "odd", "high"};

  // Loads `file` and checks it against the reference `name`: every pixel's
  // colour, and the header an 8-bit one-plane file has.
  void Check(const std::string& name, const std::string& file, bool sameIndexes) {
    SCOPED_TRACE(file);
    const Reference ref = ReadReference(dir_ / (name + ".ref"));
    const std::string bytes = test::ReadFile(dir_ / file);
    ASSERT_GT(bytes.size(), 128u);
    ASSERT_EQ(bytes[3], 8) << "not 8 bits per pixel";
    ASSERT_EQ(bytes[65], 1) << "not one plane";
    const int bytesPerLine = static_cast<uint8_t>(bytes[66]) | static_cast<uint8_t>(bytes[67]) << 8;
    // A writer may pad its lines, for example 317 pixels to 318 bytes, so the line may be longer
    // than the picture is wide.
    ASSERT_GE(bytesPerLine, ref.width);

    buffer_.fill(kUntouched);
    engine_.LoadPicture(file, buffer_.data(), colours_);
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        const uint8_t got = buffer_[static_cast<std::size_t>(y * 320 + x)];
        // Padding is decoded like pixels, so only columns from bytesPerLine on must be untouched.
        // Columns between the width and bytesPerLine may hold anything and are not checked.
        if (y >= ref.height || x >= bytesPerLine) {
          wrong += got != kUntouched;
        } else if (x < ref.width) {
          const uint8_t want = ref.pixels[static_cast<std::size_t>(y * ref.width + x)];
          if (sameIndexes) {
            wrong += got != want;
          } else {
            // A converter may renumber the palette, so the colours behind the two indexes are
            // compared. The loaded ones are already six-bit and the reference is shifted to match:
            // index 200 has red 35, which becomes 8. One pixel can add up to three to the count.
            for (int k = 0; k < 3; ++k) wrong += colours_[got * 3u + k] != (ref.palette[want * 3u + k] >> 2);
          }
        }
      }
    EXPECT_EQ(wrong, 0);
    if (sameIndexes) {
      // Only meaningful when the indexes are kept; a renumbered palette may hold the same colours
      // in another order.
      for (std::size_t i = 0; i < 768; ++i) ASSERT_EQ(colours_[i], ref.palette[i] >> 2) << "palette byte " << i;
    }
  }
};

TEST_F(ExternalWriters, PilFilesDecodeToTheirIndexesAndPalette) {
  for (const char* name : kImages) Check(name, std::string(name) + ".pcx", true);
}

TEST_F(ExternalWriters, ImageMagickFilesDecodeToTheSameColours) {
  if (!fs::exists("/usr/bin/convert")) GTEST_SKIP() << "no /usr/bin/convert (apt-get install imagemagick)";
  for (const char* name : kImages) {
    // The input is PIL's PNG, and the "_im" suffix keeps the result apart from PIL's own PCX of
    // the same picture.
    const std::string command = "/usr/bin/convert '" + (dir_ / (std::string(name) + ".png")).string() + "' '" +
                                (dir_ / (std::string(name) + "_im.pcx")).string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Check(name, std::string(name) + "_im.pcx", false);
  }
}

}  // namespace
}  // namespace revovi
