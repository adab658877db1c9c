// The grain arrow from filled rectangles: a two-pixel shaft and a head of
// shrinking bars at each end, and the label 目.
#include "diagram/grain_arrow.h"

namespace mironea {

namespace {

constexpr int kLength = 24;  // tip to tip
constexpr int kHead = 5;     // bars in each head

}  // namespace

void DrawGrainArrow(Canvas& canvas, bool fibres_across) {
  const Color brush = canvas.brush_color();
  const Color font = canvas.font_color();
  const int size = canvas.font_size();
  canvas.SetBrushColor(kBlack);
  const int bottom = canvas.Height() - 4;
  if (fibres_across) {
    // Across from x = 3, 7 pixels above the bottom; 目 above its middle.
    const int y = bottom - 3;
    const int l = 3, r = l + kLength;
    canvas.FillRect({l, y - 1, r, y + 1});
    for (int i = 0; i < kHead; ++i) {
      canvas.FillRect({l + i, y - 1 - i, l + i + 1, y + 1 + i});
      canvas.FillRect({r - 1 - i, y - 1 - i, r - i, y + 1 + i});
    }
    canvas.SetBrushColor(brush);
    canvas.SetFontColor(kBlack);
    canvas.SetFontSize(10);
    canvas.TextOut(l + kLength / 2 - 6, y - kHead - 15, "目");
  } else {
    // Down at x = 8, ending 4 pixels above the bottom; 目 to its right.
    const int x = 8;
    const int t = bottom - kLength, b = bottom;
    canvas.FillRect({x - 1, t, x + 1, b});
    for (int i = 0; i < kHead; ++i) {
      canvas.FillRect({x - 1 - i, t + i, x + 1 + i, t + i + 1});
      canvas.FillRect({x - 1 - i, b - 1 - i, x + 1 + i, b - i});
    }
    canvas.SetBrushColor(brush);
    canvas.SetFontColor(kBlack);
    canvas.SetFontSize(10);
    canvas.TextOut(x + kHead + 2, t + kLength / 2 - 7, "目");
  }
  canvas.SetFontColor(font);
  canvas.SetFontSize(size);
}

}  // namespace mironea
