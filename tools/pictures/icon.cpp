#include "icon.h"

#include <algorithm>
#include <cmath>

#include "cards/faces.h"
#include "display/catalogue.h"
#include "display/table_palette.h"
#include "machine/machine.h"
#include "platform/headless.h"
#include "platform/screen_image.h"

namespace revovi::pictures {

namespace {

constexpr int kMaster = 1024;
// A card is 49 x 70 screen pixels; on a 4:3 screen a pixel is 1.2 times as
// tall as it is wide.
constexpr int kCardW = 49, kCardH = 70;
constexpr double kPixelW = 8.0, kPixelH = 9.6;
constexpr int kBackX = 5, kBackY = 13;  // the card back sprite's own place
constexpr int kJokerPosition = 3;       // a joker face at card position 3

struct Rgb8 {
  uint8_t r, g, b;
};

Rgb8 Colour(int index) {
  const auto c = [&](int k) { return ExpandComponent(kTablePalette[static_cast<std::size_t>(index * 3 + k)]); };
  return {c(0), c(1), c(2)};
}

// The card back and a joker face drawn by the game on a 320x200 page.
IndexedImage DrawCards() {
  HeadlessPlatform platform;
  Machine m(platform);
  m.engine.EngineStartUp();
  m.engine.SetVideoMode(19);
  m.engine.SetPalette(kTablePalette);
  DefineCardBack(m.engine, 1);
  m.engine.DrawSprite(1);
  DrawJokerFace(m, kJokerPosition);
  IndexedImage page = CaptureScreen(platform);
  m.engine.EngineShutDown();
  return page;
}

class Master {
 public:
  Master() : image_{kMaster, kMaster, std::vector<uint8_t>(static_cast<std::size_t>(kMaster * kMaster * 4), 0)} {}

  void Put(int x, int y, Rgb8 c, double alpha = 1.0) {
    if (x < 0 || y < 0 || x >= kMaster || y >= kMaster) return;
    uint8_t* p = &image_.rgba[static_cast<std::size_t>((y * kMaster + x) * 4)];
    const double a0 = p[3] / 255.0;
    const double a = alpha + a0 * (1 - alpha);
    if (a <= 0) return;
    const auto mix = [&](uint8_t src, uint8_t dst) {
      return static_cast<uint8_t>(std::lround((src * alpha + dst * a0 * (1 - alpha)) / a));
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = static_cast<uint8_t>(std::lround(a * 255));
  }

  // The felt: a rounded square lit from the centre, in the felt greens, with
  // a rim of the logo's gold.
  void Felt() {
    constexpr double kEdge = 24, kRadius = 176, kRim = 22;
    const double lo = kEdge, hi = kMaster - kEdge;
    for (int y = 0; y < kMaster; ++y)
      for (int x = 0; x < kMaster; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        const double cx = std::clamp(px, lo + kRadius, hi - kRadius);
        const double cy = std::clamp(py, lo + kRadius, hi - kRadius);
        const double outside = std::hypot(px - cx, py - cy) - kRadius;  // < 0 inside
        if (outside >= 0) continue;
        const double lit = 1 - std::hypot(px - kMaster / 2.0, py - kMaster * 0.42) / (kMaster * 0.62);
        const int felt = 152 + std::clamp(static_cast<int>(lit * 34), 0, 39);
        const int gold = 78 + std::clamp(static_cast<int>((1 - py / kMaster) * 11.99), 0, 11);
        Put(x, y, Colour(-outside < kRim ? gold : felt));
      }
  }

  // Screen pixels (sx, sy)..+w,h of `page` with their top left at (x, y).
  void Card(const IndexedImage& page, int sx, int sy, double x, double y) {
    // A soft shadow down and to the right.
    for (int j = 0; j < static_cast<int>(kCardH * kPixelH); ++j)
      for (int i = 0; i < static_cast<int>(kCardW * kPixelW); ++i)
        Put(static_cast<int>(x) + i + 18, static_cast<int>(y) + j + 22, {0, 0, 0}, 0.45);
    for (int j = 0; j < static_cast<int>(kCardH * kPixelH); ++j)
      for (int i = 0; i < static_cast<int>(kCardW * kPixelW); ++i) {
        const int u = sx + static_cast<int>(i / kPixelW), v = sy + static_cast<int>(j / kPixelH);
        Put(static_cast<int>(x) + i, static_cast<int>(y) + j,
            Colour(page.pixels[static_cast<std::size_t>(v * page.width + u)]));
      }
  }

  RgbaImage Take() { return std::move(image_); }

 private:
  RgbaImage image_;
};

}  // namespace

RgbaImage MakeIconMaster() {
  const IndexedImage page = DrawCards();
  Master m;
  m.Felt();
  m.Card(page, kBackX, kBackY, 128, 96);
  m.Card(page, CardLeft(kJokerPosition), 80, 460, 232);
  return m.Take();
}

RgbaImage Shrink(const RgbaImage& from, int size) {
  RgbaImage to{size, size, std::vector<uint8_t>(static_cast<std::size_t>(size * size * 4), 0)};
  const double step = static_cast<double>(from.width) / size;
  // Each target column and row covers [k*step, (k+1)*step) of the source;
  // the source pixels it touches count by the part of them inside.
  struct Span {
    int first;
    std::vector<double> weights;
  };
  std::vector<Span> spans(static_cast<std::size_t>(size));
  for (int k = 0; k < size; ++k) {
    const double a = k * step, b = (k + 1) * step;
    Span& s = spans[static_cast<std::size_t>(k)];
    s.first = static_cast<int>(a);
    for (int i = s.first; i < from.width && i < b; ++i)
      s.weights.push_back((std::min<double>(i + 1, b) - std::max<double>(i, a)) / step);
  }
  for (int ty = 0; ty < size; ++ty)
    for (int tx = 0; tx < size; ++tx) {
      const Span& sy = spans[static_cast<std::size_t>(ty)];
      const Span& sx = spans[static_cast<std::size_t>(tx)];
      double sum[4] = {0, 0, 0, 0};
      for (std::size_t j = 0; j < sy.weights.size(); ++j)
        for (std::size_t i = 0; i < sx.weights.size(); ++i) {
          const uint8_t* p = &from.rgba[static_cast<std::size_t>(
              ((sy.first + static_cast<int>(j)) * from.width + sx.first + static_cast<int>(i)) * 4)];
          const double w = sy.weights[j] * sx.weights[i];
          const double a = w * p[3] / 255.0;
          for (int c = 0; c < 3; ++c) sum[c] += a * p[c];
          sum[3] += a;
        }
      uint8_t* q = &to.rgba[static_cast<std::size_t>((ty * size + tx) * 4)];
      if (sum[3] > 0)
        for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(std::clamp(std::lround(sum[c] / sum[3]), 0L, 255L));
      q[3] = static_cast<uint8_t>(std::clamp(std::lround(sum[3] * 255), 0L, 255L));
    }
  return to;
}

}  // namespace revovi::pictures
