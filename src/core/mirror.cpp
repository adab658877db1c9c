// Mirrored layouts: ComputeLayout on the mirrored margins, then one column
// or row dropped when the count is odd and the spare room shared again.
#include "core/mirror.h"

#include <algorithm>

namespace mironea {

namespace {

bool Mirrors(PrintMethod method, SideColours colours) {
  return colours.two_sided() &&
         (method == PrintMethod::kTurn || method == PrintMethod::kTumble);
}

}  // namespace

LayoutInput MirroredInput(const LayoutInput& in, PrintMethod method,
                          SideColours colours) {
  LayoutInput m = in;
  if (!Mirrors(method, colours)) return m;
  if (method == PrintMethod::kTurn) {
    m.left = m.right = std::max(in.left, in.right);
  } else {
    m.gripper = m.tail = std::max(in.gripper, in.tail);
  }
  return m;
}

LayoutResult ComputeMirroredLayout(const LayoutInput& in, PrintMethod method,
                                   SideColours colours) {
  const LayoutInput m = MirroredInput(in, method, colours);
  LayoutResult r = ComputeLayout(m);
  if (!Mirrors(method, colours)) return r;
  const bool turn = method == PrintMethod::kTurn;
  int32_t& count = turn ? r.cols : r.rows;
  double& extent = turn ? r.extent_across : r.extent_down;
  const Extended pitch = turn ? r.pitch_across : r.pitch_down;
  if (count % 2 != 0) {
    // One column (row) fewer: the extent stepped back as the count does.
    --count;
    extent = StoreDouble(extent - pitch);
  }
  r.fits = r.cols != 0 && r.rows != 0;
  if (!r.fits) {
    r.pieces = {};
    r.left_final = r.right_final = r.tail_final = 0;
    return r;
  }
  const Extended spare_across =
      static_cast<Extended>(m.sheet_long) - r.extent_across;
  r.left_final = StoreDouble((spare_across * 0.5L) + m.left);
  r.right_final = StoreDouble((spare_across * 0.5L) + m.right);
  const Extended spare_down =
      static_cast<Extended>(m.sheet_short) - r.extent_down;
  // Turned left to right the spare height goes to the tail as in every
  // layout; turned top to bottom it is shared with the gripper.
  r.tail_final = StoreDouble((turn ? spare_down : spare_down * 0.5L) + m.tail);
  r.pieces = PieceList(r.cols, r.rows, r.pitch_across, r.pitch_down,
                       r.left_final, r.tail_final);
  return r;
}

}  // namespace mironea
