// Clearing the diagram and drawing a computed layout into it.
#include "diagram/sheet.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/convert.h"
#include "diagram/glyphs.h"

namespace mironea {

namespace {

// Pixel coordinates are worked out in 64 bits (or in extended precision and
// then truncated to 32 bits). Anything beyond this bound lies far outside
// any picture, so it is pulled in to it before it goes into a Rect; the
// bitmap's own clipping then has room to add and subtract without overflow.
constexpr int64_t kCoordLimit = int64_t{1} << 30;

int Coord(int64_t v) {
  return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

Rect MakeRect(int64_t l, int64_t t, int64_t r, int64_t b) {
  return {Coord(l), Coord(t), Coord(r), Coord(b)};
}

// The three ways millimetres are halved into pixels. Shift1 rounds toward
// minus infinity (an arithmetic shift), Div2 toward zero.
int64_t Shift1(int64_t n) { return n >> 1; }
int64_t Div2(int64_t n) { return n / 2; }
// Truncation toward zero of an extended expression, saturating at the
// 32-bit range.
int64_t Trunc(Extended e) { return TruncToInt32(e); }

Extended X(int64_t v) { return static_cast<Extended>(v); }
Extended X(double v) { return static_cast<Extended>(v); }

void Text(Canvas& canvas, int64_t x, int64_t y, const std::string& text) {
  canvas.TextOut(Coord(x), Coord(y), text);
}

void Glyph(Canvas& canvas, int64_t l, int64_t t, int64_t r, int64_t b,
           const Rect& src) {
  canvas.CopyGlyph(MakeRect(l, t, r, b), YajiBitmap(), src);
}

void SetFont(Canvas& canvas, Color color, int points) {
  canvas.SetFontColor(color);
  canvas.SetFontSize(points);
}

// The full-width "less than" sign that points from a band's value toward
// the sheet.
const char kPointer[] = "＜";

}  // namespace

void ClearSheet(Canvas& canvas) {
  canvas.FillRect(MakeRect(0, 0, canvas.Width(), canvas.Height()));
  canvas.SetPenColor(kBlack);
}

void DrawSheet(Canvas& canvas, const LayoutInput& in, const LayoutResult& res,
               const DrawOptions& options) {
  const int64_t sheet_long = in.sheet_long;
  const int64_t sheet_short = in.sheet_short;
  // The sheet at half scale, centred in the picture.
  const int64_t x0 = Shift1(canvas.Width() - Shift1(sheet_long));
  const int64_t y0 = Shift1(canvas.Height() - Shift1(sheet_short));
  const int64_t x1 = x0 + Shift1(sheet_long);
  const int64_t y1 = y0 + Shift1(sheet_short);

  // The outline, whether anything fits or not.
  canvas.Rectangle(MakeRect(x0, y0, x1, y1));

  if (options.show_sheet_size) {
    SetFont(canvas, kBlack, 10);
    // Width: a line 8 pixels below the sheet with a glyph at each end and
    // the number in the middle.
    canvas.Rectangle(MakeRect(x0, y1 + 8, x1, y1 + 9));
    Glyph(canvas, x0, y1 + 5, x0 + 8, y1 + 12, kYajiLeft);
    Glyph(canvas, x1 - 8, y1 + 5, x1, y1 + 12, kYajiRight);
    Text(canvas, Div2(x0 + x1) - 8, y1 + 3, std::to_string(in.sheet_long));
    // Height: a line 9 pixels left of the sheet, likewise.
    canvas.Rectangle(MakeRect(x0 - 9, y0, x0 - 8, y1));
    Glyph(canvas, x0 - 12, y0, x0 - 5, y0 + 8, kYajiTop);
    Glyph(canvas, x0 - 12, y1 - 8, x0 - 5, y1, kYajiBottom);
    Text(canvas, x0 - 22, Div2(y0 + y1) - 4, std::to_string(in.sheet_short));
  }

  if (!res.fits) {
    SetFont(canvas, kRed, 40);
    Text(canvas, Shift1(x0 + x1) - 106, Shift1(y0 + y1) - 29, "面付不可");
    return;
  }

  // The pieces, walked in the list's order without being stored. Left and
  // top edges halve the whole-millimetre position; right and bottom edges
  // add the exact product size first and truncate the half.
  for (const Piece p : res.pieces) {
    canvas.SetBrushColor(options.product_color);
    canvas.Rectangle(
        MakeRect(x0 + Div2(p.x_mm), y0 + Div2(p.y_mm),
                 Trunc(X(x0) + ((X(int64_t{p.x_mm}) + in.across) * 0.5L)),
                 Trunc(X(y0) + ((X(int64_t{p.y_mm}) + in.down) * 0.5L))));
    canvas.SetBrushColor(kWhite);
  }

  // Texts right of the sheet start at the same column.
  const int64_t right_column = x0 + Div2(sheet_long) + 5;

  if (options.show_margins) {
    SetFont(canvas, kBlack, 10);
    // Gripper and tail: beside the middle of their bands.
    Text(
        canvas, right_column,
        Trunc((((X(sheet_short) - (X(in.gripper) * 0.5L)) * 0.5L) + X(y0)) - 6),
        kPointer + FloatToStr(in.gripper));
    Text(canvas, right_column, Trunc((X(y0) + (X(res.tail_final) * 0.25L)) - 6),
         kPointer + FloatToStr(res.tail_final));
    // Left and right: a mark above the middle of each band, its value above
    // the mark. cl and cr stay in extended precision; each use truncates
    // its whole expression.
    const Extended cl = X(x0) + (X(res.left_final) * 0.25L);
    const Extended cr =
        ((X(sheet_long) - (X(res.right_final) * 0.5L)) * 0.5L) + X(x0);
    Glyph(canvas, Trunc(cl - 3), y0 - 12, Trunc(cl + 4), y0 - 4, kYajiMark);
    Glyph(canvas, Trunc(cr - 3), y0 - 12, Trunc(cr + 4), y0 - 4, kYajiMark);
    Text(canvas, Trunc(cl - 4), y0 - 28, FloatToStr(res.left_final));
    Text(canvas, Trunc(cr - 4), y0 - 28, FloatToStr(res.right_final));
  }

  if (options.show_bleeds) {
    SetFont(canvas, kBlack, 10);
    // The gutter shown is the whole gap between two pieces: twice the bleed.
    // Doubling a double is exact (or overflows to infinity) in either
    // precision, so it is done in double.
    const std::string gap_down = FloatToStr(in.bleed_down * 2);
    const std::string gap_across = FloatToStr(in.bleed_across * 2);
    const std::string row_text = kPointer + gap_down;
    for (int32_t i = 1; i < res.rows; ++i) {
      const int64_t g =
          Trunc(((X(int64_t{i}) * res.pitch_down) + X(res.tail_final)) -
                X(in.bleed_down));
      Text(canvas, right_column, Div2(g) + y0 - 6, row_text);
    }
    for (int32_t i = 1; i < res.cols; ++i) {
      const int64_t g =
          Trunc(((X(int64_t{i}) * res.pitch_across) + X(res.left_final)) -
                X(in.bleed_across));
      const int64_t mid = Div2(g) + x0;
      Glyph(canvas, mid - 3, y0 - 12, mid + 4, y0 - 4, kYajiMark);
      Text(canvas, mid - 2, y0 - 28, gap_across);
    }
  }
}

}  // namespace mironea
