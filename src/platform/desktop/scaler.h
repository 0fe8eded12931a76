// Sharp bilinear scaling: each source pixel is first blown up by whole
// numbers (nearest neighbour), and that image is scaled to the final size
// by area (for a shrink of at most 2, the same as a linear pass, with exact
// coverage). Every source row and column comes out the same size, with at
// most one blended pixel at its edges. The whole-number image is never built:
// its pixel p is source pixel p / factor.
#pragma once

#include <cstdint>
#include <vector>

namespace revovi {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The largest rectangle of shape aspectW:aspectH centred in a window of w x h.
Rect FitAspect(int windowW, int windowH, int aspectW, int aspectH);
inline Rect FitFourByThree(int windowW, int windowH) { return FitAspect(windowW, windowH, 4, 3); }

// The 4:3 screen with a panel of panelW x panelW * 3 / 4 pixels on its
// right, as tall: the screen as large as it can be while the panel keeps a
// pixel for each of its own at least, its cells at most twice as tall as
// wide; the panel at most as wide as the screen. Both centred together.
struct PanelFit {
  Rect all, screen, panel;
};
PanelFit FitWithPanel(int windowW, int windowH, int panelW);
// The largest whole scale of the 320x240 screen whose FitWithPanel fits a
// desktop's usable area, the window at most 9/10 of its height.
int WholeScaleWithPanel(int usableW, int usableH, int panelW);
// The largest whole multiple of w x h in the window (at least 1), centred:
// a cabinet's screen, no pixel wider than another.
Rect FitWholeScale(int windowW, int windowH, int w, int h);

class SharpScaler {
 public:
  // Source of srcW x srcH pixels to a destination of dstW x dstH.
  void Configure(int srcW, int srcH, int dstW, int dstH);
  // XRGB pixels; dstPitch in pixels. Only destination rows [rowBegin,
  // rowEnd) are written (all of them when rowEnd is -1).
  void Scale(const uint32_t* src, uint32_t* dst, int dstPitch, int rowBegin = 0, int rowEnd = -1);

  struct Tap {
    int a, b;  // source pixels
    int wb;    // weight of b, 0..256
  };
  const std::vector<Tap>& Columns() const { return columns_; }
  const std::vector<Tap>& Rows() const { return rows_; }

 private:
  static std::vector<Tap> Taps(int src, int dst);

  int srcW_ = 0, srcH_ = 0, dstW_ = 0, dstH_ = 0;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<uint32_t> wide_;  // every source row scaled across: srcH x dstW
};

}  // namespace revovi
