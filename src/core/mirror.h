// The layout of a sheet whose back is printed from the same plates: turned
// left to right (打ち返し) the layout must be its own mirror image about the
// centre line down the sheet, turned top to bottom (くわえ替え) about the
// centre line across it, with the fronts on one half and the backs on the
// other, so its pieces come in pairs.
#pragma once

#include "core/layout.h"
#include "core/sides.h"

namespace mironea {

// The input as the method lays it out: 打ち返し gives both side margins the
// larger of 左 and 右 (each edge is the other's after the turn); くわえ替え
// gives クワエ尻 the larger of it and クワエ, and クワエ the same, since
// the tail edge becomes the gripper edge. Any other method, or a sheet of
// one side, keeps the input.
LayoutInput MirroredInput(const LayoutInput& in, PrintMethod method,
                          SideColours colours);

// The grid of the sheet printed by the method, as ComputeLayout counts it
// on MirroredInput. For 打ち返し the columns are made even: the grid laid on
// one half of the room (the centre line taking a bleed on each side, as
// between two columns) and mirrored onto the other, which is the widest
// even number of columns that fit the whole room; the spare room is shared
// equally on the left and the right. For くわえ替え the rows are made even
// in the same way and the spare room shared equally between the gripper
// and the tail. A grid of fewer than two columns (rows) fits nothing. Any
// other method gives ComputeLayout's grid. The same errors as
// ComputeLayout.
LayoutResult ComputeMirroredLayout(const LayoutInput& in, PrintMethod method,
                                   SideColours colours);

}  // namespace mironea
