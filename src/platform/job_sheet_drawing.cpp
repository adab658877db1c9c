// The 面付指示書's drawing: the layout's geometry in mm, the bands that
// get a text (margins and runs of equal gutters), and the placing of their
// texts in rows above the sheet and columns right of it.
#include "platform/job_sheet_drawing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/color.h"
#include "core/convert.h"
#include "diagram/optimum_sheet.h"
#include "platform/fonts.h"
#include "platform/qt_pictures.h"
#include "platform/utf8.h"

namespace mironea {

namespace {

// Texts are measured as at the PDF's resolution, so that every device
// shows the same drawing.
constexpr double kMeasurePxPerMm = 1200 / 25.4;

// Room on the paper, in mm: from the sheet's edge to the nearest marks; a
// mark's depth and the room between it and its text; between rows of texts
// above the sheet and columns of them right of it; the least room between
// two texts side by side and one above the other; between two marks; the
// least spacing at which every gutter of a run gets its own tick.
constexpr double kEdgeGapMm = 0.8;
constexpr double kMarkMm = 1.2;
constexpr double kMarkTextGapMm = 0.3;
// Right of the sheet a text stands clear of its bracket's ticks, which
// could read as a minus.
constexpr double kBracketTextGapMm = 1.0;
constexpr double kRowGapMm = 0.8;
constexpr double kColumnGapMm = 1.5;
constexpr double kTextsApartMm = 1.2;
constexpr double kTextsAboveMm = 0.6;
constexpr double kMarksApartMm = 0.4;
constexpr double kTickSpacingMm = 0.6;
// The sheet's size: its lines this far from the sheet, their arrowheads.
constexpr double kDimensionGapMm = 1.5;
constexpr double kArrowLengthMm = 1.6;
constexpr double kArrowWidthMm = 1.0;

// A font at a height in mm, measured as at the reference resolution.
class Measure {
 public:
  explicit Measure(double size_mm)
      : size_mm_(size_mm),
        metrics_(ProportionalGothic(
            std::max(1, static_cast<int>(size_mm * kMeasurePxPerMm)))) {}
  double Width(const QString& text) const {
    return metrics_.horizontalAdvance(text) / kMeasurePxPerMm;
  }
  // At least the font's size: a reader's word box is as high as that.
  double Height() const {
    return std::max(metrics_.height() / kMeasurePxPerMm, size_mm_);
  }
  double size_mm() const { return size_mm_; }

