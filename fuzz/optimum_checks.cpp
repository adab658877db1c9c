// The checks of 最適面付's layouts, from the job alone: nothing here asks
// the optimiser how it found a layout, only whether the layout is right.
#include "optimum_checks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "checks.h"
#include "optimum_job.h"

namespace mironea::fuzz {

namespace {

// Whether the rectangles (each [l, r) × [t, b)) can be parted by straight
// cuts from edge to edge down to single ones. A cut can only run where a
// rectangle ends: try each such line across and down, and where none
// straddles it and some lie on either side, part both sides in turn (any
// such cut will do: the cuts that part the whole also part each side).
struct Box {
  // Edges rather than sizes, so every comparison below is between plain coordinates. Wide keeps
  // sums and doubled products from wrapping when a broken layout holds huge numbers.
  Wide l, t, r, b;
};

// Each recursive call gets fewer boxes, as both sides must hold one, so it ends. A pinwheel fails:
// with edges l, t, r, b of (0,0,2,1), (2,0,3,2), (1,2,3,3), (0,1,1,3) and (1,1,2,2), the lines at
// 1 and 2 are straddled both ways and the line at 3 has nothing after it.
bool Cuttable(const std::vector<Box>& boxes) {
  if (boxes.size() <= 1) return true;
  for (const bool down : {false, true}) {
    for (const Box& end : boxes) {
      const Wide line = down ? end.b : end.r;
      std::vector<Box> before;
      std::vector<Box> after;
      bool straddled = false;
      for (const Box& x : boxes) {
        // A box that ends on the line goes before it and one that starts there goes after:
        // touching a cut is not being straddled by it.
        if ((down ? x.b : x.r) <= line) {
          before.push_back(x);
        } else if ((down ? x.t : x.l) >= line) {
          after.push_back(x);
        } else {
          straddled = true;
          break;
        }
      }
      // The line along the furthest edge leaves nothing after it. Taking it as a cut would recurse
      // on the same boxes without end.
      if (!straddled && !before.empty() && !after.empty()) {
        return Cuttable(before) && Cuttable(after);
      }
    }
  }
  return false;
}

// The comparisons are strict because the far edges are open: [0, 10) and [10, 20) touch and do not
// overlap, as neighbouring footprints must be able to.
bool Overlap(const Box& x, const Box& y) {
  return x.l < y.r && y.l < x.r && x.t < y.b && y.t < x.b;
}

// The first two boxes that overlap, by a sweep from the left: -1 when none.
std::pair<int64_t, int64_t> FirstOverlap(const std::vector<Box>& boxes) {
  // Indices are sorted instead of the boxes, so that the pair returned names places in the
  // caller's vector. It follows the sweep, so the first index may be the larger.
  std::vector<size_t> order(boxes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t x, size_t y) { return boxes[x].l < boxes[y].l; });
  for (size_t i = 0; i < order.size(); ++i) {
    const Box& a = boxes[order[i]];
    // Boxes come by rising left edge, so the first one that starts at or past a.r ends the search
    // for a: after [0, 10), a start at 4 is compared, and a start at 10 stops the loop.
    for (size_t k = i + 1; k < order.size() && boxes[order[k]].l < a.r; ++k) {
      if (Overlap(a, boxes[order[k]])) {
        return {static_cast<int64_t>(order[i]), static_cast<int64_t>(order[k])};
      }
    }
  }
  return {-1, -1};
}

// Turns edges into the corner and size that a layout stores. The casts keep only 64 bits, so
// LayoutFault compares the result only once the box is known to lie inside the room; before that
// it serves a message.
OptimumRect ToRect(const Box& x) {
  return {static_cast<int64_t>(x.l), static_cast<int64_t>(x.t),
          static_cast<int64_t>(x.r - x.l), static_cast<int64_t>(x.b - x.t)};
}

// These words go into messages and also into the structure text OptimumFault expects, so they must
// stay equal to what StructureText writes.
std::string Name(Orientation o) {
  return o == Orientation::kTyped ? "そのまま" : "90°回転";
}

std::string Str(const OptimumRect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.width) + ", " + std::to_string(r.height) + ")";
}

