// revovi-pictures OUTDIR: writes the game's six picture files into OUTDIR,
// in Finnish, and the same six in every other language of the catalogues
// into OUTDIR/CODE (OUTDIR/en for po/en.po).
// revovi-pictures --png DIR: writes each picture as a PNG (4:3, 640x480)
// into DIR (DIR/CODE for the other languages), read back through the game's
// own decoder, and two mocks of the table with the game's own drawing on it
// (after the set-up, and a hand).
// revovi-pictures --icons DIR: writes the program's icon at every size as
// DIR/hicolor/NxN/apps/revovi.png.
// revovi-pictures --tap-regions FILE: writes the web page's tap regions.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "icon.h"
#include "mock.h"
#include "pcx_writer.h"
#include "pictures.h"
#include "platform/png_file.h"
#include "tap_regions.h"

namespace revovi::pictures {
namespace {

namespace fs = std::filesystem;

int Usage() {
  std::cerr << "usage: revovi-pictures OUTDIR\n"
               "       revovi-pictures --png DIR\n"
               "       revovi-pictures --tap-regions FILE\n"
               "       revovi-pictures --icons DIR\n";
  return 2;
}

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::cerr << "revovi-pictures: " << path.string() << ": cannot write\n";
    return false;
  }
  return true;
}

bool MakeFolder(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    std::cerr << "revovi-pictures: " << dir.string() << ": cannot make the folder\n";
    return false;
  }
  return true;
}

int WriteTapRegions(const fs::path& path) {
  if (path.has_parent_path() && !MakeFolder(path.parent_path())) return 1;
  const std::string script = TapRegionsScript();
  return WriteFile(path, std::vector<uint8_t>(script.begin(), script.end())) ? 0 : 1;
}

// The folder of a language's pictures: `dir` itself for Finnish.
fs::path LanguageFolder(const fs::path& dir, const Language& language) {
  return language.IsFinnish() ? dir : dir / std::string(language.code());
}

int WritePictures(const fs::path& dir, const Language& language) {
  if (!MakeFolder(dir)) return 1;
  for (const Picture& p : MakeAll(language))
    if (!WriteFile(dir / p.fileName, EncodePcx(320, 200, p.pixels, p.palette))) return 1;
  return 0;
}

int WriteEveryLanguage(const fs::path& dir, int (*write)(const fs::path&, const Language&)) {
  for (const std::string& code : Language::Codes()) {
    const Language& language = Language::Of(code);
    if (const int failed = write(LanguageFolder(dir, language), language)) return failed;
  }
  return 0;
}

// 320x200 shown on a 4:3 screen: 640x480, rows repeated 2 or 3 times.
IndexedImage Enlarged(const IndexedImage& s) {
  IndexedImage d;
  d.width = 640;
  d.height = 480;
  d.palette = s.palette;
  d.pixels.resize(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      d.pixels[static_cast<std::size_t>(y * 640 + x)] =
          s.pixels[static_cast<std::size_t>((y * 200 / 480) * 320 + x / 2)];
  return d;
}

bool WritePng(const fs::path& path, const IndexedImage& image) {
  std::string error;
  if (!WriteIndexedPng(path.string(), Enlarged(image), &error)) {
    std::cerr << "revovi-pictures: " << error << '\n';
    return false;
  }
  return true;
}

int WritePngs(const fs::path& dir, const Language& language) {
  if (!MakeFolder(dir)) return 1;
  const fs::path data = dir / ".pictures-data";
  if (WritePictures(data, language) != 0) return 1;
  int code = 0;
  for (const Picture& p : MakeAll(language)) {
    IndexedImage image;
    std::string error;
    if (!LoadThroughGame(data.string(), p.fileName, image, &error)) {
      std::cerr << "revovi-pictures: " << error << '\n';
      code = 1;
      break;
    }
    const fs::path png = dir / (fs::path(p.fileName).stem().string() + ".png");
    if (!WritePng(png, image)) {
      code = 1;
      break;
    }
  }
  using Mock = bool (*)(const std::string&, const Language&, IndexedImage&, std::string*);
  static constexpr struct {
    const char* name;
    Mock mock;
  } kMocks[] = {{"table-mock.png", MockTable}, {"hand-mock.png", MockHand}};
  for (const auto& [name, mock] : kMocks) {
    if (code != 0) break;
    IndexedImage image;
    std::string error;
    if (!mock(data.string(), language, image, &error)) {
      std::cerr << "revovi-pictures: " << error << '\n';
      code = 1;
    } else if (!WritePng(dir / name, image)) {
      code = 1;
    }
  }
  std::error_code ec;
  fs::remove_all(data, ec);
  return code;
}

int WriteIcons(const fs::path& dir) {
  const RgbaImage master = MakeIconMaster();
  for (int size : kIconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const fs::path folder = dir / "hicolor" / name / "apps";
    if (!MakeFolder(folder)) return 1;
    std::string error;
    const RgbaImage icon = Shrink(master, size);
    if (!WriteRgbaPng((folder / "revovi.png").string(), icon.width, icon.height, icon.rgba, &error)) {
      std::cerr << "revovi-pictures: " << error << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace revovi::pictures

int main(int argc, char** argv) {
  using namespace revovi::pictures;
  try {
    if (argc == 2 && std::string_view(argv[1]).substr(0, 1) != "-") return WriteEveryLanguage(argv[1], WritePictures);
    if (argc == 3 && std::string_view(argv[1]) == "--png") return WriteEveryLanguage(argv[2], WritePngs);
    if (argc == 3 && std::string_view(argv[1]) == "--icons") return WriteIcons(argv[2]);
    if (argc == 3 && std::string_view(argv[1]) == "--tap-regions") return WriteTapRegions(argv[2]);
    return Usage();
  } catch (const std::exception& e) {
    std::cerr << "revovi-pictures: " << e.what() << '\n';
    return 1;
  }
}
