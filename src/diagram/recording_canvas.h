// A canvas that records its primitives and state changes instead of drawing.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "diagram/canvas.h"

namespace mironea {

// One call made on a canvas: a state change or a primitive.
struct CanvasOp {
  enum class Kind {
    kPenColor,
    kBrushColor,
    kFontColor,
    kFontSize,
    kFill,
    kRectangle,
    kGlyph,
    kText,
  };

  Kind kind = Kind::kFill;
  Rect rect;  // fill, rectangle, glyph destination
  Rect src;   // glyph source in the glyph sheet
  int x = 0;  // text corner
  int y = 0;
  std::string text;    // text, UTF-8
  uint32_t value = 0;  // colour or font size in points

  // Builders, one per kind.
  static CanvasOp Pen(Color c);
  static CanvasOp Brush(Color c);
  static CanvasOp FontColor(Color c);
  static CanvasOp FontSize(int points);
  static CanvasOp Fill(const Rect& r);
  static CanvasOp Rectangle(const Rect& r);
  static CanvasOp Glyph(const Rect& dst, const Rect& src);
  static CanvasOp Text(int x, int y, std::string_view text);

  bool operator==(const CanvasOp&) const = default;
};

// A one-line description such as "rectangle (67, 58, 612, 452)" or
// "glyph yaji_left (0, 0, 8, 7) -> (67, 457, 75, 464)".
std::string ToString(const CanvasOp& op);
std::ostream& operator<<(std::ostream& os, const CanvasOp& op);

// Records every call in order; draws nothing.
class RecordingCanvas : public Canvas {
 public:
  explicit RecordingCanvas(int width = 680, int height = 510);

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  void SetPenColor(Color c) override;
  void SetBrushColor(Color c) override;
  void SetFontColor(Color c) override;
  void SetFontSize(int points) override;

  void FillRect(const Rect& r) override;
  void Rectangle(const Rect& r) override;
  void CopyGlyph(const Rect& dst, const Bitmap& glyphs,
                 const Rect& src) override;
  void TextOut(int x, int y, std::string_view text) override;

  // The calls so far, oldest first.
  const std::vector<CanvasOp>& ops() const { return ops_; }
  // Forgets the calls recorded so far; the drawing state stays.
  void ClearOps() { ops_.clear(); }

 private:
  int width_;
  int height_;
  std::vector<CanvasOp> ops_;
};

}  // namespace mironea
