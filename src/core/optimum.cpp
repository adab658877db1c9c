// 最適面付: an exact dynamic programme over the raster points of the room,
// with a cheap enumeration of layouts of at most two blocks when that would
// take too long.
#include "core/optimum.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace mironea {

namespace {

// Products of two lengths, which may pass 64 bits (GCC's 128-bit integer).
__extension__ typedef __int128 Wide;

constexpr int kTyped = static_cast<int>(Orientation::kTyped);
constexpr int kTurned = static_cast<int>(Orientation::kTurned);

// A layout's worth in one number, larger is better: the pieces, and among
// equal pieces the fewer blocks. Both add up when two parts are put side by
// side. The search only runs when at most kMaxPieces pieces can fit, so
// pieces and blocks (never more than the pieces) stay below 2^24 and every
// worth below 2^48. The search keeps worths as doubles, which hold such
// whole numbers and their sums exactly and let the processor take two at
// once.
constexpr int kBlockBits = 24;
constexpr int64_t kPieceWorth = int64_t{1} << kBlockBits;
static_assert(kMaxPieces < kPieceWorth);

constexpr int64_t Worth(int64_t pieces, int64_t blocks) {
  return (pieces * kPieceWorth) - blocks;
}

// The most cells (raster points across × down) an unbounded search keeps:
// 128 MiB of worths.
constexpr int64_t kMaxExactCells = int64_t{1} << 24;
// The longest table from a length to the raster point below it, in units
// of the footprints' greatest common divisor: 16 MiB.
constexpr int64_t kMaxBelowTable = int64_t{1} << 22;
// The search's work is counted in steps of about a third of a nanosecond
// (fitted to the time of 150 random searches where bench/optimum_bench.cpp
// was measured): a stacked cut in one cell, done for whole rows at once and
// two cells in one instruction, is one; see SearchCost for the others.
constexpr int64_t kSideCutSteps = 3;
constexpr int64_t kFarSideCutSteps = 6;
constexpr int64_t kNearTable = int64_t{1} << 16;
constexpr int64_t kTableEntrySteps = 4;
constexpr int64_t kWalkingCutSteps = 16;
constexpr int64_t kStackedCutSetUpSteps = 10;
constexpr int64_t kCellSteps = 16;
// The most normal sums of one direction an unbounded search lists.
constexpr size_t kMaxExactSums = size_t{1} << 22;

int64_t ISqrt(int64_t n) {
  auto r = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
  while (r > 0 && r * r > n) --r;
  while ((r + 1) * (r + 1) <= n) ++r;
  return r;
}

// The raster of one direction of the room. The normal sums are the lengths
// i·w1 + j·w2 (i, j ≥ 0) of the two footprints that fit in the room: after
// pushing every piece of a guillotine layout towards the origin, each piece
// starts at one. The reduced raster reflects them (Scheithauer's reduced
// raster points): for every normal sum q, the largest normal sum not past
// room − q. It is enough for the search. Say a part of the layout has a
// length X = r(room − q) (the whole room has, with q = 0) and is cut into
// parts whose pieces, pushed apart, need s1 and s2, with s1 + s2 ≤ X. Cut
// it at r(room − (q + s2)): normal sums add up, so that is a raster point,
// at least s1 (s1 is a normal sum not past it) and at most X − s2 (it plus
// s2 is a normal sum not past room − q). The rest is at least
// r(room − (q + cut)), again a raster point, and at least s2. Both parts
// have lengths of the same form, and so on down the tree; the blocks stay
// as they were. Large pieces give far fewer points than the normal sums.
struct Raster {
  std::vector<int64_t> points;  // ascending, every one > 0
  // For point i: the cut positions are the points k < cuts[i], those not
  // past half of point i.
  std::vector<int32_t> cuts;
  // Every point is a multiple of unit (the footprints' greatest common
  // divisor). When made, units[i] is point i in units and below[u] the
  // index of the largest point not past u units: the rest of a cut is then
  // found in one look.
  int64_t unit = 1;
  std::vector<int32_t> units;
  std::vector<int32_t> below;
  int64_t cut_steps = 0;  // the sum of cuts
};

// Lists the normal sums of w1 and w2 up to room in ascending order, each
// once: every sum past 0 is a smaller one plus w1 or plus w2, so two
// pointers walking the list make the next one. False when there are more
// than cap.
bool NormalSums(int64_t room, int64_t w1, int64_t w2, size_t cap,
                std::vector<int64_t>& sums) {
  sums.assign(1, 0);
  size_t p1 = 0;
  size_t p2 = 0;
  for (;;) {
    const int64_t c1 = sums[p1] + w1;
    const int64_t c2 = sums[p2] + w2;
    const int64_t next = std::min(c1, c2);
    if (next > room) return true;
    if (sums.size() >= cap) return false;
    sums.push_back(next);
    if (c1 == next) ++p1;
    if (c2 == next) ++p2;
  }
}

bool MakeRaster(int64_t room, int64_t w1, int64_t w2, size_t cap, Raster& r) {
  std::vector<int64_t> sums;
  if (!NormalSums(room, w1, w2, cap, sums)) return false;
  // room − s falls as s rises, so the largest sum below it only moves down.
  std::vector<int64_t> reduced;
  reduced.reserve(sums.size());
  size_t j = sums.size() - 1;
  for (const int64_t s : sums) {
    const int64_t t = room - s;
    while (sums[j] > t) --j;
    if (sums[j] > 0 && (reduced.empty() || reduced.back() != sums[j])) {
      reduced.push_back(sums[j]);
    }
  }
  r.points.assign(reduced.rbegin(), reduced.rend());
  // The cut positions of every point, counted with a pointer that only
  // moves up as the points rise.
  const size_t n = r.points.size();
  r.cuts.assign(n, 0);
  r.cut_steps = 0;
  size_t k = 0;
  for (size_t i = 0; i < n; ++i) {
    while (k < n && 2 * r.points[k] <= r.points[i]) ++k;
    r.cuts[i] = static_cast<int32_t>(k);
    r.cut_steps += static_cast<int64_t>(k);
  }
  return true;
}

// Makes the table from a length to the raster point below it.
void TableBelow(int64_t room, int64_t w1, int64_t w2, Raster& r) {
  r.unit = std::gcd(w1, w2);
  r.units.clear();
  for (const int64_t p : r.points) {
    r.units.push_back(static_cast<int32_t>(p / r.unit));
  }
  r.below.assign(static_cast<size_t>(room / r.unit) + 1, 0);
  size_t i = 0;
  for (size_t u = 0; u < r.below.size(); ++u) {
    while (i + 1 < r.units.size() &&
           r.units[i + 1] <= static_cast<int64_t>(u)) {
      ++i;
    }
    r.below[u] = static_cast<int32_t>(i);
  }
}

// The index of the largest point not past length, which is at least the
// first point.
size_t Below(const Raster& r, int64_t length) {
  return static_cast<size_t>(
             std::upper_bound(r.points.begin(), r.points.end(), length) -
             r.points.begin()) -
         1;
}

// The work of a search with raster x across and y down: a side-by-side
// cut in a cell, which looks its rest up in a table (kSideCutSteps, or
// kFarSideCutSteps in a table too long to stay near the processor, plus
// kTableEntrySteps for every entry of the table) or walks to it over
// irregularly spaced points (kWalkingCutSteps: the walk mispredicts often); a
// stacked cut in a cell (one step, and kStackedCutSetUpSteps for each row it is
// done for); and the block in every cell (kCellSteps). A table is made only
// when it is cheaper and not too long.
struct SearchCost {
  Wide steps = 0;
  bool walk = false;
};
SearchCost CostOf(int64_t across, const int64_t (&widths)[2], const Raster& x,
                  const Raster& y) {
  const auto nx = static_cast<Wide>(x.points.size());
  const auto ny = static_cast<Wide>(y.points.size());
  const Wide side = static_cast<Wide>(x.cut_steps) * ny;
  const Wide table = across / std::gcd(widths[0], widths[1]) + 1;
  const Wide looked_up =
      side * (table > kNearTable ? kFarSideCutSteps : kSideCutSteps) +
      table * kTableEntrySteps;
  const Wide walked = side * kWalkingCutSteps;
  SearchCost c;
  c.walk = table > kMaxBelowTable || walked <= looked_up;
  c.steps = (c.walk ? walked : looked_up) +
            (static_cast<Wide>(y.cut_steps) * (nx + kStackedCutSetUpSteps)) +
            (nx * ny * kCellSteps);
  return c;
}

// What the search works with: the room, and the footprints of the
// orientations that may be used and fit in it.
struct Room {
  int64_t across = 0;
  int64_t down = 0;
  int64_t w[2] = {0, 0};
  int64_t h[2] = {0, 0};
  bool usable[2] = {false, false};
};

// Fills the tree of an OptimumLayout: nodes in pre-order (the root first),
// blocks in cut order.
class TreeBuilder {
 public:
  explicit TreeBuilder(OptimumLayout& out) : out_(out) {}

