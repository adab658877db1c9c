// Clearing the diagram and drawing a computed layout into it.
#include "diagram/sheet.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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

// How far left of or above the picture a 10 point text may start and still
// reach into it: more than the font's height, and more than any advance a
// text of `bytes` UTF-8 bytes can have at that size. Texts further out set
// no pixel; a wider guess only costs a few texts the canvas throws away.
int64_t TextReach(size_t bytes) {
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

  // The pieces, in the list's order. Left and top edges halve the
  // whole-millimetre position; right and bottom edges add the exact product
  // size first and truncate the half.
  const PieceList& pieces = res.pieces;
  const auto column = [&](int32_t k) {
    const int32_t x_mm = pieces.ColumnX(k);
    return Band{Coord(x0 + Div2(x_mm)),
                Coord(Trunc(X(x0) + ((X(int64_t{x_mm}) + in.across) * 0.5L)))};
  };
  const auto row = [&](int32_t l) {
    const int32_t y_mm = pieces.RowY(l);
    return Band{Coord(y0 + Div2(y_mm)),
                Coord(Trunc(X(y0) + ((X(int64_t{y_mm}) + in.down) * 0.5L)))};
  };
  const auto piece = [&](const Band& c, const Band& r) {
    canvas.SetBrushColor(options.product_color);
    canvas.Rectangle({c.lo, r.lo, c.hi, r.hi});
    canvas.SetBrushColor(kWhite);
  };
  if (pieces.pitch_across() > 0 && pieces.pitch_down() > 0) {
    // Positive pitches make every edge grow with its column or row, so only
    // the columns and rows that can show are visited, found by searching.
    // Each column draws the same rows, so a column hidden by the next one
    // is hidden whole.
    std::vector<Band> rows;
    ForVisibleBands(pieces.rows(), canvas.Height(), row,
                    [&](int32_t l) { rows.push_back(row(l)); });
    if (!rows.empty()) {
      ForVisibleBands(pieces.cols(), canvas.Width(), column, [&](int32_t k) {
        const Band c = column(k);
        for (const Band& r : rows) piece(c, r);
      });
    }
  } else {
    // A damaged result: walk every piece.
    for (const Piece p : pieces) piece(column(p.col), row(p.row));
  }
  // The brush is white after the pieces, whether or not one showed.
  if (!pieces.empty() && canvas.brush_color() != kWhite) {
    canvas.SetBrushColor(kWhite);
  }

  // Texts right of the sheet start at the same column.
  const int64_t right_column = x0 + Div2(sheet_long) + 5;

  if (options.show_margins) {
    SetFont(canvas, kBlack, 10);
    // The final tail, left and right margins come out of the layout's
    // arithmetic with binary noise (36.2000000000002 for 36.2); they are
    // written to the hundredth, the gripper as typed.
    // Gripper and tail: beside the middle of their bands.
    Text(
        canvas, right_column,
        Trunc((((X(sheet_short) - (X(in.gripper) * 0.5L)) * 0.5L) + X(y0)) - 6),
        kPointer + FloatToStr(in.gripper));
    Text(canvas, right_column, Trunc((X(y0) + (X(res.tail_final) * 0.25L)) - 6),
         kPointer + HundredthsToStr(res.tail_final));
    // Left and right: a mark above the middle of each band, its value above
    // the mark. cl and cr stay in extended precision; each use truncates
    // its whole expression.
    const Extended cl = X(x0) + (X(res.left_final) * 0.25L);
    const Extended cr =
        ((X(sheet_long) - (X(res.right_final) * 0.5L)) * 0.5L) + X(x0);
    Glyph(canvas, Trunc(cl - 3), y0 - 12, Trunc(cl + 4), y0 - 4, kYajiMark);
    Glyph(canvas, Trunc(cr - 3), y0 - 12, Trunc(cr + 4), y0 - 4, kYajiMark);
    Text(canvas, Trunc(cl - 4), y0 - 28, HundredthsToStr(res.left_final));
    Text(canvas, Trunc(cr - 4), y0 - 28, HundredthsToStr(res.right_final));
  }

  if (options.show_bleeds) {
    SetFont(canvas, kBlack, 10);
    // The gutter shown is the whole gap between two pieces: twice the bleed.
    // Doubling a double is exact (or overflows to infinity) in either
    // precision, so it is done in double.
    const std::string gap_down = FloatToStr(in.bleed_down * 2);
    const std::string gap_across = FloatToStr(in.bleed_across * 2);
    const std::string row_text = kPointer + gap_down;
    const auto gap_row = [&](int32_t i) {
      const int64_t g =
          Trunc(((X(int64_t{i}) * res.pitch_down) + X(res.tail_final)) -
                X(in.bleed_down));
      return Div2(g) + y0 - 6;
    };
    const auto gap_column = [&](int32_t i) {
      const int64_t g =
          Trunc(((X(int64_t{i}) * res.pitch_across) + X(res.left_final)) -
                X(in.bleed_across));
      return Div2(g) + x0;
    };
    const auto row_gap = [&](int32_t, int64_t y) {
      Text(canvas, right_column, y, row_text);
    };
    const auto column_gap = [&](int32_t, int64_t mid) {
      Glyph(canvas, mid - 3, y0 - 12, mid + 4, y0 - 4, kYajiMark);
      Text(canvas, mid - 2, y0 - 28, gap_across);
    };
    if (res.pitch_down > 0) {
      // Rows of texts above or below the picture, and the repeats of one
      // spot, are passed over.
      if (right_column < canvas.Width()) {
        ForDistinctValues(1, res.rows, -TextReach(row_text.size()),
                          canvas.Height(), gap_row, row_gap);
      }
    } else {
      for (int32_t i = 1; i < res.rows; ++i) row_gap(i, gap_row(i));
    }
    if (res.pitch_across > 0) {
      // The mark spans mid - 3 to mid + 4 and the text starts at mid - 2.
      ForDistinctValues(1, res.cols, -TextReach(gap_across.size()),
                        int64_t{canvas.Width()} + 3, gap_column, column_gap);
    } else {
      for (int32_t i = 1; i < res.cols; ++i) column_gap(i, gap_column(i));
    }
  }
}

}  // namespace mironea
