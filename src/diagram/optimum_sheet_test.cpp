// Tests of drawing a 最適面付 layout: as DrawSheet for one block, the stored
// pictures of the card's two- and three-block layouts, and the properties
// of every drawing of blocks.
#include "diagram/optimum_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/layout.h"
#include "core/optimum.h"
#include "core/test_fields.h"
#include "diagram/glyphs.h"
#include "diagram/recording_canvas.h"
#include "diagram/sheet.h"
#include "diagram/test_picture.h"

namespace mironea {
namespace {

using Op = CanvasOp;

constexpr Color kProduct = 0x00A0D0F0;  // a fill that is not white

DrawOptions Flags(bool kami, bool kuwae, bool dobu, Color product = kProduct) {
  DrawOptions o;
  o.show_sheet_size = kami;
  o.show_margins = kuwae;
  o.show_bleeds = dobu;
  o.product_color = product;
  return o;
}

LayoutInput Input(const FieldTexts& f, bool turned, int ban, int sai) {
  const std::optional<LayoutInput> in =
      ReadLayoutInput(f, turned, ban, sai, AdjustTable{});
  if (!in) {
    ADD_FAILURE() << "no layout input";
    return {};
  }
  return *in;
}

OptimumLayout Optimum(const LayoutInput& in, bool turned,
                      Orientations orientations = Orientations::kBoth,
                      int64_t budget = kNoOptimumBudget) {
  OptimumOptions o;
  o.orientations = orientations;
  o.budget = budget;
  return ComputeOptimum(in, turned, o);
}

// What the comparison's preview records: clear, then draw.
std::vector<Op> DrawOptimum(const LayoutInput& in, const OptimumLayout& layout,
                            const DrawOptions& options) {
  RecordingCanvas canvas;
  ClearSheet(canvas);
  DrawOptimumSheet(canvas, in, layout, options);
  return canvas.ops();
}

std::vector<Op> DrawGrid(const LayoutInput& in, const LayoutResult& res,
                         const DrawOptions& options) {
  RecordingCanvas canvas;
  ClearSheet(canvas);
  DrawSheet(canvas, in, res, options);
  return canvas.ops();
}

// Reports the first place where two op lists part, with both ops.
void ExpectOps(const std::vector<Op>& got, const std::vector<Op>& want,
               const std::string& name) {
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  if (i == got.size() && i == want.size()) return;
  ADD_FAILURE() << name << ": first difference at op " << i << " of "
                << got.size() << " (want " << want.size() << "): got "
                << (i < got.size() ? ToString(got[i]) : "<end>") << ", want "
                << (i < want.size() ? ToString(want[i]) : "<end>");
}

// A piece: a rectangle drawn right after its brush is set (the outline and
// the sheet size's lines are drawn with the brush as it is), and its tone.
struct DrawnPiece {
  Rect rect;
  Color color;
};

std::vector<DrawnPiece> Pieces(const std::vector<Op>& ops) {
  std::vector<DrawnPiece> out;
  for (size_t i = 1; i < ops.size(); ++i) {
    if (ops[i].kind == Op::Kind::kRectangle &&
        ops[i - 1].kind == Op::Kind::kBrushColor) {
      out.push_back({ops[i].rect, ops[i - 1].value});
    }
  }
  return out;
}

std::vector<Op> OfKind(const std::vector<Op>& ops, Op::Kind kind) {
  std::vector<Op> out;
  for (const Op& op : ops) {
    if (op.kind == kind) out.push_back(op);
  }
  return out;
}

FieldTexts With(FieldTexts f, const char* d_yoko, const char* left,
                const char* right) {
  f.d_yoko = d_yoko;
  f.left = left;
  f.right = right;
  return f;
}

TEST(TurnedPieceColorTest, EveryColourGetsADistinctToneOfTheSameHue) {
  // Channels in steps of 17 from 0 to 255: 4096 colours, white and black
  // among them.
  for (int r = 0; r <= 255; r += 17) {
    for (int g = 0; g <= 255; g += 17) {
      for (int b = 0; b <= 255; b += 17) {
        const Color c = static_cast<Color>(r | (g << 8) | (b << 16));
        const Color t = TurnedPieceColor(c);
        const int tr = static_cast<int>(t & 0xFF);
        const int tg = static_cast<int>((t >> 8) & 0xFF);
        const int tb = static_cast<int>((t >> 16) & 0xFF);
        ASSERT_EQ(t >> 24, 0u) << std::hex << c;
        // All channels move the same way, darker or lighter.
        const bool darker = tr <= r && tg <= g && tb <= b;
        const bool lighter = tr >= r && tg >= g && tb >= b;
        EXPECT_TRUE(darker != lighter) << std::hex << c << " -> " << t;
        // And far enough to see: 42 or more in the channel that moves most.
        const int most =
            std::max({std::abs(tr - r), std::abs(tg - g), std::abs(tb - b)});
        EXPECT_GE(most, 42) << std::hex << c << " -> " << t;
      }
    }
  }
}

TEST(TurnedPieceColorTest, LightColoursDarkenAndDarkOnesLighten) {
  struct Case {
    const char* name;
    Color product;
    Color tone;
  };
  const Case cases[] = {
      {"white", 0x00FFFFFF, 0x00AAAAAA},
      {"black", 0x00000000, 0x00555555},
      // Luma 128 is light, 127 dark.
      {"grey 128", 0x00808080, 0x00565656},
      {"grey 127", 0x007F7F7F, 0x00A9A9A9},
      // Pure blue is dark (luma 29), pure yellow light (luma 225).
      {"blue", 0x00FF0000, 0x00FF5555},
      {"yellow", 0x0000FFFF, 0x0000AAAA},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TurnedPieceColor(c.product), c.tone) << c.name;
  }
}

// A layout of one block is the single grid: drawn like DrawSheet draws it,
// but for the tone of turned pieces.
TEST(DrawOptimumSheetTest, OneBlockDrawsTheSamePrimitivesAsTheGrid) {
  struct Case {
    const char* name;
    FieldTexts fields;
    int ban, sai;
    bool turned;
  };
  const Case cases[] = {
      {"card", Fields("91", "55"), 0, 0, false},
      {"card turned", Fields("91", "55"), 0, 0, true},
      {"A4 upright on kiku", Fields("210", "297"), 2, 0, false},
      {"A4 turned on kiku", Fields("210", "297"), 2, 0, true},
      {"exact fit", With(Fields("100", "50"), "0", "22.5", "22.5"), 0, 3,
       false},
      {"88.3 step back", With(Fields("88.3", "50"), "2.8", "1.6", "0"), 0, 3,
       false},
      {"55.9 high card", Fields("91", "55.9"), 0, 0, false},
      {"sheet narrower than high", Fields("91", "55"), 9, 11, false},
      {"small labels", With(Fields("12.5", "8"), "0", "0", "0"), 4, 0, false},
  };
  for (const Case& c : cases) {
    const LayoutInput in = Input(c.fields, c.turned, c.ban, c.sai);
    const LayoutResult grid = ComputeLayout(in);
    const OptimumLayout layout = Optimum(
        in, c.turned,
        c.turned ? Orientations::kTurnedOnly : Orientations::kTypedOnly);
    ASSERT_TRUE(grid.fits) << c.name;
    ASSERT_EQ(layout.blocks.size(), 1u) << c.name;
    ASSERT_EQ(layout.blocks[0].cols, grid.cols) << c.name;
    ASSERT_EQ(layout.blocks[0].rows, grid.rows) << c.name;
    for (const DrawOptions& options :
         {Flags(true, true, true), Flags(false, false, true),
          Flags(false, true, false), Flags(false, false, false, kWhite)}) {
      std::vector<Op> got = DrawOptimum(in, layout, options);
      const Color tone = TurnedPieceColor(options.product_color);
      int toned = 0;
      for (Op& op : got) {
        if (op.kind == Op::Kind::kBrushColor && op.value == tone) {
          op.value = options.product_color;
          ++toned;
        }
      }
      EXPECT_EQ(toned, c.turned ? grid.cols * grid.rows : 0) << c.name;
      ExpectOps(got, DrawGrid(in, grid, options), c.name);
    }
  }
}

// The grid's margins come out of binary arithmetic; the layout's are exact.
// Where the grid's noise sits just below a pixel boundary, the layout's
// mark and text land on the boundary: the one deliberate difference.
TEST(DrawOptimumSheetTest, ExactMarginsPlaceTheirMarkOnTheBoundary) {
  // Ｌ判 ９切 (366 x 266): the grid's right margin is 2^-45, not 0, and
  // its mark's middle 431 - 2^-47 truncates one pixel short, for the mark
  // and for its text.
  const LayoutInput in =
      Input(With(Fields("31.2", "55"), "3", "0", "0"), false, 7, 9);
  const LayoutResult grid = ComputeLayout(in);
  const OptimumLayout layout = Optimum(in, false, Orientations::kTypedOnly);
  ASSERT_EQ(layout.blocks.size(), 1u);
  ASSERT_EQ(layout.right_final, 0);
  const std::vector<Op> got = DrawOptimum(in, layout, Flags(true, true, true));
  const std::vector<Op> want = DrawGrid(in, grid, Flags(true, true, true));
  ASSERT_EQ(got.size(), want.size());
  std::vector<size_t> differ;
  for (size_t i = 0; i < got.size(); ++i) {
    if (!(got[i] == want[i])) differ.push_back(i);
  }
  ASSERT_EQ(differ.size(), 2u);
  EXPECT_EQ(want[differ[0]], Op::Glyph({427, 176, 434, 184}, kYajiMark));
  EXPECT_EQ(got[differ[0]], Op::Glyph({428, 176, 435, 184}, kYajiMark));
  EXPECT_EQ(want[differ[1]], Op::Text(426, 160, "0"));
  EXPECT_EQ(got[differ[1]], Op::Text(427, 160, "0"));
}

// A layout with nothing to show draws the grid's no-fit: outline, sheet
// size, 面付不可.
TEST(DrawOptimumSheetTest, NothingToShowDrawsTheNoFitMessage) {
  struct Case {
    const char* name;
    LayoutInput in;
    OptimumLayout layout;
  };
  std::vector<Case> cases;
  {
    const LayoutInput in = Input(Fields("300", "300"), false, 0, 4);
    cases.push_back({"no fit", in, Optimum(in, false)});
    EXPECT_EQ(cases.back().layout.status, OptimumLayout::Status::kNoFit);
  }
  {
    LayoutInput in = Input(Fields("91", "55"), false, 0, 0);
    in.gripper = 2 * kMaxOptimumFieldMm;
    cases.push_back({"out of range", in, Optimum(in, false)});
    EXPECT_EQ(cases.back().layout.status, OptimumLayout::Status::kOutOfRange);
  }
  {
    // 0.3 mm squares on 1200 x 900 without bleed or margins: 12 million.
    LayoutInput in;
    in.across = 0.3;
    in.down = 0.3;
    in.sheet_long = 1200;
    in.sheet_short = 900;
    cases.push_back({"too many", in, Optimum(in, false)});
    EXPECT_EQ(cases.back().layout.status, OptimumLayout::Status::kTooMany);
  }
  // Damaged copies of the card's layout, which no optimiser gives.
  const LayoutInput card = Input(Fields("91", "55"), false, 0, 0);
  const OptimumLayout good = Optimum(card, false);
  ASSERT_TRUE(good.pays());
  const auto damaged = [&](const char* name, auto change) {
    OptimumLayout l = good;
    change(l);
    cases.push_back({name, card, l});
  };
  damaged("fits without blocks", [](OptimumLayout& l) { l.blocks.clear(); });
  damaged("no fit with blocks",
          [](OptimumLayout& l) { l.status = OptimumLayout::Status::kNoFit; });
  damaged("orientation of no kind", [](OptimumLayout& l) {
    l.blocks[1].orientation = static_cast<Orientation>(7);
  });
  damaged("negative columns", [](OptimumLayout& l) { l.blocks[0].cols = -1; });
  damaged("more rows than pieces",
          [](OptimumLayout& l) { l.blocks[2].rows = kMaxPieces + 1; });
  damaged("zero footprint", [](OptimumLayout& l) { l.footprint_down[1] = 0; });
  damaged("footprint beyond any sheet", [](OptimumLayout& l) {
    l.footprint_across[0] = (int64_t{1} << 36) + 1;
  });
  damaged("trim beyond any sheet",
          [](OptimumLayout& l) { l.trim_down[1] = -(int64_t{1} << 36) - 1; });
  damaged("position beyond any sheet", [](OptimumLayout& l) {
    l.blocks[2].top = std::numeric_limits<int64_t>::min();
  });
  damaged("margin beyond any sheet", [](OptimumLayout& l) {
    l.tail_final = std::numeric_limits<int64_t>::max();
  });
  for (const Case& c : cases) {
    for (const DrawOptions& options :
         {Flags(true, true, true), Flags(false, false, false)}) {
      ExpectOps(DrawOptimum(c.in, c.layout, options),
                DrawGrid(c.in, LayoutResult{}, options), c.name);
    }
  }
}

// The stored pictures: the card (55 天地 x 91 左右, ドブ 3 and 3, margins
// 15, 1, 1, 1) on 四六判 全紙, in its best layout of two blocks (140) and
// its optimum of three (142). Each is stored as its primitives, texts
// included, and as a picture in which the texts are written in the block
// font of PictureCanvas.
TEST(DrawOptimumSheetTest, CardLayoutsMatchTheStoredPictures) {
  const LayoutInput in = Input(Fields("91", "55"), false, 0, 0);
  struct Case {
    const char* name;
    OptimumLayout layout;
    int64_t count;
    size_t blocks;
    Color product;
  };
  const Case cases[] = {
      // A search that may take no step gives the best of two blocks.
      {"optimum_card_two_blocks", Optimum(in, false, Orientations::kBoth, 0),
       140, 2, 0x00C0FFC0},
      {"optimum_card_three_blocks", Optimum(in, false), 142, 3, kWhite},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.layout.count, c.count) << c.name;
    ASSERT_EQ(c.layout.blocks.size(), c.blocks) << c.name;
    const DrawOptions options = Flags(true, true, true, c.product);
    ExpectGolden(std::string(c.name) + ".txt",
                 RecordingText(DrawOptimum(in, c.layout, options)));
    PictureCanvas picture;
    ClearSheet(picture);
    DrawOptimumSheet(picture, in, c.layout, options);
    ExpectGolden(std::string(c.name) + ".png", EncodePng(picture.bitmap()));
  }
}