  int Reserve() {
    out_.nodes.emplace_back();
    return static_cast<int>(out_.nodes.size()) - 1;
  }
  void SetBlock(int node, int o, int64_t cols, int64_t rows) {
    OptimumNode& n = out_.nodes[node];
    n.kind = OptimumNode::Kind::kBlock;
    n.block = static_cast<int>(out_.blocks.size());
    n.width = cols * out_.footprint_across[o];
    n.height = rows * out_.footprint_down[o];
    OptimumBlock b;
    b.orientation = static_cast<Orientation>(o);
    b.cols = cols;
    b.rows = rows;
    out_.blocks.push_back(b);
  }
  void SetCut(int node, OptimumNode::Kind kind, int first, int second) {
    const OptimumNode& a = out_.nodes[first];
    const OptimumNode& b = out_.nodes[second];
    OptimumNode& n = out_.nodes[node];
    n.kind = kind;
    n.first = first;
    n.second = second;
    if (kind == OptimumNode::Kind::kSideBySide) {
      n.width = a.width + b.width;
      n.height = std::max(a.height, b.height);
    } else {
      n.width = std::max(a.width, b.width);
      n.height = a.height + b.height;
    }
  }

 private:
  OptimumLayout& out_;
};

// row[i] = max(row[i], a[i] + b[i]) over three distinct rows. Written four
// at a time so that the compiler does them two by two in vector registers
// already at -O2 (whose cheap vectoriser leaves a loop with an uneven end
// alone).
__attribute__((noinline)) void MaxOfSums(double* __restrict row,
                                         const double* __restrict a,
                                         const double* __restrict b, size_t n) {
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    row[i] = std::max(row[i], a[i] + b[i]);
    row[i + 1] = std::max(row[i + 1], a[i + 1] + b[i + 1]);
    row[i + 2] = std::max(row[i + 2], a[i + 2] + b[i + 2]);
    row[i + 3] = std::max(row[i + 3], a[i + 3] + b[i + 3]);
  }
  for (; i < n; ++i) row[i] = std::max(row[i], a[i] + b[i]);
}

