/*
 * Writes and reads PNG files through libpng. The three writers differ only in how they set the
 * header and where a row comes from; each hands those two pieces to one shared routine, which owns
 * the file, the libpng structures and the handling of errors. Reading goes through libpng's
 * simplified interface instead. Failures come back as false, with a text that starts with the path
 * when the caller passed an error string. In the browser build all four functions just fail.
 */
#include "platform/png_file.h"

#ifndef __EMSCRIPTEN__
#include <png.h>
#include <sys/stat.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace revovi {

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

bool WriteRgbaPng(const std::string& path, int, int, const std::vector<uint8_t>&, std::string* error) {
  if (error) *error = path + ": this build writes no PNG files";
  return false;
}

// The size and pixel arguments keep whatever the caller had in them.
bool ReadRgbaPng(const std::string& path, int&, int&, std::vector<uint8_t>&, std::string* error) {
  if (error) *error = path + ": this build reads no PNG files";
  return false;
}
#else
namespace {

// libpng's errors end here instead of on stderr: the reason is kept and the
// write given up.
struct PngFailure {
  int error = 0;  // errno at the failure
};

// libpng does not allow its error handler to return, so this jumps back to the setjmp in WritePng.
// The reason travels through the error pointer given when the write structure was created; when
// errno says nothing, EIO stands in, so the failure is never recorded as 0.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  if (failure->error == 0) failure->error = errno ? errno : EIO;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// One PNG of 8-bit samples: `header` sets its header (and palette), `row(y)`
// gives each of `height` rows.
template <typename Header, typename Row>
bool WritePng(const std::string& path, int height, Header header, Row row, std::string* error) {
  // Yields false in every case, so a caller can return its result directly.
  auto fail = [&](int err) {
    if (error) *error = path + ": " + std::strerror(err ? err : EIO);
    return false;
  };
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return fail(errno);
  // Only a file made here is taken away again: never a device such as /dev/full.
  struct stat info {};
  const bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
  PngFailure failure;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  png_infop pngInfo = png ? png_create_info_struct(png) : nullptr;
  auto giveUp = [&](int err) {
    std::fclose(file);
    if (regular) std::remove(path.c_str());
    return fail(err);
  };
  // Either creation can give null when memory runs out; the destroy call copes with a null in
  // either place.
  if (!png || !pngInfo) {
    png_destroy_write_struct(&png, &pngInfo);
    return giveUp(ENOMEM);
  }
  // setjmp gives 0 on the first pass and 1 when OnPngError jumps back here. It has to stand before
  // the libpng calls below, as any of them may fail and needs a place to land.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &pngInfo);
    return giveUp(failure.error);
  }
  png_init_io(png, file);
  header(png, pngInfo);
  png_write_info(png, pngInfo);
  for (int y = 0; y < height; ++y) png_write_row(png, row(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &pngInfo);
  // errno is cleared so that a value left by an earlier call is not reported as the reason.
  // Flushing before the close brings out a full disk while the file is still open, as giveUp
  // expects.
  errno = 0;
  if (std::fflush(file) != 0) return giveUp(errno);
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  // The stream is gone even when fclose fails, so giveUp, which would close it again, cannot be
  // used here.
  if (!closed) {
    // Saved first, because remove may change errno.
    const int err = errno;
    if (regular) std::remove(path.c_str());
    return fail(err);
  }
  return true;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const IndexedImage& image, std::string* error) {
  png_color colours[256];
  // The palette is 256 triples of 6-bit values while PNG wants 8 bits: 42 becomes 168 | 2 = 170,
  // and 63 becomes 255.
  for (int i = 0; i < 256; ++i) {
    colours[i].red = ExpandComponent(image.palette[static_cast<std::size_t>(i * 3)]);
    colours[i].green = ExpandComponent(image.palette[static_cast<std::size_t>(i * 3 + 1)]);
    colours[i].blue = ExpandComponent(image.palette[static_cast<std::size_t>(i * 3 + 2)]);
  }
  return WritePng(
      path, image.height,
      [&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, colours, 256);
      },
      [&](int y) { return image.pixels.data() + static_cast<std::size_t>(y * image.width); }, error);
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint32_t>& xrgb,
                 std::string* error) {
  // Starts all zero, so pixels missing from xrgb come out black, and surplus ones are ignored. The
  // top byte of each value is dropped: 0x00112233 gives the bytes 0x11, 0x22, 0x33.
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

bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                  std::string* error) {
  // Rows are handed out as pointers straight into rgba, so its size must be exact: a 2x2 picture
  // needs 16 bytes.
  if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    if (error) *error = path + ": the picture's pixels do not fill its size";
    return false;
  }
  return WritePng(
      path, height,
      [&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
      },
      [&](int y) { return rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4; }, error);
}

bool ReadRgbaPng(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba, std::string* error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str())) {
    // The format has to be set before PNG_IMAGE_SIZE, which works from it: 3x2 pixels in RGBA take
    // 24 bytes. libpng then converts whatever the file holds to that layout.
    png.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(png), 0);
    if (png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
      // The size is stored only on success, though rgba may already have been resized when the
      // second step fails.
      width = static_cast<int>(png.width);
      height = static_cast<int>(png.height);
      return true;
    }
  }
  if (error) *error = path + ": " + png.message;
  png_image_free(&png);
  return false;
}
#endif

}  // namespace revovi
