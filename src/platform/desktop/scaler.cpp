/*
 * Works out where the picture goes in a window and scales it there. The rectangle functions are
 * plain integer geometry without state. SharpScaler prepares one table of taps per axis in
 * Configure, which must come before Scale; Scale then blends across into wide_ and from there down
 * into the destination. Calls on one scaler share wide_, so they must not overlap in time.
 */
#include "platform/desktop/scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace revovi {

// The shapes are compared by cross multiplication in 64 bits, which avoids rounding and overflow.
// For 4:3 in 1920x1080, 5760 > 4320, so the height limits: 1440x1080 at x = 240.
Rect FitAspect(int windowW, int windowH, int aspectW, int aspectH) {
  Rect r;
  if (static_cast<int64_t>(windowW) * aspectH > static_cast<int64_t>(windowH) * aspectW) {
    r.h = windowH;
    r.w = std::max(1, static_cast<int>(std::lround(windowH * static_cast<double>(aspectW) / aspectH)));
  } else {
    r.w = windowW;
    r.h = std::max(1, static_cast<int>(std::lround(windowW * static_cast<double>(aspectH) / aspectW)));
  }
  r.x = (windowW - r.w) / 2;
  r.y = (windowH - r.h) / 2;
  return r;
}

PanelFit FitWithPanel(int windowW, int windowH, int panelW) {
  // The limits are the window's height, the cell shape (at h = windowW / 2 the panel gets 2h/3 of
  // width, making its cells twice as tall as wide) and the panel's minimum width. For 1280x720 and
  // panelW 320 they are 720, 640 and 720, so the screen is 853x640 and the panel 427 wide.
  const int h = std::max(1, std::min({windowH, windowW / 2, (windowW - panelW) * 3 / 4}));
  const int w = std::max(1, h * 4 / 3);
  const int p = std::max(0, std::min(windowW - w, w));
  const int x = (windowW - w - p) / 2, y = (windowH - h) / 2;
  return {{x, y, w + p, h}, {x, y, w, h}, {x + w, y, p, h}};
}

// Counts down from 16 and returns 1 even if that doesn't fit. A usable 1920x1040 gives 3: scale 4
// needs 960 rows, more than the 936 allowed.
int WholeScaleWithPanel(int usableW, int usableH, int panelW) {
  int scale = 16;
  while (scale > 1 &&
         (FitWithPanel(usableW, 240 * scale, panelW).screen.h < 240 * scale || 240 * scale > usableH * 9 / 10))
    --scale;
  return scale;
}

// In a window smaller than w x h the factor stays 1 and the offsets turn negative, so the picture
// is cropped evenly.
Rect FitWholeScale(int windowW, int windowH, int w, int h) {
  const int k = std::max(1, std::min(windowW / w, windowH / h));
  return Rect{(windowW - w * k) / 2, (windowH - h * k) / 2, w * k, h * k};
}

// For src 2 and dst 5 the factor is 2, the wide image has 4 pixels and span is 0.8. The result is
// source 0 twice, an even mix (weight 128), then source 1 twice.
std::vector<SharpScaler::Tap> SharpScaler::Taps(int src, int dst) {
  // Whole-number factor no larger than the final one (at least 1).
  const int factor = std::max(1, dst / src);
  const int wide = src * factor;
  std::vector<Tap> taps(static_cast<std::size_t>(dst));
  // Each destination pixel covers `span` (at most 1) pixels of the whole-number
  // image; where it straddles two, they are mixed by the share each covers.
  const double span = static_cast<double>(wide) / dst;
  for (int i = 0; i < dst; ++i) {
    const double begin = i * span;
    const double end = (i + 1) * span;
    const int p0 = std::min(static_cast<int>(begin), wide - 1);
    const int p1 = std::min(p0 + 1, wide - 1);
    int wb = end > p0 + 1 ? static_cast<int>(std::lround((end - (p0 + 1)) / span * 256)) : 0;
    Tap t{p0 / factor, p1 / factor, wb};
    // Weight 0 marks a plain copy for Scale, so mixes within one source pixel and full weights are
    // reduced to it.
    if (t.a == t.b || wb == 0) t = {t.a, t.a, 0};
    if (wb >= 256) t = {t.b, t.b, 0};
    taps[static_cast<std::size_t>(i)] = t;
  }
  return taps;
}

void SharpScaler::Configure(int srcW, int srcH, int dstW, int dstH) {
  if (srcW == srcW_ && srcH == srcH_ && dstW == dstW_ && dstH == dstH_) return;
  srcW_ = srcW;
  srcH_ = srcH;
  dstW_ = dstW;
  dstH_ = dstH;
  columns_ = Taps(srcW, dstW);
  rows_ = Taps(srcH, dstH);
  wide_.assign(static_cast<std::size_t>(srcH) * static_cast<std::size_t>(dstW), 0);
}

namespace {

// Red and blue share one multiplication: the weights add up to 256, so each product fits in 16
// bits and cannot spill into its neighbour. The top byte comes out 0.
inline uint32_t Mix(uint32_t a, uint32_t b, int wb) {
  const uint32_t wa = static_cast<uint32_t>(256 - wb);
  const uint32_t w = static_cast<uint32_t>(wb);
  const uint32_t rb = ((a & 0xFF00FF) * wa + (b & 0xFF00FF) * w) >> 8 & 0xFF00FF;
  const uint32_t g = ((a & 0x00FF00) * wa + (b & 0x00FF00) * w) >> 8 & 0x00FF00;
  return rb | g;
}

}  // namespace

void SharpScaler::Scale(const uint32_t* src, uint32_t* dst, int dstPitch, int rowBegin, int rowEnd) {
  if (rowEnd < 0 || rowEnd > dstH_) rowEnd = dstH_;
  rowBegin = std::clamp(rowBegin, 0, rowEnd);
  // Needed before the lookups below, which read rows_[rowEnd - 1].
  if (rowBegin == rowEnd) return;
  // Taps run in ascending order, so the first and last destination rows bound the source rows to
  // be widened.
  const int first = rows_[static_cast<std::size_t>(rowBegin)].a;
  const int last =
      std::max(rows_[static_cast<std::size_t>(rowEnd - 1)].a, rows_[static_cast<std::size_t>(rowEnd - 1)].b);
  for (int y = first; y <= last; ++y) {
    const uint32_t* in = src + static_cast<std::size_t>(y) * static_cast<std::size_t>(srcW_);
    uint32_t* out = wide_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(dstW_);
    for (int x = 0; x < dstW_; ++x) {
      const Tap& t = columns_[static_cast<std::size_t>(x)];
      out[x] = t.wb == 0 ? in[t.a] : Mix(in[t.a], in[t.b], t.wb);
    }
  }
  const std::size_t rowBytes = static_cast<std::size_t>(dstW_) * sizeof(uint32_t);
  for (int y = rowBegin; y < rowEnd; ++y) {
    const Tap& t = rows_[static_cast<std::size_t>(y)];
    // Rows are counted from the top of the whole destination, so dst must point to row 0 even when
    // only a band is drawn.
    uint32_t* out = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(dstPitch);
    const uint32_t* a = wide_.data() + static_cast<std::size_t>(t.a) * static_cast<std::size_t>(dstW_);
    if (t.wb == 0) {
      std::memcpy(out, a, rowBytes);
      continue;
    }
    const uint32_t* b = wide_.data() + static_cast<std::size_t>(t.b) * static_cast<std::size_t>(dstW_);
    for (int x = 0; x < dstW_; ++x) out[x] = Mix(a[x], b[x], t.wb);
  }
}

}  // namespace revovi
