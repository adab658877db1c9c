// The paper grain in the diagram: a double-headed arrow along the fibres,
// marked 目, in the picture's bottom-left corner, which neither the sheet
// (centred at half scale) nor its annotations reach.
#pragma once

#include "diagram/canvas.h"

namespace mironea {

// Draws the arrow across the picture when the fibres run across the sheet,
// else down, in the pen colour of the moment (left as it was).
void DrawGrainArrow(Canvas& canvas, bool fibres_across);

}  // namespace mironea
