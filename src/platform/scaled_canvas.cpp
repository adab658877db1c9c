// The diagram at a screen's scale: positions, lines, glyphs and texts scaled.
#include "platform/scaled_canvas.h"

#include <QFontMetrics>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <QTextLine>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/qt_pictures.h"
#include "platform/raster_canvas.h"

namespace mironea {

namespace {

// Device positions stay within this bound, far outside any picture, so the
// bitmap's clipping can add a line width without overflow.
constexpr double kDeviceLimit = double{1 << 30};

bool Overlap(const Rect& a, const Rect& b) {
  return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

}  // namespace

int ScalePosition(int v, double s) {
  const double d = std::floor(v * s + 0.5);
  return static_cast<int>(std::clamp(d, -kDeviceLimit, kDeviceLimit));
}

int LineWidth(double s) {
  return std::max(1, static_cast<int>(std::clamp(std::lround(s), 1L, 64L)));
}

void DrawPixelArt(Bitmap& target, int x, int y, const Bitmap& src,
                  const Rect& part, double s) {
  const Rect p{std::max(part.l, 0), std::max(part.t, 0),
               std::min(part.r, src.width()), std::min(part.b, src.height())};
  if (p.r <= p.l || p.b <= p.t) return;
  const int w = p.r - p.l;
  const int h = p.b - p.t;
  const auto ink = [&](int i, int j) {
    return i >= 0 && j >= 0 && i < w && j < h &&
           src.Pixel(p.l + i, p.t + j) == kBlack;
  };
  // The background: the picture's first colour that is not ink.
  Color background = kWhite;
  for (int n = 0; n < w * h; ++n) {
    if (!ink(n % w, n / w)) {
      background = src.Pixel(p.l + n % w, p.t + n / w);
      break;
    }
  }
  // Device positions of the natural columns and rows x + i and y + j.
  const auto position = [s](int origin, int i) {
    return ScalePosition(static_cast<int>(std::clamp<int64_t>(
                             int64_t{origin} + i, INT32_MIN, INT32_MAX)),
                         s);
  };
  std::vector<int> xs(w + 1);
  std::vector<int> ys(h + 1);
  for (int i = 0; i <= w; ++i) xs[i] = position(x, i);
  for (int j = 0; j <= h; ++j) ys[j] = position(y, j);
  target.Fill({xs[0], ys[0], xs[w], ys[h]}, background);

  const int line = LineWidth(s);
  const auto square = [&](int left, int top) {
    target.Fill({left, top, left + line, top + line}, kBlack);
  };
  if (s == line) {
    // A whole scale: each ink pixel becomes a block of s x s.
    for (int j = 0; j < h; ++j) {
      for (int i = 0; i < w; ++i) {
        if (ink(i, j)) square(xs[i], ys[j]);
      }
    }
    return;
  }
  // Any other scale: the ink drawn again with a square pen of the line
  // width, from each ink pixel's scaled position to that of each ink
  // neighbour, so strokes stay joined where the scaled positions step by
  // more than the pen.
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      if (!ink(i, j)) continue;
      square(xs[i], ys[j]);
      for (const auto& [di, dj] : {std::pair{1, 0}, {0, 1}, {1, 1}, {-1, 1}}) {
        if (!ink(i + di, j + dj)) continue;
        const int dx = xs[i + di] - xs[i];
        const int dy = ys[j + dj] - ys[j];
        const int steps = std::max(std::abs(dx), std::abs(dy));
        for (int t = 1; t <= steps; ++t) {
          square(xs[i] + dx * t / steps, ys[j] + dy * t / steps);
        }
      }
    }
  }
}

ScaledCanvas::ScaledCanvas(int width, int height, double scale)
    : width_(width),
      height_(height),
      scale_(scale),
      line_(LineWidth(scale)),
      bitmap_(std::max(ScalePosition(width, scale), 0),
              std::max(ScalePosition(height, scale), 0), kWhite),
      image_(WrapBitmap(bitmap_)) {
  image_.setDevicePixelRatio(scale);
}

ScaledCanvas::~ScaledCanvas() = default;

int ScaledCanvas::FontPixels() const {
  return std::clamp(Pos(RasterCanvas::PointsToPixels(font_size())), 1, 4096);
}

void ScaledCanvas::Touch(const Rect& device) {
  if (last_text_.valid && Overlap(device, last_text_.box)) {
    last_text_.valid = false;
  }
}

void ScaledCanvas::FillRect(const Rect& r) {
  const Rect device{Pos(r.l), Pos(r.t), Pos(r.r), Pos(r.b)};
  Touch(device);
  bitmap_.Fill(device, brush_color());
  if (r.l <= 0 && r.t <= 0 && r.r >= Width() && r.b >= Height()) {
    text_boxes_.clear();
  }
}

