// The screen's canvas: exact pixel loops on a Bitmap, text through Qt.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "diagram/canvas.h"

namespace mironea {

// The diagram's font at a pixel height: the proportional Gothic, drawn in
// two colours like the rest of the diagram.
QFont DiagramFont(int pixels);

// The text laid out on one line in the font, its glyphs kept with the
// layout so that drawing it again does not shape it again; *width is its
// advance in pixels, rounded.
std::unique_ptr<QTextLayout> ShapeLine(const QFont& font,
                                       std::string_view text, int* width);

// Draws into its own Bitmap (680 x 510 unless told otherwise). Fill,
// rectangle and glyph copy are the Bitmap's loops; text is drawn by a
// QPainter on a QImage that shares the Bitmap's pixels. Text needs a
// QGuiApplication. The canvas cannot be copied: the image points into it.
class RasterCanvas : public Canvas {
 public:
  static constexpr int kDefaultWidth = 680;
  static constexpr int kDefaultHeight = 510;

  explicit RasterCanvas(int width = kDefaultWidth, int height = kDefaultHeight);
  RasterCanvas(const RasterCanvas&) = delete;
  RasterCanvas& operator=(const RasterCanvas&) = delete;

  int Width() const override { return bitmap_.width(); }
  int Height() const override { return bitmap_.height(); }

  ~RasterCanvas() override;

  // A fill that covers the whole picture also forgets the text boxes.
  void FillRect(const Rect& r) override;
  void Rectangle(const Rect& r) override;
  // Copies the glyph to dst's top-left corner; the copy covers at most
  // dst's size, so a destination of a different size is not stretched.
  void CopyGlyph(const Rect& dst, const Bitmap& glyphs,
                 const Rect& src) override;
  // Fills the text's box (advance width by font height) with the brush,
  // then draws the text with its baseline at y + ascent in the font colour.
  // A box wholly outside the picture draws nothing and is not kept; a text
  // above, below or right of the picture is recognised from its position
  // and the font's height alone, without looking at the text.
  void TextOut(int x, int y, std::string_view text) override;

  // The pixels drawn so far.
  const Bitmap& bitmap() const { return bitmap_; }
  // The same pixels as a QImage (Format_RGB32) for showing on screen. The
  // image shares the bitmap's memory; copy it to keep a snapshot.
  const QImage& image() const { return image_; }
  // The boxes of the texts drawn since the last fill of the whole picture
  // that reach into the picture.
  const std::vector<Rect>& text_boxes() const { return text_boxes_; }

  // The font in which the next text would be drawn: the fallback list of
  // Japanese Gothic faces at the current size, without antialiasing.
  QFont CurrentFont() const;

  // Pixel height of a point size at 96 pixels per inch, whatever the
  // screen's resolution (13 for 10 points, 53 for 40).
  static int PointsToPixels(int points);

 private:
  // The font of one size with what every text needs of its metrics.
  struct FontState {
    int points = 0;
    QFont font;
    int ascent = 0;
    int height = 0;
  };
  // One text laid out (shaped) once in one font, with its advance width.
  struct ShapedText {
    std::unique_ptr<QTextLayout> layout;
    int width = 0;
  };

  // The last text drawn, while no other drawing has touched its box.
  struct LastText {
    bool valid = false;
    Rect box;
    const ShapedText* shaped = nullptr;
    Color brush = 0;
    Color font_color = 0;
  };

  // Forgets the last text when r overlaps its box.
  void Touch(const Rect& r);
  const FontState& Font();
  const ShapedText& Shape(const FontState& font, std::string_view text);
  QPainter& Painter();

  Bitmap bitmap_;
  QImage image_;
  std::vector<Rect> text_boxes_;
  // The fonts of the sizes used so far, built on first use (a drawing uses
  // one or two).
  std::vector<std::unique_ptr<FontState>> fonts_;
  const FontState* font_ = nullptr;
  // The texts shaped so far, by size and text: a drawing is mostly drawn
  // again with the same texts. Emptied when it grows past kShapedLimit.
  static constexpr size_t kShapedLimit = 512;
  std::unordered_map<std::string, std::unique_ptr<ShapedText>> shaped_;
  LastText last_text_;
  // A private image header over the bitmap for the painter, so painting can
  // never detach into a copy whatever copies of image() callers keep; the
  // painter stays active on it for the life of the canvas.
  QImage paint_target_;
  std::unique_ptr<QPainter> painter_;
};

}  // namespace mironea