// What a layout without blocks must hold.
std::string EmptyFault(const OptimumLayout& o) {
  // Shared by the three outcomes without a layout: a job out of range, too many pieces, and
  // nothing that fits. The caller checks the status itself.
  if (!o.blocks.empty() || !o.nodes.empty()) return "blocks where none fit";
  if (o.count != 0 || o.counts[kTyped] != 0 || o.counts[kTurned] != 0) {
    return "pieces counted where none fit";
  }
  // Having nothing to search counts as an exact search of zero steps, the same as for a job that
  // leaves only a single grid.
  if (!o.exact() || o.steps != 0) return "a search where none was needed";
  if (o.pays()) return "a layout of nothing pays";
  if (!StructureText(o).empty()) return "a structure where nothing fits";
  if (!OptimumSummaryLine(o).empty()) return "a summary where nothing fits";
  return "";
}

// The tree: every node reached once from the root, two parts to every cut,
// the blocks as its leaves in cut order, and every node's extent and box
// as its parts put together: side by side on one bottom line and
// touching, or stacked left-aligned and touching, the first on top.
std::string TreeFault(const OptimumLayout& o, const Job& j,
                      const std::vector<Box>& feet) {
  const size_t n = o.nodes.size();
  // A tree with two parts to every cut has one cut fewer than leaves: 3 blocks need 2 cuts, so 5
  // nodes. LayoutFault has already turned away an empty block list, for which this unsigned sum
  // would wrap.
  if (n != 2 * o.blocks.size() - 1)
    return "nodes are not one fewer than twice the blocks";
  std::vector<char> seen(n, 0);
  std::vector<int> stack = {0};
  size_t next_block = 0;
  const auto valid = [n](int k) {
    return k >= 0 && static_cast<size_t>(k) < n;
  };
  while (!stack.empty()) {
    const int k = stack.back();
    stack.pop_back();
    // The index is tested before it is used, and a node seen before is refused. That also ends the
    // walk when the nodes form a loop.
    if (!valid(k) || seen[k])
      return "a node index outside the tree or reached twice";
    seen[k] = 1;
    const OptimumNode& node = o.nodes[k];
    // A node's width and height are in hundredths while its box is in units of 0.005 mm, hence the
    // factor 2: a width of 5600 needs a box 11200 wide.
    if (node.box.width != 2 * node.width ||
        node.box.height != 2 * node.height) {
      return "a node's box is not its extent";
    }
    if (node.kind == OptimumNode::Kind::kBlock) {
      // Leaves must come up as 0, 1, 2 and so on. Asking each for exactly the next number also
      // rules out a block with two leaves.
      if (node.block < 0 || static_cast<size_t>(node.block) != next_block ||
          next_block >= o.blocks.size()) {
        return "the blocks are not the tree's leaves in cut order";
      }
      const OptimumBlock& b = o.blocks[next_block];
      const int ori = static_cast<int>(b.orientation);
      // LayoutFault has already checked the orientation and held cols and rows to the room, so ori
      // can index the arrays and the products stay within the room's size.
      if (node.width != b.cols * j.foot_w[ori] ||
          node.height != b.rows * j.foot_h[ori]) {
        return "a block's node has another extent than its pieces";
      }
      // LayoutFault pushes one footprint per block in block order, so feet and blocks share their
      // index.
      if (!(node.box == ToRect(feet[next_block]))) {
        return "a block's node box " + Str(node.box) +
               " is not its footprint " + Str(ToRect(feet[next_block]));
      }
      ++next_block;
      continue;
    }
    if (node.kind != OptimumNode::Kind::kSideBySide &&
        node.kind != OptimumNode::Kind::kStacked) {
      return "a node of no kind";
    }
    if (!valid(node.first) || !valid(node.second))
      return "a cut without two parts";
    // Both indices are known to lie in the tree by now. Whether a part was reached before is found
    // when it is popped.
    const OptimumNode& a = o.nodes[node.first];
    const OptimumNode& c = o.nodes[node.second];
    const OptimumRect& box = node.box;
    const int64_t bottom = box.top + box.height;
    if (node.kind == OptimumNode::Kind::kSideBySide) {
      if (node.width != a.width + c.width ||
          node.height != std::max(a.height, c.height)) {
        return "a side-by-side cut's extent is not its parts'";
      }
      // The shorter part leaves its spare above it: boxes 400 and 300 high under a top of 0 both
      // end at 400, so the second starts at 100.
      if (a.box.left != box.left || c.box.left != a.box.left + a.box.width ||
          a.box.top + a.box.height != bottom ||
          c.box.top + c.box.height != bottom) {
        return "parts side by side do not touch on one bottom line";
      }
    } else {
      if (node.width != std::max(a.width, c.width) ||
          node.height != a.height + c.height) {
        return "a stacked cut's extent is not its parts'";
      }
      // The narrower part leaves its spare on its right. The last test ties the second part's
      // lower edge to the whole box, so the heights must add up on the sheet too.
      if (a.box.left != box.left || c.box.left != box.left ||
          a.box.top != box.top || c.box.top != a.box.top + a.box.height ||
          c.box.top + c.box.height != bottom) {
        return "stacked parts are not left-aligned and touching";
      }
    }
    // The first part is visited, and its leaves counted, first.
    stack.push_back(node.second);
    stack.push_back(node.first);
  }
  if (next_block != o.blocks.size())
    return "a block that is no leaf of the tree";
  for (size_t k = 0; k < n; ++k) {
    if (!seen[k]) return "a node not reached from the root";
  }
  return "";
}