// The pixel a position in layout units falls on, at half scale.
double Pixel(int64_t origin, int64_t units) {
  return static_cast<double>(origin) +
         (static_cast<double>(units) / (2 * kOptimumUnitsPerMm));
}

struct Mixed {
  const char* name;
  FieldTexts fields;
  int ban, sai;
  int64_t budget;
};

std::vector<Mixed> MixedCases() {
  return {
      {"card, three blocks", Fields("91", "55"), 0, 0, kNoOptimumBudget},
      {"card, two blocks", Fields("91", "55"), 0, 0, 0},
      {"card on 1100 x 800, four blocks", Fields("91", "55"), 6, 0,
       kNoOptimumBudget},
      {"postcard on ハトロン判", Fields("100", "148"), 4, 0, kNoOptimumBudget},
      {"A5 on 800 x 550", Fields("148", "210"), 7, 1, kNoOptimumBudget},
      {"card on a sheet narrower than high", Fields("91", "55"), 9, 11,
       kNoOptimumBudget},
      {"card with odd side margins",
       With(Fields("91", "55"), "3", "1.3", "2.2"), 0, 0, kNoOptimumBudget},
  };
}

// Each piece drawn once, inside the sheet, where the layout puts it and in
// its orientation's tone; no two pieces sharing a pixel, which with a
// gutter of 3 pixels or more they do not.
void ExpectPiecesInPlace(const std::string& name, const LayoutInput& in,
                         const OptimumLayout& layout, Color product) {
  const std::vector<Op> ops =
      DrawOptimum(in, layout, Flags(true, true, true, product));
  ASSERT_GT(ops.size(), 2u) << name;
  ASSERT_EQ(ops[2].kind, Op::Kind::kRectangle) << name;
  const Rect outline = ops[2].rect;
  const std::vector<DrawnPiece> pieces = Pieces(ops);
  ASSERT_EQ(static_cast<int64_t>(pieces.size()), layout.count) << name;
  const int64_t x0 = outline.l;
  const int64_t y0 = outline.t;
  // The pieces come in the layout's order.
  size_t i = 0;
  layout.ForEachPiece([&](const OptimumBlock& b, int64_t, int64_t,
                          const OptimumRect& r) {
    const DrawnPiece& p = pieces[i++];
    const Color want = b.orientation == Orientation::kTurned
                           ? TurnedPieceColor(product)
                           : product;
    EXPECT_EQ(p.color, want) << name << " piece " << i;
    EXPECT_GE(p.rect.l, outline.l) << name << " piece " << i;
    EXPECT_GE(p.rect.t, outline.t) << name << " piece " << i;
    EXPECT_LE(p.rect.r, outline.r) << name << " piece " << i;
    EXPECT_LE(p.rect.b, outline.b) << name << " piece " << i;
    // Each edge within a pixel of the trim's at half scale.
    EXPECT_NEAR(p.rect.l, Pixel(x0, r.left), 1.0) << name << " " << i;
    EXPECT_NEAR(p.rect.t, Pixel(y0, r.top), 1.0) << name << " " << i;
    EXPECT_NEAR(p.rect.r, Pixel(x0, r.left + r.width), 1.0) << name << " " << i;
    EXPECT_NEAR(p.rect.b, Pixel(y0, r.top + r.height), 1.0) << name << " " << i;
  });
  for (size_t a = 0; a < pieces.size(); ++a) {
    for (size_t b = a + 1; b < pieces.size(); ++b) {
      const Rect& p = pieces[a].rect;
      const Rect& q = pieces[b].rect;
      const bool overlap = p.l < q.r && q.l < p.r && p.t < q.b && q.t < p.b;
      EXPECT_FALSE(overlap) << name << ": pieces " << a << " and " << b;
    }
  }
}