// The exact search: f(X, Y), the best worth in an X × Y rectangle for X and
// Y on the two rasters, is the best of one block of either orientation, the
// rectangle one raster step narrower or lower (a layout fits in any larger
// rectangle), and every cut into two parts at a raster point not past the
// middle, the other part rounded down to the raster (a cut past the middle
// is the same cut with the parts' sides swapped). Rows are done from the
// bottom up; within a row the stacked cuts only look at lower rows (and run
// over whole rows at once), the side-by-side ones at narrower cells of the
// same row.
class Search {
 public:
  // With transposed, the room and the rasters are the sheet's turned a
  // quarter: the search's across is the sheet's down.
  Search(const Room& room, const Raster& x, const Raster& y, bool transposed)
      : room_(room), x_(x), y_(y), transposed_(transposed) {}

  // False when cancelled.
  bool Run(const std::atomic<bool>* cancel) {
    const size_t nx = x_.points.size();
    const size_t ny = y_.points.size();
    worth_.assign(nx * ny, 0);
    for (int o = 0; o < 2; ++o) {
      if (!room_.usable[o]) continue;
      cols_[o].resize(nx);
      rows_[o].resize(ny);
      for (size_t i = 0; i < nx; ++i) cols_[o][i] = x_.points[i] / room_.w[o];
      for (size_t i = 0; i < ny; ++i) rows_[o][i] = y_.points[i] / room_.h[o];
    }
    for (size_t iy = 0; iy < ny; ++iy) {
      if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
        return false;
      }
      double* row = &worth_[iy * nx];
      for (size_t ix = 0; ix < nx; ++ix) row[ix] = Leaf(ix, iy, nullptr);
      if (iy > 0) {
        const double* below = row - nx;
        for (size_t ix = 0; ix < nx; ++ix)
          row[ix] = std::max(row[ix], below[ix]);
      }
      // The rest of a cut lies on the largest point not past what the cut
      // leaves; as the cut moves up, that point only moves down. So it is
      // followed with a pointer rather than looked up.
      const int64_t* py = y_.points.data();
      size_t down = iy;
      for (int32_t k = 0; k < y_.cuts[iy]; ++k) {
        while (py[down] > py[iy] - py[k]) --down;
        MaxOfSums(row, &worth_[k * nx], &worth_[down * nx], nx);
      }
      // The same for the side-by-side cuts, from the table when there is
      // one. Both walk the row down from the cell as the cut moves up.
      const int64_t* px = x_.points.data();
      const int32_t* ux = x_.units.data();
      const int32_t* below = x_.below.data();
      for (size_t ix = 0; ix < nx; ++ix) {
        double v = row[ix];
        if (ix > 0) v = std::max(v, row[ix - 1]);
        const int32_t cuts = x_.cuts[ix];
        if (below != nullptr) {
          const int32_t* rest = below + ux[ix];
          for (int32_t k = 0; k < cuts; ++k) {
            v = std::max(v, row[k] + row[rest[-ux[k]]]);
          }
        } else {
          size_t down = ix;
          for (int32_t k = 0; k < cuts; ++k) {
            while (px[down] > px[ix] - px[k]) --down;
            v = std::max(v, row[k] + row[down]);
          }
        }
        row[ix] = v;
      }
    }
    return true;
  }

  // Builds the tree of the best layout of the whole room; -1 for none.
  int Build(TreeBuilder& tree) const {
    return Build(tree, x_.points.size() - 1, y_.points.size() - 1);
  }

 private:
  double At(size_t ix, size_t iy) const {
    return worth_[iy * x_.points.size() + ix];
  }

  // The better block of one orientation filling the cell (typed on a tie),
  // its orientation in *o.
  double Leaf(size_t ix, size_t iy, int* o) const {
    double best = 0;
    for (int k = 0; k < 2; ++k) {
      if (!room_.usable[k]) continue;
      const int64_t pieces = cols_[k][ix] * rows_[k][iy];
      if (pieces > 0 && static_cast<double>(Worth(pieces, 1)) > best) {
        best = static_cast<double>(Worth(pieces, 1));
        if (o != nullptr) *o = k;
      }
    }
    return best;
  }

  // Finds again which choice gave the cell its worth. Every cut found has
  // two parts that hold pieces: were one empty, the cell one step smaller
  // would be as good, and that is tried first.
  int Build(TreeBuilder& tree, size_t ix, size_t iy) const {
    for (;;) {
      const double v = At(ix, iy);
      if (v == 0) return -1;
      int o = 0;
      if (Leaf(ix, iy, &o) == v) {
        const int node = tree.Reserve();
        if (transposed_) {
          tree.SetBlock(node, o, rows_[o][iy], cols_[o][ix]);
        } else {
          tree.SetBlock(node, o, cols_[o][ix], rows_[o][iy]);
        }
        return node;
      }
      if (ix > 0 && At(ix - 1, iy) == v) {
        --ix;
        continue;
      }
      if (iy > 0 && At(ix, iy - 1) == v) {
        --iy;
        continue;
      }
      for (int32_t k = 0; k < x_.cuts[ix]; ++k) {
        const size_t rest = Below(x_, x_.points[ix] - x_.points[k]);
        if (At(k, iy) + At(rest, iy) == v) {
          const int node = tree.Reserve();
          const int first = Build(tree, k, iy);
          const int second = Build(tree, rest, iy);
          tree.SetCut(node, transposed_ ? kStacked : kSideBySide, first,
                      second);
          return node;
        }
      }
      for (int32_t k = 0; k < y_.cuts[iy]; ++k) {
        const size_t rest = Below(y_, y_.points[iy] - y_.points[k]);
        if (At(ix, k) + At(ix, rest) == v) {
          const int node = tree.Reserve();
          const int first = Build(tree, ix, k);
          const int second = Build(tree, ix, rest);
          tree.SetCut(node, transposed_ ? kSideBySide : kStacked, first,
                      second);
          return node;
        }
      }
      std::abort();  // the worth came from one of the choices above
    }
  }

  static constexpr OptimumNode::Kind kSideBySide =
      OptimumNode::Kind::kSideBySide;
  static constexpr OptimumNode::Kind kStacked = OptimumNode::Kind::kStacked;

  const Room& room_;
  const Raster& x_;
  const Raster& y_;
  const bool transposed_;
  std::vector<double> worth_;  // row by row, iy * nx + ix
  std::vector<int64_t> cols_[2];
  std::vector<int64_t> rows_[2];
};

