// Drawing a 最適面付 layout: its blocks of typed and turned pieces, its
// margins and its gutters.
#include "diagram/optimum_sheet.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/convert.h"
#include "diagram/glyphs.h"
#include "diagram/sheet_parts.h"

namespace mironea {

using namespace sheet_parts;

namespace {

// The layout's lengths are in units of 0.005 mm and the picture shows the
// sheet at half scale: a millimetre is kUnits units, a pixel twice that.
constexpr int64_t kUnits = kOptimumUnitsPerMm;

// Bounds on what the drawing takes from a layout. ComputeOptimum stays far
// inside them (positions within a few times the largest sheet, 2^39 units;
// lengths within 3 · 10^9 hundredths; at most kMaxPieces pieces), and
// inside them no sum or product below leaves 64 bits: a piece's position is
// at most 2^45 + 2 · 10^7 · 2^37 < 2^62.
constexpr int64_t kMaxPosition = int64_t{1} << 45;  // units
constexpr int64_t kMaxLength = int64_t{1} << 36;    // hundredths

bool Within(int64_t v, int64_t bound) { return v >= -bound && v <= bound; }

// Whether the layout fits and holds only numbers an optimiser can give.
bool Drawable(const OptimumLayout& layout) {
  if (!layout.fits() || layout.blocks.empty()) return false;
  if (!Within(layout.left_final, kMaxPosition) ||
      !Within(layout.right_final, kMaxPosition) ||
      !Within(layout.tail_final, kMaxPosition)) {
    return false;
  }
  for (const OptimumBlock& b : layout.blocks) {
    if (b.orientation != Orientation::kTyped &&
        b.orientation != Orientation::kTurned) {
      return false;
    }
    const int o = static_cast<int>(b.orientation);
    if (b.cols < 0 || b.cols > kMaxPieces || b.rows < 0 ||
        b.rows > kMaxPieces || !Within(b.left, kMaxPosition) ||
        !Within(b.top, kMaxPosition) ||
        !Within(layout.trim_across[o], kMaxLength) ||
        !Within(layout.trim_down[o], kMaxLength) ||
        layout.footprint_across[o] < 1 ||
        layout.footprint_across[o] > kMaxLength ||
        layout.footprint_down[o] < 1 || layout.footprint_down[o] > kMaxLength) {
      return false;
    }
  }
  return true;
}

// A length in units as the margins are written: to the hundredth, halves
// away from zero, like HundredthsToStr. A unit is half a hundredth, so an
// odd count is an exact half and goes away from zero.
std::string UnitsText(int64_t units) {
  const int64_t hundredths = (units + (units < 0 ? -1 : 1)) / 2;
  return HundredthsToStr(static_cast<double>(hundredths) / 100);
}

// One block's pieces in units: the top-left piece's trim corner, the step
// from one column (row) to the next, and the trim.
struct BlockSteps {
  int64_t left;
  int64_t top;
  int64_t step_across;
  int64_t step_down;
  int64_t width;
  int64_t height;
  int32_t cols;
  int32_t rows;
};

BlockSteps StepsOf(const OptimumLayout& layout, const OptimumBlock& b) {
  const int o = static_cast<int>(b.orientation);
  return {b.left,
          b.top,
          2 * layout.footprint_across[o],
          2 * layout.footprint_down[o],
          2 * layout.trim_across[o],
          2 * layout.trim_down[o],
          static_cast<int32_t>(b.cols),
          static_cast<int32_t>(b.rows)};
}

// A piece edge's pixels along one axis, as DrawSheet draws a grid's: the
// position is cut toward zero to whole millimetres, the left (top) edge
// halves that, and the right (bottom) edge adds the exact trim first and
// truncates the half.
Band EdgesAt(int64_t origin, int64_t position, int64_t length) {
  const int64_t mm = position / kUnits;
  return {
      Coord(origin + Div2(mm)),
      Coord(((2 * kUnits * origin) + (kUnits * mm) + length) / (2 * kUnits))};
}

// A gutter mark: where it is drawn (a pixel column, or the text's top row)
// and where it comes from: a block's index, or for a gap after a block
// -1 less that index.
struct Mark {
  int32_t at;
  int32_t source;
};

// Draws the marks from the top (or the left), leaving out repeats of one
// spot and a mark less than `crowd` pixels after the one drawn before it
// when the two come from different sources.
template <typename Draw>
void DrawMarks(std::vector<Mark>& marks, int32_t crowd, Draw draw) {
  std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) {
    return a.at != b.at ? a.at < b.at : a.source < b.source;
  });
  bool any = false;
  Mark last{};
  for (const Mark& m : marks) {
    if (any && (m.at == last.at ||
                (m.at - last.at < crowd && m.source != last.source))) {
      continue;
    }
    draw(m.at);
    last = m;
    any = true;
  }
}

}  // namespace