TEST(DrawOptimumSheetTest, PiecesLieInTheSheetInTheirBlocksTone) {
  for (const Mixed& m : MixedCases()) {
    const LayoutInput in = Input(m.fields, false, m.ban, m.sai);
    const OptimumLayout layout =
        Optimum(in, false, Orientations::kBoth, m.budget);
    ASSERT_TRUE(layout.pays()) << m.name;
    ASSERT_GE(layout.blocks.size(), 2u) << m.name;
    for (const Color product : {kProduct, kWhite, kBlack}) {
      ExpectPiecesInPlace(m.name, in, layout, product);
    }
  }
}

// The same over every catalogue sheet for a few real products, wherever
// mixing pays, as the comparison's preview would show them.
TEST(DrawOptimumSheetTest, PiecesLieInPlaceOnEveryCatalogueSheet) {
  const struct {
    const char* yoko;
    const char* tate;
  } products[] = {{"91", "55"},   {"100", "148"}, {"148", "210"},
                  {"128", "182"}, {"60", "40"},   {"99", "210"}};
  int mixed = 0;
  for (const auto& p : products) {
    for (int ban = 0; ban < kBanCount; ++ban) {
      for (int sai = 0; sai < kSaiCount; ++sai) {
        const LayoutInput in = Input(Fields(p.yoko, p.tate), false, ban, sai);
        const OptimumLayout layout = Optimum(in, false);
        if (!layout.pays()) continue;
        ++mixed;
        const std::string name = std::string(p.yoko) + " x " + p.tate + " on " +
                                 std::to_string(ban) + "/" +
                                 std::to_string(sai);
        ExpectPiecesInPlace(name, in, layout, kProduct);
      }
    }
  }
  // The sweep sees many mixed layouts (331 of the 780 when written).
  EXPECT_GE(mixed, 100);
}