void ScaledCanvas::Rectangle(const Rect& r) {
  if (r.r <= r.l || r.b <= r.t) return;
  // The outline's outer edge: the last natural column and row of the
  // rectangle start its right and bottom lines.
  const int l = Pos(r.l);
  const int t = Pos(r.t);
  const int right_line = Pos(r.r - 1);
  const int bottom_line = Pos(r.b - 1);
  // Wholly outside the picture: dense layouts draw millions of such pieces.
  if (right_line + line_ <= 0 || bottom_line + line_ <= 0 ||
      l >= bitmap_.width() || t >= bitmap_.height()) {
    return;
  }
  Touch({l, t, right_line + line_, bottom_line + line_});
  bitmap_.Fill({l, t, right_line + line_, bottom_line + line_}, pen_color());
  bitmap_.Fill({l + line_, t + line_, right_line, bottom_line}, brush_color());
}

void ScaledCanvas::CopyGlyph(const Rect& dst, const Bitmap& glyphs,
                             const Rect& src) {
  const int64_t w = std::min(int64_t{src.r} - src.l, int64_t{dst.r} - dst.l);
  const int64_t h = std::min(int64_t{src.b} - src.t, int64_t{dst.b} - dst.t);
  if (w <= 0 || h <= 0) return;
  // The squares of the ink may reach one line width past the area.
  Touch(
      {Pos(dst.l), Pos(dst.t),
       Pos(static_cast<int>(std::min<int64_t>(dst.l + w, INT32_MAX))) + line_,
       Pos(static_cast<int>(std::min<int64_t>(dst.t + h, INT32_MAX))) + line_});
  DrawPixelArt(
      bitmap_, dst.l, dst.t, glyphs,
      {src.l, src.t, static_cast<int>(src.l + w), static_cast<int>(src.t + h)},
      scale_);
}

void ScaledCanvas::TextOut(int x, int y, std::string_view text) {
  if (!font_ || font_->points != font_size()) {
    font_ = std::make_unique<FontState>();
    font_->points = font_size();
    font_->natural = DiagramFont(RasterCanvas::PointsToPixels(font_size()));
    font_->natural_height = QFontMetrics(font_->natural).height();
    font_->scaled = DiagramFont(FontPixels());
    font_->scaled_ascent = QFontMetrics(font_->scaled).ascent();
    shaped_.reset();
    last_text_.valid = false;
  }
  // Right of, below or above the picture: nothing of the text can show.
  if (x >= Width() || y >= Height() ||
      int64_t{y} + font_->natural_height <= 0) {
    return;
  }
  // The gutter texts of a block repeat one text: it is laid out once.
  if (!shaped_ || shaped_->utf8 != text) {
    last_text_.valid = false;
    shaped_ = std::make_unique<ShapedText>();
    shaped_->utf8.assign(text);
    ShapeLine(font_->natural, text, &shaped_->natural_width);
    int scaled_width = 0;
    shaped_->layout = ShapeLine(font_->scaled, text, &scaled_width);
  }
  // The text's box in the natural picture, as the natural canvas has it.
  const int64_t natural_r = int64_t{x} + shaped_->natural_width;
  if (natural_r <= 0) return;  // wholly left of the picture
  const int64_t natural_b = int64_t{y} + font_->natural_height;
  // Scaled, the box covers what it covers at 100 %, no more: the text at
  // the scaled size is clipped to it, so it never spills onto a line its
  // box stops short of at 100 % (the glyphs' advances do not grow exactly
  // with the font size).
  const Rect box{
      Pos(x), Pos(y),
      Pos(static_cast<int>(std::min<int64_t>(natural_r, INT32_MAX))),
      Pos(static_cast<int>(std::min<int64_t>(natural_b, INT32_MAX)))};
  // The same text again in the same place and colours, with nothing drawn
  // over it since, would set the same pixels: the gutter texts of a dense
  // layout fall many times on one spot.
  if (last_text_.valid && last_text_.box == box &&
      last_text_.brush == brush_color() &&
      last_text_.font_color == font_color()) {
    return;
  }
  bitmap_.Fill(box, brush_color());
  text_boxes_.push_back(box);
  last_text_ = {true, box, brush_color(), font_color()};
  // The baseline lies at the box's top plus the scaled font's ascent.
  const QTextLine line = shaped_->layout->lineAt(0);
  QPainter& painter = Painter();
  painter.setClipRect(
      QRect(QPoint(box.l, box.t), QPoint(box.r - 1, box.b - 1)));
  painter.setPen(ToQColor(font_color()));
  shaped_->layout->draw(
      &painter, QPointF(box.l, box.t + font_->scaled_ascent - line.ascent()));
}

QPainter& ScaledCanvas::Painter() {
  if (!painter_) {
    paint_target_ = WrapBitmap(bitmap_);
    painter_ = std::make_unique<QPainter>(&paint_target_);
  }
  return *painter_;
}

}  // namespace mironea
