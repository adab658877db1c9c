// 最適面付: the most pieces a guillotine cutter can cut from the sheet with
// blocks of pieces as typed and blocks turned 90° side by side, found exactly
// in whole hundredths of a millimetre, and where each block lies.
// Every function here is pure (it reads only its arguments and keeps no
// state), so any of them may run on another thread, as 用紙比較's searches
// do; a search is stopped from outside only through OptimumOptions::cancel.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/layout.h"

namespace mironea {

// The job in hundredths of a millimetre, the sheet lying as in LayoutInput
// (its long side across). The product is across × down as typed in the
// fields (左右 × 天地), whatever the rotation switch says.
struct OptimumProblem {
  int64_t sheet_across = 0;  // W
  int64_t sheet_down = 0;    // H
  int64_t across = 0;        // a: 製品 左右
  int64_t down = 0;          // d: 製品 天地
  int64_t bleed_across = 0;  // bx: ドブ 左右, left and right of every piece
  int64_t bleed_down = 0;    // by: ドブ 天地, above and below every piece
  int64_t gripper = 0;       // G: クワエ, at the bottom edge
  int64_t tail = 0;          // T: クワエ尻, at the top edge
  int64_t left = 0;          // L
  int64_t right = 0;         // R
  bool operator==(const OptimumProblem&) const = default;
};

// Largest magnitude of a field value the optimiser takes, in mm. Beyond it
// (ten kilometres) a job is out of range rather than computed.
inline constexpr double kMaxOptimumFieldMm = 1e7;

// A value in mm cut toward zero to whole hundredths. The value is taken as
// the shortest decimal that reads back as the same double, which is the
// typed text itself for every text of up to 15 significant digits (so
// 0.29 gives 29, where 0.29 * 100 is 28.999...). Nothing for a value that
// is not finite or beyond kMaxOptimumFieldMm.
std::optional<int64_t> ToHundredths(double mm);

// The problem of what ReadLayoutInput read; turned is the rotation switch it
// read with, so that the product is put back as typed. Nothing when a value
// is out of range.
std::optional<OptimumProblem> ToOptimumProblem(const LayoutInput& in,
                                               bool turned);

// How a piece lies: as typed (そのまま) or turned a quarter (90°回転).
enum class Orientation { kTyped, kTurned };

// The orientations blocks may have.
enum class Orientations { kBoth, kTypedOnly, kTurnedOnly };

// Lengths on the sheet in units of 0.005 mm, so that spare room shared out
// in halves stays exact.
inline constexpr int64_t kOptimumUnitsPerMm = 200;
inline double OptimumUnitsToMm(int64_t units) {
  return static_cast<double>(units) / kOptimumUnitsPerMm;
}

// A rectangle on the sheet in units of 0.005 mm from the sheet's top-left
// corner.
struct OptimumRect {
  int64_t left = 0;
  int64_t top = 0;
  int64_t width = 0;
  int64_t height = 0;
  bool operator==(const OptimumRect&) const = default;
};

// One single grid: columns by rows of one orientation over the whole room.
struct OptimumGrid {
  int64_t cols = 0;
  int64_t rows = 0;
  int64_t count() const { return cols * rows; }
  bool operator==(const OptimumGrid&) const = default;
};

// A leaf of the layout: cols × rows pieces of one orientation. left and top
// are the trim's top-left corner of its top-left piece.
struct OptimumBlock {
  Orientation orientation = Orientation::kTyped;
  int64_t cols = 0;
  int64_t rows = 0;
  int64_t left = 0;  // units of 0.005 mm from the sheet's left edge
  int64_t top = 0;   // units of 0.005 mm from the sheet's top edge
  int64_t count() const { return cols * rows; }
  bool operator==(const OptimumBlock&) const = default;
};

// A node of the guillotine tree: a block, or a rectangle cut edge to edge
// into two parts, side by side (first on the left) or stacked (first on
// top). width and height are the footprints the node's pieces use, in
// hundredths; box is that extent on the sheet, in units of 0.005 mm.
struct OptimumNode {
  enum class Kind { kBlock, kSideBySide, kStacked };
  Kind kind = Kind::kBlock;
  int block = -1;  // kBlock: index into OptimumLayout::blocks
  int first = -1;  // cuts: indices into OptimumLayout::nodes
  int second = -1;
  int64_t width = 0;
  int64_t height = 0;
  OptimumRect box;
  bool operator==(const OptimumNode&) const = default;
};

// How the layout was searched.
enum class OptimumSearch {
  kExact,          // the optimum over every guillotine layout
  kBudgetReached,  // the search would have passed its budget
  kTooLarge,       // even an unbounded search would need too much memory
  kCancelled,      // the search was stopped from outside
};

// The best layout found and what it is compared with.
struct OptimumLayout {
  enum class Status {
    kFits,        // at least one piece fits
    kNoFit,       // not one piece fits
    kTooMany,     // by area, more than kMaxPieces pieces might fit
    kOutOfRange,  // a value beyond kMaxOptimumFieldMm
  };
  Status status = Status::kNoFit;
  // kExact, or the best layout of at most two blocks.
  OptimumSearch search = OptimumSearch::kExact;
  // The exact search's work in steps of about a third of a nanosecond, as
  // counted before it runs: what the budget is compared with. 0 when no
  // search was needed or listing the raster points alone passed the budget.
  int64_t steps = 0;
  // The room and the footprints in hundredths: U × V and, by orientation,
  // the piece's trim plus its bleed on every side.
  int64_t room_across = 0;
  int64_t room_down = 0;
  int64_t trim_across[2] = {0, 0};  // indexed by Orientation
  int64_t trim_down[2] = {0, 0};
  int64_t footprint_across[2] = {0, 0};
  int64_t footprint_down[2] = {0, 0};
  // The single grids over the room, as typed and turned, in the same whole
  // hundredths (counted also when nothing fits; zero when kTooMany or
  // kOutOfRange).
  OptimumGrid single[2];
  int64_t count = 0;           // pieces of the layout
  int64_t counts[2] = {0, 0};  // of them as typed and turned
  // Leaves in cut order and the tree; nodes[0] is the root. Empty unless
  // status is kFits.
  std::vector<OptimumBlock> blocks;
  std::vector<OptimumNode> nodes;
  // The used footprint w × h in hundredths and the margins it leaves, as
  // the output command shares out the spare room, in units of 0.005 mm:
  // left_final = L + (U − w) / 2, right_final = R + (U − w) / 2,
  // tail_final = T + (V − h); the gripper margin stays.
  int64_t used_across = 0;
  int64_t used_down = 0;
  int64_t left_final = 0;
  int64_t right_final = 0;
  int64_t tail_final = 0;