// The pieces as a walk over every one of them draws them, with the pixel
// rule of the grid's pieces: what the drawing must look like.
void WalkEveryPiece(Canvas& canvas, const LayoutInput& in,
                    const OptimumLayout& layout, Color product) {
  const int64_t x0 = (canvas.Width() - (int64_t{in.sheet_long} >> 1)) >> 1;
  const int64_t y0 = (canvas.Height() - (int64_t{in.sheet_short} >> 1)) >> 1;
  const auto coord = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -(1 << 30), 1 << 30));
  };
  // Whole millimetres halved toward zero; the far edge the truncated half
  // of the millimetres plus the trim (200 units a millimetre).
  const auto near_edge = [](int64_t origin, int64_t units) {
    return origin + ((units / 200) / 2);
  };
  const auto far_edge = [](int64_t origin, int64_t units, int64_t length) {
    return ((400 * origin) + (200 * (units / 200)) + length) / 400;
  };
  canvas.Rectangle({coord(x0), coord(y0), coord(x0 + (in.sheet_long >> 1)),
                    coord(y0 + (in.sheet_short >> 1))});
  layout.ForEachPiece([&](const OptimumBlock& b, int64_t, int64_t,
                          const OptimumRect& r) {
    canvas.SetBrushColor(b.orientation == Orientation::kTurned
                             ? TurnedPieceColor(product)
                             : product);
    canvas.Rectangle({coord(near_edge(x0, r.left)), coord(near_edge(y0, r.top)),
                      coord(far_edge(x0, r.left, r.width)),
                      coord(far_edge(y0, r.top, r.height))});
    canvas.SetBrushColor(kWhite);
  });
}