std::string LayoutFault(const OptimumProblem& p, const OptimumOptions& options,
                        const OptimumLayout& o, const Job& j,
                        const OptimumCheckLimits& limits) {
  // The steps build on each other: each block is checked first, then the totals, and only then the
  // pieces, overlaps, cuts, margins and tree, which index by orientation and take the footprints
  // as lying in the room.
  const int64_t bx = p.bleed_across;
  const int64_t by = p.bleed_down;
  if (o.blocks.empty()) return "a layout that fits without blocks";
  // Every block: pieces of a usable orientation, no more than the room
  // holds, its footprint inside the room.
  std::vector<Box> feet;
  Wide counts[2] = {0, 0};
  Wide area = 0;
  for (const OptimumBlock& b : o.blocks) {
    const int ori = static_cast<int>(b.orientation);
    // Must come before anything indexed by ori, since the cast would pass on any stored value.
    if (ori != kTyped && ori != kTurned) return "a block of no orientation";
    if (!j.usable[ori]) {
      return "a block " + Name(b.orientation) +
             (j.fits[ori] ? ", which is not allowed" : ", which does not fit");
    }
    if (b.cols <= 0 || b.rows <= 0) return "a block without pieces";
    // Compares sizes alone, in hundredths on both sides. A block that passes may still be placed
    // too far over, which the test of its edges finds.
    if (Wide{b.cols} * j.foot_w[ori] > j.room_across ||
        Wide{b.rows} * j.foot_h[ori] > j.room_down) {
      return "a block larger than the room";
    }
    // A block's corner is that of its first trimmed piece, so the footprint starts one bleed
    // further out. With left 2600 and a bleed of 300 hundredths it starts at 2000, and 3 columns
    // of 5600 end it at 2000 + 33600 = 35600.
    const Wide l = Wide{b.left} - 2 * bx;
    const Wide t = Wide{b.top} - 2 * by;
    const Box f = {l, t, l + 2 * Wide{b.cols} * j.foot_w[ori],
                   t + 2 * Wide{b.rows} * j.foot_h[ori]};
    if (f.l < j.left || f.r > j.right || f.t < j.top || f.b > j.bottom) {
      return "a block's footprint " + Str(ToRect(f)) + " outside the room";
    }
    if (!(o.Footprint(b) == ToRect(f))) {
      return "Footprint() " + Str(o.Footprint(b)) + " is not the pieces' " +
             Str(ToRect(f));
    }
    feet.push_back(f);
    counts[ori] += Wide{b.cols} * b.rows;
    area += Wide{b.cols} * b.rows * j.foot_w[ori] * j.foot_h[ori];
  }
  if (counts[kTyped] != o.counts[kTyped] ||
      counts[kTurned] != o.counts[kTurned]) {
    return "counts by orientation are not the blocks'";
  }
  if (Wide{o.count} != counts[kTyped] + counts[kTurned]) {
    return "the count is not the blocks'";
  }
  // Comes before the walk over the pieces, so that the walk's length is bounded even when the
  // limits ask for every piece.
  if (o.count > kMaxPieces) return "more pieces than the bound";
  // Every footprint lies in the room by now, so a larger total area already means that some
  // overlap.
  if (area > Wide{j.room_across} * j.room_down) {
    return "the footprints cover more than the room";
  }
  // Read from the options themselves, so this and the next test do not lean on the usable flags
  // worked out in Job.
  if (options.orientations == Orientations::kTypedOnly &&
      o.counts[kTurned] != 0) {
    return "turned pieces where only typed are allowed";
  }
  if (options.orientations == Orientations::kTurnedOnly &&
      o.counts[kTyped] != 0) {
    return "typed pieces where only turned are allowed";
  }

  // The pieces one by one: in order, block by block, column by column,
  // each its block's corner stepped by whole footprints, of the trim's
  // size; and beyond the walking budget the corners and middle of each
  // block.
  const auto piece = [&](const OptimumBlock& b, int64_t c, int64_t r) {
    // Steps by the footprint but has the trim's size: with a trim of 5000 and a footprint of 5600,
    // column 1 starts 11200 units after column 0 and is 10000 wide, leaving 1200 for the bleeds
    // between.
    const int ori = static_cast<int>(b.orientation);
    return OptimumRect{b.left + 2 * c * j.foot_w[ori],
                       b.top + 2 * r * j.foot_h[ori], 2 * j.trim_w[ori],
                       2 * j.trim_h[ori]};
  };
  const bool walk =
      limits.pieces_walked == 0 || o.count <= limits.pieces_walked;
  std::vector<Box> pieces;
  if (walk) {
    // The callback cannot return from LayoutFault, so the first fault is kept here and the
    // remaining calls do nothing.
    std::string fault;
    size_t bi = 0;
    int64_t col = 0;
    int64_t row = 0;
    int64_t walked[2] = {0, 0};
    // Above this limit the list of pieces stays empty, and the overlap test on it then finds
    // nothing.
    const bool pair = o.count <= limits.pieces_paired;
    o.ForEachPiece([&](const OptimumBlock& b, int64_t c, int64_t r,
                       const OptimumRect& rect) {
      if (!fault.empty()) return;
      // Compares addresses, not contents: the callback must be handed the layout's own block, so a
      // copy fails even when equal. The bound on bi comes first, since the walk may run past the
      // last block.
      if (bi >= o.blocks.size() || &b != &o.blocks[bi] || c != col ||
          r != row) {
        fault = "ForEachPiece walks out of order";
        return;
      }
      const OptimumRect want = piece(b, c, r);
      // The rectangle handed over and the one from Piece() are both held to the value worked out
      // here, so the two cannot drift apart together.
      if (!(rect == want) || !(o.Piece(b, c, r) == want)) {
        fault = "piece " + std::to_string(c) + ", " + std::to_string(r) +
                " of block " + std::to_string(bi) + " is " + Str(rect) +
                ", expected " + Str(want);
        return;
      }
      ++walked[static_cast<int>(b.orientation)];
      if (pair) {
        // Adds the bleed back on each side: a piece from 2600 to 12600 with a bleed of 300
        // hundredths covers 2000 to 13200.
        pieces.push_back({Wide{rect.left} - 2 * bx, Wide{rect.top} - 2 * by,
                          Wide{rect.left} + rect.width + 2 * bx,
                          Wide{rect.top} + rect.height + 2 * by});
      }
      // Rows run fastest: a block of 2 columns and 3 rows goes (0,0), (0,1), (0,2), (1,0), (1,1),
      // (1,2), and then the next block is due.
      if (++row == b.rows) {
        row = 0;
        if (++col == b.cols) {
          col = 0;
          ++bi;
        }
      }
    });
    if (!fault.empty()) return fault;
    // A walk that stops early raises no fault in the callback. It shows here, as bi has not moved
    // past the last block.
    if (bi != o.blocks.size() || walked[kTyped] != o.counts[kTyped] ||
        walked[kTurned] != o.counts[kTurned]) {
      return "ForEachPiece does not walk every piece once";
    }
  } else {
    for (const OptimumBlock& b : o.blocks) {
      // The two opposite corners and the middle. For a single piece all three are (0, 0), and for
      // 5 columns the middle is column 2.
      for (const auto& [c, r] : {std::pair<int64_t, int64_t>{0, 0},
                                 {b.cols - 1, b.rows - 1},
                                 {b.cols / 2, b.rows / 2}}) {
        if (!(o.Piece(b, c, r) == piece(b, c, r))) {
          return "Piece() " + Str(o.Piece(b, c, r)) + " is not " +
                 Str(piece(b, c, r));
        }
      }
    }
  }

  // No two footprints overlap: the blocks', and, for few pieces, the
  // pieces' own.
  if (const auto [x, y] = FirstOverlap(feet); x >= 0) {
    return "the footprints of blocks " + std::to_string(x) + " and " +
           std::to_string(y) + " overlap";
  }
  if (const auto [x, y] = FirstOverlap(pieces); x >= 0) {
    return "the footprints of pieces " + std::to_string(x) + " and " +
           std::to_string(y) + " overlap";
  }
  // Judged from the footprints alone, without the layout's own tree; TreeFault then checks that
  // the cuts it claims are real ones.
  if (!Cuttable(feet)) return "the blocks cannot be cut apart by a guillotine";

  // Placed as the output command places its grid: the lowest pieces end G
  // above the bottom edge, the spare across shared equally, the spare down
  // added to the tail margin.
  Box used = feet[0];
  // Grows to the smallest box around all footprints. Starting from the first is possible because
  // an empty block list was refused at the top.
  for (const Box& f : feet) {
    used = {std::min(used.l, f.l), std::min(used.t, f.t), std::max(used.r, f.r),
            std::max(used.b, f.b)};
  }
  if (used.b != j.bottom)
    return "the lowest pieces do not end at the gripper margin";
  // Half-hundredth units let an odd spare be halved: 301 hundredths are 602 units, 301 on each
  // side.
  if (used.l - j.left != j.right - used.r) return "left and right spare differ";
  if (2 * Wide{o.used_across} != used.r - used.l ||
      2 * Wide{o.used_down} != used.b - used.t) {
    return "the used footprint is not the pieces'";
  }
  // The spare in hundredths is the same number as half of it in units, so it is added undoubled: L
  // = 1000 and a spare of 301 give a left_final of 2301 units, or 11.505 mm.
  const Wide spare = Wide{j.room_across} - o.used_across;  // twice, in units
  // Each margin is checked twice, from where the pieces lie and from the job's numbers. Adding 2 *
  // bx goes from the footprint's edge in to the trim's.
  if (o.left_final != used.l + 2 * bx ||
      o.left_final != 2 * Wide{p.left} + spare) {
    return "left_final is not L + (U - w) / 2 at the leftmost pieces";
  }
  // Measured inwards from the sheet's right edge, so the rightmost trim edge is taken from the
  // doubled sheet width.
  if (o.right_final != 2 * Wide{p.sheet_across} - (used.r - 2 * bx) ||
      o.right_final != 2 * Wide{p.right} + spare) {
    return "right_final is not R + (U - w) / 2 at the rightmost pieces";
  }
  // The spare down is not shared, so it is doubled with the rest: T = 500, V = 20000 and h = 18400
  // give 2 * (500 + 1600) = 4200 units, or 21 mm.
  if (o.tail_final != used.t + 2 * by ||
      o.tail_final != 2 * (Wide{p.tail} + j.room_down - o.used_down)) {
    return "tail_final is not T + (V - h) at the topmost pieces";
  }
  // Node 0 is the root, where TreeFault starts its walk too. Its box fixes the tree's place on the
  // sheet.
  if (o.nodes.empty() || !(o.nodes[0].box == ToRect(used))) {
    return "the root's box is not the used footprint";
  }
  return TreeFault(o, j, feet);
}

}  // namespace

