// Tests of the imposition calculation: counts, positions and the bounds it
// refuses.
#include "core/layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/errors.h"
#include "core/test_fields.h"

namespace mironea {
namespace {

// One row of the table: the inputs for ReadLayoutInput, then what ComputeLayout must make of them.
// xs and ys may be shorter than cols and rows, since the test compares just the positions listed,
// starting from index 0.
struct LayoutCase {
  const char* name;
  FieldTexts fields;
  bool turned;
  int ban, sai;
  // Stored in the adjust table at the entry for ban and sai. They come off the spare room: 10 on
  // the long side costs the left and right margins 5 each, 10 on the short side costs the tail
  // margin the whole 10.
  int32_t adj_long, adj_short;
  // Expected result.
  int32_t cols, rows;
  bool fits;
  double extent_across, extent_down;
  // The margins once the spare room is shared out: half of the spare across goes to each side, and
  // all of the spare down goes to the tail.
  double left_final, right_final, tail_final;
  std::vector<int32_t> xs;  // ColumnX of every column
  std::vector<int32_t> ys;  // RowY of the first rows
};

// Takes f by value, so the edit touches a copy. The plain function pointer accepts a lambda only
// if it captures nothing.
FieldTexts With(FieldTexts f, void (*edit)(FieldTexts&)) {
  edit(f);
  return f;
}

std::vector<LayoutCase> Cases() {
  std::vector<LayoutCase> v;
  // Across, the pitch is 91 + 2·3 = 97 and the extent 1 + 91 + 1 + 10·97 = 1063; a twelfth column
  // would need 1160 of the 1091. The spare 28 gives each side 14 + 1 = 15. Down, the extent is 15
  // + 55 + 1 + 11·61 = 742, so the tail is 788 − 742 + 1 = 47.
  v.push_back({.name = "card",
               .fields = Fields("91", "55"),
               .turned = false,
               .ban = 0,
               .sai = 0,
               .adj_long = 0,
               .adj_short = 0,
               .cols = 11,
               .rows = 12,
               .fits = true,
               .extent_across = 1063,
               .extent_down = 742,
               .left_final = 15,
               .right_final = 15,
               .tail_final = 47,
               .xs = {15, 112, 209, 306, 403, 500, 597, 694, 791, 888, 985},
               .ys = {47, 108, 169}});
  // The product's sides swap but the sheet's do not: 17 columns at pitch 61 take 1 + 55 + 1 +
  // 16·61 = 1033, and 8 rows at pitch 97 take 15 + 91 + 1 + 7·97 = 786.
  v.push_back({.name = "card turned",
               .fields = Fields("91", "55"),
               .turned = true,
               .ban = 0,
               .sai = 0,
               .adj_long = 0,
               .adj_short = 0,
               .cols = 17,
               .rows = 8,
               .fits = true,
               .extent_across = 1033,
               .extent_down = 786,
               .left_final = 30,
               .right_final = 30,
               .tail_final = 3,
               .xs = {30, 91, 152, 213, 274, 335, 396, 457, 518, 579, 640, 701,
                      762, 823, 884, 945, 1006},
               .ys = {3, 100, 197, 294, 391, 488, 585, 682}});
  // The counts and extents stay those of the plain card, because 1081 still holds 1063 and 778
  // still holds 742. Only the margins shrink, and the positions move with them.
  v.push_back({.name = "card adjusted 10 and 10",
               .fields = Fields("91", "55"),
               .turned = false,
               .ban = 0,
               .sai = 0,
               .adj_long = 10,
               .adj_short = 10,
               .cols = 11,
               .rows = 12,
               .fits = true,
               .extent_across = 1063,
               .extent_down = 742,
               .left_final = 10,
               .right_final = 10,
               .tail_final = 37,
               .xs = {10, 107},
               .ys = {37, 98}});
  // Half millimetres show that positions are cut down to whole ones: the columns start at 40.5,
  // 256.5, 472.5 and 688.5 but are reported as 40, 256, 472 and 688.
  v.push_back({.name = "A4 upright on kiku",
               .fields = Fields("210", "297"),
               .turned = false,
               .ban = 2,
               .sai = 0,
               .adj_long = 0,
               .adj_short = 0,
               .cols = 4,
               .rows = 2,
               .fits = true,
               .extent_across = 860,
               .extent_down = 616,
               .left_final = 40.5,
               .right_final = 40.5,
               .tail_final = 21,
               .xs = {40, 256, 472, 688},
               .ys = {21, 324}});
  // Five columns take 22.5 + 100 + 22.5 + 4·100 = 545, the whole long side. An extent equal to the
  // sheet must still count, so the comparison has to be >= and the margins stay as typed.
  v.push_back({.name = "exact fit counts",
               .fields = With(Fields("100", "50"),
                              [](FieldTexts& f) {
                                f.d_yoko = "0";
                                f.left = "22.5";
                                f.right = "22.5";
                              }),
               .turned = false,
               .ban = 0,
               .sai = 3,
               .adj_long = 0,
               .adj_short = 0,
               .cols = 5,
               .rows = 6,
               .fits = true,
               .extent_across = 545,
               .extent_down = 346,
               .left_final = 22.5,
               .right_final = 22.5,
               .tail_final = 49,
               .xs = {22, 122, 222, 322, 422},
               .ys = {49, 105}});
  // On paper a third column ends exactly on the sheet: 164.2 + 2·152.4 = 469. The rounding of the
  // pitch decides whether it counts, which TheBoundaryDependsOnTheExtendedPitch examines on the
  // same input.
  v.push_back({.name = "147.8 boundary: extended pitch gives 2 columns",
               .fields = With(Fields("147.8", "50"),
                              [](FieldTexts& f) {
                                f.d_yoko = "2.3";
                                f.left = "0.4";
                                f.right = "16";
                              }),
               .turned = false,
               .ban = 2,
               .sai = 3,
               .adj_long = 0,
               .adj_short = 0,
               .cols = 2,
               .rows = 5,
               .fits = true,
               .extent_across = 316.6,
               .extent_down = 290,
               .left_final = 76.6,
               .right_final = 92.19999999999999,
               .tail_final = 29,
               .xs = {76, 229},
               .ys = {29, 85}});
  // The extent is found by stepping one column too far, to about 559.4, and taking the pitch of
  // 93.9 off again, which need not round to the same double as the sum before that step. The last
  // column starts near 416.95 and is reported as 416, so positions are cut, not rounded to
  // nearest.
  v.push_back({.name = "88.3: the step back subtracts",
               .fields = With(Fields("88.3", "50"),
                              [](FieldTexts& f) {
                                f.d_yoko = "2.8";
                                f.left = "1.6";
                                f.right = "0";
                              }),
               .turned = false,
               .ban = 0,
               .sai = 3,
               .adj_long = 0,
               .adj_short = 0,
               .cols = 5,
               .rows = 6,
               .fits = true,
               .extent_across = 465.5,
               .extent_down = 346,
               .left_final = 41.35,
               .right_final = 39.75,
               .tail_final = 49,
               .xs = {41, 135, 229, 323, 416},
               .ys = {49}});
  // Ten columns take 31.2 + 9·37.2 = 366 on paper, the whole sheet. The stored extent ends one
  // double lower, as doubles between 256 and 512 lie 2^-44 apart, and half of that difference must
  // appear in each margin instead of being tidied to 0.
  v.push_back({.name = "2^-45 margins on L 9-cut",
               .fields = With(Fields("31.2", "50"),
                              [](FieldTexts& f) {
                                f.left = "0";
                                f.right = "0";
                              }),
               .turned = false,
               .ban = 7,
               .sai = 9,
               .adj_long = 0,
               .adj_short = 0,
               .cols = 10,
               .rows = 4,
               .fits = true,
               .extent_across = 366 - std::ldexp(1.0, -44),
               .extent_down = 234,
               .left_final = std::ldexp(1.0, -45),
               .right_final = std::ldexp(1.0, -45),
               .tail_final = 33,
               .xs = {0, 37},
               .ys = {33}});
  return v;
}

TEST(ComputeLayoutTest, CountsMarginsAndPositions) {
  AdjustTable adjust{};
  for (const LayoutCase& c : Cases()) {
    // Only the entry of this case's sheet is set. The table is cleared straight after the read, so
    // no adjustment leaks into the next case.
    adjust[FindSheet(c.ban, c.sai)] = {c.adj_long, c.adj_short};
    const auto in = ReadLayoutInput(c.fields, c.turned, c.ban, c.sai, adjust);
    adjust = {};
    ASSERT_TRUE(in.has_value()) << c.name;
    const LayoutResult r = ComputeLayout(*in);
    EXPECT_EQ(r.cols, c.cols) << c.name;
    EXPECT_EQ(r.rows, c.rows) << c.name;
    EXPECT_EQ(r.fits, c.fits) << c.name;
    // The doubles are compared exactly, without a tolerance, because the last bit can decide
    // whether one more column fits.
    EXPECT_EQ(r.extent_across, c.extent_across) << c.name;
    EXPECT_EQ(r.extent_down, c.extent_down) << c.name;
    EXPECT_EQ(r.left_final, c.left_final) << c.name;
    EXPECT_EQ(r.right_final, c.right_final) << c.name;
    EXPECT_EQ(r.tail_final, c.tail_final) << c.name;
    // The product is taken in 64 bits to match size(). A wrong count ends the test here, before
    // positions are asked for by index.
    ASSERT_EQ(r.pieces.size(), int64_t{c.cols} * c.rows) << c.name;
    for (size_t k = 0; k < c.xs.size(); ++k) {
      EXPECT_EQ(r.pieces.ColumnX(static_cast<int32_t>(k)), c.xs[k])
          << c.name << " column " << k;
    }
    for (size_t l = 0; l < c.ys.size(); ++l) {
      EXPECT_EQ(r.pieces.RowY(static_cast<int32_t>(l)), c.ys[l])
          << c.name << " row " << l;
    }
  }
}

TEST(ComputeLayoutTest, CardPiecesAreColumnMajor) {
  const auto in = ReadLayoutInput(Fields("91", "55"), false, 0, 0, {});
  const LayoutResult r = ComputeLayout(*in);
  // The pitch is the product plus its bleed on both sides: 91 + 2·3 = 97 and 55 + 2·3 = 61.
  EXPECT_EQ(r.pitch_across, 97);
  EXPECT_EQ(r.pitch_down, 61);
  std::vector<Piece> all(r.pieces.begin(), r.pieces.end());
  ASSERT_EQ(all.size(), 132u);
  EXPECT_EQ(all[0], (Piece{0, 0, 15, 47}));
  EXPECT_EQ(all[1], (Piece{0, 1, 15, 108}));
  // Index = col · rows + row, so with 12 rows the second column starts at 12 and the last piece is
  // 10·12 + 11 = 131. Its position is 15 + 10·97 = 985 and 47 + 11·61 = 718.
  EXPECT_EQ(all[12], (Piece{1, 0, 112, 47}));
  EXPECT_EQ(all[131], (Piece{10, 11, 985, 718}));
  // The last row ends exactly the gripper margin above the bottom edge.
  EXPECT_EQ(all[131].y_mm + in->down, in->sheet_short - in->gripper);
}

TEST(ComputeLayoutTest, TheBoundaryDependsOnTheExtendedPitch) {
  // With the pitch rounded to a double, the third column would fit.
  const auto in = ReadLayoutInput(With(Fields("147.8", "50"),
                                       [](FieldTexts& f) {
                                         f.d_yoko = "2.3";
                                         f.left = "0.4";
                                         f.right = "16";
                                       }),
                                  false, 2, 3, {});
  // The same count redone with the pitch stored as a double first. The loop accepts the extents
  // 164.2, 316.6 and 469, so it reaches 3 where ComputeLayout must stop at 2.
  const double pitch_as_double = 2.3 * 2 + 147.8;
  double extent = 0.4 + 147.8 + 16;
  int cols = 0;
  while (469 >= extent) ++cols, extent += pitch_as_double;
  EXPECT_EQ(cols, 3);
  EXPECT_EQ(ComputeLayout(*in).cols, 2);
}

// One direction alone is not enough: a column fits, but the first row needs 15 + 300 + 1 = 316,
// more than the short side. The column count is still reported while fits is false and the list is
// empty.
TEST(ComputeLayoutTest, NoFit) {
  const auto in = ReadLayoutInput(Fields("300", "300"), false, 0, 4, {});
  const LayoutResult r = ComputeLayout(*in);
  EXPECT_EQ(r.cols, 1);
  EXPECT_EQ(r.rows, 0);
  EXPECT_FALSE(r.fits);
  EXPECT_TRUE(r.pieces.empty());
}

// Inputs on which a plain "add the pitch until it passes the sheet" loop would run forever or far
// too long. The values of each LayoutInput are across, down, bleed across, bleed down, gripper,
// tail, left, right, long side, short side. A pitch of 10 − 2·6 = −2 shrinks the extent, and 97
// added to −1e300 leaves it unchanged. The limit is on columns times rows: 12000 · 9000 = 108
// million is refused, while endless columns with no row make no pieces and raise nothing.
TEST(ComputeLayoutTest, CountingAlwaysEnds) {
  struct Case {
    const char* name;
    LayoutInput in;
    bool fits;
    bool too_many;
  } cases[] = {
      {"zero pitch", {0.0, 10, 0.0, 0, 0, 0, 0, 0, 100, 100}, false, false},
      {"negative pitch", {10, 10, -6, 0, 0, 0, 0, 0, 100, 100}, false, false},
      {"tiny pitch",
       {1e-300, 1e-300, 0, 0, 0, 0, 0, 0, 1200, 900},
       false,
       true},
      {"pitch lost in a huge negative margin",
       {91, 55, 3, 3, 15, 1, -1e300, 1, 1091, 788},
       false,
       true},
      {"108 million pieces",
       {0.1, 0.1, 0, 0, 0, 0, 0, 0, 1200, 900},
       false,
       true},
      {"just under the bound",
       {0.4, 0.3, 0, 0, 0, 0, 0, 0, 1200, 900},
       true,
       false},
      {"many columns but no row",
       {1e-300, 1000, 0, 0, 0, 0, 0, 0, 1200, 900},
       false,
       false},
      {"negative sheet", {91, 55, 3, 3, 15, 1, 1, 1, -5, 788}, false, false},
  };
  for (const auto& c : cases) {
    if (c.too_many) {
      try {
        ComputeLayout(c.in);
        // Reached only when ComputeLayout returns normally, which is the failure here.
        ADD_FAILURE() << c.name << ": no error";
      } catch (const ETooManyPieces& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("面付数が多すぎます"))
            << c.name;
      }
      continue;
    }
    const LayoutResult r = ComputeLayout(c.in);
    EXPECT_EQ(r.fits, c.fits) << c.name;
    EXPECT_LE(r.pieces.size(), kMaxPieces) << c.name;
  }
}

TEST(ComputeLayoutTest, NineMillionPiecesAreListedOnDemand) {
  const LayoutResult r = ComputeLayout({0.4, 0.3, 0, 0, 0, 0, 0, 0, 1200, 900});
  EXPECT_EQ(r.cols, 3000);
  EXPECT_EQ(r.rows, 3000);
  EXPECT_EQ(r.pieces.size(), 9'000'000);
  // Nine million stored pieces could not fit in 64 bytes, so this holds the list to working out
  // each piece from its index.
  EXPECT_LE(sizeof(r.pieces), 64u);
  EXPECT_EQ(r.pieces[9'000'000 - 1].col, 2999);
  EXPECT_EQ(r.pieces[9'000'000 - 1].row, 2999);
}

TEST(ComputeLayoutTest, AnExtentTooLargeForADoubleOverflows) {
  // Left, across and right sum to 3e308, past the largest double of about 1.8e308, so the very
  // first extent cannot be stored.
  LayoutInput in{1e308, 10, 0, 0, 0, 0, 1e308, 1e308, 1091, 788};
  EXPECT_THROW(ComputeLayout(in), EOverflow);
}

// The count as the plain loop: one stored step after another.
int32_t CountStepByStep(int32_t sheet, Extended pitch, double& extent) {
  int32_t n = 0;
  // On entry extent is that of a single piece with its margins. The loop ends only if each stored
  // step makes it larger, so callers need a pitch that survives the rounding.
  while (sheet >= extent) {
    ++n;
    extent = StoreDouble(pitch + extent);
  }
  // The loop has gone one step past the sheet. The pitch is subtracted instead of restoring the
  // earlier value, because the two can differ in the last bit and ComputeLayout's extent is
  // compared exactly.
  extent = StoreDouble(extent - pitch);
  return n;
}

TEST(ComputeLayoutTest, LongCountsMatchTheStepByStepCount) {
  struct Case {
    const char* name;
    LayoutInput in;
  };
  // Ties: 2.5 ulps of an extent just under 2^29 per step, rounded to even,
  // up to a sheet that ends on the binade's end.
  // The right margin of half an ulp puts the first extent on an odd ulp,
  // so the first step adds 3 ulps and every later one 2.
  const double tie = 2.5 * std::ldexp(1.0, 28 - 52);
  // Doubles from 2^28 to 2^29 lie 2^-24 apart, so this is half a step. The first extent is then
  // 2.5 + 0.5 = 3 steps above 536870911.75. Adding 2.5 gives 5.5, rounded to 6, then 8.5, rounded
  // to 8, and so on by 2: about two million columns.
  const double half = std::ldexp(1.0, 28 - 53);
  std::vector<Case> cases = {
      {"rows from far below the sheet",
       {600, 0.1, 0, 0, -99000, 1, 1, 1, 1091, 788}},
      {"columns from far left", {0.1, 600, 0, 0, 15, 1, -99870, 1, 1091, 788}},
      {"steps of a third", {1.0 / 3, 0.7, 0.01, 0, -500, 2, -700, 3, 939, 636}},
      {"a bleed that leaves a tiny pitch",
       {0.30000000000000004, 50, -0.1, 0, 15, 1, -9000, 1, 1091, 788}},
      {"ties to even near 2^29",
       {tie, 60, 0, 0, 0, 0, 536870911.75, half, 536870912, 100}},
      {"pieces under a pixel", {0.4, 0.3, 0, 0, 0, 0, 0, 0, 1200, 900}},
  };
  for (const Case& c : cases) {
    const LayoutResult r = ComputeLayout(c.in);
    // Summed in Extended and rounded once. Rounding after each addition would lose the half step
    // in the tie case and start the count from another extent.
    double across = StoreDouble(
        (static_cast<Extended>(c.in.left) + c.in.across) + c.in.right);
    double down = StoreDouble(
        (static_cast<Extended>(c.in.gripper) + c.in.down) + c.in.tail);
    const int32_t cols =
        CountStepByStep(c.in.sheet_long, r.pitch_across, across);
    const int32_t rows = CountStepByStep(c.in.sheet_short, r.pitch_down, down);
    // Keeps the cases honest: a change that made one of them short would no longer exercise long
    // counts.
    EXPECT_GT(int64_t{cols} * rows, 100000) << c.name;
    EXPECT_EQ(r.cols, cols) << c.name;
    EXPECT_EQ(r.rows, rows) << c.name;
    // CountStepByStep has moved across and down on to the final extents through its reference
    // parameter, so these checks must follow both calls.
    EXPECT_EQ(r.extent_across, across) << c.name;
    EXPECT_EQ(r.extent_down, down) << c.name;
  }
}

TEST(ReadLayoutInputTest, SwapsOnlyTheProductWhenTurned) {
  FieldTexts f = Fields("91", "55");
  // The two bleeds differ so that swapping them along with the product would show. They belong to
  // the sheet's directions and stay put when turned.
  f.d_tate = "2";
  f.d_yoko = "4";
  const auto in = ReadLayoutInput(f, true, 0, 0, {});
  ASSERT_TRUE(in);
  EXPECT_EQ(in->across, 55);
  EXPECT_EQ(in->down, 91);
  EXPECT_EQ(in->bleed_across, 4);
  EXPECT_EQ(in->bleed_down, 2);
  EXPECT_EQ(in->gripper, 15);
  EXPECT_EQ(in->sheet_long, 1091);
  EXPECT_EQ(in->sheet_short, 788);
}

// Both product sides are read first, height before width when turned. If either is not positive
// the result is empty and the remaining fields go unread, so their errors stay hidden; a side that
// does not parse raises even when the other is 0.
TEST(ReadLayoutInputTest, StopsEarlyAndReportsTheRightField) {
  struct Case {
    const char* name;
    FieldTexts fields;
    bool turned;
    bool returns_input;
    const char* error_text;  // nullptr when no error
  } cases[] = {
      {"width 0 hides a bad margin",
       With(Fields("0", "55"), [](FieldTexts& f) { f.left = "1.2.3"; }), false,
       false, nullptr},
      {"negative height hides a bad bleed",
       With(Fields("91", "-5"), [](FieldTexts& f) { f.d_yoko = "x"; }), false,
       false, nullptr},
      {"a bad later field after a good product",
       With(Fields("91", "55"), [](FieldTexts& f) { f.right = "1..1"; }), false,
       false, "1..1"},
      {"first failing field wins",
       With(Fields("91", "55"),
            [](FieldTexts& f) {
              f.d_tate = "a";
              f.k = "b";
            }),
       false, false, "a"},
      {"both product fields bad: width first", Fields("yy", "tt"), false, false,
       "yy"},
      {"both product fields bad, turned: height first", Fields("yy", "tt"),
       true, false, "tt"},
      {"bad height with width 0 still raises", Fields("0", "tt"), false, false,
       "tt"},
  };
  for (const auto& c : cases) {
    try {
      const auto in = ReadLayoutInput(c.fields, c.turned, 0, 0, {});
      EXPECT_EQ(in.has_value(), c.returns_input) << c.name;
      EXPECT_EQ(c.error_text, nullptr) << c.name << ": no error raised";
    } catch (const EConvertError& e) {
      // A null error_text means no error was expected; stopping here also keeps the null from
      // reaching std::string below.
      ASSERT_NE(c.error_text, nullptr) << c.name << ": " << e.what();
      EXPECT_EQ(std::string(e.what()), "'" + std::string(c.error_text) +
                                           "' は浮動小数点数ではありません")
          << c.name;
    }
  }
}

// An index outside the catalogue yields an empty result rather than an exception, even though the
// product fields are good.
TEST(ReadLayoutInputTest, PickersOutsideTheCatalogueGiveNothing) {
  EXPECT_FALSE(ReadLayoutInput(Fields("91", "55"), false, -1, 0, {}));
  EXPECT_FALSE(ReadLayoutInput(Fields("91", "55"), false, 0, 13, {}));
}

// CheckFields names the field whose error ReadLayoutInput raises, or the
// product side that stops it, reading in the same order.
TEST(CheckFieldsTest, NamesTheFieldReadLayoutInputStopsAt) {
  using Text = std::string FieldTexts::*;
  using Kind = FieldProblem::Kind;
  // Starts from the good card fields and overwrites the listed members through pointers to
  // members, so each case names only what it changes.
  auto with = [](std::initializer_list<std::pair<Text, const char*>> texts) {
    FieldTexts f = Fields("91", "55");
    for (const auto& [text, value] : texts) f.*text = value;
    return f;
  };
  const struct Case {
    const char* name;
    FieldTexts fields;
    bool turned;
    Text text;  // null when every field reads
    // Not looked at when text is null, so the first case's value has no meaning.
    Kind kind;
  } cases[] = {
      {"all read", Fields("91", "55"), false, nullptr, Kind::kEmpty},
      {"bad right", with({{&FieldTexts::right, "x"}}), false,
       &FieldTexts::right, Kind::kNotANumber},
      {"bleed across before bleed down",
       with({{&FieldTexts::d_tate, "x"}, {&FieldTexts::d_yoko, "y"}}), false,
       &FieldTexts::d_yoko, Kind::kNotANumber},
      {"width before height",
       with({{&FieldTexts::s_tate, "x"}, {&FieldTexts::s_yoko, "y"}}), false,
       &FieldTexts::s_yoko, Kind::kNotANumber},
      {"turned: height before width",
       with({{&FieldTexts::s_tate, "x"}, {&FieldTexts::s_yoko, "y"}}), true,
       &FieldTexts::s_tate, Kind::kNotANumber},
      {"empty margin", with({{&FieldTexts::k, ""}}), false, &FieldTexts::k,
       Kind::kEmpty},
      {"width 0 stops before a bad margin",
       with({{&FieldTexts::s_yoko, "0"}, {&FieldTexts::left, "x"}}), false,
       &FieldTexts::s_yoko, Kind::kNotPositive},
      {"bad height with width 0",
       with({{&FieldTexts::s_yoko, "0"}, {&FieldTexts::s_tate, "x"}}), false,
       &FieldTexts::s_tate, Kind::kNotANumber},
      {"overflow", with({{&FieldTexts::kj, "1e999"}}), false, &FieldTexts::kj,
       Kind::kNotANumber},
  };
  for (const auto& c : cases) {
    const auto problem = CheckFields(c.fields, c.turned);
    std::string raised;
    bool stopped = false;
    try {
      // Runs the real reader on the same input: an unreadable field leaves its message in raised,
      // and a side that is not positive sets stopped.
      stopped = !ReadLayoutInput(c.fields, c.turned, 0, 0, {});
    } catch (const Exception& e) {
      raised = e.what();
    }
    if (c.text == nullptr) {
      EXPECT_FALSE(problem) << c.name;
      continue;
    }
    ASSERT_TRUE(problem) << c.name;
    EXPECT_EQ(problem->text, c.text) << c.name;
    EXPECT_EQ(problem->kind, c.kind) << c.name;
    // A side of 0 makes ReadLayoutInput return empty without raising, so there is no message to
    // compare. For the other kinds the message must equal the raised one word for word.
    if (c.kind == Kind::kNotPositive) {
      EXPECT_TRUE(stopped) << c.name;
    } else {
      EXPECT_EQ(problem->message, raised) << c.name;
    }
  }
}

}  // namespace
}  // namespace mironea
