// For tests: drawings as pictures and as lists of primitives, and the
// comparison with stored ones (testdata/README.md says how to renew them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "diagram/canvas.h"
#include "diagram/recording_canvas.h"

namespace mironea {

// Rasterises into a bitmap with the bitmap's own primitives. The diagram
// layer has no font, so texts are written in a small block font of its
// own: digits, '.', '-', '+', 'E' and '＜' in cells of 3 x 5 dots, every
// other character a filled cell; a dot is points / 5 pixels square, on a
// box of the brush colour as the screen's texts are.
class PictureCanvas : public Canvas {
 public:
  explicit PictureCanvas(int width = 680, int height = 510);
  int Width() const override { return bitmap_.width(); }
  int Height() const override { return bitmap_.height(); }
  void FillRect(const Rect& r) override;
  void Rectangle(const Rect& r) override;
  void CopyGlyph(const Rect& dst, const Bitmap& glyphs,
                 const Rect& src) override;
  void TextOut(int x, int y, std::string_view text) override;
  const Bitmap& bitmap() const { return bitmap_; }

 private:
  Bitmap bitmap_;
};

// The picture as a PNG file: 8-bit RGB, every row filtered by its left
// neighbour, compressed with fixed Huffman codes. The same picture always
// gives the same bytes.
std::string EncodePng(const Bitmap& bitmap);

// The primitives one per line, as ToString writes them.
std::string RecordingText(const std::vector<CanvasOp>& ops);

// Compares bytes with the stored file testdata/<name>; with the variable
// MIRONEA_UPDATE_GOLDEN set, writes them there first. On a difference the
// bytes are written to <name> in the working folder for a look, and the
// failure names the first differing line (of a text) or byte.
void ExpectGolden(const std::string& name, const std::string& bytes);

}  // namespace mironea