TEST(DrawOptimumSheetTest,
     DrawingWhatShowsGivesThePixelsOfAWalkOverEveryPiece) {
  struct Case {
    const char* name;
    LayoutInput in;
  };
  // product across, down, bleeds, gripper, tail, left, right, sheet.
  const Case cases[] = {
      {"card", {91, 55, 3, 3, 15, 1, 1, 1, 1091, 788}},
      {"sheet larger than the picture, five blocks",
       {91, 55, 3, 3, 15, 1, 1, 1, 3002, 2002}},
      {"negative margins", {10, 7, 0, 0, -27, -27, -27, -27, 100, 100}},
      {"pieces under a pixel, 3.9 million",
       {0.7, 0.4, 0, 0, 0, 0, 0, 0, 1200, 900}},
      {"pieces of about a pixel", {1.3, 0.7, 0, 0, 0, 0, 0, 0, 1200, 900}},
      {"pieces of a pixel with thin gutters",
       {1.1, 0.6, 0.1, 0.1, 3, 1, 1, 1, 300, 200}},
  };
  for (const Case& c : cases) {
    OptimumOptions o;  // the default budget: the big ones are searched to
                       // two blocks
    const OptimumLayout layout = ComputeOptimum(c.in, false, o);
    ASSERT_TRUE(layout.pays()) << c.name;
    PictureCanvas drawn;
    ClearSheet(drawn);
    DrawOptimumSheet(drawn, c.in, layout, Flags(false, false, false));
    PictureCanvas walked;
    ClearSheet(walked);
    WalkEveryPiece(walked, c.in, layout, kProduct);
    if (drawn.bitmap() == walked.bitmap()) continue;
    int differ = 0;
    for (int y = 0; y < 510; ++y) {
      for (int x = 0; x < 680; ++x) {
        differ += drawn.bitmap().Pixel(x, y) != walked.bitmap().Pixel(x, y);
      }
    }
    ADD_FAILURE() << c.name << ": " << differ << " pixels differ";
  }
}