bool GuillotineCuttable(const std::vector<OptimumRect>& rects) {
  std::vector<Box> boxes;
  for (const OptimumRect& r : rects) {
    // Widened before adding, so that a far corner with a large size cannot overflow. Any unit will
    // do, as only the edges are compared.
    boxes.push_back(
        {r.left, r.top, Wide{r.left} + r.width, Wide{r.top} + r.height});
  }
  return Cuttable(std::move(boxes));
}

std::string OptimumFault(const std::optional<OptimumProblem>& p,
                         const OptimumOptions& options, const OptimumLayout& o,
                         const OptimumCheckLimits& limits) {
  using Status = OptimumLayout::Status;
  // Tested before the status, so it holds for every outcome, including those that end in
  // EmptyFault.
  if (o.search == OptimumSearch::kCancelled) {
    return "a search nobody cancelled is marked cancelled";
  }
  if (!p) {
    if (o.status != Status::kOutOfRange)
      return "a job out of range is computed";
    return EmptyFault(o);
  }
  if (o.status == Status::kOutOfRange) return "a job in range is out of range";
  // Everything the layout reports is held against this second working of the job. The outcomes
  // without a layout return early, and only kFits reaches the checks of blocks and search.
  const Job j = Work(*p, options.orientations);
  if (o.room_across != j.room_across || o.room_down != j.room_down) {
    return "the room is not W - L - R + 2bx by H - G - T + 2by";
  }
  for (int k = 0; k < 2; ++k) {
    if (o.trim_across[k] != j.trim_w[k] || o.trim_down[k] != j.trim_h[k] ||
        o.footprint_across[k] != j.foot_w[k] ||
        o.footprint_down[k] != j.foot_h[k]) {
      return "a trim or footprint is not the product's with its bleeds";
    }
  }
  // Decided from the job before any block is looked at. The single grids must then be zero too,
  // not just the layout.
  if (j.too_many) {
    if (o.status != Status::kTooMany) {
      return "more than the bound might fit, yet it was laid out";
    }
    if (o.single[kTyped].count() != 0 || o.single[kTurned].count() != 0) {
      return "single grids counted where too many might fit";
    }
    return EmptyFault(o);
  }
  if (o.status == Status::kTooMany) return "too many said where few fit";

  // The single grids: ⌊U / w⌋ × ⌊V / h⌋ whenever that means something.
  for (int k = 0; k < 2; ++k) {
    const OptimumGrid& g = o.single[k];
    if (g.cols < 0 || g.rows < 0) return "a single grid of negative size";
    // Keeps the division away from zero and negative lengths; with positive ones it rounds down as
    // needed. Otherwise only the product must be zero, so one of cols and rows may still be
    // positive. Whether the orientation is allowed plays no part.
    if (j.foot_w[k] > 0 && j.foot_h[k] > 0 && j.room_across > 0 &&
        j.room_down > 0) {
      if (Wide{g.cols} != Wide{j.room_across} / j.foot_w[k] ||
          Wide{g.rows} != Wide{j.room_down} / j.foot_h[k]) {
        return std::string("the single grid ") +
               (k == kTyped ? "as typed" : "turned") + " is " +
               std::to_string(g.cols) + " x " + std::to_string(g.rows);
      }
    } else if (g.count() != 0) {
      return "a single grid of pieces where none fit";
    }
  }
  // Takes both grids, even that of an orientation not allowed. An equal count does not pay: 12
  // pieces against a grid of 12 must give false.
  const int64_t singles =
      std::max(o.single[kTyped].count(), o.single[kTurned].count());
  if (o.pays() != (o.status == Status::kFits && o.count > singles)) {
    return "pays() is not 'more than both single grids'";
  }

  if (!j.usable[kTyped] && !j.usable[kTurned]) {
    if (o.status != Status::kNoFit) return "a layout where nothing fits";
    return EmptyFault(o);
  }
  if (o.status != Status::kFits)
    return "nothing said to fit where a piece does";

  // The texts.
  std::string structure;
  // Written in block order, as in "そのまま 3×2 / 90°回転 1×4", so reordering the blocks changes the
  // text expected.
  for (const OptimumBlock& b : o.blocks) {
    if (!structure.empty()) structure += " / ";
    structure += Name(b.orientation) + " " + std::to_string(b.cols) + "×" +
                 std::to_string(b.rows);
  }
  if (StructureText(o) != structure) {
    return "structure \"" + StructureText(o) + "\", expected \"" + structure +
           "\"";
  }
  // Empty unless the layout pays. An exact 14 made of 12 and 2 reads "最適面付: 14面（そのまま 12 + 90°回転
  // 2）", and a search that was not exact adds the note on two parts after the name.
  const std::string summary =
      o.pays() ? "最適面付" + std::string(o.exact() ? "" : "（2分割まで）") +
                     ": " + std::to_string(o.count) + "面（そのまま " +
                     std::to_string(o.counts[kTyped]) + " + 90°回転 " +
                     std::to_string(o.counts[kTurned]) + "）"
               : "";
  if (OptimumSummaryLine(o) != summary) {
    return "summary \"" + OptimumSummaryLine(o) + "\", expected \"" + summary +
           "\"";
  }

  if (std::string fault = LayoutFault(*p, options, o, j, limits);
      !fault.empty()) {
    return fault;
  }
  for (int k = 0; k < 2; ++k) {
    // Runs after LayoutFault, which has shown that the count is really the blocks'. Only usable
    // orientations are compared, since a grid that is not allowed may well hold more.
    if (j.usable[k] && o.count < o.single[k].count()) {
      return "fewer pieces than a single grid";
    }
  }

  // The search: none where one orientation or one footprint leaves only
  // the single grid; exact exactly when its steps are within the budget.
  const bool bounded = options.budget != kNoOptimumBudget;
  const size_t blocks = o.blocks.size();
  if (!j.mixing) {
    if (!o.exact() || o.steps != 0) return "a search for a single grid";
    if (blocks != 1) return "more than one block of one footprint";
  } else if (o.exact()) {
    if (o.steps <= 0) return "an exact search of no steps";
    // The budget itself is still within: with a budget of 1000, 1000 steps must be exact and 1001
    // must not.
    if (bounded && o.steps > options.budget) {
      return "searched exactly past the budget";
    }
  } else if (o.search == OptimumSearch::kBudgetReached) {
    if (!bounded) return "a budget reached without a budget";
    // Only a positive step count is held against the budget, here and for kTooLarge; zero or less
    // passes.
    if (o.steps > 0 && o.steps <= options.budget) {
      return "gave up within the budget";
    }
  } else if (o.search == OptimumSearch::kTooLarge) {
    if (o.steps > 0 && o.steps <= kDefaultOptimumBudget) {
      return "too large to search within the default budget";
    }
    // Past a given budget the answer must be kBudgetReached, even when the default budget is
    // exceeded as well.
    if (bounded && o.steps > options.budget) {
      return "too large rather than past the budget";
    }
  } else {
    return "a search of no known kind";
  }
  if (!o.exact()) {
    if (blocks > 2) return "more than two blocks without an exact search";
    // Two grids of one orientation on either side of a cut never hold more than one grid over the
    // whole room, which has fewer blocks, so such a pair cannot be the best.
    if (blocks == 2 && o.blocks[0].orientation == o.blocks[1].orientation) {
      return "two blocks of one orientation";
    }
  }

  // The count against the best of two blocks, and for small rooms against
  // every guillotine layout.
  const OptimumBest got = {o.count, static_cast<int64_t>(blocks)};
  const auto describe = [](const OptimumBest& b) {
    return std::to_string(b.pieces) + " pieces in " + std::to_string(b.blocks) +
           " blocks";
  };
  if (const auto two =
          BestOfTwoByHand(*p, options.orientations, limits.two_block_tries)) {
    // Without an exact search the layout must equal the best of two blocks in pieces and in
    // blocks. An exact one may beat it but not fall behind: 14 pieces in 3 blocks beat 12 in 1,
    // yet lose to 14 in 2.
    if (!o.exact() && !(got == *two)) {
      return "the best of two blocks is " + describe(*two) + ", not " +
             describe(got);
    }
    if (o.exact() && Better(*two, got)) {
      return "an exact search gives " + describe(got) + ", two blocks give " +
             describe(*two);
    }
  }
  if (const auto all = BruteForceOptimum(*p, options.orientations,
                                         limits.brute_force_lengths)) {
    // Held only against exact searches, since a fallback of two blocks may rightly fall short of
    // the best layout. Larger rooms give no value here and go uncompared.
    if (o.exact() && !(got == *all)) {
      return "the best guillotine layout is " + describe(*all) + ", not " +
             describe(got);
    }
  }
  return "";
}