 private:
  double size_mm_;
  QFontMetricsF metrics_;
};

// Gutters of one width at equal steps: their middles in mm of the sheet
// from its left (top) edge.
struct Steps {
  double first;
  double step;
  int64_t count;
  double Last() const {
    return first + (step * static_cast<double>(count - 1));
  }
  // Whether one of them lies strictly between a and b.
  bool AnyBetween(double a, double b) const {
    if (count == 1 || step <= 0) return first > a && first < b;
    const double i = std::max(0.0, std::floor((a - first) / step) + 1);
    if (i > static_cast<double>(count - 1)) return false;
    const double at = first + (i * step);
    return at > a && at < b;
  }
};

// What gets one text along a side: a margin, or neighbouring gutters of one
// width (a block's, and the gaps between blocks beside them), with the
// stretch of the other side they run along, in mm of the sheet.
struct Run {
  enum class Kind { kLowMargin, kHighMargin, kGutters };
  Kind kind;
  std::vector<Steps> steps;  // in order, apart
  std::string value;         // the width as the figures write it
  double along_lo = 0, along_hi = 0;
  double First() const { return steps.front().first; }
  double Last() const { return steps.back().Last(); }
  int64_t Count() const {
    int64_t n = 0;
    for (const Steps& s : steps) n += s.count;
    return n;
  }
  QString Text() const {
    QString text = FromUtf8(value);
    if (Count() > 1) text += QStringLiteral(" × ") + QString::number(Count());
    return text;
  }
  bool Meets(const Run& o) const {
    return std::min(along_hi, o.along_hi) > std::max(along_lo, o.along_lo);
  }
};

// Gutters side by side are written as one run: of one width, running
// along a common stretch, one after the other, and no other gutter of
// those stretches between them. Margins stay on their own.
std::vector<Run> Neighbours(const std::vector<Run>& runs) {
  std::vector<Run> out;
  std::vector<const Run*> gutters;
  for (const Run& r : runs) {
    if (r.kind == Run::Kind::kGutters) {
      gutters.push_back(&r);
    } else {
      out.push_back(r);
    }
  }
  std::stable_sort(gutters.begin(), gutters.end(),
                   [](auto* a, auto* b) { return a->First() < b->First(); });
  struct Group {
    Run run;
    std::vector<const Run*> members;
  };
  std::vector<Group> groups;
  for (const Run* item : gutters) {
    Group* into = nullptr;
    for (Group& g : groups) {
      if (g.run.value != item->value || !(item->First() > g.run.Last()) ||
          !g.run.Meets(*item)) {
        continue;
      }
      const double a = g.run.Last(), b = item->First();
      const bool between =
          std::any_of(gutters.begin(), gutters.end(), [&](const Run* other) {
            if (other == item ||
                std::find(g.members.begin(), g.members.end(), other) !=
                    g.members.end() ||
                !(other->Meets(g.run) || other->Meets(*item))) {
              return false;
            }
            return std::any_of(
                other->steps.begin(), other->steps.end(),
                [&](const Steps& s) { return s.AnyBetween(a, b); });
          });
      if (!between) {
        into = &g;
        break;
      }
    }
    if (into == nullptr) {
      groups.push_back({*item, {item}});
      continue;
    }
    into->members.push_back(item);
    into->run.steps.insert(into->run.steps.end(), item->steps.begin(),
                           item->steps.end());
    into->run.along_lo = std::min(into->run.along_lo, item->along_lo);
    into->run.along_hi = std::max(into->run.along_hi, item->along_hi);
  }
  for (const Group& g : groups) out.push_back(g.run);
  return out;
}

// What the layout gives the drawing, in mm of the sheet.
struct Geometry {
  double width = 0;  // the sheet, across and down
  double height = 0;
  // Each block: its pieces' trims at equal steps, in its colour.
  struct Block {
    double left, top, step_across, step_down, trim_across, trim_down;
    int64_t cols, rows;
    bool turned;
  };
  std::vector<Block> blocks;
  int64_t pieces = 0;
  bool fits = false;
  std::vector<Run> across;  // written above the sheet
  std::vector<Run> down;    // written right of it
};

Run Margin(Run::Kind kind, double at, const std::string& value) {
  return {kind, {{at, 0, 1}}, value};
}

Run Gutters(double first, double step, int64_t count, const std::string& value,
            double along_lo, double along_hi) {
  return {
      Run::Kind::kGutters, {{first, step, count}}, value, along_lo, along_hi};
}

// A gap between blocks, once for each place, over every stretch it runs
// along.
void AddGap(std::vector<Run>& runs, double at, const std::string& value,
            double along_lo, double along_hi) {
  for (Run& r : runs) {
    if (r.kind == Run::Kind::kGutters && r.Count() == 1 &&
        std::abs(r.First() - at) < 1e-9) {
      r.along_lo = std::min(r.along_lo, along_lo);
      r.along_hi = std::max(r.along_hi, along_hi);
      return;
    }
  }
  runs.push_back(Gutters(at, 0, 1, value, along_lo, along_hi));
}

Geometry GeometryOf(const JobSheet& s, const DrawOptions& options) {
  const LayoutInput& in = s.input;
  Geometry g;
  g.width = in.sheet_long;
  g.height = in.sheet_short;
  g.fits = s.fits;
  if (!s.fits) return g;
  const std::string gap_across = FloatToStr(in.bleed_across * 2);
  const std::string gap_down = FloatToStr(in.bleed_down * 2);
  const std::string gripper = FloatToStr(in.gripper);
  if (s.optimum) {
    const OptimumLayout& o = *s.optimum;
    auto mm = [](int64_t units) { return OptimumUnitsToMm(units); };
    for (const OptimumBlock& b : o.blocks) {
      const int k = static_cast<int>(b.orientation);
      // Footprints and trims are in hundredths, positions in units.
      const double step_across = mm(2 * o.footprint_across[k]);
      const double step_down = mm(2 * o.footprint_down[k]);
      g.blocks.push_back({mm(b.left), mm(b.top), step_across, step_down,
                          mm(2 * o.trim_across[k]), mm(2 * o.trim_down[k]),
                          b.cols, b.rows,
                          b.orientation == Orientation::kTurned});
      g.pieces += b.count();
      const OptimumRect f = o.Footprint(b);
      if (options.show_bleeds && b.cols > 1) {
        g.across.push_back(Gutters(mm(f.left) + step_across, step_across,
                                   b.cols - 1, gap_across, mm(f.top),
                                   mm(f.top + f.height)));
      }
      if (options.show_bleeds && b.rows > 1) {
        g.down.push_back(Gutters(mm(f.top) + step_down, step_down, b.rows - 1,
                                 gap_down, mm(f.left), mm(f.left + f.width)));
      }
    }
    // The gaps between blocks: where one's footprint ends and another's
    // begins along a stretch of some length.
    for (const OptimumBlock& first : o.blocks) {
      for (const OptimumBlock& second : o.blocks) {
        if (&first == &second || !options.show_bleeds) continue;
        const OptimumRect a = o.Footprint(first);
        const OptimumRect b = o.Footprint(second);
        if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) {
          continue;
        }
        const int64_t top = std::max(a.top, b.top);
        const int64_t bottom = std::min(a.top + a.height, b.top + b.height);
        if (a.left + a.width == b.left && bottom > top) {
          AddGap(g.across, mm(b.left), gap_across, mm(top), mm(bottom));
        }
        const int64_t left = std::max(a.left, b.left);
        const int64_t right = std::min(a.left + a.width, b.left + b.width);
        if (a.top + a.height == b.top && right > left) {
          AddGap(g.down, mm(b.top), gap_down, mm(left), mm(right));
        }
      }
    }
    if (options.show_margins) {
      const double left = mm(o.left_final), right = mm(o.right_final);
      const double tail = mm(o.tail_final);
      g.across.push_back(
          Margin(Run::Kind::kLowMargin, left / 2, HundredthsToStr(left)));
      g.across.push_back(Margin(Run::Kind::kHighMargin, g.width - (right / 2),
                                HundredthsToStr(right)));
      g.down.push_back(
          Margin(Run::Kind::kLowMargin, tail / 2, HundredthsToStr(tail)));
      g.down.push_back(
          Margin(Run::Kind::kHighMargin, g.height - (in.gripper / 2), gripper));
    }
    g.across = Neighbours(g.across);
    g.down = Neighbours(g.down);
    return g;
  }
  const LayoutResult& r = s.grid;
  const auto pitch_across = static_cast<double>(r.pitch_across);
  const auto pitch_down = static_cast<double>(r.pitch_down);
  g.blocks.push_back({r.left_final, r.tail_final, pitch_across, pitch_down,
                      in.across, in.down, r.cols, r.rows, false});
  g.pieces = int64_t{r.cols} * r.rows;
  if (options.show_bleeds && r.cols > 1) {
    g.across.push_back(Gutters(r.left_final + pitch_across - in.bleed_across,
                               pitch_across, r.cols - 1, gap_across, 0,
                               g.height));
  }
  if (options.show_bleeds && r.rows > 1) {
    g.down.push_back(Gutters(r.tail_final + pitch_down - in.bleed_down,
                             pitch_down, r.rows - 1, gap_down, 0, g.width));
  }
  if (options.show_margins) {
    g.across.push_back(Margin(Run::Kind::kLowMargin, r.left_final / 2,
                              HundredthsToStr(r.left_final)));
    g.across.push_back(Margin(Run::Kind::kHighMargin,
                              g.width - (r.right_final / 2),
                              HundredthsToStr(r.right_final)));
    g.down.push_back(Margin(Run::Kind::kLowMargin, r.tail_final / 2,
                            HundredthsToStr(r.tail_final)));
    g.down.push_back(
        Margin(Run::Kind::kHighMargin, g.height - (in.gripper / 2), gripper));
  }
  return g;
}

// A run's text as placed along its side: the run's marks from lo to hi
// and its text's length, in mm on the paper from the sheet's edge; where
// the text's middle may lie and would best; and, once placed, its row (or
// column) and middle.
struct Label {
  const Run* run;
  QString text;
  double length;  // along the side
  double mark_lo, mark_hi;
  double lo, hi, preferred;
  int row = -1;
  double middle = 0;
};

struct Interval {
  double lo, hi;
};

// The middle nearest the preferred one, within [lo, hi], at which a text of
// the length keeps `apart` from every text already in the row; nothing
// when there is none.
std::optional<double> FreeMiddle(const std::vector<Interval>& texts,
                                 double length, double lo, double hi,
                                 double preferred, double apart) {
  const double reach = (length / 2) + apart;
  auto free = [&](double m) {
    for (const Interval& t : texts) {
      if (m > t.lo - reach + 1e-9 && m < t.hi + reach - 1e-9) return false;
    }
    return true;
  };
  std::vector<double> candidates = {std::clamp(preferred, lo, hi)};
  for (const Interval& t : texts) {
    for (const double m : {t.lo - reach, t.hi + reach}) {
      if (m >= lo - 1e-9 && m <= hi + 1e-9) {
        candidates.push_back(std::clamp(m, lo, hi));
      }
    }
  }
  std::optional<double> best;
  for (const double m : candidates) {
    if (free(m) &&
        (!best || std::abs(m - preferred) < std::abs(*best - preferred))) {
      best = m;
    }
  }
  return best;
}

// Puts each label in the first row (column) from the sheet where its marks
// keep clear of the others' and its text finds room: the margins first,
// then the runs, those of the blocks nearest the side first (`nearness`
// of a run), then the single gaps from the start.
template <typename Nearness>
void PlaceLabels(std::vector<Label>& labels, double texts_apart,
                 Nearness nearness) {
  std::vector<Label*> order;
  for (Label& l : labels) order.push_back(&l);
  auto rank = [](const Label* l) {
    return l->run->kind == Run::Kind::kGutters ? (l->run->Count() > 1 ? 1 : 2)
                                               : 0;
  };
  std::stable_sort(
      order.begin(), order.end(), [&](const Label* a, const Label* b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (rank(a) == 1 && nearness(*a->run) != nearness(*b->run)) {
          return nearness(*a->run) < nearness(*b->run);
        }
        if (rank(a) == 1) {
          return a->mark_hi - a->mark_lo > b->mark_hi - b->mark_lo;
        }
        return a->mark_lo < b->mark_lo;
      });
  struct Row {
    std::vector<Interval> marks;
    std::vector<Interval> texts;
  };
  std::vector<Row> rows;
  for (Label* l : order) {
    for (size_t r = 0;; ++r) {
      if (r == rows.size()) rows.emplace_back();
      Row& row = rows[r];
      const bool marks_clear =
          std::none_of(row.marks.begin(), row.marks.end(), [&](auto& m) {
            return l->mark_lo < m.hi + kMarksApartMm &&
                   m.lo < l->mark_hi + kMarksApartMm;
          });
      if (!marks_clear) continue;
      const std::optional<double> middle = FreeMiddle(
          row.texts, l->length, l->lo, l->hi, l->preferred, texts_apart);
      if (!middle) continue;
      l->row = static_cast<int>(r);
      l->middle = *middle;
      row.marks.push_back({l->mark_lo, l->mark_hi});
      row.texts.push_back(
          {*middle - (l->length / 2), *middle + (l->length / 2)});
      break;
    }
  }
}

// The labels of one side's runs at the scale: marks and texts in mm on the
// paper from the sheet's edge; `length` gives a text's length along the
// side; `start` and `end` bound where texts may lie.
std::vector<Label> LabelsOf(const std::vector<Run>& runs, double scale,
                            auto length, double start, double end) {
  std::vector<Label> labels;
  for (const Run& run : runs) {
    Label l{&run, run.Text(), 0, 0, 0, 0, 0, 0};
    l.length = length(l.text);
    const double first = run.First() / scale, last = run.Last() / scale;
    const double half = l.length / 2;
    if (run.Count() > 1) {
      // A bracket from the first gutter to the last, the text over it.
      l.mark_lo = first - (kDimensionPenMm / 2);
      l.mark_hi = last + (kDimensionPenMm / 2);
      l.lo = first;
      l.hi = last;
      l.preferred = (first + last) / 2;
    } else {
      // A mark at the band, its text over it: a margin's text outward.
      l.mark_lo = first - (kMarkMm / 2);
      l.mark_hi = first + (kMarkMm / 2);
      const double overhang = std::max(0.0, half - (kMarkMm / 2));
      l.lo = first - overhang;
      l.hi = first + overhang;
      l.preferred = run.kind == Run::Kind::kLowMargin    ? l.lo
                    : run.kind == Run::Kind::kHighMargin ? l.hi
                                                         : first;
    }
    // Within the bounds, or at the first place they allow when the text
    // is longer than they are.
    const double least = start + half;
    const double most = std::max(least, end - half);
    l.lo = std::max(l.lo, least);
    l.hi = std::min(l.hi, most);
    if (l.hi < l.lo) l.lo = l.hi = std::clamp(l.preferred, least, most);
    labels.push_back(l);
  }
  return labels;
}

// Calls tick(at) for the ticks of a run's bracket, in mm on the paper: at
// every gutter where they stand apart, else at the ends of each stretch of
// equal steps.
template <typename Tick>
void ForTicks(const Run& run, double scale, Tick tick) {
  for (const Steps& s : run.steps) {
    const bool every = s.count == 1 || s.step / scale >= kTickSpacingMm;
    for (int64_t i = 0; i < s.count;
         i = every || i == s.count - 1 ? i + 1 : s.count - 1) {
      tick((s.first + (s.step * static_cast<double>(i))) / scale);
    }
  }
}

void AddArrowhead(SheetDrawing& d, QPointF tip, QPointF toward) {
  const double length = std::hypot(toward.x() - tip.x(), toward.y() - tip.y());
  if (!(length > 0)) return;  // a sheet of no size
  const QPointF axis = (toward - tip) / length;
  const QPointF side(-axis.y(), axis.x());
  const QPointF base = tip + (axis * kArrowLengthMm);
  d.marks.push_back(QPolygonF({tip, base + (side * (kArrowWidthMm / 2)),
                               base - (side * (kArrowWidthMm / 2))}));
}

// The drawing at one scale with the sheet's top-left corner at (0, 0).
SheetDrawing DrawAt(const Geometry& g, const DrawOptions& options, int scale) {
  SheetDrawing d;
  d.scale = scale;
  const double k = scale;
  d.sheet = QRectF(0, 0, g.width / k, g.height / k);
  const QRectF& sheet = d.sheet;
  const Measure measure(kDrawingTextMm);
  const double text_height = measure.Height();
  auto text = [&](const QString& t, QPointF top_left) {
    d.texts.push_back({t,
                       QRectF(top_left, QSizeF(measure.Width(t), text_height)),
                       kDrawingTextMm, Qt::black});
  };

  // The pieces, one by one where they show, else their blocks whole.
  const QColor typed = ToQColor(options.product_color);
  const QColor turned = ToQColor(TurnedPieceColor(options.product_color));
  bool small = g.pieces > kMostPiecesDrawn;
  for (const Geometry::Block& b : g.blocks) {
    small = small || b.trim_across / k < kLeastPieceMm ||
            b.trim_down / k < kLeastPieceMm;
  }
  d.pieces_drawn = !small;
  for (const Geometry::Block& b : g.blocks) {
    if (b.cols <= 0 || b.rows <= 0) continue;
    const QColor& fill = b.turned ? turned : typed;
    if (small) {
      const double w =
          (b.step_across * static_cast<double>(b.cols - 1)) + b.trim_across;
      const double h =
          (b.step_down * static_cast<double>(b.rows - 1)) + b.trim_down;
      d.boxes.push_back({QRectF(b.left / k, b.top / k, w / k, h / k), fill,
                         kPiecePenMm, true});
      continue;
    }
    for (int64_t c = 0; c < b.cols; ++c) {
      for (int64_t r = 0; r < b.rows; ++r) {
        d.boxes.push_back(
            {QRectF((b.left + (static_cast<double>(c) * b.step_across)) / k,
                    (b.top + (static_cast<double>(r) * b.step_down)) / k,
                    b.trim_across / k, b.trim_down / k),
             fill, kPiecePenMm});
      }
    }
  }
  if (!g.fits || small) {
    // Inside the sheet, on white: 面付不可 in red, or why the pieces are
    // not drawn.
    const bool no_fit = !g.fits;
    const QString t =
        no_fit ? QStringLiteral("面付不可")
               : QStringLiteral("製品が小さいため、個々の製品は描いていません");
    // As large as it is, or as the sheet holds it.
    double size = no_fit ? 9.0 : 3.0;
    const Measure full(size);
    size = std::max(0.0,
                    std::min({size, size * sheet.width() * 0.8 / full.Width(t),
                              size * sheet.height() * 0.8 / full.Height()}));
    const Measure m(size);
    const QRectF box(sheet.center().x() - (m.Width(t) / 2),
                     sheet.center().y() - (m.Height() / 2), m.Width(t),
                     m.Height());
    if (!no_fit)
      d.boxes.push_back({box.adjusted(-1, -0.5, 1, 0.5), Qt::white, 0});
    d.texts.push_back({t, box, size, no_fit ? ToQColor(kRed) : Qt::black});
  }
  // The outline over the pieces, inside the sheet's edge.
  const double inset = kSheetPenMm / 2;
  d.boxes.push_back(
      {sheet.adjusted(inset, inset, -inset, -inset), QColor(), kSheetPenMm});

  if (options.show_sheet_size) {
    // Across: a line below the sheet, arrowheads at its ends, the size in
    // its middle; down: a line left of it, the size left of the line.
    const double y = sheet.bottom() + kDimensionGapMm + (text_height / 2);
    const QString across = QString::number(static_cast<qlonglong>(g.width));
    const double w = measure.Width(across);
    text(across, QPointF(sheet.center().x() - (w / 2), y - (text_height / 2)));
    const double gap_l = sheet.center().x() - (w / 2) - 0.8;
    const double gap_r = sheet.center().x() + (w / 2) + 0.8;
    d.lines.push_back(
        {QPointF(sheet.left(), y), QPointF(gap_l, y), kDimensionPenMm});
    d.lines.push_back(
        {QPointF(gap_r, y), QPointF(sheet.right(), y), kDimensionPenMm});
    AddArrowhead(d, QPointF(sheet.left(), y), QPointF(sheet.right(), y));
    AddArrowhead(d, QPointF(sheet.right(), y), QPointF(sheet.left(), y));
    for (const double x : {sheet.left(), sheet.right()}) {
      d.lines.push_back({QPointF(x, sheet.bottom() + 0.5), QPointF(x, y + 1.0),
                         kDimensionPenMm});
    }
    const double x = sheet.left() - kDimensionGapMm - 1.0;
    d.lines.push_back(
        {QPointF(x, sheet.top()), QPointF(x, sheet.bottom()), kDimensionPenMm});
    AddArrowhead(d, QPointF(x, sheet.top()), QPointF(x, sheet.bottom()));
    AddArrowhead(d, QPointF(x, sheet.bottom()), QPointF(x, sheet.top()));
    for (const double yy : {sheet.top(), sheet.bottom()}) {
      d.lines.push_back({QPointF(sheet.left() - 0.5, yy), QPointF(x - 1.0, yy),
                         kDimensionPenMm});
    }
    const QString down = QString::number(static_cast<qlonglong>(g.height));
    text(down, QPointF(x - 1.0 - measure.Width(down),
                       sheet.center().y() - (text_height / 2)));
  }

  // Leaders from marks further out back to the sheet, drawn where they
  // cross no text.
  std::vector<SheetDrawing::Line> leaders;
  auto leader = [&](QPointF from, QPointF to) {
    leaders.push_back({from, to, kPiecePenMm, true});
  };

  // Above the sheet, left to right: the margins and gutters across, in
  // rows from the sheet out.
  std::vector<Label> above = LabelsOf(
      g.across, k, [&](const QString& t) { return measure.Width(t); },
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::infinity());
  PlaceLabels(above, kTextsApartMm,
              [](const Run& run) { return run.along_lo; });
  const double row_pitch = text_height + kMarkMm + kMarkTextGapMm + kRowGapMm;
  for (const Label& l : above) {
    const double mark_bottom = sheet.top() - kEdgeGapMm - (l.row * row_pitch);
    const double mark_top = mark_bottom - kMarkMm;
    text(l.text, QPointF(l.middle - (l.length / 2),
                         mark_top - kMarkTextGapMm - text_height));
    const Run& run = *l.run;
    const double first = run.First() / k, last = run.Last() / k;
    if (l.row > 0) {
      for (const double x : {first, last}) {
        leader(QPointF(x, mark_bottom), QPointF(x, sheet.top() - kEdgeGapMm));
      }
    }
    if (run.Count() == 1) {
      d.marks.push_back(QPolygonF({QPointF(first - (kMarkMm / 2), mark_top),
                                   QPointF(first + (kMarkMm / 2), mark_top),
                                   QPointF(first, mark_bottom)}));
      continue;
    }
    const double bar = mark_top + (kDimensionPenMm / 2);
    d.lines.push_back(
        {QPointF(first, bar), QPointF(last, bar), kDimensionPenMm});
    ForTicks(run, k, [&](double x) {
      d.lines.push_back(
          {QPointF(x, bar), QPointF(x, mark_bottom), kDimensionPenMm});
    });
  }

  // Right of the sheet, top to bottom: the margins and gutters down, in
  // columns from the sheet out; none rises above the sheet's top by more
  // than the room the texts above leave.
  std::vector<Label> right = LabelsOf(
      g.down, k, [&](const QString&) { return text_height; }, -kEdgeGapMm,
      sheet.height() + kEdgeGapMm);
  PlaceLabels(right, kTextsAboveMm,
              [&](const Run& run) { return g.width - run.along_hi; });
  int columns = 0;
  for (const Label& l : right) columns = std::max(columns, l.row + 1);
  std::vector<double> column_x(static_cast<size_t>(columns) + 1,
                               sheet.right() + kEdgeGapMm);
  for (int c = 0; c < columns; ++c) {
    double widest = 0;
    for (const Label& l : right) {
      if (l.row == c) widest = std::max(widest, measure.Width(l.text));
    }
    column_x[c + 1] =
        column_x[c] + kMarkMm + kBracketTextGapMm + widest + kColumnGapMm;
  }
  for (const Label& l : right) {
    const double mark_left = column_x[l.row];
    const double mark_right = mark_left + kMarkMm;
    text(l.text,
         QPointF(mark_right + kBracketTextGapMm, l.middle - (text_height / 2)));
    const Run& run = *l.run;
    const double first = run.First() / k, last = run.Last() / k;
    if (l.row > 0) {
      for (const double y : {first, last}) {
        leader(QPointF(mark_left, y), QPointF(sheet.right() + kEdgeGapMm, y));
      }
    }
    if (run.Count() == 1) {
      d.marks.push_back(QPolygonF({QPointF(mark_right, first - (kMarkMm / 2)),
                                   QPointF(mark_right, first + (kMarkMm / 2)),
                                   QPointF(mark_left, first)}));
      continue;
    }
    const double bar = mark_right - (kDimensionPenMm / 2);
    d.lines.push_back(
        {QPointF(bar, first), QPointF(bar, last), kDimensionPenMm});
    ForTicks(run, k, [&](double y) {
      d.lines.push_back(
          {QPointF(mark_left, y), QPointF(bar, y), kDimensionPenMm});
    });
  }

  for (const SheetDrawing::Line& l : leaders) {
    const QRectF path =
        QRectF(l.from, l.to).normalized().adjusted(-0.3, -0.3, 0.3, 0.3);
    if (std::none_of(d.texts.begin(), d.texts.end(),
                     [&](const auto& t) { return t.box.intersects(path); })) {
      d.lines.push_back(l);
    }
  }

  d.bounds = sheet;
  for (const SheetDrawing::Text& t : d.texts) d.bounds |= t.box;
  for (const QPolygonF& m : d.marks) d.bounds |= m.boundingRect();
  for (const SheetDrawing::Line& l : d.lines) {
    d.bounds |= QRectF(l.from, l.to).normalized();
  }
  return d;
}

void Move(SheetDrawing& d, QPointF by) {
  d.sheet.translate(by);
  d.bounds.translate(by);
  for (SheetDrawing::Box& b : d.boxes) b.rect.translate(by);
  for (SheetDrawing::Line& l : d.lines) {
    l.from += by;
    l.to += by;
  }
  for (QPolygonF& m : d.marks) m.translate(by);
  for (SheetDrawing::Text& t : d.texts) t.box.translate(by);
}

// The scales after 1/scale: the page's series, then every tenth.
int NextScale(int scale) {
  for (const int k : {2, 3, 4, 5, 6, 8, 10}) {
    if (k > scale) return k;
  }
  return ((scale / 10) + 1) * 10;
}

}  // namespace

