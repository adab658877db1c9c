// The drawing surface of the sheet diagram: a pixel bitmap, and the canvas
// interface with the drawing state and the four primitives the diagram uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/color.h"

namespace mironea {

// (left, top, right, bottom), right and bottom exclusive.
struct Rect {
  int l = 0;
  int t = 0;
  int r = 0;
  int b = 0;
  bool operator==(const Rect&) const = default;
};

// A picture of 32-bit pixels stored as 0xFFRRGGBB (the layout of Qt's
// QImage::Format_RGB32, so the screen can draw text into the same memory).
// Every operation clips to the picture.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Color fill = kWhite);

  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t* data() { return pixels_.data(); }
  const uint32_t* data() const { return pixels_.data(); }

  // The pixel's colour as 0x00BBGGRR; out of range gives 0.
  Color Pixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);

  // Sets every pixel of columns l..r-1 and rows t..b-1.
  void Fill(const Rect& r, Color c);
  // One-pixel pen outline on columns l and r-1 and rows t and b-1, the
  // brush inside it. A rectangle with r <= l or b <= t covers no pixel and
  // draws nothing; one pixel wide or high it is a line in the pen colour.
  void Rectangle(const Rect& r, Color pen, Color brush);
  // Copies src_rect of src pixel for pixel with its top-left corner at
  // (x, y), white pixels included.
  void Copy(int x, int y, const Bitmap& src, const Rect& src_rect);

  bool operator==(const Bitmap&) const = default;

  static uint32_t ToRaw(Color c);
  static Color FromRaw(uint32_t raw);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

// The drawing state and primitives. Subclasses record or rasterise.
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual int Width() const = 0;
  virtual int Height() const = 0;

  virtual void SetPenColor(Color c) { pen_color_ = c; }
  virtual void SetBrushColor(Color c) { brush_color_ = c; }
  virtual void SetFontColor(Color c) { font_color_ = c; }
  virtual void SetFontSize(int points) { font_size_ = points; }

  Color pen_color() const { return pen_color_; }
  Color brush_color() const { return brush_color_; }
  Color font_color() const { return font_color_; }
  int font_size() const { return font_size_; }

  // Sets the pixels of r to the brush colour.
  virtual void FillRect(const Rect& r) = 0;
  // Pen outline and brush inside, as Bitmap::Rectangle.
  virtual void Rectangle(const Rect& r) = 0;
  // Copies the glyph src of the picture glyphs to dst (same size as src).
  virtual void CopyGlyph(const Rect& dst, const Bitmap& glyphs,
                         const Rect& src) = 0;
  // Writes a UTF-8 text with its first character cell's top-left corner at
  // (x, y), in the font colour, on a box of the brush colour.
  virtual void TextOut(int x, int y, std::string_view text) = 0;

 private:
  // A fresh surface: black pen, white brush, black 10 point font.
  Color pen_color_ = kBlack;
  Color brush_color_ = kWhite;
  Color font_color_ = kBlack;
  int font_size_ = 10;
};

}  // namespace mironea
