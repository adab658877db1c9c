// The job sheet's page: texts with QPainter, the drawing through a canvas
// that replays the diagram's primitives as vector shapes.
#include "platform/job_sheet_page.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextOption>
#include <algorithm>

#include "diagram/canvas.h"
#include "diagram/glyphs.h"
#include "diagram/optimum_sheet.h"
#include "platform/fonts.h"
#include "platform/qt_pictures.h"
#include "platform/raster_canvas.h"
#include "platform/utf8.h"

namespace mironea {

namespace {

// The diagram's picture: 680 x 510 of its pixels, one pixel 2 mm of sheet.
constexpr int kCanvasWidth = 680;
constexpr int kCanvasHeight = 510;
constexpr double kSheetMmPerPixel = 2;

// A canvas drawing the diagram's primitives on a painter in the diagram's
// own pixels, which the painter's transform puts on the page: fills and
// outlines as filled rectangles (an outline is the pixel-wide border of
// its rectangle), glyphs as images, texts in the diagram's font.
class PainterCanvas : public Canvas {
 public:
  explicit PainterCanvas(QPainter& painter) : painter_(painter) {}
  int Width() const override { return kCanvasWidth; }
  int Height() const override { return kCanvasHeight; }

  void FillRect(const Rect& r) override {
    if (r.r <= r.l || r.b <= r.t) return;
    painter_.fillRect(QRectF(r.l, r.t, r.r - r.l, r.b - r.t),
                      ToQColor(brush_color()));
  }
  void Rectangle(const Rect& r) override {
    if (r.r <= r.l || r.b <= r.t) return;
    const QColor pen = ToQColor(pen_color());
    const double w = r.r - r.l, h = r.b - r.t;
    if (w > 2 && h > 2) {
      painter_.fillRect(QRectF(r.l + 1, r.t + 1, w - 2, h - 2),
                        ToQColor(brush_color()));
    }
    painter_.fillRect(QRectF(r.l, r.t, w, 1), pen);
    painter_.fillRect(QRectF(r.l, r.b - 1, w, 1), pen);
    painter_.fillRect(QRectF(r.l, r.t, 1, h), pen);
    painter_.fillRect(QRectF(r.r - 1, r.t, 1, h), pen);
  }
  void CopyGlyph(const Rect& dst, const Bitmap& glyphs,
                 const Rect& src) override {
    const QImage image =
        ToQImage(glyphs).copy(src.l, src.t, src.r - src.l, src.b - src.t);
    painter_.drawImage(QRectF(dst.l, dst.t, dst.r - dst.l, dst.b - dst.t),
                       image);
  }
  void TextOut(int x, int y, std::string_view text) override {
    const QFont font =
        ProportionalGothic(RasterCanvas::PointsToPixels(font_size()));
    const QString s = FromUtf8(text);
    // As the screen does: the text's box in the brush colour first.
    const QFontMetricsF box(font);
    painter_.fillRect(QRectF(x, y, box.horizontalAdvance(s), box.height()),
                      ToQColor(brush_color()));
    painter_.setFont(font);
    painter_.setPen(ToQColor(font_color()));
    painter_.drawText(QPointF(x, y + box.ascent()), s);
  }

