// Tests of the grain arrow: its shape either way, the drawing state it
// leaves, and that no sheet of the catalogue reaches the corner it uses.
#include "diagram/grain_arrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/catalogue.h"
#include "core/layout.h"
#include "core/settings.h"
#include "core/test_fields.h"
#include "diagram/recording_canvas.h"
#include "diagram/sheet.h"

namespace mironea {
namespace {

using Op = CanvasOp;

// The box the primitives cover; a text counts as 13 pixels high and 13
// wide per character of up to three bytes.
Rect Covered(const std::vector<Op>& ops) {
  Rect box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
  auto add = [&box](const Rect& r) {
    box = {std::min(box.l, r.l), std::min(box.t, r.t), std::max(box.r, r.r),
           std::max(box.b, r.b)};
  };
  for (const Op& op : ops) {
    switch (op.kind) {
      case Op::Kind::kFill:
      case Op::Kind::kRectangle:
      case Op::Kind::kGlyph:
        add(op.rect);
        break;
      case Op::Kind::kText:
        add({op.x, op.y, op.x + 13 * static_cast<int>((op.text.size() + 2) / 3),
             op.y + 13});
        break;
      default:
        break;
    }
  }
  return box;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

TEST(GrainArrowTest, AlongTheFibresInTheCorner) {
  for (const bool across : {true, false}) {
    RecordingCanvas canvas;
    canvas.SetBrushColor(kRed);
    canvas.SetFontSize(40);
    DrawGrainArrow(canvas, across);
    // The shaft: the longest fill, 24 pixels along the fibres, 2 across.
    Rect shaft;
    int fills = 0;
    for (const Op& op : canvas.ops()) {
      if (op.kind != Op::Kind::kFill) continue;
      ++fills;
      const Rect& r = op.rect;
      if (std::max(r.r - r.l, r.b - r.t) >
          std::max(shaft.r - shaft.l, shaft.b - shaft.t)) {
        shaft = r;
      }
    }
    EXPECT_EQ(fills, 11) << across;
    EXPECT_EQ(across ? shaft.r - shaft.l : shaft.b - shaft.t, 24) << across;
    EXPECT_EQ(across ? shaft.b - shaft.t : shaft.r - shaft.l, 2) << across;
    // Labelled 目; all of it within 32 pixels of the bottom-left corner.
    const auto text =
        std::find_if(canvas.ops().begin(), canvas.ops().end(),
                     [](const Op& op) { return op.kind == Op::Kind::kText; });
    ASSERT_NE(text, canvas.ops().end());
    EXPECT_EQ(text->text, "目");
    const Rect box = Covered(canvas.ops());
    EXPECT_GE(box.l, 0) << across;
    EXPECT_LE(box.r, 32) << across;
    EXPECT_GE(box.t, 510 - 32) << across;
    EXPECT_LE(box.b, 510) << across;
    // The drawing state as it was.
    EXPECT_EQ(canvas.brush_color(), kRed);
    EXPECT_EQ(canvas.font_size(), 40);
  }
}

TEST(GrainArrowTest, NoSheetReachesTheCorner) {
  // Every catalogue sheet with the card, every annotation drawn.
  for (const bool across : {true, false}) {
    RecordingCanvas arrow;
    DrawGrainArrow(arrow, across);
    const Rect corner = Covered(arrow.ops());
    for (int sheet = 0; sheet < kSheetCount; ++sheet) {
      const auto in = ReadLayoutInput(Fields("91", "55"), false,
                                      sheet / kSaiCount, sheet % kSaiCount, {});
      ASSERT_TRUE(in);
      RecordingCanvas canvas;
      DrawSheet(canvas, *in, ComputeLayout(*in), DrawOptions{});
      for (const Op& op : canvas.ops()) {
        EXPECT_FALSE(Overlap(Covered({op}), corner))
            << sheet << " " << across << ": " << op;
      }
    }
  }
}

}  // namespace
}  // namespace mironea
