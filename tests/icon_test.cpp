// The icon: the averaging that makes each size from the large drawing, and
// the files the build writes for the icon theme and the web page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "icon.h"
#include "platform/png_file.h"

namespace revovi::pictures {
namespace {

namespace fs = std::filesystem;

RgbaImage Solid(int w, int h, std::array<uint8_t, 4> px) {
  RgbaImage im{w, h, {}};
  for (int i = 0; i < w * h; ++i) im.rgba.insert(im.rgba.end(), px.begin(), px.end());
  return im;
}

std::array<uint8_t, 4> At(const RgbaImage& im, int x, int y) {
  const uint8_t* p = &im.rgba[static_cast<std::size_t>((y * im.width + x) * 4)];
  return {p[0], p[1], p[2], p[3]};
}

TEST(IconShrink, AveragesTheAreaEachPixelCovers) {
  // Left half opaque red, right half fully transparent green: the green must
  // not bleed into the colour, only into the coverage.
  RgbaImage im = Solid(6, 6, {0, 255, 0, 0});
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 3; ++x) {
      uint8_t* p = &im.rgba[static_cast<std::size_t>((y * 6 + x) * 4)];
      p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
    }
  struct Case {
    int size;
    int x;
    std::array<uint8_t, 4> want;
  };
  const Case cases[] = {
      {3, 0, {255, 0, 0, 255}},                            // whole source pixels, all red
      {3, 1, {255, 0, 0, 128}},                            // half red, half nothing
      {3, 2, {0, 0, 0, 0}},     {2, 0, {255, 0, 0, 255}},  // three source pixels to one
      {1, 0, {255, 0, 0, 128}}, {4, 1, {255, 0, 0, 255}},  // 1.5 source pixels each: [1.5, 3)
      {4, 2, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const RgbaImage out = Shrink(im, c.size);
    ASSERT_EQ(out.width, c.size);
    ASSERT_EQ(out.rgba.size(), static_cast<std::size_t>(c.size * c.size * 4));
    for (int y = 0; y < c.size; ++y) EXPECT_EQ(At(out, c.x, y), c.want) << "size " << c.size << " x " << c.x;
  }
}

TEST(IconShrink, KeepsAFlatColourFlatAtEveryRatio) {
  // Weights that do not add up to one show as a darker or lighter seam.
  const RgbaImage im = Solid(1024, 1024, {200, 100, 50, 255});
  for (int size : kIconSizes) {
    const RgbaImage out = Shrink(im, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) ASSERT_EQ(At(out, x, y), (std::array<uint8_t, 4>{200, 100, 50, 255})) << size;
  }
}

TEST(IconFiles, EverySizeIsWrittenSquareWithClearCorners) {
  for (int size : kIconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const fs::path path = fs::path(REVOVI_BINARY_DIR) / "icons/hicolor" / name / "apps/revovi.png";
    RgbaImage im;
    std::string error;
    ASSERT_TRUE(ReadRgbaPng(path.string(), im.width, im.height, im.rgba, &error)) << error;
    EXPECT_EQ(im.width, size);
    EXPECT_EQ(im.height, size);
    // Rounded corners are see-through; the felt and the cards are solid.
    EXPECT_EQ(At(im, 0, 0)[3], 0) << name;
    EXPECT_EQ(At(im, size - 1, size - 1)[3], 0) << name;
    EXPECT_EQ(At(im, size / 2, size / 2)[3], 255) << name;
  }
}

}  // namespace
}  // namespace revovi::pictures