// The margins written are the layout's: the tail is the gap above the
// highest piece, left and right the gaps beside the outermost ones.
TEST(DrawOptimumSheetTest, MarginsAreTheGapsAroundTheLayout) {
  struct Case {
    const char* name;
    FieldTexts fields;
    int ban, sai;
    int64_t budget;
    const char* tail;
    const char* left;
    const char* right;
  };
  const Case cases[] = {
      // The three blocks span the room (1095 of 1095 mm across, 776 of 778
      // down): the tail gains the 2 mm spare, the sides none.
      {"card, three blocks", Fields("91", "55"), 0, 0, kNoOptimumBudget, "＜3",
       "1", "1"},
      // The two blocks use 1073 mm across: 11 mm more on either side.
      {"card, two blocks", Fields("91", "55"), 0, 0, 0, "＜3", "12", "12"},
      // Side margins 1.3 and 2.2 leave 1093.5 mm across, of which the three
      // blocks use 1092: 0.75 mm more on either side.
      {"card with odd side margins",
       With(Fields("91", "55"), "3", "1.3", "2.2"), 0, 0, kNoOptimumBudget,
       "＜3", "2.05", "2.95"},
  };
  for (const Case& c : cases) {
    const LayoutInput in = Input(c.fields, false, c.ban, c.sai);
    const OptimumLayout layout =
        Optimum(in, false, Orientations::kBoth, c.budget);
    const std::vector<Op> texts = OfKind(
        DrawOptimum(in, layout, Flags(true, true, false)), Op::Kind::kText);
    ASSERT_EQ(texts.size(), 6u) << c.name;
    EXPECT_EQ(texts[2].text, "＜15") << c.name;
    // The sides' texts stand at the middle of their bands, the tail's at
    // the middle of its band right of the sheet.
    const int64_t x0 = 67;  // 四六判 全紙 at (67, 58)
    const int64_t y0 = 58;
    const double tail_mm = OptimumUnitsToMm(layout.tail_final);
    const double left_mm = OptimumUnitsToMm(layout.left_final);
    const double right_mm = OptimumUnitsToMm(layout.right_final);
    EXPECT_NEAR(texts[3].y, y0 + (tail_mm / 4) - 6, 1.0) << c.name;
    EXPECT_NEAR(texts[4].x, x0 + (left_mm / 4) - 4, 1.0) << c.name;
    EXPECT_NEAR(texts[5].x, x0 + ((1091 - (right_mm / 2)) / 2) - 4, 1.0)
        << c.name;
    // The gaps around the pieces as drawn agree with the texts.
    double highest = 1e9;
    double leftmost = 1e9;
    double rightmost = -1e9;
    layout.ForEachPiece(
        [&](const OptimumBlock&, int64_t, int64_t, const OptimumRect& r) {
          highest = std::min(highest, OptimumUnitsToMm(r.top));
          leftmost = std::min(leftmost, OptimumUnitsToMm(r.left));
          rightmost = std::max(rightmost, OptimumUnitsToMm(r.left + r.width));
        });
    EXPECT_NEAR(tail_mm, highest, 1e-9) << c.name;
    EXPECT_NEAR(left_mm, leftmost, 1e-9) << c.name;
    EXPECT_NEAR(right_mm, 1091 - rightmost, 1e-9) << c.name;
    EXPECT_EQ(texts[3].text, c.tail) << c.name;
    EXPECT_EQ(texts[4].text, c.left) << c.name;
    EXPECT_EQ(texts[5].text, c.right) << c.name;
  }
}

