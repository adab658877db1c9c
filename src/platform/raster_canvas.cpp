#include "platform/raster_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>

#include "platform/fonts.h"
#include "platform/qt_pictures.h"

namespace mironea {

RasterCanvas::RasterCanvas(int width, int height)
    : bitmap_(width, height, kWhite), image_(WrapBitmap(bitmap_)) {}

int RasterCanvas::PointsToPixels(int points) {
  const long px = std::lround(points * 96.0 / 72.0);
  return static_cast<int>(std::clamp(px, 1L, 4096L));
}

QFont RasterCanvas::CurrentFont() const {
  QFont font = ProportionalGothic(PointsToPixels(font_size()));
  // Two-colour text, like the rest of the diagram.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

void RasterCanvas::FillRect(const Rect& r) {
  bitmap_.Fill(r, brush_color());
  if (r.l <= 0 && r.t <= 0 && r.r >= Width() && r.b >= Height()) {
    text_boxes_.clear();
  }
}

void RasterCanvas::Rectangle(const Rect& r) {
  bitmap_.Rectangle(r, pen_color(), brush_color());
}

void RasterCanvas::CopyGlyph(const Rect& dst, const Bitmap& glyphs,
                             const Rect& src) {
  const int64_t w = std::min(int64_t{src.r} - src.l, int64_t{dst.r} - dst.l);
  const int64_t h = std::min(int64_t{src.b} - src.t, int64_t{dst.b} - dst.t);
  if (w <= 0 || h <= 0) return;
  const Rect part{src.l, src.t, static_cast<int>(src.l + w),
                  static_cast<int>(src.t + h)};
  bitmap_.Copy(dst.l, dst.t, glyphs, part);
}

void RasterCanvas::TextOut(int x, int y, std::string_view text) {
  const QString s =
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const QFont font = CurrentFont();
  const QFontMetrics metrics(font);
  const int64_t w = metrics.horizontalAdvance(s);
  const int64_t h = metrics.height();
  const Rect box{x, y, static_cast<int>(std::min<int64_t>(x + w, INT32_MAX)),
                 static_cast<int>(std::min<int64_t>(y + h, INT32_MAX))};
  bitmap_.Fill(box, brush_color());
  text_boxes_.push_back(box);

  // Skip the painter when the box lies wholly outside the picture.
  if (box.r <= 0 || box.b <= 0 || box.l >= Width() || box.t >= Height()) {
    return;
  }
  // A fresh image header each time: painting on it can never detach into a
  // private copy, whatever copies of image() the caller keeps.
  QImage target = WrapBitmap(bitmap_);
  QPainter painter(&target);
  painter.setFont(font);
  painter.setPen(ToQColor(font_color()));
  painter.drawText(x, y + metrics.ascent(), s);
}

}  // namespace mironea
