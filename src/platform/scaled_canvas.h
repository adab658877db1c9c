// The diagram at a screen's scale: the same drawing steps as on the natural
// picture, drawn on a picture of that many times as many device pixels.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/canvas.h"

namespace mironea {

// A natural position (x or y) at scale s in device pixels: v * s rounded
// to the nearest whole pixel, halves up.
int ScalePosition(int v, double s);
// The width in device pixels of every line at scale s: round(s), at least 1.
int LineWidth(double s);

// Draws part of a picture of black ink on one background colour (the glyph
// sheet, a cut thumbnail) onto target, its top-left pixel at the natural
// position (x, y) and scale s. The part's area becomes the background. At
// a whole s every ink pixel becomes a block of s x s: the picture scaled by
// that factor. At any other s the ink is drawn again with a square pen of
// LineWidth(s) from each ink pixel's scaled position to its ink neighbours'
// positions, so strokes keep one width and stay joined instead of coming
// out alternately narrower and wider.
void DrawPixelArt(Bitmap& target, int x, int y, const Bitmap& src,
                  const Rect& part, double s);

// A canvas that takes the natural coordinates of a width x height picture
// and draws at scale s onto a Bitmap of ScalePosition(width, s) x
// ScalePosition(height, s) device pixels:
// - positions are scaled and rounded (ScalePosition);
// - a rectangle's outline is LineWidth(s) wide on every side: a natural
//   one-pixel line at column c covers device columns from
//   ScalePosition(c, s) on, LineWidth(s) of them, and likewise for rows;
// - glyphs are drawn by DrawPixelArt;
// - texts use the font at the scaled pixel size (a 10-point text 13 px high
//   at 1 becomes 20 px at 1.5) within their box at 100 % scaled, to which
//   they are clipped.
// At s = 1 it draws exactly what RasterCanvas draws. Text needs a
// QGuiApplication. The canvas cannot be copied: the image points into it.
class ScaledCanvas : public Canvas {
 public:
  ScaledCanvas(int width, int height, double scale);
  ScaledCanvas(const ScaledCanvas&) = delete;
  ScaledCanvas& operator=(const ScaledCanvas&) = delete;
  ~ScaledCanvas() override;

  // The natural size, the one the drawing steps are worked out for.
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  double scale() const { return scale_; }

  void FillRect(const Rect& r) override;
  void Rectangle(const Rect& r) override;
  // As RasterCanvas: at most dst's natural size of src is drawn, from dst's
  // top-left corner.
  void CopyGlyph(const Rect& dst, const Bitmap& glyphs,
                 const Rect& src) override;
  // Fills the text's box (as RasterCanvas has it at 100 %, scaled) with
  // the brush, then draws the text at the scaled font size in the font
  // colour, clipped to the box.
  void TextOut(int x, int y, std::string_view text) override;

  // The device pixels drawn so far.
  const Bitmap& bitmap() const { return bitmap_; }
  // The same pixels as a QImage (Format_RGB32) whose device pixel ratio is
  // the scale, so a painter draws it at the natural size. It shares the
  // bitmap's memory.
  const QImage& image() const { return image_; }
  // The device boxes of the texts drawn since the last fill of the whole
  // picture that reach into it.
  const std::vector<Rect>& text_boxes() const { return text_boxes_; }

  // The pixel height of the current font size at this scale.
  int FontPixels() const;

 private:
  // The fonts of the current point size at 100 % and at the scale, with
  // the metrics every text needs.
  struct FontState {
    int points = 0;
    QFont natural;
    int natural_height = 0;
    QFont scaled;
    int scaled_ascent = 0;
  };
  // The last text laid out: its advance at 100 % and its layout in the
  // scaled font.
  struct ShapedText {
    std::string utf8;
    int natural_width = 0;
    std::unique_ptr<QTextLayout> layout;
  };

  // The last text drawn, while nothing else has touched its box; its text
  // is the one in shaped_.
  struct LastText {
    bool valid = false;
    Rect box;
    Color brush = 0;
    Color font_color = 0;
  };

  int Pos(int v) const { return ScalePosition(v, scale_); }
  // Forgets the last text when a device rectangle overlaps its box.
  void Touch(const Rect& device);
  QPainter& Painter();

  int width_;
  int height_;
  double scale_;
  int line_;
  Bitmap bitmap_;
  QImage image_;
  std::vector<Rect> text_boxes_;
  std::unique_ptr<FontState> font_;
  std::unique_ptr<ShapedText> shaped_;
  LastText last_text_;
  // A private image header for the painter, kept for the canvas' life.
  QImage paint_target_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace mironea
