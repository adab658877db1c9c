// Clearing the diagram and drawing a computed layout into it.
#include "diagram/sheet.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/convert.h"
#include "diagram/glyphs.h"
#include "diagram/sheet_parts.h"

namespace mironea {

using namespace sheet_parts;

void ClearSheet(Canvas& canvas) {
  canvas.FillRect(MakeRect(0, 0, canvas.Width(), canvas.Height()));
  canvas.SetPenColor(kBlack);
}

void DrawSheet(Canvas& canvas, const LayoutInput& in, const LayoutResult& res,
               const DrawOptions& options) {
  const int64_t sheet_long = in.sheet_long;
  const int64_t sheet_short = in.sheet_short;
  const SheetFrame frame = DrawSheetFrame(canvas, in, options);
  const int64_t x0 = frame.x0;
  const int64_t y0 = frame.y0;

  if (!res.fits) {
    DrawNoFitMessage(canvas, frame);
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