 private:
  QPainter& painter_;
};

struct Page {
  QPainter& painter;
  double px_per_mm;
  double Px(double mm) const { return mm * px_per_mm; }
  QFont Font(double mm_high, bool bold = false) const {
    QFont f = ProportionalGothic(std::max(1, static_cast<int>(Px(mm_high))));
    f.setBold(bold);
    return f;
  }
  // Draws a text in a box of the width, wrapping anywhere it must and
  // shrinking it to at most the lines allowed; returns the height used, in
  // mm.
  double Text(const QString& text, double x, double y, double width,
              double mm_high, int max_lines = 8, bool bold = false,
              Qt::Alignment align = Qt::AlignLeft) const {
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (double size = mm_high;; size *= 0.85) {
      const QFont font = Font(size, bold);
      painter.setFont(font);
      const QFontMetricsF m(font, painter.device());
      const QRectF bound =
          m.boundingRect(QRectF(0, 0, Px(width), 1e9),
                         Qt::TextWordWrap | Qt::TextWrapAnywhere | align, text);
      if (bound.height() <= m.lineSpacing() * max_lines + 1 ||
          size < mm_high * 0.4) {
        const QRectF box(Px(x), Px(y), Px(width),
                         std::min(bound.height(), m.lineSpacing() * max_lines));
        painter.drawText(box, text, option);
        return box.height() / px_per_mm;
      }
    }
  }
};

// The canvas pixels' size on the page, in mm.
double MmPerPixel(const JobSheet& s) { return kSheetMmPerPixel / s.scale; }

// Where the canvas's top-left corner lies on the page, in mm: the sheet
// centred in the drawing's area.
QPointF CanvasOrigin(const JobSheet& s) {
  const double mm = MmPerPixel(s);
  const double area_left = kPageMarginMm;
  const double center_x = area_left + kJobSheetDrawingWidthMm / 2;
  const double center_y = kDrawingTopMm + kJobSheetDrawingHeightMm / 2;
  // The canvas centres the sheet in its middle, give or take the half pixel
  // the diagram's halving drops.
  return {center_x - kCanvasWidth / 2.0 * mm,
          center_y - kCanvasHeight / 2.0 * mm};
}

}  // namespace

QRectF SheetOutlineOnPage(const JobSheet& s) {
  const double mm = MmPerPixel(s);
  const QPointF o = CanvasOrigin(s);
  // As the diagram places it: x0 = (680 - long / 2) / 2, and so on.
  const int64_t half_long = int64_t{s.input.sheet_long} >> 1;
  const int64_t half_short = int64_t{s.input.sheet_short} >> 1;
  const int64_t x0 = (kCanvasWidth - half_long) >> 1;
  const int64_t y0 = (kCanvasHeight - half_short) >> 1;
  return {o.x() + x0 * mm, o.y() + y0 * mm, half_long * mm, half_short * mm};
}

void PaintJobSheet(QPainter& painter, double dpi, const JobSheet& s,
                   const DrawOptions& options) {
  const Page page{painter, dpi / 25.4};
  const double left = kPageMarginMm;
  const double width = kPageWidthMm - 2 * kPageMarginMm;
  painter.setPen(Qt::black);

  // Title, and the date at the right.
  const JobSheetItem& date = s.job.back();
  page.Text(FromUtf8(s.title), left, kPageMarginMm, width, 8, 1, true);
  page.Text(FromUtf8(date.name + " " + date.value), left, kPageMarginMm + 2,
            width, 4, 1, false, Qt::AlignRight);
  // The job's fields, one line each (備考 may wrap).
  double y = kPageMarginMm + 12;
  for (size_t i = 0; i + 1 < s.job.size(); ++i) {
    const JobSheetItem& item = s.job[i];
    page.Text(FromUtf8(item.name), left, y, 18, 4, 1, true);
    y += page.Text(FromUtf8(item.value), left + 18, y, width - 18, 4,
                   item.name == "備考" ? 2 : 1) +
         1;
    if (y > kDrawingTopMm - 6) break;
  }

  // The drawing, clipped to its area, at the sheet's true scale.
  painter.save();
  const QRectF area(page.Px(left), page.Px(kDrawingTopMm),
                    page.Px(kJobSheetDrawingWidthMm),
                    page.Px(kJobSheetDrawingHeightMm));
  painter.setClipRect(area);
  const QPointF origin = CanvasOrigin(s);
  painter.translate(page.Px(origin.x()), page.Px(origin.y()));
  const double scale = page.Px(MmPerPixel(s));
  painter.scale(scale, scale);
  PainterCanvas canvas(painter);
  if (s.optimum) {
    DrawOptimumSheet(canvas, s.input, *s.optimum, options);
  } else {
    LayoutResult shown = s.grid;
    if (!s.fits) shown = {};  // 面付不可, and no pieces
    DrawSheet(canvas, s.input, shown, options);
  }
  painter.restore();

  // Under the drawing: the gripper edge, the scale and the grain.
  const double below = kDrawingTopMm + kJobSheetDrawingHeightMm + 1;
  painter.setPen(Qt::black);
  page.Text(QStringLiteral("▲ クワエ側（下の辺）"), left, below, width / 3, 3.5,
            1);
  page.Text(FromUtf8(s.scale_text), left + width / 3, below, width / 3, 3.5, 1,
            false, Qt::AlignHCenter);
  if (s.fibres_across) {
    page.Text(*s.fibres_across ? QStringLiteral("紙の目 ⟷（左右）")
                               : QStringLiteral("紙の目 ↕（天地）"),
              left + 2 * width / 3, below, width / 3, 3.5, 1, false,
              Qt::AlignRight);
  }

  // The figures: three groups side by side.
  const double top = below + 8;
  const double column = width / 3;
  for (size_t g = 0; g < s.groups.size() && g < 3; ++g) {
    const JobSheetGroup& group = s.groups[g];
    const double x = left + g * column;
    double gy = top;
    gy += page.Text(FromUtf8(group.title), x, gy, column - 3, 4.5, 1, true) + 1;
    for (const JobSheetItem& item : group.items) {
      page.Text(FromUtf8(item.name), x, gy, 18, 3.5, 1, true);
      gy += page.Text(FromUtf8(item.value), x + 18, gy, column - 21, 3.5, 3) +
            0.8;
      if (gy > kPageHeightMm - kPageMarginMm) break;
    }
  }
}

std::string JobSheetPdf(const JobSheet& sheet, const DrawOptions& options) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    writer.setResolution(1200);
    writer.setTitle(FromUtf8(sheet.title));
    writer.setCreator(QStringLiteral("Mironea"));
    QPainter painter(&writer);
    PaintJobSheet(painter, writer.resolution(), sheet, options);
  }
  buffer.close();
  return bytes.toStdString();
}

}  // namespace mironea