  bool exact() const { return search == OptimumSearch::kExact; }
  bool fits() const { return status == Status::kFits; }
  // The larger single grid's count.
  int64_t single_count() const;
  // Whether the layout holds more pieces than both single grids, and so is
  // worth offering.
  bool pays() const { return fits() && count > single_count(); }
  // The trim of one piece: column col from the left and row row from the
  // top of the block.
  OptimumRect Piece(const OptimumBlock& block, int64_t col, int64_t row) const;
  // The footprint of a whole block (its pieces with their bleeds).
  OptimumRect Footprint(const OptimumBlock& block) const;
  // Calls f(block, col, row, rect) for every piece, block by block in cut
  // order, each column by column from the left and top to bottom.
  template <typename F>
  void ForEachPiece(F&& f) const {
    for (const OptimumBlock& b : blocks) {
      for (int64_t c = 0; c < b.cols; ++c) {
        for (int64_t r = 0; r < b.rows; ++r) f(b, c, r, Piece(b, c, r));
      }
    }
  }
};

// Steps of the exact search (OptimumLayout::steps) it may take before it
// gives the best layout of at most two blocks instead. A step took from a
// third of a nanosecond to 1.4 ns on the machines bench/optimum_bench.cpp
// ran on, the same machine at different hours among them, so that every
// job answers within 20 ms even at the slowest.
inline constexpr int64_t kDefaultOptimumBudget = 10'000'000;
// No budget: search exactly whatever it takes (to be run in the
// background), short of the memory bound.
inline constexpr int64_t kNoOptimumBudget = -1;

struct OptimumOptions {
  Orientations orientations = Orientations::kBoth;
  int64_t budget = kDefaultOptimumBudget;  // or kNoOptimumBudget
  // Checked now and then; once true the search stops and the best layout
  // of at most two blocks is returned, marked kCancelled.
  const std::atomic<bool>* cancel = nullptr;
};

// The most pieces in a guillotine layout of blocks over the room, the
// fewest blocks among layouts of that count, placed on the sheet.
OptimumLayout ComputeOptimum(const OptimumProblem& problem,
                             const OptimumOptions& options = {});

// The same for what ReadLayoutInput read, turned being the rotation switch
// it read with; the answer does not depend on the switch.
OptimumLayout ComputeOptimum(const LayoutInput& in, bool turned,
                             const OptimumOptions& options = {});

// The orientation as the comparison names it: "そのまま", "90°回転".
std::string_view OrientationName(Orientation o);

// The blocks in cut order: "そのまま 8×4 / 90°回転 13×3" (columns × rows);
// a single grid reads "そのまま 11×12". Empty unless something fits.
std::string StructureText(const OptimumLayout& layout);

// What marks a layout searched only up to two blocks.
inline constexpr std::string_view kTwoBlocksOnlyText = "2分割まで";

// The summary's line for a layout that pays: "最適面付: 142面（そのまま 132
// + 90°回転 10）", with "（2分割まで）" after 最適面付 when the search was
// not exact. Empty when the layout does not pay.
std::string OptimumSummaryLine(const OptimumLayout& layout);

}  // namespace mironea
