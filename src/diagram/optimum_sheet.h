// Drawing a 最適面付 layout (blocks of pieces as typed and turned) into the
// 680 x 510 diagram, the way DrawSheet draws a single grid.
#pragma once

#include "core/color.h"
#include "core/layout.h"
#include "core/optimum.h"
#include "diagram/canvas.h"
#include "diagram/sheet.h"

namespace mironea {

// The colour of turned pieces: the product colour moved a third of the way
// toward black when it is light (luma of 128 or more, so white gives
// 0xAAAAAA), a third of the way toward white when it is dark (black gives
// 0x555555). Every channel moves the same way, so the hue stays, and at
// least one channel moves by 42 or more, so the two tones always differ.
Color TurnedPieceColor(Color product);

// Draws the layout on the sheet of `in` (ReadLayoutInput's effective sheet,
// as DrawSheet takes it): the sheet outline at half scale, centred, and the
// sheet size annotation, as DrawSheet draws them; then, when the layout fits,
// the pieces block by block in cut order, typed pieces in
// options.product_color and turned ones in TurnedPieceColor of it, followed
// by the margin and gutter annotations. A piece's pixels follow DrawSheet's
// rule: its position cut to whole millimetres and halved toward zero, its
// far edge the truncated half of that plus the trim.
//
// The margins are the layout's own: the gripper as DrawSheet writes it, the
// tail, left and right margins from tail_final, left_final and right_final,
// placed and written as DrawSheet places and writes the grid's, but from
// exact values: where the grid's binary noise lands a hair short of a
// pixel, the layout's mark and text stand one pixel further. The gutters
// are every gap between two pieces whose footprints touch, within a block
// and between neighbouring blocks, marked above the sheet (across) and
// written right of it (down) as the grid's are. Blocks with different
// pitches put their marks close together, where they would write over each
// other: a mark less than kGutterCrowdAcross (kGutterCrowdDown) pixels
// after the one drawn before it is left out when the two belong to
// different blocks (a gap between blocks counting as a block of its own).
// A block's own marks are all drawn, as the grid's are, so a layout of one
// block draws the same primitives as DrawSheet draws for the same grid
// (but for turned pieces, which keep their tone).
//
// A layout that does not fit (no fit, out of range, too many pieces) or
// whose numbers no optimiser gives (a block of no orientation, negative
// counts, lengths beyond any sheet) draws what DrawSheet draws for a no-fit:
// the outline, the sheet size and 面付不可. Coordinates are computed in 64
// bits and clamped, so any input draws without undefined behaviour.
void DrawOptimumSheet(Canvas& canvas, const LayoutInput& in,
                      const OptimumLayout& layout, const DrawOptions& options);

// How close, in pixels, two gutter marks of different blocks may come
// before the second is left out: across, a 7-pixel mark with a one-digit
// text; down, the height of a 10 point text.
inline constexpr int kGutterCrowdAcross = 8;
inline constexpr int kGutterCrowdDown = 13;

}  // namespace mironea
