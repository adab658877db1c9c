// The recording canvas: primitives and state changes kept as a list.
#include "diagram/recording_canvas.h"

#include <cstdio>

#include "diagram/glyphs.h"

namespace mironea {

namespace {

// Each call on the canvas becomes one CanvasOp value appended to ops_, so a drawing can be
// compared or printed afterwards. The static builders make the values, the canvas overrides store
// them in call order, and ToString turns one into a line of text. State setters also pass the
// value to the Canvas base, while primitives are only recorded.
std::string RectText(const Rect& r) {
  return "(" + std::to_string(r.l) + ", " + std::to_string(r.t) + ", " +
         std::to_string(r.r) + ", " + std::to_string(r.b) + ")";
}

std::string ColorText(uint32_t c) {
  char buf[16];
  // At least six digits, so 0xFF prints as 0x0000FF; even eight digits with prefix and terminator
  // take 11 of the 16 bytes.
  std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(c));
  return buf;
}

// The glyph's name when src is one of the five glyph rectangles.
const char* GlyphName(const Rect& src) {
  if (src == kYajiLeft) return "yaji_left";
  if (src == kYajiRight) return "yaji_right";
  if (src == kYajiTop) return "yaji_top";
  if (src == kYajiBottom) return "yaji_bottom";
  if (src == kYajiMark) return "yaji_mark";
  // An unlisted source still prints usefully, since ToString adds its coordinates.
  return "glyph";
}

}  // namespace

// Like the other builders, sets only the kind and the fields that kind uses. The defaulted
// operator== compares every member, so a stray value elsewhere would make matching calls unequal.
CanvasOp CanvasOp::Pen(Color c) {
  CanvasOp op;
  op.kind = Kind::kPenColor;
  op.value = c;
  return op;
}

CanvasOp CanvasOp::Brush(Color c) {
  CanvasOp op;
  op.kind = Kind::kBrushColor;
  op.value = c;
  return op;
}

CanvasOp CanvasOp::FontColor(Color c) {
  CanvasOp op;
  op.kind = Kind::kFontColor;
  op.value = c;
  return op;
}

CanvasOp CanvasOp::FontSize(int points) {
  CanvasOp op;
  op.kind = Kind::kFontSize;
  // A negative size wraps here, and ToString casts it back to int, so -9 still prints as -9.
  op.value = static_cast<uint32_t>(points);
  return op;
}

CanvasOp CanvasOp::Fill(const Rect& r) {
  CanvasOp op;
  op.kind = Kind::kFill;
  op.rect = r;
  return op;
}

CanvasOp CanvasOp::Rectangle(const Rect& r) {
  CanvasOp op;
  op.kind = Kind::kRectangle;
  op.rect = r;
  return op;
}

CanvasOp CanvasOp::Glyph(const Rect& dst, const Rect& src) {
  CanvasOp op;
  op.kind = Kind::kGlyph;
  op.rect = dst;
  op.src = src;
  return op;
}

CanvasOp CanvasOp::Text(int x, int y, std::string_view text) {
  CanvasOp op;
  op.kind = Kind::kText;
  op.x = x;
  op.y = y;
  // Owns a copy, because the caller's buffer may be gone when the list is read.
  op.text = std::string(text);
  return op;
}

std::string ToString(const CanvasOp& op) {
  using Kind = CanvasOp::Kind;
  switch (op.kind) {
    case Kind::kPenColor:
      return "pen " + ColorText(op.value);
    case Kind::kBrushColor:
      return "brush " + ColorText(op.value);
    case Kind::kFontColor:
      return "font colour " + ColorText(op.value);
    case Kind::kFontSize:
      return "font size " + std::to_string(static_cast<int>(op.value));
    case Kind::kFill:
      return "fill " + RectText(op.rect);
    case Kind::kRectangle:
      return "rectangle " + RectText(op.rect);
    case Kind::kGlyph:
      return std::string("glyph ") + GlyphName(op.src) + " " +
             RectText(op.src) + " -> " + RectText(op.rect);
    case Kind::kText:
      return "text \"" + op.text + "\" at (" + std::to_string(op.x) + ", " +
             std::to_string(op.y) + ")";
  }
  // Reached only if kind holds a value outside the enumerators.
  return "?";
}

std::ostream& operator<<(std::ostream& os, const CanvasOp& op) {
  return os << ToString(op);
}

// The size clips nothing here, but DrawSheet reads it to choose which pieces to draw, so it
// affects what gets recorded.
RecordingCanvas::RecordingCanvas(int width, int height)
    : width_(width), height_(height) {}

void RecordingCanvas::SetPenColor(Color c) {
  Canvas::SetPenColor(c);
  ops_.push_back(CanvasOp::Pen(c));
}

void RecordingCanvas::SetBrushColor(Color c) {
  // The base must see the colour too: DrawSheet reads brush_color() after the pieces to decide
  // whether to reset the brush to white.
  Canvas::SetBrushColor(c);
  ops_.push_back(CanvasOp::Brush(c));
}

void RecordingCanvas::SetFontColor(Color c) {
  Canvas::SetFontColor(c);
  ops_.push_back(CanvasOp::FontColor(c));
}

void RecordingCanvas::SetFontSize(int points) {
  Canvas::SetFontSize(points);
  ops_.push_back(CanvasOp::FontSize(points));
}

void RecordingCanvas::FillRect(const Rect& r) {
  ops_.push_back(CanvasOp::Fill(r));
}

void RecordingCanvas::Rectangle(const Rect& r) {
  ops_.push_back(CanvasOp::Rectangle(r));
}

// The bitmap is dropped, so ops drawn from different glyph sheets compare equal if their
// rectangles match.
void RecordingCanvas::CopyGlyph(const Rect& dst, const Bitmap& /*glyphs*/,
                                const Rect& src) {
  ops_.push_back(CanvasOp::Glyph(dst, src));
}

void RecordingCanvas::TextOut(int x, int y, std::string_view text) {
  ops_.push_back(CanvasOp::Text(x, y, text));
}

}  // namespace mironea
