// The screen's canvas: exact pixel loops on a bitmap, text through Qt.
#include "platform/raster_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QTextLine>
#include <QTextOption>
#include <algorithm>
#include <cmath>

#include "platform/fonts.h"
#include "platform/qt_pictures.h"
#include "platform/utf8.h"

namespace mironea {

// Fills, rectangles and glyph copies run through the Bitmap's own loops, while text is shaped,
// cached by size and string, and painted by a long-lived QPainter onto the same memory. The shape
// calls report their area to Touch, which lets TextOut skip an exact repeat of the last text. That
// last text is known by a pointer into the shaped cache, so emptying the cache must also
// invalidate last_text_. The image wraps the bitmap's pixels, so bitmap_ has to be declared before
// image_.
RasterCanvas::RasterCanvas(int width, int height)
    : bitmap_(width, height, kWhite), image_(WrapBitmap(bitmap_)) {}

RasterCanvas::~RasterCanvas() = default;

int RasterCanvas::PointsToPixels(int points) {
  // Rounds to nearest, so 9 points give 12 pixels; zero and negative sizes come out as 1.
  const long px = std::lround(points * 96.0 / 72.0);
  return static_cast<int>(std::clamp(px, 1L, 4096L));
}

QFont DiagramFont(int pixels) {
  QFont font = ProportionalGothic(pixels);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

std::unique_ptr<QTextLayout> ShapeLine(const QFont& font, std::string_view text,
                                       int* width) {
  auto layout = std::make_unique<QTextLayout>(FromUtf8(text), font);
  layout->setCacheEnabled(true);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout->setTextOption(option);
  layout->beginLayout();
  const QTextLine line = layout->createLine();
  layout->endLayout();
  *width = line.isValid() ? qRound(line.horizontalAdvance()) : 0;
  return layout;
}

QFont RasterCanvas::CurrentFont() const {
  return DiagramFont(PointsToPixels(font_size()));
}

namespace {
bool Overlap(const Rect& a, const Rect& b) {
  // Edges are half-open: boxes that merely share one, such as 0 to 10 and 10 to 20, do not
  // overlap.
  return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}
}  // namespace

void RasterCanvas::Touch(const Rect& r) {
  if (last_text_.valid && Overlap(r, last_text_.box)) last_text_.valid = false;
}

void RasterCanvas::FillRect(const Rect& r) {
  Touch(r);
  bitmap_.Fill(r, brush_color());
  // The fill must reach all four edges; on a 680 wide picture one ending at 679 keeps the boxes.
  if (r.l <= 0 && r.t <= 0 && r.r >= Width() && r.b >= Height()) {
    text_boxes_.clear();
  }
}

void RasterCanvas::Rectangle(const Rect& r) {
  Touch(r);
  bitmap_.Rectangle(r, pen_color(), brush_color());
}

void RasterCanvas::CopyGlyph(const Rect& dst, const Bitmap& glyphs,
                             const Rect& src) {
  // Subtracting in 64 bits keeps extreme coordinates from overflowing; a reversed rectangle gives
  // a negative size and returns below.
  const int64_t w = std::min(int64_t{src.r} - src.l, int64_t{dst.r} - dst.l);
  const int64_t h = std::min(int64_t{src.b} - src.t, int64_t{dst.b} - dst.t);
  if (w <= 0 || h <= 0) return;
  const Rect part{src.l, src.t, static_cast<int>(src.l + w),
                  static_cast<int>(src.t + h)};
  Touch({dst.l, dst.t,
         static_cast<int>(std::min<int64_t>(dst.l + w, INT32_MAX)),
         static_cast<int>(std::min<int64_t>(dst.t + h, INT32_MAX))});
  bitmap_.Copy(dst.l, dst.t, glyphs, part);
}

void RasterCanvas::TextOut(int x, int y, std::string_view text) {
  const FontState& font = Font();
  // Right of, below or above the picture: nothing of the text can show,
  // whatever it says.
  if (x >= Width() || y >= Height() || int64_t{y} + font.height <= 0) return;
  const ShapedText& shaped = Shape(font, text);
  const Rect box{
      x, y,
      static_cast<int>(std::min<int64_t>(int64_t{x} + shaped.width, INT32_MAX)),
      static_cast<int>(std::min<int64_t>(int64_t{y} + font.height, INT32_MAX))};
  if (box.r <= 0) return;  // wholly left of the picture
  // The same text drawn again in the same place and colours, with nothing
  // drawn over its box since, would set the same pixels: the gutter texts
  // of a dense layout fall many times on one spot.
  if (last_text_.valid && last_text_.box == box &&
      last_text_.shaped == &shaped && last_text_.brush == brush_color() &&
      last_text_.font_color == font_color()) {
    return;
  }
  bitmap_.Fill(box, brush_color());
  text_boxes_.push_back(box);
  // Only the latest text is remembered, so drawing A, B, then A again draws three times.
  last_text_ = {true, box, &shaped, brush_color(), font_color()};

  // The baseline lies at y + ascent, as the font's metrics round it.
  const QTextLine line = shaped.layout->lineAt(0);
  QPainter& painter = Painter();
  painter.setPen(ToQColor(font_color()));
  // Qt puts the baseline line.ascent() below the layout's origin, so that is taken off: with y 50,
  // font ascent 12 and line ascent 11.5, drawing starts at 50.5 and the baseline falls on 62.
  shaped.layout->draw(&painter, QPointF(x, y + font.ascent - line.ascent()));
}

const RasterCanvas::FontState& RasterCanvas::Font() {
  if (font_ != nullptr && font_->points == font_size()) return *font_;
  for (const auto& f : fonts_) {
    if (f->points == font_size()) return *(font_ = f.get());
  }
  if (fonts_.size() >= 8) {  // no drawing uses so many: start again
    fonts_.clear();
    shaped_.clear();
    // Its shaped pointer now dangles, and a later entry at the same address could pass for it.
    // font_ dangles too until it is set below.
    last_text_.valid = false;
  }
  auto f = std::make_unique<FontState>();
  f->points = font_size();
  f->font = CurrentFont();
  const QFontMetrics metrics(f->font);
  f->ascent = metrics.ascent();
  f->height = metrics.height();
  font_ = f.get();
  fonts_.push_back(std::move(f));
  return *font_;
}

const RasterCanvas::ShapedText& RasterCanvas::Shape(const FontState& font,
                                                    std::string_view text) {
  std::string key = std::to_string(font.points);
  // The separator keeps size 1 with "05" apart from size 10 with "5".
  key += '\n';
  key += text;
  const auto found = shaped_.find(key);
  if (found != shaped_.end()) return *found->second;
  if (shaped_.size() >= kShapedLimit) {
    shaped_.clear();
    last_text_.valid = false;  // its layout is gone
  }
  auto shaped = std::make_unique<ShapedText>();
  shaped->layout = ShapeLine(font.font, text, &shaped->width);
  // Entries are held by pointer, so the returned reference survives rehashing and lasts until the
  // cache is cleared.
  return *shaped_.emplace(std::move(key), std::move(shaped)).first->second;
}

QPainter& RasterCanvas::Painter() {
  // Opened at the first text and then kept; painter_ is declared after paint_target_, so it is
  // destroyed before the image it paints on.
  if (!painter_) {
    paint_target_ = WrapBitmap(bitmap_);
    painter_ = std::make_unique<QPainter>(&paint_target_);
  }
  return *painter_;
}

}  // namespace mironea