// A half hundredth of spare margin is written rounded away from zero, as the
// grid writes its margins.
TEST(DrawOptimumSheetTest, HalfHundredthMarginsRoundUp) {
  const LayoutInput in =
      Input(With(Fields("91", "55"), "3", "1.3", "2.2"), false, 0, 0);
  OptimumLayout layout = Optimum(in, false);
  ASSERT_TRUE(layout.fits());
  struct Case {
    int64_t units;
    const char* text;
  };
  const Case cases[] = {{2001, "10.01"},  {2003, "10.02"}, {2000, "10"},
                        {1, "0.01"},      {0, "0"},        {-1, "-0.01"},
                        {-2003, "-10.02"}};
  for (const Case& c : cases) {
    layout.left_final = c.units;
    const std::vector<Op> texts = OfKind(
        DrawOptimum(in, layout, Flags(false, true, false)), Op::Kind::kText);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2].text, c.text) << c.units;
  }
}

// The marks above the sheet (across) and the texts right of it (down).
struct GutterMarks {
  std::vector<int> across;  // the mark's middle column
  std::vector<int> down;    // the text's top row
};

GutterMarks MarksOf(const std::vector<Op>& ops, int64_t y0,
                    int64_t right_column) {
  GutterMarks m;
  for (const Op& op : ops) {
    if (op.kind == Op::Kind::kGlyph && op.src == kYajiMark &&
        op.rect.t == y0 - 12) {
      m.across.push_back(op.rect.l + 3);
    }
    if (op.kind == Op::Kind::kText && op.x == right_column &&
        op.text == "＜6") {
      m.down.push_back(op.y);
    }
  }
  return m;
}

bool Near(const std::vector<int>& marks, double at, double reach) {
  for (const int m : marks) {
    if (m >= at - reach && m <= at + reach) return true;
  }
  return false;
}

bool NearAny(const std::vector<double>& places, int at, double reach) {
  for (const double p : places) {
    if (at >= p - reach && at <= p + reach) return true;
  }
  return false;
}

// Every gutter, within a block and between blocks, has a mark at its middle
// or, crowded out, one close before it; and every mark is a gutter's.
TEST(DrawOptimumSheetTest, EveryGutterIsMarked) {
  for (const Mixed& m : MixedCases()) {
    const LayoutInput in = Input(m.fields, false, m.ban, m.sai);
    const OptimumLayout layout =
        Optimum(in, false, Orientations::kBoth, m.budget);
    const std::vector<Op> ops =
        DrawOptimum(in, layout, Flags(true, false, true));
    const Rect outline = ops[2].rect;
    const int64_t x0 = outline.l;
    const int64_t y0 = outline.t;
    const int64_t right_column = x0 + (in.sheet_long / 2) + 5;
    const GutterMarks marks = MarksOf(ops, y0, right_column);
    // Gutter middles from the footprints of the pieces: every edge where a
    // footprint's right (bottom) side meets another's left (top) side on a
    // stretch of some length.
    std::vector<OptimumRect> feet;
    std::vector<size_t> block_of;
    for (size_t b = 0; b < layout.blocks.size(); ++b) {
      const OptimumBlock& block = layout.blocks[b];
      const OptimumRect f = layout.Footprint(block);
      const int64_t w = f.width / block.cols;
      const int64_t h = f.height / block.rows;
      for (int64_t c = 0; c < block.cols; ++c) {
        for (int64_t r = 0; r < block.rows; ++r) {
          feet.push_back({f.left + (c * w), f.top + (r * h), w, h});
          block_of.push_back(b);
        }
      }
    }
    std::vector<double> gutters_across;
    std::vector<double> gutters_down;
    int between_blocks = 0;
    for (size_t a = 0; a < feet.size(); ++a) {
      for (size_t b = 0; b < feet.size(); ++b) {
        const OptimumRect& p = feet[a];
        const OptimumRect& q = feet[b];
        const bool across = p.left + p.width == q.left &&
                            std::min(p.top + p.height, q.top + q.height) >
                                std::max(p.top, q.top);
        const bool down = p.top + p.height == q.top &&
                          std::min(p.left + p.width, q.left + q.width) >
                              std::max(p.left, q.left);
        if (across) gutters_across.push_back(Pixel(x0, q.left));
        if (down) gutters_down.push_back(Pixel(y0, q.top) - 6);
        between_blocks += (across || down) && block_of[a] != block_of[b];
      }
    }
    EXPECT_GT(between_blocks, 0) << m.name;
    // A mark is up to a pixel before its gutter's exact middle, which is cut
    // to whole millimetres and halved; another block's mark that crowds it
    // out stands less than the crowding distance before that.
    for (const double at : gutters_across) {
      EXPECT_TRUE(Near(marks.across, at, kGutterCrowdAcross + 1))
          << m.name << ": gutter across at " << at;
    }
    for (const double at : gutters_down) {
      EXPECT_TRUE(Near(marks.down, at, kGutterCrowdDown + 1))
          << m.name << ": gutter down at " << at;
    }
    // And no mark stands where there is no gutter.
    for (const int x : marks.across) {
      EXPECT_TRUE(NearAny(gutters_across, x, 1)) << m.name << ": mark at " << x;
    }
    for (const int y : marks.down) {
      EXPECT_TRUE(NearAny(gutters_down, y, 1)) << m.name << ": text at " << y;
    }
  }
}

