// Tests of 最適面付: the exact hundredths, the optimum of known jobs, and
// every layout of many random small rooms checked on the sheet and against
// an exhaustive search over every whole cut position.
#include "core/optimum.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/catalogue.h"
#include "core/test_fields.h"

namespace mironea {
namespace {

// The two orientations as array indices, typed 0 and turned 1. The loops over 0 and 1 below and
// the arrays counts, single and Footprints all rest on these values.
constexpr int kTyped = static_cast<int>(Orientation::kTyped);
constexpr int kTurned = static_cast<int>(Orientation::kTurned);

// Takes the texts by value, so the caller's base stays as it was and one expression can build a
// variant inside an initialiser. The edit is a plain function pointer, so a lambda passed here
// can't capture anything.
FieldTexts With(FieldTexts f, void (*edit)(FieldTexts&)) {
  edit(f);
  return f;
}

// ---------------------------------------------------------------------------
// Whole hundredths.

TEST(ToHundredthsTest, FieldTextsGiveTheirOwnHundredths) {
  struct Case {
    const char* text;
    std::optional<int64_t> hundredths;
  };
  // 2.675 and 0.005 tell a cut from a rounding: rounding to the nearest would give 268 and 1. The
  // last three rows sit on either side of the limit: 1e7 itself is still taken, one hundredth more
  // is not.
  const Case cases[] = {
      {"147.8", 14780},
      {"0.29", 29},   // 0.29 * 100 is 28.999999999999996
      {"1.15", 115},  // 1.15 * 100 is 114.99999999999999
      {"4.35", 435},
      {"2.675", 267},
      {"1.239", 123},
      {"-1.239", -123},  // toward zero
      {"0.005", 0},
      {"-0.005", 0},
      {"1e-320", 0},
      {"0", 0},
      {"-0", 0},
      {"12345.67", 1234567},
      {"1E3", 100000},
      {"9999999.99", 999999999},
      {"1e7", 1000000000},
      {"10000000.01", std::nullopt},
      {"-1e8", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToHundredths(StrToFloat(c.text)), c.hundredths) << c.text;
  }
}

TEST(ToHundredthsTest, NumbersThatAreNoFieldText) {
  struct Case {
    const char* name;
    double mm;
    std::optional<int64_t> hundredths;
  };
  // The sum 0.1 + 0.2 reads back as 0.30000000000000004 and so keeps its 30 hundredths, while the
  // double just below 0.3 is written 0.2999... and drops to 29. No tolerance pulls a value up to
  // the next hundredth.
  const Case cases[] = {
      {"0.1 + 0.2", 0.1 + 0.2, 30},
      {"one ulp below 0.3", std::nextafter(0.3, 0.0), 29},
      {"largest below 1", std::nextafter(1.0, 0.0), 99},
      {"infinity", std::numeric_limits<double>::infinity(), std::nullopt},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToHundredths(c.mm), c.hundredths) << c.name;
  }
}

TEST(ToHundredthsTest, EveryTextWithTwoDecimalsUpToTwoThousand) {
  for (int64_t mm = 0; mm <= 2000; ++mm) {
    for (int64_t cents = 0; cents < 100; ++cents) {
      // Cents below 10 need the padding zero: 3 mm and 7 cents must read 3.07, since 3.7 would be
      // 370 hundredths instead of 307.
      const std::string text = std::to_string(mm) + "." +
                               (cents < 10 ? "0" : "") + std::to_string(cents);
      ASSERT_EQ(ToHundredths(StrToFloat(text)), (mm * 100) + cents) << text;
    }
  }
}

TEST(ToOptimumProblemTest, TheProductAsTypedWhateverTheSwitch) {
  // The fields and the two sheet reductions that aren't 0 all differ from one another, so two
  // values swapped on the way show up in the comparison. d_yoko must land in bleed_across (3.5
  // gives 350) and d_tate in bleed_down (2 gives 200).
  const FieldTexts f = With(Fields("91", "55.5"), [](FieldTexts& t) {
    t.d_tate = "2";
    t.d_yoko = "3.5";
    t.k = "12";
    t.kj = "7";
    t.left = "4.25";
    t.right = "0";
  });
  AdjustTable adjust{};
  adjust[FindSheet(0, 0)] = {.adj_long = 10, .adj_short = 3};
  const OptimumProblem expected = {.sheet_across = 108100,
                                   .sheet_down = 78500,
                                   .across = 9100,
                                   .down = 5550,
                                   .bleed_across = 350,
                                   .bleed_down = 200,
                                   .gripper = 1200,
                                   .tail = 700,
                                   .left = 425,
                                   .right = 0};
  // Both readings must end in the same problem: what the switch did to the product while reading
  // has to be undone by passing that same switch on.
  for (const bool turned : {false, true}) {
    const auto in = ReadLayoutInput(f, turned, 0, 0, adjust);
    ASSERT_TRUE(in);
    EXPECT_EQ(ToOptimumProblem(*in, turned), expected) << turned;
  }
}

TEST(ToOptimumProblemTest, AFieldOutOfRange) {
  // 2e7 mm is a readable number, so reading succeeds and only the conversion refuses it.
  // ComputeOptimum then has to report the refusal as a status of its own, not as a job where
  // nothing fits.
  const auto in = ReadLayoutInput(
      With(Fields("91", "55"), [](FieldTexts& t) { t.right = "2e7"; }), false,
      0, 0, {});
  EXPECT_FALSE(ToOptimumProblem(*in, false));
  EXPECT_EQ(ComputeOptimum(*in, false).status,
            OptimumLayout::Status::kOutOfRange);
}

// ---------------------------------------------------------------------------
// The layout checked on the sheet, by its pieces alone.

// Whether the rectangles can be cut apart by straight cuts from edge to
// edge, found by looking for a line that crosses none of them.
bool GuillotineCuttable(std::vector<OptimumRect> rects) {
  if (rects.size() <= 1) return true;
  for (const bool across : {true, false}) {
    auto lo = [across](const OptimumRect& r) {
      return across ? r.left : r.top;
    };
    auto hi = [across](const OptimumRect& r) {
      return across ? r.left + r.width : r.top + r.height;
    };
    std::sort(rects.begin(), rects.end(),
              [&](const OptimumRect& a, const OptimumRect& b) {
                return lo(a) < lo(b);
              });
    int64_t reach = hi(rects[0]);
    for (size_t i = 1; i < rects.size(); ++i) {
      // Equal counts as a cut: footprints spanning 0 to 10 and 10 to 25 touch at 10 and can be
      // parted there. Since i starts at 1, neither side is ever empty and the recursion ends.
      if (lo(rects[i]) >= reach) {
        return GuillotineCuttable({rects.begin(), rects.begin() + i}) &&
               GuillotineCuttable({rects.begin() + i, rects.end()});
      }
      // The maximum is needed because an earlier rectangle may reach farther than the latest one:
      // after 0 to 30 and 5 to 10, the next free line is at 30, not 10.
      reach = std::max(reach, hi(rects[i]));
    }
  }
  return false;
}

// The first thing wrong with the layout on the sheet, or "" when nothing
// is. Works in units of 0.005 mm from the problem's own values.
std::string GeometryProblem(const OptimumProblem& p, const OptimumLayout& o) {
  // Hundredths are doubled to get units of 0.005 mm, so a 3 mm bleed is 300 in the problem and 600
  // here. Every value taken from p below needs the same factor.
  const int64_t bx = 2 * p.bleed_across;  // one bleed, in units
  const int64_t by = 2 * p.bleed_down;
  // The margins bind the trim, not the bleed, so the room for footprints reaches one bleed past
  // each margin. With a left margin of 10 mm and a bleed of 3 mm it starts at 2000 - 600 = 1400
  // units, which is 7 mm.
  const int64_t room_left = 2 * p.left - bx;
  const int64_t room_right = 2 * (p.sheet_across - p.right) + bx;
  const int64_t room_top = 2 * p.tail - by;
  const int64_t room_bottom = 2 * (p.sheet_down - p.gripper) + by;
  std::vector<OptimumRect> trims;
  std::vector<OptimumRect> feet;
  int64_t counts[2] = {0, 0};
  o.ForEachPiece(
      [&](const OptimumBlock& b, int64_t, int64_t, const OptimumRect& r) {
        trims.push_back(r);
        feet.push_back(
            {r.left - bx, r.top - by, r.width + (2 * bx), r.height + (2 * by)});
        ++counts[static_cast<int>(b.orientation)];
      });
  if (static_cast<int64_t>(trims.size()) != o.count) return "count";
  if (counts[kTyped] != o.counts[kTyped]) return "typed count";
  if (counts[kTurned] != o.counts[kTurned]) return "turned count";
  // Returns before the extents are taken further down, which would otherwise keep their starting
  // extremes and mean nothing. An empty layout is accepted only if it carries no blocks either.
  if (trims.empty()) return o.blocks.empty() ? "" : "empty blocks";
  // ForEachPiece simply skips a block with no columns or rows, so the piece counts above can't
  // reveal one; the blocks have to be looked at directly.
  for (const OptimumBlock& b : o.blocks) {
    if (b.cols <= 0 || b.rows <= 0) return "a block without pieces";
  }
  // The trims have the product's size in the block's orientation.
  for (const OptimumBlock& b : o.blocks) {
    const bool turned = b.orientation == Orientation::kTurned;
    const OptimumRect r = o.Piece(b, 0, 0);
    if (r.width != 2 * (turned ? p.down : p.across) ||
        r.height != 2 * (turned ? p.across : p.down)) {
      return "trim size";
    }
  }
  for (const OptimumRect& f : feet) {
    if (f.left < room_left || f.left + f.width > room_right ||
        f.top < room_top || f.top + f.height > room_bottom) {
      return "outside the room";
    }
  }
  // Compares every pair of footprints, about five million for the 3187 labels below. The
  // comparisons are strict, so footprints that share an edge don't overlap. Trims aren't compared:
  // under a negative bleed they may overlap although their footprints don't.
  for (size_t i = 0; i < feet.size(); ++i) {
    for (size_t j = i + 1; j < feet.size(); ++j) {
      const OptimumRect& a = feet[i];
      const OptimumRect& b = feet[j];
      if (a.left < b.left + b.width && b.left < a.left + a.width &&
          a.top < b.top + b.height && b.top < a.top + a.height) {
        return "two footprints overlap";
      }
    }
  }
  // The extent is taken over the trims. Each footprint is its trim widened by the same bleeds, so
  // the used footprint follows by adding one bleed at each end.
  int64_t left = std::numeric_limits<int64_t>::max();
  int64_t top = left;
  int64_t right = std::numeric_limits<int64_t>::min();
  int64_t bottom = right;
  for (const OptimumRect& r : trims) {
    left = std::min(left, r.left);
    top = std::min(top, r.top);
    right = std::max(right, r.left + r.width);
    bottom = std::max(bottom, r.top + r.height);
  }
  // All spare height must go to the tail edge, so the lowest trim ends exactly at the gripper
  // margin.
  if (bottom != 2 * (p.sheet_down - p.gripper)) return "not at the gripper";
  // Spare width is split evenly, which is exact in these units: 5 spare hundredths are 10 units, 5
  // on each side. In whole hundredths an odd remainder couldn't be halved.
  if ((left - bx) - room_left != room_right - (right + bx)) {
    return "left and right spare differ";
  }
  if (o.left_final != left) return "left_final";
  if (o.right_final != 2 * p.sheet_across - right) return "right_final";
  if (o.tail_final != top) return "tail_final";
  // used_across and used_down are in hundredths while the extents are in units, hence the factor 2
  // on one side only.
  if (2 * o.used_across != (right + bx) - (left - bx)) return "used_across";
  if (2 * o.used_down != (bottom + by) - (top - by)) return "used_down";
  if (!GuillotineCuttable(feet)) return "not guillotine-cuttable";
  return "";
}

// ---------------------------------------------------------------------------
// Exhaustive searches over every whole cut position, independent of the
// raster: the best (most pieces, then fewest blocks) of a block of either
// usable orientation and every cut of the rectangle into two.

struct Best {
  // The zero value stands for an area left empty: no pieces and no blocks. Waste can therefore be
  // added to any sum without raising its block count.
  int64_t pieces = 0;
  int64_t blocks = 0;
  bool operator==(const Best&) const = default;
};
// Strict, so it is false for equal results and the first one found is kept. 141 pieces in 3 blocks
// beat 140 in 2, and 140 in 2 beat 140 in 3.
bool Better(const Best& a, const Best& b) {
  return a.pieces != b.pieces ? a.pieces > b.pieces : a.blocks < b.blocks;
}

// Footprint sizes indexed by orientation. Sizes may be 0 or negative, so usable has to be checked
// before dividing by them.
struct Footprints {
  int64_t w[2];
  int64_t h[2];
  bool usable[2];
};

// The larger of the two whole grids in an x by y rectangle. A 12 × 7 footprint in 30 × 20 gives 2
// × 2 = 4, and turned to 7 × 12 gives 4 × 1 = 4; the tie keeps the typed one, as {4, 1}. When
// nothing fits the result stays {0, 0}, not a block of no pieces.
Best OneBlock(const Footprints& f, int64_t x, int64_t y) {
  Best best;
  for (int o = 0; o < 2; ++o) {
    if (!f.usable[o]) continue;
    const int64_t n = (x / f.w[o]) * (y / f.h[o]);
    if (n > best.pieces) best = {n, 1};
  }
  return best;
}

// Fills a table with the best result for every rectangle up to the room, indexed y * nx + x.
// Smaller widths and heights come first, so both parts of any cut are already known. The work
// grows with the area times the sum of the sides, which is why the random rooms are kept small.
Best Exhaustive(const Footprints& f, int64_t room_x, int64_t room_y) {
  if (room_x <= 0 || room_y <= 0) return {};
  const int64_t nx = room_x + 1;
  std::vector<Best> memo(static_cast<size_t>(nx * (room_y + 1)));
  for (int64_t y = 1; y <= room_y; ++y) {
    for (int64_t x = 1; x <= room_x; ++x) {
      Best best = OneBlock(f, x, y);
      // Every whole position is tried, including those no sum of footprints would reach, so a
      // fault in choosing cut positions can't hide here. A part where nothing fits adds zero,
      // which covers layouts with a strip of waste.
      for (int64_t c = 1; c < x; ++c) {
        const Best& a = memo[y * nx + c];
        const Best& b = memo[y * nx + (x - c)];
        const Best sum = {a.pieces + b.pieces, a.blocks + b.blocks};
        if (Better(sum, best)) best = sum;
      }
      for (int64_t c = 1; c < y; ++c) {
        const Best& a = memo[c * nx + x];
        const Best& b = memo[(y - c) * nx + x];
        const Best sum = {a.pieces + b.pieces, a.blocks + b.blocks};
        if (Better(sum, best)) best = sum;
      }
      memo[y * nx + x] = best;
    }
  }
  // The last entry is row room_y, column room_x: the whole room.
  return memo.back();
}

// The best of one block or one cut with a block on either side.
Best ExhaustiveTwoBlocks(const Footprints& f, int64_t room_x, int64_t room_y) {
  if (room_x <= 0 || room_y <= 0) return {};
  Best best = OneBlock(f, room_x, room_y);
  auto consider = [&](const Best& a, const Best& b) {
    // A cut with an empty side is really one block, and that block does at least as well over the
    // whole room, which best already holds. Counting it as two blocks would be wrong.
    if (a.pieces == 0 || b.pieces == 0) return;
    const Best sum = {a.pieces + b.pieces, 2};
    if (Better(sum, best)) best = sum;
  };
  for (int64_t c = 1; c < room_x; ++c) {
    consider(OneBlock(f, c, room_y), OneBlock(f, room_x - c, room_y));
  }
  for (int64_t c = 1; c < room_y; ++c) {
    consider(OneBlock(f, room_x, c), OneBlock(f, room_x, room_y - c));
  }
  return best;
}

// Turning swaps the product's sides but not the bleeds, which stay with the sheet's axes. A
// product of 9100 × 5550 with bleeds 350 and 200 takes 9800 × 5950 as typed and 6250 × 9500
// turned.
Footprints FootprintsOf(const OptimumProblem& p, Orientations allowed) {
  Footprints f;
  f.w[kTyped] = p.across + 2 * p.bleed_across;
  f.h[kTyped] = p.down + 2 * p.bleed_down;
  f.w[kTurned] = p.down + 2 * p.bleed_across;
  f.h[kTurned] = p.across + 2 * p.bleed_down;
  for (int o = 0; o < 2; ++o) {
    // A side of 1 with a bleed of -2 gives 1 - 4 = -3, which can't be used. For a single allowed
    // orientation the inner comparison is true just for the matching index: with kTurnedOnly the
    // left side is false, so only o = 1 passes.
    f.usable[o] = f.w[o] > 0 && f.h[o] > 0 &&
                  (allowed == Orientations::kBoth ||
                   (allowed == Orientations::kTypedOnly) == (o == kTyped));
  }
  return f;
}

// ---------------------------------------------------------------------------
// Known jobs.

struct JobCase {
  const char* name;
  FieldTexts fields;
  int ban = 0;
  int sai = 0;
  int32_t adj_long = 0;
  int32_t adj_short = 0;
  bool turned = false;
  // Left out, this means both orientations under the default budget, so a case names only what it
  // changes.
  OptimumOptions options = {};
  // Expected.
  OptimumLayout::Status status = OptimumLayout::Status::kFits;
  OptimumSearch search = OptimumSearch::kExact;
  int64_t count = 0;
  size_t blocks = 0;
  // The single grids are expected for both orientations even when the options allow just one,
  // because they are what the layout is compared with.
  OptimumGrid typed = {};
  OptimumGrid turned_grid = {};
  bool pays = false;
};

// Counts and block counts of the larger rooms below were also found by an
// exhaustive search over every whole-mm cut (all lengths there are whole
// mm): the card's room 1095 × 778 gives 142 in 3 blocks, 1085 × 778 141
// in 3, 1095 × 768 140 in 4; the label's 1204 × 890 3187 in 4.
std::vector<JobCase> JobCases() {
  const FieldTexts card = Fields("91", "55");
  // One footprint is 147.8 + 2 × 2.3 = 152.4 mm across, so three take 457.2 mm, the whole width of
  // the room. In hundredths that is 3 × 15240 = 45720 with nothing left over.
  const FieldTexts boundary = With(Fields("147.8", "37"), [](FieldTexts& f) {
    f.d_yoko = "2.3";
    f.left = "0.4";
    f.right = "16";
  });
  // Without bleed each footprint is 10 × 10 hundredths, so by area about a hundred million would
  // fit on the sheet. The status must come back without a search or any grid counted.
  const FieldTexts dust = With(Fields("0.1", "0.1"), [](FieldTexts& f) {
    f.d_tate = "0";
    f.d_yoko = "0";
  });
  std::vector<JobCase> v;
  // The footprint is 97 × 61 mm in a room of 1095 × 778. As typed that gives 1095 / 97 = 11
  // columns and 778 / 61 = 12 rows, 132 pieces; turned, 17 columns and 8 rows, 136. The layout
  // pays because 142 passes the larger of the two.
  v.push_back({.name = "card on 四六判 全紙",
               .fields = card,
               .count = 142,
               .blocks = 3,
               .typed = {11, 12},
               .turned_grid = {17, 8},
               .pays = true});
  v.push_back({.name = "card read with 90°回転",
               .fields = card,
               .turned = true,
               .count = 142,
               .blocks = 3,
               .typed = {11, 12},
               .turned_grid = {17, 8},
               .pays = true});
  // At 1085 mm both single grids keep their columns (11 and 17), yet the mixed layout loses a
  // piece: the optimum reacts to spare room the grids never use.
  v.push_back({.name = "card, long side reduced by 10",
               .fields = card,
               .adj_long = 10,
               .count = 141,
               .blocks = 3,
               .typed = {11, 12},
               .turned_grid = {17, 8},
               .pays = true});
  // At 768 mm the turned grid drops a row, since 8 × 97 = 776 no longer fits, while twelve typed
  // rows still need only 732.
  v.push_back({.name = "card, short side reduced by 10: four blocks",
               .fields = card,
               .adj_short = 10,
               .count = 140,
               .blocks = 4,
               .typed = {11, 12},
               .turned_grid = {17, 7},
               .pays = true});
  // Any search counts at least one step, so a budget of 0 rules it out. The two-block answer of
  // 140 still beats 136 and is still offered.
  v.push_back({.name = "card, two blocks at most past a budget of 0",
               .fields = card,
               .options = {.budget = 0},
               .search = OptimumSearch::kBudgetReached,
               .count = 140,
               .blocks = 2,
               .typed = {11, 12},
               .turned_grid = {17, 8},
               .pays = true});
  // Does not pay although it is the best of its kind: pays() compares with both single grids, and
  // the turned one holds 136.
  v.push_back({.name = "card, typed blocks only",
               .fields = card,
               .options = {.orientations = Orientations::kTypedOnly},
               .count = 132,
               .blocks = 1,
               .typed = {11, 12},
               .turned_grid = {17, 8}});
  v.push_back({.name = "card, turned blocks only",
               .fields = card,
               .options = {.orientations = Orientations::kTurnedOnly},
               .count = 136,
               .blocks = 1,
               .typed = {11, 12},
               .turned_grid = {17, 8}});
  // The bleeds differ (3 across, 1 down), but both orientations have the footprint 61 × 57, so
  // mixing them gains nothing and one block remains.
  v.push_back({.name = "square product",
               .fields = With(Fields("55", "55"),
                              [](FieldTexts& f) { f.d_tate = "1"; }),
               .count = 17 * 13,
               .blocks = 1,
               .typed = {17, 13},
               .turned_grid = {17, 13}});
  // One column fits but no row, so the grids read 1 × 0 and their count is 0.
  v.push_back({.name = "nothing fits",
               .fields = Fields("300", "300"),
               .sai = 4,
               .status = OptimumLayout::Status::kNoFit,
               .typed = {1, 0},
               .turned_grid = {1, 0}});
  // The output command counts 2 columns here (the pitch in extended
  // precision passes 457.2 / 3); in whole hundredths 3 fit exactly, and
  // that grid is also the optimum: nothing to offer.
  v.push_back({.name = "exact boundary of 147.8",
               .fields = boundary,
               .ban = 2,
               .sai = 3,
               .count = 21,
               .blocks = 1,
               .typed = {3, 7},
               .turned_grid = {10, 2}});
  // The single grids hold 57 × 55 = 3135 and 75 × 42 = 3150. Two blocks reach 3177, and the next
  // case shows the ten pieces given up by not searching further.
  v.push_back({.name = "15 × 10 label on ハトロン判 全紙 within the budget",
               .fields = Fields("15", "10"),
               .ban = 4,
               .search = OptimumSearch::kBudgetReached,
               .count = 3177,
               .blocks = 2,
               .typed = {57, 55},
               .turned_grid = {75, 42},
               .pays = true});
  v.push_back({.name = "15 × 10 label on ハトロン判 全紙 without a budget",
               .fields = Fields("15", "10"),
               .ban = 4,
               .options = {.budget = kNoOptimumBudget},
               .count = 3187,
               .blocks = 4,
               .typed = {57, 55},
               .turned_grid = {75, 42},
               .pays = true});
  v.push_back({.name = "more than the piece bound might fit",
               .fields = dust,
               .ban = 4,
               .status = OptimumLayout::Status::kTooMany});
  return v;
}

TEST(ComputeOptimumTest, KnownJobs) {
  for (const JobCase& c : JobCases()) {
    AdjustTable adjust{};
    // Only the sheet under test is adjusted; all other entries stay zero.
    adjust[FindSheet(c.ban, c.sai)] = {.adj_long = c.adj_long,
                                       .adj_short = c.adj_short};
    const auto in = ReadLayoutInput(c.fields, c.turned, c.ban, c.sai, adjust);
    ASSERT_TRUE(in) << c.name;
    const OptimumLayout o = ComputeOptimum(*in, c.turned, c.options);
    EXPECT_EQ(o.status, c.status) << c.name;
    EXPECT_EQ(o.search, c.search) << c.name;
    EXPECT_EQ(o.count, c.count) << c.name;
    EXPECT_EQ(o.blocks.size(), c.blocks) << c.name;
    EXPECT_EQ(o.single[kTyped], c.typed) << c.name;
    EXPECT_EQ(o.single[kTurned], c.turned_grid) << c.name;
    EXPECT_EQ(o.pays(), c.pays) << c.name;
    if (o.fits()) {
      // Every cut has exactly two parts, so a tree with n blocks has n - 1 cuts and 2n - 1 nodes:
      // five for the card's three blocks.
      EXPECT_EQ(o.nodes.size(), (2 * c.blocks) - 1) << c.name;
      const auto p = ToOptimumProblem(*in, c.turned);
      EXPECT_EQ(GeometryProblem(*p, o), "") << c.name;
    } else {
      EXPECT_TRUE(o.blocks.empty()) << c.name;
      EXPECT_TRUE(o.nodes.empty()) << c.name;
    }
  }
}

// The exact single grid is the output command's own count wherever no
// decimal boundary is met: here every length is whole mm.
TEST(ComputeOptimumTest, SingleGridsAreTheOutputCommandsOnEverySheet) {
  // Only the first pair is spelt out: it gives the list its element type, and the others are
  // converted to it.
  for (const auto& [across, down] :
       {std::pair{"91", "55"}, {"100", "148"}, {"210", "297"}, {"30", "20"}}) {
    for (int sheet = 0; sheet < kSheetCount; ++sheet) {
      const int ban = size_table[sheet].ban;
      const int sai = size_table[sheet].sai;
      const FieldTexts f = Fields(across, down);
      const auto typed = ReadLayoutInput(f, false, ban, sai, {});
      const auto turned = ReadLayoutInput(f, true, ban, sai, {});
      const LayoutResult a = ComputeLayout(*typed);
      const LayoutResult b = ComputeLayout(*turned);
      // Single grids are counted without the search, so a budget of 0 loses nothing here and keeps
      // the run over every sheet short.
      const OptimumLayout o = ComputeOptimum(*typed, false, {.budget = 0});
      const std::string name =
          std::string(across) + "x" + down + " on " + std::to_string(sheet);
      EXPECT_EQ(o.single[kTyped], (OptimumGrid{a.cols, a.rows})) << name;
      EXPECT_EQ(o.single[kTurned], (OptimumGrid{b.cols, b.rows})) << name;
      EXPECT_GE(o.count, o.single_count()) << name;
    }
  }
}

// A square product is the same turned: never a mixed layout, on any sheet,
// whatever the bleeds.
TEST(ComputeOptimumTest, ASquareProductIsNeverMixed) {
  for (const auto& [side, bleed_down] :
       {std::pair{"55", "3"}, {"55", "0"}, {"10", "4.5"}, {"120.5", "1"}}) {
    for (int sheet = 0; sheet < kSheetCount; ++sheet) {
      FieldTexts f = Fields(side, side);
      // Only the bleed down changes, so it can differ from the bleed across. The footprint then
      // isn't square, but it is the same one in both orientations.
      f.d_tate = bleed_down;
      const auto in = ReadLayoutInput(f, false, size_table[sheet].ban,
                                      size_table[sheet].sai, {});
      const OptimumLayout o = ComputeOptimum(*in, false);
      const std::string name =
          std::string(side) + " on " + std::to_string(sheet);
      EXPECT_FALSE(o.pays()) << name;
      // Zero blocks is allowed for a sheet too small for even one piece.
      EXPECT_LE(o.blocks.size(), 1u) << name;
      EXPECT_EQ(o.count, o.single_count()) << name;
    }
  }
}

// The layout placed on the sheet as the output command places its grid:
// with one orientation allowed the pieces lie where the output command
// puts them.
TEST(ComputeOptimumTest, AGridLiesWhereTheOutputCommandPutsIt) {
  struct Case {
    const char* name;
    FieldTexts fields;
    int ban, sai;
  };
  const Case cases[] = {
      {"card", Fields("91", "55"), 0, 0},
      {"A4", Fields("210", "297"), 2, 0},
      {"exact fit with half-mm margins",
       With(Fields("100", "50"),
            [](FieldTexts& f) {
              f.d_yoko = "0";
              f.left = "22.5";
              f.right = "22.5";
            }),
       0, 3},
  };
  for (const Case& c : cases) {
    for (const bool turned : {false, true}) {
      const auto in = ReadLayoutInput(c.fields, turned, c.ban, c.sai, {});
      const LayoutResult grid = ComputeLayout(*in);
      // Allowing only the orientation the input was read with forces a single grid, which can then
      // be compared with the output command piece by piece.
      const OptimumLayout o =
          ComputeOptimum(*in, turned,
                         {.orientations = turned ? Orientations::kTurnedOnly
                                                 : Orientations::kTypedOnly});
      ASSERT_EQ(o.blocks.size(), 1u) << c.name;
      EXPECT_EQ(o.blocks[0].cols, grid.cols) << c.name;
      EXPECT_EQ(o.blocks[0].rows, grid.rows) << c.name;
      EXPECT_EQ(OptimumUnitsToMm(o.left_final), grid.left_final) << c.name;
      EXPECT_EQ(OptimumUnitsToMm(o.right_final), grid.right_final) << c.name;
      EXPECT_EQ(OptimumUnitsToMm(o.tail_final), grid.tail_final) << c.name;
      std::vector<Piece> pieces;
      o.ForEachPiece([&](const OptimumBlock&, int64_t col, int64_t row,
                         const OptimumRect& r) {
        // Integer division cuts to whole mm, as in the output command's positions: 22.5 mm is 4500
        // units, and 4500 / 200 gives 22.
        pieces.push_back({static_cast<int32_t>(col), static_cast<int32_t>(row),
                          static_cast<int32_t>(r.left / kOptimumUnitsPerMm),
                          static_cast<int32_t>(r.top / kOptimumUnitsPerMm)});
      });
      // Order counts here too, so ForEachPiece has to go through the columns from the left and
      // each column from the top, just as the output command lists its pieces.
      EXPECT_THAT(pieces, ::testing::ElementsAreArray(grid.pieces.begin(),
                                                      grid.pieces.end()))
          << c.name << (turned ? " turned" : "");
    }
  }
}

TEST(ComputeOptimumTest, ACancelledSearchGivesTwoBlocksAtMost) {
  // Set before the call, so the result doesn't depend on timing. With no budget in force,
  // cancelling is the only thing that can stop this search.
  const std::atomic<bool> cancel{true};
  const auto in = ReadLayoutInput(Fields("91", "55"), false, 0, 0, {});
  const OptimumLayout o = ComputeOptimum(
      *in, false, {.budget = kNoOptimumBudget, .cancel = &cancel});
  EXPECT_EQ(o.search, OptimumSearch::kCancelled);
  EXPECT_FALSE(o.exact());
  EXPECT_EQ(o.count, 140);
  EXPECT_EQ(o.blocks.size(), 2u);
}

// The steps counted decide whether the search runs: a budget of exactly
// that many runs it, one less does not.
TEST(ComputeOptimumTest, TheBudgetIsTheStepsCounted) {
  const auto in = ReadLayoutInput(Fields("91", "55"), false, 0, 0, {});
  const int64_t steps = ComputeOptimum(*in, false).steps;
  // Must hold before steps - 1 is used: with 0 steps that would be -1, which is kNoOptimumBudget
  // and would lift the limit instead of lowering it.
  ASSERT_GT(steps, 0);
  EXPECT_TRUE(ComputeOptimum(*in, false, {.budget = steps}).exact());
  EXPECT_EQ(ComputeOptimum(*in, false, {.budget = steps - 1}).search,
            OptimumSearch::kBudgetReached);
  // The largest possible budget must still act as an ordinary one; arithmetic that added to it
  // would overflow.
  EXPECT_TRUE(ComputeOptimum(*in, false,
                             {.budget = std::numeric_limits<int64_t>::max()})
                  .exact());
}

// ---------------------------------------------------------------------------
// Texts.

TEST(OptimumTextTest, StructureNamesTheBlocksInCutOrder) {
  const auto card = ReadLayoutInput(Fields("91", "55"), false, 0, 0, {});
  const OptimumLayout o = ComputeOptimum(*card, false);
  std::string expected;
  // Built from the blocks that came back, so the test fixes the wording and the order but not
  // which of several equally good layouts is chosen.
  for (const OptimumBlock& b : o.blocks) {
    if (!expected.empty()) expected += " / ";
    expected += b.orientation == Orientation::kTyped ? "そのまま " : "90°回転 ";
    expected += std::to_string(b.cols) + "×" + std::to_string(b.rows);
  }
  EXPECT_EQ(StructureText(o), expected);

  struct Case {
    const char* name;
    FieldTexts fields;
    int sai;
    std::string text;
  };
  const Case cases[] = {
      {"a single grid", Fields("55", "55"), 0, "そのまま 17×12"},
      {"nothing fits", Fields("300", "300"), 4, ""},
  };
  for (const Case& c : cases) {
    const auto in = ReadLayoutInput(c.fields, false, 0, c.sai, {});
    EXPECT_EQ(StructureText(ComputeOptimum(*in, false)), c.text) << c.name;
  }
}

TEST(OptimumTextTest, SummaryLine) {
  const auto card = ReadLayoutInput(Fields("91", "55"), false, 0, 0, {});
  const auto square = ReadLayoutInput(Fields("55", "55"), false, 0, 0, {});
  struct Case {
    const char* name;
    OptimumLayout layout;
    std::string head;  // up to the counts by orientation
    int64_t count;
  };
  // The heads stop before the counts by orientation, since only their sum is settled by the
  // optimum. An empty head marks the layout that must give no line at all.
  const Case cases[] = {
      {"exact", ComputeOptimum(*card, false), "最適面付: 142面（", 142},
      {"two blocks at most", ComputeOptimum(*card, false, {.budget = 0}),
       "最適面付（2分割まで）: 140面（", 140},
      {"does not pay", ComputeOptimum(*square, false), "", 0},
  };
  for (const Case& c : cases) {
    const OptimumLayout& o = c.layout;
    if (c.head.empty()) {
      EXPECT_EQ(OptimumSummaryLine(o), "") << c.name;
      continue;
    }
    // A layout that beats both single grids has to mix them, so neither count may be 0.
    EXPECT_GT(o.counts[kTyped], 0) << c.name;
    EXPECT_GT(o.counts[kTurned], 0) << c.name;
    EXPECT_EQ(o.counts[kTyped] + o.counts[kTurned], c.count) << c.name;
    EXPECT_EQ(OptimumSummaryLine(o),
              c.head + "そのまま " + std::to_string(o.counts[kTyped]) +
                  " + 90°回転 " + std::to_string(o.counts[kTurned]) + "）")
        << c.name;
  }
}

// ---------------------------------------------------------------------------
// Random rooms: every layout checked on the sheet, its count and blocks
// against the exhaustive search (or, past the budget, against every layout
// of at most two blocks).

OptimumProblem RandomProblem(std::mt19937& rng, int64_t min_room,
                             int64_t max_room, int64_t max_side) {
  auto in = [&rng](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  };
  OptimumProblem p;
  p.across = in(1, max_side);
  p.down = in(1, max_side);
  // Now and then a bleed below 0, which leaves footprints smaller than the
  // trim (or none at all).
  p.bleed_across = in(0, 9) == 0 ? -in(0, 2) : in(0, 3);
  p.bleed_down = in(0, 9) == 0 ? -in(0, 2) : in(0, 3);
  p.gripper = in(-2, 8);
  p.tail = in(-2, 8);
  p.left = in(-2, 8);
  p.right = in(-2, 8);
  const int64_t room_across = in(min_room, max_room);
  const int64_t room_down = in(min_room, max_room);
  // The room formula solved for the sheet. A room of 40 with margins 3 and 5 and a bleed of 2
  // needs a sheet of 40 + 8 - 4 = 44, and 44 - 8 + 4 gives 40 again. The sheet itself may come out
  // at 0 or below.
  p.sheet_across = room_across + p.left + p.right - (2 * p.bleed_across);
  p.sheet_down = room_down + p.gripper + p.tail - (2 * p.bleed_down);
  return p;
}

// Holds every value of the job and the options drawn, so a failing case can be rebuilt on its own
// without replaying the random sequence.
std::string Describe(const OptimumProblem& p, const OptimumOptions& options) {
  return "sheet " + std::to_string(p.sheet_across) + "x" +
         std::to_string(p.sheet_down) + " product " + std::to_string(p.across) +
         "x" + std::to_string(p.down) + " bleed " +
         std::to_string(p.bleed_across) + "/" + std::to_string(p.bleed_down) +
         " margins " + std::to_string(p.gripper) + "/" +
         std::to_string(p.tail) + "/" + std::to_string(p.left) + "/" +
         std::to_string(p.right) + " orientations " +
         std::to_string(static_cast<int>(options.orientations)) + " budget " +
         std::to_string(options.budget);
}

// Each round draws a job, computes its layout and compares it with a search that shares no code
// with it, then checks the pieces on the sheet. A failed ASSERT leaves this function at once, so
// the first bad job is the one reported.
void CheckRandomRooms(uint32_t seed, int rounds, int64_t min_room,
                      int64_t max_room, int64_t max_side) {
  std::mt19937 rng(seed);
  // Both orientations are listed three times so that three rounds in five, on average, can give
  // mixed layouts, the harder case.
  const Orientations kinds[] = {Orientations::kBoth, Orientations::kBoth,
                                Orientations::kBoth, Orientations::kTypedOnly,
                                Orientations::kTurnedOnly};
  // The small budgets make the two-block fallback come up often, so both exhaustive searches get
  // used.
  const int64_t budgets[] = {kDefaultOptimumBudget, kNoOptimumBudget, 0, 1,
                             200};
  int exact_mixed = 0;
  for (int round = 0; round < rounds; ++round) {
    const OptimumProblem p = RandomProblem(rng, min_room, max_room, max_side);
    OptimumOptions options;
    options.orientations = kinds[rng() % std::size(kinds)];
    options.budget = budgets[rng() % std::size(budgets)];
    const std::string name = Describe(p, options);
    const OptimumLayout o = ComputeOptimum(p, options);
    const int64_t room_across =
        p.sheet_across - p.left - p.right + 2 * p.bleed_across;
    const int64_t room_down =
        p.sheet_down - p.gripper - p.tail + 2 * p.bleed_down;
    ASSERT_EQ(o.room_across, room_across) << name;
    ASSERT_EQ(o.room_down, room_down) << name;
    const Footprints f = FootprintsOf(p, options.orientations);
    // The layout's own claim picks the yardstick: one marked exact has to match the full search,
    // any other the best of at most two blocks. A result wrongly marked exact therefore fails.
    const Best best = o.exact()
                          ? Exhaustive(f, room_across, room_down)
                          : ExhaustiveTwoBlocks(f, room_across, room_down);
    ASSERT_EQ(o.status, best.pieces > 0 ? OptimumLayout::Status::kFits
                                        : OptimumLayout::Status::kNoFit)
        << name;
    // Count and number of blocks are compared, not the arrangement, because different layouts can
    // tie on both.
    ASSERT_EQ((Best{o.count, static_cast<int64_t>(o.blocks.size())}), best)
        << name << (o.exact() ? " exact" : " two blocks");
    ASSERT_EQ(GeometryProblem(p, o), "") << name;
    // The single grids, counted as the grid of the whole room.
    const Footprints all = FootprintsOf(p, Orientations::kBoth);
    for (int k = 0; k < 2; ++k) {
      // Keeps the divisions below from a zero divisor; where a footprint or the room isn't
      // positive, the grid isn't compared.
      if (all.w[k] > 0 && all.h[k] > 0 && room_across > 0 && room_down > 0) {
        ASSERT_EQ(o.single[k].count(),
                  (room_across / all.w[k]) * (room_down / all.h[k]))
            << name;
      }
    }
    ASSERT_EQ(o.pays(),
              o.count > std::max(o.single[0].count(), o.single[1].count()))
        << name;
    // Three or more blocks are what the two-block fallback can't give, so these rounds show that
    // the exact search adds something.
    exact_mixed += o.exact() && o.blocks.size() >= 3;
  }
  // The rooms are varied enough to need more than two blocks now and then.
  EXPECT_GT(exact_mixed, 0);
}

TEST(OptimumPropertyTest, SmallRooms) {
  // Rooms start at 0, so empty rooms, where both exhaustive searches return at once, are among the
  // cases.
  CheckRandomRooms(27, 15000, 0, 40, 12);
}

TEST(OptimumPropertyTest, LargerRooms) {
  // Far fewer rounds, because the exhaustive search grows with the cube of the side: about 64,000
  // sums for a room of 40 × 40 against some 3.4 million for 150 × 150.
  CheckRandomRooms(2701, 300, 60, 150, 25);
}

}  // namespace
}  // namespace mironea