void CheckOptimum(const std::optional<OptimumProblem>& p,
                  const OptimumOptions& options, const OptimumLayout& o,
                  const OptimumCheckLimits& limits) {
  const std::string fault = OptimumFault(p, options, o, limits);
  if (fault.empty()) return;
  // The job, the orientations and the budget go into the message, so that the failing case can be
  // set up again from it.
  Fail("最適面付: " + fault + " (" + (p ? Describe(*p) : "out of range") +
       ", orientations " +
       std::to_string(static_cast<int>(options.orientations)) + ", budget " +
       std::to_string(options.budget) + ")");
}

// Compares field by field, steps and cut tree included, so two layouts of equal worth can still
// differ. A field added to OptimumLayout goes unnoticed until it is compared here.
std::string OptimumDifference(const OptimumLayout& a, const OptimumLayout& b) {
  if (a.status != b.status) return "status";
  if (a.search != b.search) return "search";
  if (a.steps != b.steps) return "steps";
  if (a.room_across != b.room_across || a.room_down != b.room_down)
    return "room";
  for (int k = 0; k < 2; ++k) {
    if (a.trim_across[k] != b.trim_across[k] ||
        a.trim_down[k] != b.trim_down[k] ||
        a.footprint_across[k] != b.footprint_across[k] ||
        a.footprint_down[k] != b.footprint_down[k]) {
      return "trim or footprint";
    }
    if (!(a.single[k] == b.single[k])) return "single grid";
    if (a.counts[k] != b.counts[k]) return "counts";
  }
  if (a.count != b.count) return "count";
  // Order counts: the same blocks listed in another order are a difference.
  if (a.blocks != b.blocks) return "blocks";
  if (a.nodes != b.nodes) return "nodes";
  if (a.used_across != b.used_across || a.used_down != b.used_down)
    return "used";
  if (a.left_final != b.left_final || a.right_final != b.right_final ||
      a.tail_final != b.tail_final) {
    return "margins";
  }
  return "";
}

std::string Describe(const OptimumProblem& p) {
  // Prints the stored hundredths undivided, so a sheet width of 63600 means 636 mm.
  return "sheet " + std::to_string(p.sheet_across) + " x " +
         std::to_string(p.sheet_down) + ", product " +
         std::to_string(p.across) + " x " + std::to_string(p.down) +
         ", bleeds " + std::to_string(p.bleed_across) + " / " +
         std::to_string(p.bleed_down) + ", margins G " +
         std::to_string(p.gripper) + " T " + std::to_string(p.tail) + " L " +
         std::to_string(p.left) + " R " + std::to_string(p.right) +
         " (hundredths)";
}

}  // namespace mironea::fuzz
