// Drawing a computed layout into the 680 x 510 diagram.
#pragma once

#include "core/color.h"
#include "core/layout.h"
#include "diagram/canvas.h"

namespace mironea {

// Which annotations to draw and the colour of the pieces.
struct DrawOptions {
  bool show_sheet_size = true;   // sheet size
  bool show_margins = true;  // gripper, tail, left and right margins
  bool show_bleeds = true;   // gutters between pieces
  Color product_color = kWhite;
};

// Fills the whole picture with the brush (white) and sets the pen black.
void ClearSheet(Canvas& canvas);

// Draws the sheet outline at half scale, centred, then the sheet size
// annotation, then either the no-fit message or the pieces followed by the
// margin and gutter annotations. Coordinates are computed in 64 bits and
// clamped, so any input draws without undefined behaviour.
void DrawSheet(Canvas& canvas, const LayoutInput& in, const LayoutResult& res,
               const DrawOptions& options);

}  // namespace mironea
