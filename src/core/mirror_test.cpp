// Tests of the mirrored layouts of 打ち返し and くわえ替え: their margins,
// their even counts and their symmetry.
#include "core/mirror.h"

#include <gtest/gtest.h>

#include "core/test_fields.h"

namespace mironea {
namespace {

using M = PrintMethod;

// The fields laid on a catalogue sheet, as typed.
LayoutInput On(FieldTexts fields, int ban, int sai) {
  return *ReadLayoutInput(fields, false, ban, sai, {});
}

FieldTexts WithRight(FieldTexts f, const char* right) {
  f.right = right;
  return f;
}

// The room left below the last row, down to the sheet's gripper edge.
double BottomMargin(const LayoutInput& in, const LayoutResult& r) {
  return static_cast<double>(in.sheet_short) -
         (r.tail_final + static_cast<double>((r.rows - 1) * r.pitch_down) +
          in.down);
}

TEST(MirrorTest, LayoutsOfEachMethod) {
  // The A4 flyer (210 x 297 with bleeds of 3) on 菊判 全紙 939 x 636 with
  // 左 1 and 右 5; the card 91 x 55 on 四六判 全紙 1091 x 788, 11 x 12 as
  // typed; a piece of 300 x 500 on 四六判 全紙, 3 x 1.
  const LayoutInput flyer = On(WithRight(Fields("210", "297"), "5"), 2, 0);
  const LayoutInput card = On(Fields("91", "55"), 0, 0);
  const LayoutInput three = On(Fields("300", "500"), 0, 0);
  struct Case {
    const char* name;
    LayoutInput in;
    M method;
    SideColours colours;
    int32_t cols, rows;
    bool fits;
    double left, right, tail, bottom;
  } cases[] = {
      // As typed: 1 + 210 + 5 + 3 x 216 = 864 of 939, the 75 mm spare
      // shared, so 38.5 left and 42.5 right; down 15 + 297 + 1 + 303 = 616
      // of 636, the 20 mm spare above the tail's 1.
      {"flyer 表裏別版",
       flyer,
       M::kSheetwise,
       {4, 4},
       4,
       2,
       true,
       38.5,
       42.5,
       21,
       15},
      // 打ち返し: both 5, 868 of 939, 40.5 on either side; 8 pieces.
      {"flyer 打ち返し",
       flyer,
       M::kTurn,
       {4, 4},
       4,
       2,
       true,
       40.5,
       40.5,
       21,
       15},
      // One side needs no mirror.
      {"flyer 打ち返し on one side",
       flyer,
       M::kTurn,
       {4, 0},
       4,
       2,
       true,
       38.5,
       42.5,
       21,
       15},
      // 11 columns make 10: 1063 - 97 = 966 of 1091, 63.5 on either side.
      {"card 打ち返し",
       card,
       M::kTurn,
       {1, 1},
       10,
       12,
       true,
       63.5,
       63.5,
       47,
       15},
      // くわえ替え: クワエ尻 15 as クワエ; 15 + 55 + 15 + 11 x 61 = 756 of 788,
      // the 32 mm spare shared: 31 above and below.
      {"card くわえ替え",
       card,
       M::kTumble,
       {1, 1},
       11,
       12,
       true,
       15,
       15,
       31,
       31},
      // 3 x 1: 打ち返し keeps 2 columns, 1 + 300 + 1 + 306 = 608 of 1091,
      // 242.5 on either side; くわえ替え has no pair of rows.
      {"3-up 打ち返し",
       three,
       M::kTurn,
       {4, 4},
       2,
       1,
       true,
       242.5,
       242.5,
       273,
       15},
      {"3-up くわえ替え", three, M::kTumble, {4, 4}, 3, 0, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const LayoutResult r = ComputeMirroredLayout(c.in, c.method, c.colours);
    EXPECT_EQ(r.cols, c.cols) << c.name;
    EXPECT_EQ(r.rows, c.rows) << c.name;
    ASSERT_EQ(r.fits, c.fits) << c.name;
    if (!r.fits) {
      EXPECT_TRUE(r.pieces.empty()) << c.name;
      continue;
    }
    EXPECT_DOUBLE_EQ(r.left_final, c.left) << c.name;
    EXPECT_DOUBLE_EQ(r.right_final, c.right) << c.name;
    EXPECT_DOUBLE_EQ(r.tail_final, c.tail) << c.name;
    EXPECT_DOUBLE_EQ(BottomMargin(c.in, r), c.bottom) << c.name;
    EXPECT_EQ(r.pieces.size(), int64_t{c.cols} * c.rows) << c.name;
    // The pieces themselves: the first column right of the left margin,
    // the last one its mirror image.
    EXPECT_EQ(r.pieces.ColumnX(0), static_cast<int32_t>(c.left)) << c.name;
  }
}

TEST(MirrorTest, TheMarginsEachMethodLaysOutWith) {
  LayoutInput in;
  in.gripper = 15;
  in.tail = 1;
  in.left = 2;
  in.right = 7;
  struct Case {
    const char* name;
    M method;
    SideColours colours;
    double gripper, tail, left, right;
  } cases[] = {
      {"表裏別版", M::kSheetwise, {4, 4}, 15, 1, 2, 7},
      {"両面機", M::kPerfector, {4, 4}, 15, 1, 2, 7},
      {"打ち返し", M::kTurn, {4, 4}, 15, 1, 7, 7},
      {"くわえ替え", M::kTumble, {4, 4}, 15, 15, 2, 7},
      {"one side", M::kTumble, {4, 0}, 15, 1, 2, 7},
  };
  for (const Case& c : cases) {
    const LayoutInput m = MirroredInput(in, c.method, c.colours);
    EXPECT_EQ(m.gripper, c.gripper) << c.name;
    EXPECT_EQ(m.tail, c.tail) << c.name;
    EXPECT_EQ(m.left, c.left) << c.name;
    EXPECT_EQ(m.right, c.right) << c.name;
  }
  // A tail larger than the gripper gives the gripper edge the tail's.
  in.tail = 20;
  EXPECT_EQ(MirroredInput(in, M::kTumble, {1, 1}).gripper, 20);
}

// Whether 打ち返し is offered: the grid as typed may be odd, the mirrored
// one never is.
TEST(MirrorTest, AThreeUpLayoutOffersNoTurn) {
  const LayoutInput three = On(Fields("300", "500"), 0, 0);
  const LayoutResult grid = ComputeLayout(three);
  ASSERT_EQ(int64_t{grid.cols} * grid.rows, 3);
  EXPECT_FALSE(MethodApplies(M::kTurn, {4, 4}, 3, false));
  EXPECT_TRUE(MethodApplies(
      M::kTurn, {4, 4},
      ComputeMirroredLayout(three, M::kTurn, {4, 4}).pieces.size(), false));
}

}  // namespace
}  // namespace mironea