// The best n1·v1 + n2·v2 over whole n1, n2 ≥ 0 with n1·w1 + n2·w2 ≤ room,
// all of w1, w2, v1, v2 > 0. When item 1 gives at least as much per length,
// w1/g copies of item 2 (g the greatest common divisor of the lengths) can
// always give way to w2/g copies of item 1 at no loss, so some best answer
// has n2 < w1/g; trying those, or every n1 when there are fewer, is exact.
struct Pair {
  int64_t n1 = 0;
  int64_t n2 = 0;
  int64_t value = 0;
};
Pair BestPair(int64_t room, int64_t w1, int64_t v1, int64_t w2, int64_t v2) {
  const bool first_better =
      static_cast<Wide>(v1) * w2 >= static_cast<Wide>(v2) * w1;
  // m is the better item, o the other.
  const int64_t wm = first_better ? w1 : w2;
  const int64_t vm = first_better ? v1 : v2;
  const int64_t wo = first_better ? w2 : w1;
  const int64_t vo = first_better ? v2 : v1;
  const int64_t g = std::gcd(wm, wo);
  const int64_t most_o = std::min(room / wo, (wm / g) - 1);
  const int64_t most_m = room / wm;
  Pair best;
  int64_t best_m = 0;
  int64_t best_o = 0;
  if (most_o <= most_m) {
    for (int64_t no = 0; no <= most_o; ++no) {
      const int64_t nm = (room - (no * wo)) / wm;
      const int64_t value = (nm * vm) + (no * vo);
      if (value > best.value) best.value = value, best_m = nm, best_o = no;
    }
  } else {
    for (int64_t nm = 0; nm <= most_m; ++nm) {
      const int64_t no = (room - (nm * wm)) / wo;
      const int64_t value = (nm * vm) + (no * vo);
      if (value > best.value) best.value = value, best_m = nm, best_o = no;
    }
  }
  best.n1 = first_better ? best_m : best_o;
  best.n2 = first_better ? best_o : best_m;
  return best;
}