// Between blocks of the card's optimum: the typed block and the turned one
// beside it, and the turned row above both.
TEST(DrawOptimumSheetTest, CardGuttersBetweenBlocksAreMarked) {
  const LayoutInput in = Input(Fields("91", "55"), false, 0, 0);
  const OptimumLayout layout = Optimum(in, false);
  ASSERT_EQ(StructureText(layout),
            "90°回転 17×1 / そのまま 5×11 / 90°回転 10×7");
  const std::vector<Op> ops =
      DrawOptimum(in, layout, Flags(false, false, true));
  const GutterMarks marks = MarksOf(ops, 58, 67 + 545 + 5);
  // Beside: the typed block's footprint ends 483 mm from the sheet's left
  // edge (-2 + 5 · 97), 241.5 pixels right of 67.
  EXPECT_TRUE(Near(marks.across, 67 + 241.5, 1));
  // Below the turned row: its footprint runs from the sheet's top edge
  // (tail 3 less bleed 3) down 97 mm (91 + 2 · 3) to the turned block below
  // it, a text at 58 + 48.5 - 6.
  EXPECT_TRUE(Near(marks.down, 58 + 48.5 - 6, 1));
}

bool Within(int v) { return v >= -(1 << 30) && v <= (1 << 30); }

bool Within(const Rect& r) {
  return Within(r.l) && Within(r.t) && Within(r.r) && Within(r.b);
}

// Layouts at the edge of what is drawn, and sheets at the edge of 32 bits:
// every coordinate stays in the canvas's safe range (and, under the
// sanitizers, nothing overflows).
TEST(DrawOptimumSheetTest, ExtremeValuesStayInASafeCoordinateRange) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kFar = int64_t{1} << 45;
  constexpr int64_t kLong = int64_t{1} << 36;
  struct Case {
    const char* name;
    LayoutInput in;
    OptimumLayout layout;
  };
  const LayoutInput card = Input(Fields("91", "55"), false, 0, 0);
  const OptimumLayout good = Optimum(card, false);
  std::vector<Case> cases;
  const auto edge = [&](const char* name, int32_t sheet, auto change) {
    Case c{name, card, good};
    c.in.sheet_long = sheet;
    c.in.sheet_short = sheet;
    change(c.layout);
    cases.push_back(c);
  };
  const auto far_out = [&](OptimumLayout& l, int64_t sign) {
    for (int o = 0; o < 2; ++o) {
      l.footprint_across[o] = l.footprint_down[o] = kLong;
      l.trim_across[o] = l.trim_down[o] = sign * kLong;
    }
    for (OptimumBlock& b : l.blocks) {
      b.left = b.top = sign * kFar;
      b.cols = b.rows = kMaxPieces;
    }
    l.left_final = l.right_final = l.tail_final = sign * kFar;
  };
  edge("largest layout, largest sheet", kMax,
       [&](OptimumLayout& l) { far_out(l, 1); });
  edge("largest layout, smallest sheet", kMin,
       [&](OptimumLayout& l) { far_out(l, 1); });
  edge("negative layout, largest sheet", kMax,
       [&](OptimumLayout& l) { far_out(l, -1); });
  edge("card's layout, smallest sheet", kMin, [](OptimumLayout&) {});
  {
    // A real optimum on a sheet of the largest size.
    Case c{"optimum on the largest sheet", card, {}};
    c.in.across = 1e6;
    c.in.down = 7e5;
    c.in.sheet_long = kMax;
    c.in.sheet_short = kMax;
    c.layout = Optimum(c.in, false, Orientations::kBoth, kDefaultOptimumBudget);
    EXPECT_TRUE(c.layout.fits());
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    ClearSheet(canvas);
    DrawOptimumSheet(canvas, c.in, c.layout, Flags(true, true, true));
    ASSERT_GT(canvas.ops().size(), 3u) << c.name;
    for (const Op& op : canvas.ops()) {
      EXPECT_TRUE(Within(op.rect) && Within(op.x) && Within(op.y))
          << c.name << ": " << op;
      // Not turned away as damaged: the layouts are inside the bounds.
      EXPECT_NE(op.text, "面付不可") << c.name;
    }
  }
}

}  // namespace
}  // namespace mironea
