// What the sheet drawings share: pixel coordinates that stay in a safe
// range, texts and glyphs, the sheet's outline with its size annotation, the
// no-fit message, and the searches that visit only what can show.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/color.h"
#include "core/convert.h"
#include "core/layout.h"
#include "diagram/canvas.h"
#include "diagram/glyphs.h"
#include "diagram/sheet.h"

namespace mironea::sheet_parts {

// Pixel coordinates are worked out in 64 bits (or in extended precision and
// then truncated to 32 bits). Anything beyond this bound lies far outside
// any picture, so it is pulled in to it before it goes into a Rect; the
// bitmap's own clipping then has room to add and subtract without overflow.
inline constexpr int64_t kCoordLimit = int64_t{1} << 30;

inline int Coord(int64_t v) {
  return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

inline Rect MakeRect(int64_t l, int64_t t, int64_t r, int64_t b) {
  return {Coord(l), Coord(t), Coord(r), Coord(b)};
}

// The three ways millimetres are halved into pixels. Shift1 rounds toward
// minus infinity (an arithmetic shift), Div2 toward zero.
inline int64_t Shift1(int64_t n) { return n >> 1; }
inline int64_t Div2(int64_t n) { return n / 2; }
// Truncation toward zero of an extended expression, saturating at the
// 32-bit range.
inline int64_t Trunc(Extended e) { return TruncToInt32(e); }

inline Extended X(int64_t v) { return static_cast<Extended>(v); }
inline Extended X(double v) { return static_cast<Extended>(v); }

inline void Text(Canvas& canvas, int64_t x, int64_t y,
                 const std::string& text) {
  canvas.TextOut(Coord(x), Coord(y), text);
}

inline void Glyph(Canvas& canvas, int64_t l, int64_t t, int64_t r, int64_t b,
                  const Rect& src) {
  canvas.CopyGlyph(MakeRect(l, t, r, b), YajiBitmap(), src);
}

inline void SetFont(Canvas& canvas, Color color, int points) {
  canvas.SetFontColor(color);
  canvas.SetFontSize(points);
}

// The full-width "less than" sign that points from a band's value toward
// the sheet.
inline constexpr char kPointer[] = "＜";

// How far left of or above the picture a 10 point text may start and still
// reach into it: more than the font's height, and more than any advance a
// text of `bytes` UTF-8 bytes can have at that size. Texts further out set
// no pixel; a wider guess only costs a few texts the canvas throws away.
inline int64_t TextReach(size_t bytes) {
  return 64 + 40 * static_cast<int64_t>(bytes);
}

// The first index in [lo, hi) at which a predicate that is false and then
// true along the indices holds; hi when it never does. Each step evaluates
// the drawing's own expression at one index, so the bounds found are those
// a walk over every index would find.
template <typename Pred>
int32_t FirstWhere(int32_t lo, int32_t hi, Pred pred) {
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (pred(mid)) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// One column's (or row's) piece edges in pixels, [lo, hi), as clamped for
// the Rect.
struct Band {
  int lo;
  int hi;
};

// Calls draw(j) for the bands among 0..n-1 whose pieces can set a pixel of
// a picture `size` pixels long, in order: band(j) must give edges that never
// decrease as j grows. A band that is empty or wholly outside sets nothing.
// Of consecutive bands that start at the same pixel once clipped, the last
// reaches at least as far and is drawn later, so it paints over every pixel
// of the others: only it is drawn. That leaves at most one band per pixel.
template <typename BandAt, typename Draw>
void ForVisibleBands(int32_t n, int size, BandAt band, Draw draw) {
  int32_t j = FirstWhere(0, n, [&](int32_t k) { return band(k).hi > 0; });
  const int32_t end =
      FirstWhere(j, n, [&](int32_t k) { return band(k).lo >= size; });
  while (j < end) {
    const int start = std::max(band(j).lo, 0);
    const int32_t next =
        FirstWhere(j + 1, end, [&](int32_t k) { return band(k).lo > start; });
    const Band last = band(next - 1);
    // With a start above 0 every band of the group starts there and the
    // last is the longest; with a start of 0 the last ends past 0.
    if (last.hi > last.lo) draw(next - 1);
    j = next;
  }
}

// Calls draw(i, v) for i in first..n-1 where the value v = value(i), which
// never decreases as i grows, lies in [lo, hi), once for each run of equal
// values (drawing the same thing again on the same spot sets the same
// pixels).
template <typename ValueAt, typename Draw>
void ForDistinctValues(int32_t first, int32_t n, int64_t lo, int64_t hi,
                       ValueAt value, Draw draw) {
  if (first >= n) return;
  int32_t i = FirstWhere(first, n, [&](int32_t k) { return value(k) >= lo; });
  const int32_t end =
      FirstWhere(i, n, [&](int32_t k) { return value(k) >= hi; });
  while (i < end) {
    const int64_t v = value(i);
    draw(i, v);
    i = FirstWhere(i + 1, end, [&](int32_t k) { return value(k) > v; });
  }
}

// The sheet's corners in the picture: (x0, y0) top left, (x1, y1) bottom
// right, exclusive.
struct SheetFrame {
  int64_t x0 = 0;
  int64_t y0 = 0;
  int64_t x1 = 0;
  int64_t y1 = 0;
};

// Draws the sheet outline at half scale, centred, and the sheet size
// annotation when the options ask for it; returns where the sheet lies.
SheetFrame DrawSheetFrame(Canvas& canvas, const LayoutInput& in,
                          const DrawOptions& options);

// The red 面付不可 in the middle of the sheet.
void DrawNoFitMessage(Canvas& canvas, const SheetFrame& frame);

}  // namespace mironea::sheet_parts