// The best layout of at most two blocks: a single grid, or the room cut
// once into a block as typed and a block turned, side by side (each as
// high as the room lets it be) or stacked (each as wide).
void BestOfTwoBlocks(const Room& room, OptimumLayout& out) {
  TreeBuilder tree(out);
  int best_o = -1;
  int64_t best = 0;
  for (int o = 0; o < 2; ++o) {
    if (room.usable[o] && out.single[o].count() > best) {
      best = out.single[o].count();
      best_o = o;
    }
  }
  Pair side;
  Pair stacked;
  if (room.usable[kTyped] && room.usable[kTurned]) {
    const int64_t rows_typed = room.down / room.h[kTyped];
    const int64_t rows_turned = room.down / room.h[kTurned];
    side = BestPair(room.across, room.w[kTyped], rows_typed, room.w[kTurned],
                    rows_turned);
    const int64_t cols_typed = room.across / room.w[kTyped];
    const int64_t cols_turned = room.across / room.w[kTurned];
    stacked = BestPair(room.down, room.h[kTyped], cols_typed, room.h[kTurned],
                       cols_turned);
    // More than a single grid means both blocks hold pieces.
    if (side.value > best && side.value >= stacked.value) {
      const int node = tree.Reserve();
      const int a = tree.Reserve();
      tree.SetBlock(a, kTyped, side.n1, rows_typed);
      const int b = tree.Reserve();
      tree.SetBlock(b, kTurned, side.n2, rows_turned);
      tree.SetCut(node, OptimumNode::Kind::kSideBySide, a, b);
      return;
    }
    if (stacked.value > best) {
      const int node = tree.Reserve();
      const int a = tree.Reserve();
      tree.SetBlock(a, kTyped, cols_typed, stacked.n1);
      const int b = tree.Reserve();
      tree.SetBlock(b, kTurned, cols_turned, stacked.n2);
      tree.SetCut(node, OptimumNode::Kind::kStacked, a, b);
      return;
    }
  }
  if (best_o >= 0) {
    tree.SetBlock(tree.Reserve(), best_o, out.single[best_o].cols,
                  out.single[best_o].rows);
  }
}

