#include "platform/screen_image.h"

#ifndef __EMSCRIPTEN__
#include <png.h>
#endif

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/rom_font.h"

namespace revovi {

IndexedImage CaptureScreen(const Platform& platform) {
  IndexedImage image;
  if (platform.InGraphicsMode()) {
    image.width = 320;
    image.height = 200;
    image.pixels.assign(platform.VideoWindow(), platform.VideoWindow() + kVisibleBytes);
    image.palette = platform.Dac();
    return image;
  }
  const TextScreen& text = platform.Text();
  const bool tall = text.rows <= 25;
  const int glyphRows = tall ? 16 : 8;
  const uint8_t* font = tall ? kRomFont8x16.data() : kRomFont8x8.data();
  image.width = TextScreen::kColumns * 8;
  image.height = text.rows * glyphRows;
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0);
  image.palette.fill(0);
  image.palette[7 * 3] = image.palette[7 * 3 + 1] = image.palette[7 * 3 + 2] = 42;  // light grey
  for (int row = 0; row < text.rows; ++row) {
    for (int col = 0; col < TextScreen::kColumns; ++col) {
      const uint8_t c = text.At(col, row);
      for (int j = 0; j < glyphRows; ++j) {
        const uint8_t bits = font[c * glyphRows + j];
        for (int k = 0; k < 8; ++k) {
          if (bits & (0x80 >> k))
            image.pixels[static_cast<std::size_t>((row * glyphRows + j) * image.width + col * 8 + k)] = 7;
        }
      }
    }
  }
  return image;
}

#ifdef __EMSCRIPTEN__
// The browser build has no libpng and no use for screenshots.
bool WriteIndexedPng(const std::string& path, const IndexedImage&, std::string* error) {
  if (error) *error = path + ": this build writes no PNG files";
  return false;
}

bool WriteRgbPng(const std::string& path, int, int, const std::vector<uint32_t>&, std::string* error) {
  if (error) *error = path + ": this build writes no PNG files";
  return false;
}
#else
namespace {

// One PNG of 8-bit samples: `header` sets its header (and palette), `row(y)`
// gives each row's bytes.
template <typename Header, typename Row>
bool WritePng(const std::string& path, int height, Header header, Row row, std::string* error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    if (error) *error = path + ": cannot write the PNG";
    return false;
  }
  png_init_io(png, file);
  header(png, info);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, row(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  const bool ok = std::fclose(file) == 0;
  if (!ok && error) *error = path + ": cannot write the PNG";
  return ok;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const IndexedImage& image, std::string* error) {
  png_color colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i].red = ExpandComponent(image.palette[static_cast<std::size_t>(i * 3)]);
    colours[i].green = ExpandComponent(image.palette[static_cast<std::size_t>(i * 3 + 1)]);
    colours[i].blue = ExpandComponent(image.palette[static_cast<std::size_t>(i * 3 + 2)]);
  }
  return WritePng(
      path, image.height,
      [&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, colours, 256);
      },
      [&](int y) { return image.pixels.data() + static_cast<std::size_t>(y * image.width); }, error);
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint32_t>& xrgb,
                 std::string* error) {
  std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (std::size_t i = 0; i < xrgb.size() && i * 3 < rgb.size(); ++i) {
    rgb[i * 3] = static_cast<uint8_t>(xrgb[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(xrgb[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(xrgb[i]);
  }
  return WritePng(
      path, height,
      [&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      },
      [&](int y) { return rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3; }, error);
}
#endif

}  // namespace revovi
