// The sheet outline, its size annotation and the no-fit message.
#include "diagram/sheet_parts.h"

namespace mironea::sheet_parts {

SheetFrame DrawSheetFrame(Canvas& canvas, const LayoutInput& in,
                          const DrawOptions& options) {
  const int64_t sheet_long = in.sheet_long;
  const int64_t sheet_short = in.sheet_short;
  // The sheet at half scale, centred in the picture.
  SheetFrame f;
  f.x0 = Shift1(canvas.Width() - Shift1(sheet_long));
  f.y0 = Shift1(canvas.Height() - Shift1(sheet_short));
  f.x1 = f.x0 + Shift1(sheet_long);
  f.y1 = f.y0 + Shift1(sheet_short);
  const int64_t x0 = f.x0;
  const int64_t y0 = f.y0;
  const int64_t x1 = f.x1;
  const int64_t y1 = f.y1;

  // The outline, whether anything fits or not.
  canvas.Rectangle(MakeRect(x0, y0, x1, y1));

  if (options.show_sheet_size) {
    SetFont(canvas, kBlack, 10);
    // Width: a line 8 pixels below the sheet with a glyph at each end and
    // the number in the middle.
    canvas.Rectangle(MakeRect(x0, y1 + 8, x1, y1 + 9));
    Glyph(canvas, x0, y1 + 5, x0 + 8, y1 + 12, kYajiLeft);
    Glyph(canvas, x1 - 8, y1 + 5, x1, y1 + 12, kYajiRight);
    Text(canvas, Div2(x0 + x1) - 8, y1 + 3, std::to_string(in.sheet_long));
    // Height: a line 9 pixels left of the sheet, likewise.
    canvas.Rectangle(MakeRect(x0 - 9, y0, x0 - 8, y1));
    Glyph(canvas, x0 - 12, y0, x0 - 5, y0 + 8, kYajiTop);
    Glyph(canvas, x0 - 12, y1 - 8, x0 - 5, y1, kYajiBottom);
    Text(canvas, x0 - 22, Div2(y0 + y1) - 4, std::to_string(in.sheet_short));
  }
  return f;
}

void DrawNoFitMessage(Canvas& canvas, const SheetFrame& frame) {
  SetFont(canvas, kRed, 40);
  Text(canvas, Shift1(frame.x0 + frame.x1) - 106,
       Shift1(frame.y0 + frame.y1) - 29, "面付不可");
}

}  // namespace mironea::sheet_parts