// Puts node n with its used footprint's left edge at left and bottom edge at
// bottom (units of 0.005 mm): parts side by side stand on the same bottom
// line and touch from left to right; stacked parts are left-aligned, the
// first on top.
void Place(OptimumLayout& out, int n, int64_t left, int64_t bottom) {
  OptimumNode& node = out.nodes[n];
  node.box = {left, bottom - (2 * node.height), 2 * node.width,
              2 * node.height};
  switch (node.kind) {
    case OptimumNode::Kind::kBlock: {
      OptimumBlock& b = out.blocks[node.block];
      const int o = static_cast<int>(b.orientation);
      b.left = left + (out.footprint_across[o] - out.trim_across[o]);
      b.top = node.box.top + (out.footprint_down[o] - out.trim_down[o]);
      break;
    }
    case OptimumNode::Kind::kSideBySide: {
      const int first = node.first;
      const int second = node.second;
      const int64_t width = out.nodes[first].width;
      Place(out, first, left, bottom);
      Place(out, second, left + (2 * width), bottom);
      break;
    }
    case OptimumNode::Kind::kStacked: {
      const int first = node.first;
      const int second = node.second;
      const int64_t height = out.nodes[second].height;
      Place(out, second, left, bottom);
      Place(out, first, left, bottom - (2 * height));
      break;
    }
  }
}

// Counts the pieces by orientation and places the tree on the sheet.
void Finish(const OptimumProblem& p, OptimumLayout& out) {
  for (const OptimumBlock& b : out.blocks) {
    out.counts[static_cast<int>(b.orientation)] += b.count();
  }
  out.count = out.counts[kTyped] + out.counts[kTurned];
  if (out.nodes.empty()) return;
  out.used_across = out.nodes[0].width;
  out.used_down = out.nodes[0].height;
  const int64_t spare_across = out.room_across - out.used_across;
  out.left_final = (2 * p.left) + spare_across;
  out.right_final = (2 * p.right) + spare_across;
  out.tail_final = 2 * (p.tail + (out.room_down - out.used_down));
  Place(out, 0, 2 * (p.left - p.bleed_across) + spare_across,
        2 * (p.sheet_down - p.gripper + p.bleed_down));
}

}  // namespace

std::optional<int64_t> ToHundredths(double mm) {
  if (!std::isfinite(mm) || std::fabs(mm) > kMaxOptimumFieldMm) {
    return std::nullopt;
  }
  // The shortest text that reads back as mm, "147.8" or "1e-05": at most
  // 17 digits with a point and an exponent.
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, mm);
  if (ec != std::errc()) return std::nullopt;
  const char* c = text;
  const bool negative = *c == '-';
  if (negative) ++c;
  int64_t digits = 0;  // every digit of the mantissa, at most 17 of them
  int scale = 2;       // digits · 10^(scale − 2) mm is the value
  for (; c < end && *c >= '0' && *c <= '9'; ++c)
    digits = digits * 10 + (*c - '0');
  if (c < end && *c == '.') {
    for (++c; c < end && *c >= '0' && *c <= '9'; ++c) {
      digits = digits * 10 + (*c - '0');
      --scale;
    }
  }
  if (c < end && *c == 'e') {
    int exponent = 0;
    std::from_chars(c + 1 + (c[1] == '+'), end, exponent);
    scale += exponent;
  }
  // Now the hundredths are digits · 10^scale, cut toward zero; the bound on
  // mm keeps them within 10^9.
  for (; scale > 0; --scale) digits *= 10;
  for (; scale < 0 && digits != 0; ++scale) digits /= 10;
  return negative ? -digits : digits;
}