SheetDrawing LayOutSheetDrawing(const JobSheet& s, const DrawOptions& options,
                                const QRectF& area) {
  const Geometry g = GeometryOf(s, options);
  SheetDrawing d;
  // The sheet's own scale, or smaller until the texts find room; a few
  // steps are enough for any sheet of the catalogue.
  int scale = std::max(1, s.scale);
  for (int step = 0; step < 40; ++step, scale = NextScale(scale)) {
    d = DrawAt(g, options, scale);
    if (d.bounds.width() <= area.width() &&
        d.bounds.height() <= area.height()) {
      break;
    }
  }
  Move(d, area.center() - d.bounds.center());
  return d;
}

void PaintSheetDrawing(QPainter& painter, double px_per_mm,
                       const SheetDrawing& d) {
  painter.save();
  auto px = [px_per_mm](const QRectF& r) {
    return QRectF(r.x() * px_per_mm, r.y() * px_per_mm, r.width() * px_per_mm,
                  r.height() * px_per_mm);
  };
  // Lines are pens of their width on the paper.
  auto pen = [px_per_mm](double width_mm) {
    QPen p(Qt::black, width_mm * px_per_mm);
    p.setJoinStyle(Qt::MiterJoin);
    p.setCapStyle(Qt::FlatCap);
    return p;
  };
  // The fills first, in order.
  QColor fill;
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::NoBrush);
  for (const SheetDrawing::Box& b : d.boxes) {
    if (!b.fill.isValid()) continue;
    if (b.fill != fill) {
      fill = b.fill;
      painter.setBrush(fill);
    }
    painter.drawRect(px(b.rect));
    if (b.hatched) {
      QBrush hatch(QColor(0x80, 0x80, 0x80), Qt::BDiagPattern);
      // A pattern's lines are device pixels apart: some 1.5 mm on paper.
      hatch.setTransform(
          QTransform::fromScale(px_per_mm * 1.5 / 8, px_per_mm * 1.5 / 8));
      painter.setBrush(hatch);
      painter.drawRect(px(b.rect));
      painter.setBrush(fill);
    }
  }
  // Under each line a grey hairline, a pixel wide at any zoom: where a
  // preview shrinks the page recorded at the printer's resolution, a line
  // thinner than a pixel would fade to a trace; on paper the line covers
  // it.
  QPen hairline(QColor(0x70, 0x70, 0x70), 0);
  hairline.setCosmetic(true);
  painter.setPen(hairline);
  painter.setBrush(Qt::NoBrush);
  for (const SheetDrawing::Box& b : d.boxes) {
    if (b.pen_mm > 0) painter.drawRect(px(b.rect));
  }
  for (const SheetDrawing::Line& l : d.lines) {
    if (!l.leader) painter.drawLine(l.from * px_per_mm, l.to * px_per_mm);
  }
  // The outlines and lines at their widths.
  double pen_mm = -1;
  for (const SheetDrawing::Box& b : d.boxes) {
    if (b.pen_mm <= 0) continue;
    if (b.pen_mm != pen_mm) {
      pen_mm = b.pen_mm;
      painter.setPen(pen(pen_mm));
    }
    painter.drawRect(px(b.rect));
  }
  for (const SheetDrawing::Line& l : d.lines) {
    QPen p = pen(l.width_mm);
    if (l.leader) {
      p.setColor(QColor(0x80, 0x80, 0x80));
      p.setDashPattern({6, 6});
    }
    painter.setPen(p);
    painter.drawLine(l.from * px_per_mm, l.to * px_per_mm);
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  for (const QPolygonF& m : d.marks) {
    QPolygonF on_device;
    for (const QPointF& p : m) on_device << p * px_per_mm;
    painter.drawPolygon(on_device);
  }
  for (const SheetDrawing::Text& t : d.texts) {
    const QFont font = ProportionalGothic(
        std::max(1, static_cast<int>(t.size_mm * px_per_mm)));
    const QFontMetricsF m(font, painter.device());
    const QRectF box = px(t.box);
    painter.setFont(font);
    painter.setPen(t.color);
    painter.drawText(
        QPointF(box.center().x() - (m.horizontalAdvance(t.text) / 2),
                box.top() + ((box.height() - m.height()) / 2) + m.ascent()),
        t.text);
  }
  painter.restore();
}

}  // namespace mironea