Color TurnedPieceColor(Color product) {
  const int r = static_cast<int>(product & 0xFF);
  const int g = static_cast<int>((product >> 8) & 0xFF);
  const int b = static_cast<int>((product >> 16) & 0xFF);
  const bool light = (299 * r) + (587 * g) + (114 * b) >= 128 * 1000;
  const auto tone = [light](int c) {
    return static_cast<Color>(light ? c - (c / 3) : c + ((255 - c) / 3));
  };
  return tone(r) | (tone(g) << 8) | (tone(b) << 16);
}

void DrawOptimumSheet(Canvas& canvas, const LayoutInput& in,
                      const OptimumLayout& layout, const DrawOptions& options) {
  const int64_t sheet_long = in.sheet_long;
  const SheetFrame frame = DrawSheetFrame(canvas, in, options);
  const int64_t x0 = frame.x0;
  const int64_t y0 = frame.y0;

  if (!Drawable(layout)) {
    DrawNoFitMessage(canvas, frame);
    return;
  }

  // The pieces, block by block. As in DrawSheet only the columns and rows
  // that can show are visited, and each piece sets the brush to its tone
  // and back to white.
  const Color turned_color = TurnedPieceColor(options.product_color);
  std::vector<Band> rows;
  bool any_piece = false;
  for (const OptimumBlock& block : layout.blocks) {
    const BlockSteps s = StepsOf(layout, block);
    const Color color = block.orientation == Orientation::kTurned
                            ? turned_color
                            : options.product_color;
    const auto column = [&](int32_t k) {
      return EdgesAt(x0, s.left + (k * s.step_across), s.width);
    };
    const auto row = [&](int32_t l) {
      return EdgesAt(y0, s.top + (l * s.step_down), s.height);
    };
    any_piece = any_piece || (s.cols > 0 && s.rows > 0);
    rows.clear();
    ForVisibleBands(s.rows, canvas.Height(), row,
                    [&](int32_t l) { rows.push_back(row(l)); });
    if (rows.empty()) continue;
    ForVisibleBands(s.cols, canvas.Width(), column, [&](int32_t k) {
      const Band c = column(k);
      for (const Band& r : rows) {
        canvas.SetBrushColor(color);
        canvas.Rectangle({c.lo, r.lo, c.hi, r.hi});
        canvas.SetBrushColor(kWhite);
      }
    });
  }
  // The brush is white after the pieces, whether or not one showed.
  if (any_piece && canvas.brush_color() != kWhite) {
    canvas.SetBrushColor(kWhite);
  }

  // Texts right of the sheet start at the same column.
  const int64_t right_column = x0 + Div2(sheet_long) + 5;

  if (options.show_margins) {
    SetFont(canvas, kBlack, 10);
    // The gripper as DrawSheet draws it. The tail, left and right margins
    // are exact, and so are their places: the middle of a band m mm wide
    // lies m / 4 pixels in, its width in units over 4 · kUnits, truncated
    // as DrawSheet truncates its extended sums.
    constexpr int64_t kQuarter = 4 * kUnits;
    Text(canvas, right_column,
         Trunc((((X(int64_t{in.sheet_short}) - (X(in.gripper) * 0.5L)) * 0.5L) +
                X(y0)) -
               6),
         kPointer + FloatToStr(in.gripper));
    Text(canvas, right_column,
         ((kQuarter * y0) + layout.tail_final - (6 * kQuarter)) / kQuarter,
         kPointer + UnitsText(layout.tail_final));
    // Left and right: a mark above the middle of each band, its value above
    // the mark, each place the truncation of its own exact sum.
    const int64_t cl = (kQuarter * x0) + layout.left_final;
    const int64_t cr =
        (kQuarter * x0) + (2 * kUnits * sheet_long) - layout.right_final;
    const auto at = [](int64_t c, int64_t offset) {
      return (c + (offset * kQuarter)) / kQuarter;
    };
    Glyph(canvas, at(cl, -3), y0 - 12, at(cl, 4), y0 - 4, kYajiMark);
    Glyph(canvas, at(cr, -3), y0 - 12, at(cr, 4), y0 - 4, kYajiMark);
    Text(canvas, at(cl, -4), y0 - 28, UnitsText(layout.left_final));
    Text(canvas, at(cr, -4), y0 - 28, UnitsText(layout.right_final));
  }

  if (options.show_bleeds) {
    SetFont(canvas, kBlack, 10);
    // Every gutter is the whole gap between two footprints' trims: twice
    // the bleed, within a block and between blocks alike.
    const std::string gap_down = FloatToStr(in.bleed_down * 2);
    const std::string gap_across = FloatToStr(in.bleed_across * 2);
    const std::string row_text = kPointer + gap_down;
    // A gutter's middle is a footprint edge; it is cut to whole millimetres
    // and halved as DrawSheet does the grid's.
    const auto row_at = [&](int64_t edge) {
      return Div2(edge / kUnits) + y0 - 6;
    };
    const auto column_at = [&](int64_t edge) {
      return Div2(edge / kUnits) + x0;
    };
    // The same ranges as DrawSheet's: texts above or below the picture,
    // and marks beside it, set no pixel.
    const int64_t row_lo = -TextReach(row_text.size());
    const int64_t row_hi = canvas.Height();
    const bool rows_show = right_column < canvas.Width();
    const int64_t column_lo = -TextReach(gap_across.size());
    const int64_t column_hi = int64_t{canvas.Width()} + 3;

    // Marks are kept as the pixel they are drawn at, which the ranges keep
    // within a few thousand of 0.
    std::vector<Mark> row_marks;
    std::vector<Mark> column_marks;
    const auto add = [](std::vector<Mark>& marks, int64_t at, int32_t source) {
      marks.push_back({static_cast<int32_t>(at), source});
    };
    for (size_t i = 0; i < layout.blocks.size(); ++i) {
      const BlockSteps s = StepsOf(layout, layout.blocks[i]);
      const auto source = static_cast<int32_t>(i);
      const int64_t first_edge_across =
          s.left - ((s.step_across - s.width) / 2);
      const int64_t first_edge_down = s.top - ((s.step_down - s.height) / 2);
      if (rows_show) {
        ForDistinctValues(
            1, s.rows, row_lo, row_hi,
            [&](int32_t l) {
              return row_at(first_edge_down + (l * s.step_down));
            },
            [&](int32_t, int64_t y) { add(row_marks, y, source); });
      }
      ForDistinctValues(
          1, s.cols, column_lo, column_hi,
          [&](int32_t k) {
            return column_at(first_edge_across + (k * s.step_across));
          },
          [&](int32_t, int64_t x) { add(column_marks, x, source); });
    }
    // Gaps between blocks: where a block's footprint ends on the right (at
    // the bottom) and another's begins along a stretch of some length. The
    // gaps after one block all lie on its one right (bottom) edge; they
    // count as a source of their own, -1 - the block's index.
    for (size_t i = 0; i < layout.blocks.size(); ++i) {
      const OptimumRect a = layout.Footprint(layout.blocks[i]);
      if (a.width <= 0 || a.height <= 0) continue;
      const int32_t source = -1 - static_cast<int32_t>(i);
      for (size_t j = 0; j < layout.blocks.size(); ++j) {
        const OptimumRect b = layout.Footprint(layout.blocks[j]);
        if (i == j || b.width <= 0 || b.height <= 0) continue;
        if (a.left + a.width == b.left &&
            std::min(a.top + a.height, b.top + b.height) >
                std::max(a.top, b.top)) {
          const int64_t x = column_at(b.left);
          if (x >= column_lo && x < column_hi) add(column_marks, x, source);
        }
        if (rows_show && a.top + a.height == b.top &&
            std::min(a.left + a.width, b.left + b.width) >
                std::max(a.left, b.left)) {
          const int64_t y = row_at(b.top);
          if (y >= row_lo && y < row_hi) add(row_marks, y, source);
        }
      }
    }
    DrawMarks(row_marks, kGutterCrowdDown,
              [&](int32_t y) { Text(canvas, right_column, y, row_text); });
    DrawMarks(column_marks, kGutterCrowdAcross, [&](int32_t mid) {
      Glyph(canvas, mid - 3, y0 - 12, mid + 4, y0 - 4, kYajiMark);
      Text(canvas, mid - 2, y0 - 28, gap_across);
    });
  }
}

}  // namespace mironea