std::optional<OptimumProblem> ToOptimumProblem(const LayoutInput& in,
                                               bool turned) {
  OptimumProblem p;
  p.sheet_across = in.sheet_long * int64_t{100};
  p.sheet_down = in.sheet_short * int64_t{100};
  const struct {
    double mm;
    int64_t* to;
  } fields[] = {
      {turned ? in.down : in.across, &p.across},
      {turned ? in.across : in.down, &p.down},
      {in.bleed_across, &p.bleed_across},
      {in.bleed_down, &p.bleed_down},
      {in.gripper, &p.gripper},
      {in.tail, &p.tail},
      {in.left, &p.left},
      {in.right, &p.right},
  };
  for (const auto& f : fields) {
    const auto h = ToHundredths(f.mm);
    if (!h) return std::nullopt;
    *f.to = *h;
  }
  return p;
}

int64_t OptimumLayout::single_count() const {
  return std::max(single[kTyped].count(), single[kTurned].count());
}

OptimumRect OptimumLayout::Piece(const OptimumBlock& block, int64_t col,
                                 int64_t row) const {
  const int o = static_cast<int>(block.orientation);
  return {block.left + (2 * col * footprint_across[o]),
          block.top + (2 * row * footprint_down[o]), 2 * trim_across[o],
          2 * trim_down[o]};
}

OptimumRect OptimumLayout::Footprint(const OptimumBlock& block) const {
  const int o = static_cast<int>(block.orientation);
  return {block.left - (footprint_across[o] - trim_across[o]),
          block.top - (footprint_down[o] - trim_down[o]),
          2 * block.cols * footprint_across[o],
          2 * block.rows * footprint_down[o]};
}

OptimumLayout ComputeOptimum(const OptimumProblem& p,
                             const OptimumOptions& options) {
  OptimumLayout out;
  out.room_across = p.sheet_across - p.left - p.right + (2 * p.bleed_across);
  out.room_down = p.sheet_down - p.gripper - p.tail + (2 * p.bleed_down);
  out.trim_across[kTyped] = p.across;
  out.trim_down[kTyped] = p.down;
  out.trim_across[kTurned] = p.down;
  out.trim_down[kTurned] = p.across;

  Room room;
  room.across = out.room_across;
  room.down = out.room_down;
  // The smallest footprint area of an orientation that fits; none is 0.
  Wide smallest = 0;
  for (int o = 0; o < 2; ++o) {
    const int64_t w = out.trim_across[o] + (2 * p.bleed_across);
    const int64_t h = out.trim_down[o] + (2 * p.bleed_down);
    out.footprint_across[o] = w;
    out.footprint_down[o] = h;
    room.w[o] = w;
    room.h[o] = h;
    const bool fits = w > 0 && h > 0 && w <= room.across && h <= room.down;
    // Counted also when nothing fits, as long as that makes sense.
    out.single[o].cols = (w > 0 && room.across > 0) ? room.across / w : 0;
    out.single[o].rows = (h > 0 && room.down > 0) ? room.down / h : 0;
    if (fits) {
      const Wide area = static_cast<Wide>(w) * h;
      if (smallest == 0 || area < smallest) smallest = area;
    }
    const bool allowed =
        options.orientations == Orientations::kBoth ||
        (o == kTyped) == (options.orientations == Orientations::kTypedOnly);
    room.usable[o] = fits && allowed;
  }
  if (smallest != 0 &&
      static_cast<Wide>(room.across) * room.down / smallest > kMaxPieces) {
    out.status = OptimumLayout::Status::kTooMany;
    out.single[kTyped] = out.single[kTurned] = {};
    return out;
  }
  if (!room.usable[kTyped] && !room.usable[kTurned]) {
    out.status = OptimumLayout::Status::kNoFit;
    return out;
  }
  out.status = OptimumLayout::Status::kFits;

  // One orientation, or two with the same footprint (a square product):
  // the single grid is the most that fits.
  const bool same =
      room.w[kTyped] == room.w[kTurned] && room.h[kTyped] == room.h[kTurned];
  if (!room.usable[kTyped] || !room.usable[kTurned] || same) {
    const int o = room.usable[kTyped] ? kTyped : kTurned;
    TreeBuilder tree(out);
    tree.SetBlock(tree.Reserve(), o, out.single[o].cols, out.single[o].rows);
    Finish(p, out);
    return out;
  }

  const bool bounded = options.budget != kNoOptimumBudget;
  const int64_t budget = std::max<int64_t>(options.budget, 0);
  // A search over n raster points in either direction takes at least about
  // n² / 4 steps (the cuts of each point), and the raster has no more
  // points than the normal sums: far more sums than the budget's square
  // root are not even listed.
  const size_t cap =
      bounded
          ? static_cast<size_t>(std::min<int64_t>(
                (4 * ISqrt(std::min<int64_t>(budget, int64_t{1} << 60))) + 64,
                kMaxExactSums))
          : kMaxExactSums;
  Raster x;
  Raster y;
  OptimumSearch why = OptimumSearch::kExact;
  bool walk = true;
  bool transposed = false;
  Room search_room = room;

  if (!MakeRaster(room.across, room.w[kTyped], room.w[kTurned], cap, x) ||
      !MakeRaster(room.down, room.h[kTyped], room.h[kTurned], cap, y)) {
    why = bounded ? OptimumSearch::kBudgetReached : OptimumSearch::kTooLarge;
  } else {
    // Whichever way round the search takes the room (turned a quarter,
    // its across is the sheet's down) is the cheaper.
    const SearchCost plain = CostOf(room.across, room.w, x, y);
    const SearchCost turned = CostOf(room.down, room.h, y, x);
    transposed = turned.steps < plain.steps;
    if (transposed) {
      std::swap(search_room.across, search_room.down);
      std::swap(search_room.w, search_room.h);
      std::swap(x, y);
    }
    const auto nx = static_cast<int64_t>(x.points.size());
    const auto ny = static_cast<int64_t>(y.points.size());
    const Wide steps = transposed ? turned.steps : plain.steps;
    walk = transposed ? turned.walk : plain.walk;
    out.steps = static_cast<int64_t>(
        std::min<Wide>(steps, std::numeric_limits<int64_t>::max()));
    if (bounded && steps > budget) {
      why = OptimumSearch::kBudgetReached;
    } else if (static_cast<Wide>(nx) * ny > kMaxExactCells) {
      why = OptimumSearch::kTooLarge;
    }
  }
  if (why == OptimumSearch::kExact) {
    if (!walk) {
      TableBelow(search_room.across, search_room.w[kTyped],
                 search_room.w[kTurned], x);
    }
    Search search(search_room, x, y, transposed);
    if (search.Run(options.cancel)) {
      TreeBuilder tree(out);
      search.Build(tree);
      Finish(p, out);
      return out;
    }
    why = OptimumSearch::kCancelled;
  }
  out.search = why;
  BestOfTwoBlocks(room, out);
  Finish(p, out);
  return out;
}

OptimumLayout ComputeOptimum(const LayoutInput& in, bool turned,
                             const OptimumOptions& options) {
  const auto p = ToOptimumProblem(in, turned);
  if (!p) {
    OptimumLayout out;
    out.status = OptimumLayout::Status::kOutOfRange;
    return out;
  }
  return ComputeOptimum(*p, options);
}

std::string_view OrientationName(Orientation o) {
  return o == Orientation::kTyped ? "そのまま" : "90°回転";
}

std::string StructureText(const OptimumLayout& layout) {
  std::string s;
  for (const OptimumBlock& b : layout.blocks) {
    if (!s.empty()) s += " / ";
    s += OrientationName(b.orientation);
    s += ' ';
    s += std::to_string(b.cols);
    s += "×";
    s += std::to_string(b.rows);
  }
  return s;
}

std::string OptimumSummaryLine(const OptimumLayout& layout) {
  if (!layout.pays()) return {};
  std::string s = "最適面付";
  if (!layout.exact()) {
    s += "（";
    s += kTwoBlocksOnlyText;
    s += "）";
  }
  s += ": " + std::to_string(layout.count) + "面（";
  s += OrientationName(Orientation::kTyped);
  s += " " + std::to_string(layout.counts[kTyped]) + " + ";
  s += OrientationName(Orientation::kTurned);
  s += " " + std::to_string(layout.counts[kTurned]) + "）";
  return s;
}

}  // namespace mironea
