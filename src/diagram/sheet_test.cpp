// Tests of the diagram's drawing steps, compared primitive for primitive.
#include "diagram/sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/convert.h"
#include "core/layout.h"
#include "core/test_fields.h"
#include "diagram/glyphs.h"
#include "diagram/recording_canvas.h"

namespace mironea {
namespace {

using Op = CanvasOp;

// Pieces() finds a piece by a brush op of this colour just before a rectangle, so it must differ
// from the white that the brush goes back to.
constexpr Color kProduct = 0x00A0D0F0;  // a fill that is not white
// Red sits in the low byte. The tests compare this literal with the colour that DrawNoFitMessage
// sets through kRed, so a change in the value of kRed shows up.
constexpr Color kRedValue = 0x000000FF;

// Glyph source rectangles as the glyph sheet lays them out.
constexpr Rect kLeftSrc{0, 0, 8, 7};
constexpr Rect kRightSrc{8, 0, 16, 7};
constexpr Rect kTopSrc{0, 8, 7, 16};
constexpr Rect kBottomSrc{8, 8, 15, 16};
// The mark is 7 wide and 8 high. Destinations run from middle - 3 to middle + 4 and from 12 to 4
// pixels above the sheet, which is the same size.
constexpr Rect kMarkSrc{0, 16, 7, 24};

// DrawSheet takes the input and the result separately, and the result must have been computed from
// that same input. Keeping them in one value stops a test from mixing two sheets.
struct Job {
  LayoutInput in;
  LayoutResult res;
};

// `ban` and `sai` pick the sheet: (0, 0) gives 1091 x 788, (2, 0) gives 939 x 636 and (0, 4) gives
// 394 x 272.
Job Layout(const FieldTexts& f, int ban, int sai) {
  const std::optional<LayoutInput> in =
      ReadLayoutInput(f, false, ban, sai, AdjustTable{});
  // A fatal ASSERT can't be used in a function that returns a value. The failure is recorded
  // instead, and the caller goes on with a default Job, so callers that index into results assert
  // the counts first.
  if (!in) {
    ADD_FAILURE() << "no layout input";
    return {};
  }
  return {*in, ComputeLayout(*in)};
}

// `kami` switches the sheet size block, `kuwae` the margin block and `dobu` the gutter block. The
// product colour is set whatever the flags are, because Pieces() depends on it.
DrawOptions Flags(bool kami, bool kuwae, bool dobu) {
  DrawOptions o;
  o.show_sheet_size = kami;
  o.show_margins = kuwae;
  o.show_bleeds = dobu;
  o.product_color = kProduct;
  return o;
}

// What the output command records: clear, then draw.
std::vector<Op> Draw(const Job& job, const DrawOptions& options) {
  // A new canvas for each call, so the ops are those of one run and no font or brush setting
  // carries over from an earlier drawing.
  RecordingCanvas canvas;
  ClearSheet(canvas);
  DrawSheet(canvas, job.in, job.res, options);
  return canvas.ops();
}

// Reports the first place where two op lists part, with both ops.
void ExpectOps(const std::vector<Op>& got, const std::vector<Op>& want,
               const std::string& name) {
  // `i` stops at the first difference or at the end of the shorter list.
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  // Both ends must be reached. A list that is only the beginning of the other one fails here, and
  // the message shows "<end>" for the shorter.
  if (i == got.size() && i == want.size()) return;
  ADD_FAILURE() << name << ": first difference at op " << i << " of "
                << got.size() << " (want " << want.size() << "): got "
                << (i < got.size() ? ToString(got[i]) : "<end>") << ", want "
                << (i < want.size() ? ToString(want[i]) : "<end>");
}

void Append(std::vector<Op>& v, std::initializer_list<Op> ops) {
  v.insert(v.end(), ops.begin(), ops.end());
}

// Colour first, then size, as SetFont does it. The margin and the gutter block each begin with
// this pair, so it is expected again even when black at 10 points is already in force.
void Font(std::vector<Op>& v, Color c, int points) {
  Append(v, {Op::FontColor(c), Op::FontSize(points)});
}

// The brush goes back to white after each piece, not once at the end, so it is white whichever
// piece comes last. A change that sets the brush once for a whole run of pieces would break these
// lists.
void Piece(std::vector<Op>& v, const Rect& r) {
  Append(v, {Op::Brush(kProduct), Op::Rectangle(r), Op::Brush(kWhite)});
}

// The rectangles drawn with the product brush, in order.
std::vector<Rect> Pieces(const std::vector<Op>& ops) {
  std::vector<Rect> out;
  // Starts at 1 because each rectangle is judged by the op before it. The outline and the two size
  // lines have no product brush before them and are left out.
  for (size_t i = 1; i < ops.size(); ++i) {
    if (ops[i].kind == Op::Kind::kRectangle &&
        ops[i - 1] == Op::Brush(kProduct)) {
      out.push_back(ops[i].rect);
    }
  }
  return out;
}

// Keeps the drawing order, so an index into the result tells which block an op belongs to: sheet
// size first, then margins, then gutters.
std::vector<Op> OfKind(const std::vector<Op>& ops, Op::Kind kind) {
  std::vector<Op> out;
  for (const Op& op : ops) {
    if (op.kind == kind) out.push_back(op);
  }
  return out;
}

// The card 91 x 55 on 四六判 全紙 (1091 x 788): 11 columns at x_mm
// 15 + 97k, 12 rows at y_mm 47 + 61l; sheet at (67, 58)-(612, 452).
std::vector<Op> CardPieceOps() {
  // The pitches are the piece plus two bleeds of 3: 91 + 6 = 97 and 55 + 6 = 61. Columns are the
  // outer loop, so the piece in column k and row l has index 12k + l.
  std::vector<Op> v;
  for (int k = 0; k < 11; ++k) {
    for (int l = 0; l < 12; ++l) {
      // For k = 1 and l = 0, x_mm is 112 and y_mm is 47. The piece runs from 67 + 56 = 123 to 67 +
      // 203 / 2 = 168 across, and from 58 + 23 = 81 to 58 + 51 = 109 down.
      const int x_mm = 15 + 97 * k;
      const int y_mm = 47 + 61 * l;
      // Sizes are whole numbers here, so halving the sum is exact.
      Piece(v, {67 + x_mm / 2, 58 + y_mm / 2, 67 + (x_mm + 91) / 2,
                58 + (y_mm + 55) / 2});
    }
  }
  return v;
}

// Worked from the sheet's corners: the width line is at 452 + 8 = 460 and its text at 679 / 2 - 8
// = 331. The height line is at 67 - 9 = 58 and its text at 510 / 2 - 4 = 251.
std::vector<Op> CardSheetSizeOps() {
  std::vector<Op> v;
  Font(v, kBlack, 10);
  Append(
      v,
      {Op::Rectangle({67, 460, 612, 461}),
       Op::Glyph({67, 457, 75, 464}, kLeftSrc),
       Op::Glyph({604, 457, 612, 464}, kRightSrc), Op::Text(331, 455, "1091"),
       Op::Rectangle({58, 58, 59, 452}), Op::Glyph({55, 58, 62, 66}, kTopSrc),
       Op::Glyph({55, 444, 62, 452}, kBottomSrc), Op::Text(45, 251, "788")});
  return v;
}

// A band's text starts 6 pixels above the band's middle. The tail band is 47 mm high, so its
// middle is 11.75 pixels below the sheet's top, and 58 + 11.75 - 6 truncates to 63. The gripper
// band lies at the bottom: 452 - 3.75 - 6 truncates to 442.
std::vector<Op> CardMarginOps() {
  std::vector<Op> v;
  Font(v, kBlack, 10);
  Append(v, {Op::Text(617, 442, "＜15"), Op::Text(617, 63, "＜47"),
             Op::Glyph({67, 46, 74, 54}, kMarkSrc),
             Op::Glyph({605, 46, 612, 54}, kMarkSrc), Op::Text(66, 30, "15"),
             Op::Text(604, 30, "15")});
  return v;
}

// All row gutters come first, then the column gutters, each of those as a mark followed by its
// text. The text 6 is twice the bleed of 3, the full gap between two pieces.
std::vector<Op> CardGutterOps() {
  std::vector<Op> v;
  Font(v, kBlack, 10);
  // The gutter above row i has its middle at y_mm(i) - 3 (bleed 3).
  for (int i = 1; i < 12; ++i) {
    // For i = 1 this is 47 + 61 - 3 = 105 mm, halved to 52 pixels, so the text starts at 58 + 52 -
    // 6 = 104.
    const int mid_mm = 47 + 61 * i - 3;
    v.push_back(Op::Text(617, 58 + mid_mm / 2 - 6, "＜6"));
  }
  for (int i = 1; i < 11; ++i) {
    // For i = 1 this is 67 + 109 / 2 = 121, which puts the mark at 118 to 125 and the text at 119.
    const int mid = 67 + (15 + 97 * i - 3) / 2;
    Append(v, {Op::Glyph({mid - 3, 46, mid + 4, 54}, kMarkSrc),
               Op::Text(mid - 2, 30, "6")});
  }
  return v;
}

std::vector<Op> Concat(std::initializer_list<std::vector<Op>> parts) {
  std::vector<Op> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

// There is no brush op here: the clearing fill takes the brush as it stands. A drawing that left
// the product colour set would therefore tint the next picture.
const std::vector<Op> kClear = {Op::Fill({0, 0, 680, 510}), Op::Pen(kBlack)};

Job Card() { return Layout(Fields("91", "55"), 0, 0); }

// The full list is compared first. The anchors after it are plain numbers, so a mistake made alike
// in the drawing and in the formulas of the helpers above would still be caught.
TEST(DrawSheetTest, CardOnFullSheetDrawsEveryPrimitiveInOrder) {
  const Job job = Card();
  // The helpers have 11 columns and 12 rows written into their loops, so a changed layout should
  // stop the test here rather than as a long op difference.
  ASSERT_EQ(job.res.cols, 11);
  ASSERT_EQ(job.res.rows, 12);
  const std::vector<Op> got = Draw(job, Flags(true, true, true));
  ExpectOps(got,
            Concat({kClear,
                    {Op::Rectangle({67, 58, 612, 452})},
                    CardSheetSizeOps(),
                    CardPieceOps(),
                    CardMarginOps(),
                    CardGutterOps()}),
            "card");

  // The anchors as listed for this case.
  const std::vector<Rect> pieces = Pieces(got);
  ASSERT_EQ(pieces.size(), 132u);
  EXPECT_EQ(pieces[0], (Rect{74, 81, 120, 109}));
  EXPECT_EQ(pieces[1], (Rect{74, 112, 120, 139}));
  // Index 12 is the top piece of the second column, because the 12 rows of the first column come
  // before it.
  EXPECT_EQ(pieces[12], (Rect{123, 81, 168, 109}));
  EXPECT_EQ(pieces[131], (Rect{559, 417, 605, 444}));

  const std::vector<Op> texts = OfKind(got, Op::Kind::kText);
  int gaps_down = 0;
  int gaps_across = 0;
  for (const Op& t : texts) {
    // Each comparison adds 0 or 1. Matching the text as well as the position keeps out the margin
    // texts, which share the same column at 617 and the same line at 30.
    gaps_down += t.text == "＜6" && t.x == 617;
    gaps_across += t.text == "6" && t.y == 30;
  }
  EXPECT_EQ(gaps_down, 11);
  EXPECT_EQ(gaps_across, 10);
  EXPECT_EQ(texts.size(), 2u + 4u + 11u + 10u);
  // The first six texts are the two sheet sizes and the four margins, so gutter texts start at 6
  // and the column gutters at 6 + 11.
  EXPECT_EQ(texts[6 + 0], Op::Text(617, 104, "＜6"));
  EXPECT_EQ(texts[6 + 1], Op::Text(617, 135, "＜6"));
  EXPECT_EQ(texts[6 + 11], Op::Text(119, 30, "6"));
  EXPECT_EQ(texts.back(), Op::Text(556, 30, "6"));

  const std::vector<Op> glyphs = OfKind(got, Op::Kind::kGlyph);
  // Four arrow ends, two margin marks and one mark for each of the 10 column gutters. Row gutters
  // have a text but no mark.
  ASSERT_EQ(glyphs.size(), 4u + 2u + 10u);
  EXPECT_EQ(glyphs[6], Op::Glyph({118, 46, 125, 54}, kMarkSrc));
  EXPECT_EQ(glyphs.back(), Op::Glyph({555, 46, 562, 54}, kMarkSrc));
}

// Half of 939 is 469, which leaves an odd 211 pixels, so the sheet starts at 105 and not in the
// exact middle. Four columns take 4 x 210 + 3 x 6 = 858 mm, and the remaining 81 mm give the side
// margins of 40.5.
TEST(DrawSheetTest, A4OnKikuFullSheet) {
  const Job job = Layout(Fields("210", "297"), 2, 0);
  ASSERT_EQ(job.res.cols, 4);
  ASSERT_EQ(job.res.rows, 2);
  std::vector<Op> want = kClear;
  want.push_back(Op::Rectangle({105, 96, 574, 414}));
  Font(want, kBlack, 10);
  Append(
      want,
      {Op::Rectangle({105, 422, 574, 423}),
       Op::Glyph({105, 419, 113, 426}, kLeftSrc),
       Op::Glyph({566, 419, 574, 426}, kRightSrc), Op::Text(331, 417, "939"),
       Op::Rectangle({96, 96, 97, 414}), Op::Glyph({93, 96, 100, 104}, kTopSrc),
       Op::Glyph({93, 406, 100, 414}, kBottomSrc), Op::Text(83, 251, "636")});
  // The first column starts at 40.5 mm, which is cut to 40 before halving: 105 + 20 = 125. The
  // second starts at 256.5, cut to 256, giving 105 + 128 = 233. In the second row the bottom is 96
  // + 310.5, truncated to 406.
  for (const Rect& r : std::vector<Rect>{{125, 106, 230, 255},
                                         {125, 258, 230, 406},
                                         {233, 106, 338, 255},
                                         {233, 258, 338, 406},
                                         {341, 106, 446, 255},
                                         {341, 258, 446, 406},
                                         {449, 106, 554, 255},
                                         {449, 258, 554, 406}}) {
    Piece(want, r);
  }
  Font(want, kBlack, 10);
  Append(want, {Op::Text(579, 404, "＜15"), Op::Text(579, 95, "＜21"),
                Op::Glyph({112, 84, 119, 92}, kMarkSrc),
                Op::Glyph({561, 84, 568, 92}, kMarkSrc),
                Op::Text(111, 68, "40.5"), Op::Text(560, 68, "40.5")});
  Font(want, kBlack, 10);
  Append(want,
         {Op::Text(579, 250, "＜6"), Op::Glyph({228, 84, 235, 92}, kMarkSrc),
          Op::Text(229, 68, "6"), Op::Glyph({336, 84, 343, 92}, kMarkSrc),
          Op::Text(337, 68, "6"), Op::Glyph({444, 84, 451, 92}, kMarkSrc),
          Op::Text(445, 68, "6")});
  ExpectOps(Draw(job, Flags(true, true, true)), want, "A4");
}

// `kami` is the only flag that matters when nothing fits: margins and gutters are left out however
// they are set. The message starts at 339 - 106 = 233 and 255 - 29 = 226, measured from the middle
// of the sheet.
std::vector<Op> NoFitOps(bool kami) {
  std::vector<Op> v = kClear;
  v.push_back(Op::Rectangle({241, 187, 438, 323}));
  if (kami) {
    Font(v, kBlack, 10);
    Append(v, {Op::Rectangle({241, 331, 438, 332}),
               Op::Glyph({241, 328, 249, 335}, kLeftSrc),
               Op::Glyph({430, 328, 438, 335}, kRightSrc),
               Op::Text(331, 326, "394"), Op::Rectangle({232, 187, 233, 323}),
               Op::Glyph({229, 187, 236, 195}, kTopSrc),
               Op::Glyph({229, 315, 236, 323}, kBottomSrc),
               Op::Text(219, 251, "272")});
  }
  Font(v, kRedValue, 40);
  v.push_back(Op::Text(233, 226, "面付不可"));
  return v;
}

// The sheet is 394 x 272, so a piece 300 high cannot fit whatever the margins are.
Job NoFit() { return Layout(Fields("300", "300"), 0, 4); }

TEST(DrawSheetTest, NoFitShowsOnlyTheSheetAndTheMessage) {
  const Job job = NoFit();
  ASSERT_FALSE(job.res.fits);
  ExpectOps(Draw(job, Flags(true, true, true)), NoFitOps(true), "no fit");
}

// Switches each block on alone, which shows that no block relies on another having run, for
// example for its font. The last case shows that margins and gutters add nothing to a sheet
// without pieces.
TEST(DrawSheetTest, FlagsChooseTheAnnotationBlocks) {
  const std::vector<Op> outline = {Op::Rectangle({67, 58, 612, 452})};
  struct Case {
    const char* name;
    Job job;
    DrawOptions options;
    std::vector<Op> want;
  };
  const Case cases[] = {
      {"card, no flags", Card(), Flags(false, false, false),
       Concat({kClear, outline, CardPieceOps()})},
      {"card, sheet size only", Card(), Flags(true, false, false),
       Concat({kClear, outline, CardSheetSizeOps(), CardPieceOps()})},
      {"card, margins only", Card(), Flags(false, true, false),
       Concat({kClear, outline, CardPieceOps(), CardMarginOps()})},
      {"card, gutters only", Card(), Flags(false, false, true),
       Concat({kClear, outline, CardPieceOps(), CardGutterOps()})},
      {"no fit, no flags", NoFit(), Flags(false, false, false),
       NoFitOps(false)},
      {"no fit, margins and gutters", NoFit(), Flags(false, true, true),
       NoFitOps(false)},
  };
  for (const Case& c : cases) {
    ExpectOps(Draw(c.job, c.options), c.want, c.name);
  }
}

// Replays the state changes and returns the font each text is drawn with.
std::vector<std::pair<Color, int>> TextFonts(const std::vector<Op>& ops) {
  // This canvas only holds the font state. A text op does not carry its font, so the font has to
  // be rebuilt by replaying the colour and size ops up to that text.
  RecordingCanvas state;
  std::vector<std::pair<Color, int>> out;
  for (const Op& op : ops) {
    if (op.kind == Op::Kind::kFontColor) state.SetFontColor(op.value);
    if (op.kind == Op::Kind::kFontSize) {
      state.SetFontSize(static_cast<int>(op.value));
    }
    if (op.kind == Op::Kind::kText) {
      out.emplace_back(state.font_color(), state.font_size());
    }
  }
  return out;
}

// One canvas is used for both runs on purpose: the gutter block must set its own font, or its
// texts would come out in the large red of the message.
TEST(DrawSheetTest, GutterTextsAfterANoFitRunAreBlackTenPoint) {
  RecordingCanvas canvas;
  ClearSheet(canvas);
  DrawSheet(canvas, NoFit().in, NoFit().res, Flags(true, true, true));
  // The message does not put the font back. These checks make sure the second run really starts
  // from red at 40 points; otherwise it would prove nothing.
  EXPECT_EQ(canvas.font_color(), kRedValue);
  EXPECT_EQ(canvas.font_size(), 40);
  // Ops pile up over both runs, so this count marks where the second one begins.
  const size_t first_run = canvas.ops().size();

  const Job card = Card();
  ClearSheet(canvas);
  DrawSheet(canvas, card.in, card.res, Flags(false, false, true));
  const std::vector<Op> second(canvas.ops().begin() + first_run,
                               canvas.ops().end());
  ExpectOps(second,
            Concat({kClear,
                    {Op::Rectangle({67, 58, 612, 452})},
                    CardPieceOps(),
                    CardGutterOps()}),
            "gutters after no fit");
  const auto fonts = TextFonts(canvas.ops());
  // Two sheet sizes and the message from the first run, then 11 row and 10 column gutters. The
  // loop starts at 3 to skip the first run's texts.
  ASSERT_EQ(fonts.size(), 2u + 1u + 21u);
  for (size_t i = 3; i < fonts.size(); ++i) {
    EXPECT_EQ(fonts[i].first, kBlack) << "text " << i;
    EXPECT_EQ(fonts[i].second, 10) << "text " << i;
  }
}

TEST(DrawSheetTest, ProductWidthZeroLeavesThePicturePlainWhite) {
  for (const char* width : {"0", "-5", "0.0"}) {
    // The output command clears, then draws only when an input came back.
    RecordingCanvas canvas;
    ClearSheet(canvas);
    const auto in =
        ReadLayoutInput(Fields(width, "55"), false, 0, 0, AdjustTable{});
    // A width of zero or less gives no input at all, so DrawSheet is not reached and the ops are
    // just those of ClearSheet.
    EXPECT_FALSE(in.has_value()) << width;
    EXPECT_EQ(canvas.ops(), kClear) << width;
    EXPECT_EQ(canvas.brush_color(), kWhite) << width;
  }
}

TEST(ClearSheetTest, FillsThePictureItsSizeAndSetsThePenBlack) {
  struct Case {
    const char* name;
    int w, h;
  };
  for (const Case& c : {Case{"diagram", 680, 510}, Case{"small", 30, 20},
                        Case{"empty", 0, 0}}) {
    RecordingCanvas canvas(c.w, c.h);
    // The pen is made red first so that the expected black pen op is a real change. ClearOps then
    // drops the op this line records.
    canvas.SetPenColor(kRedValue);
    canvas.ClearOps();
    ClearSheet(canvas);
    EXPECT_EQ(canvas.ops(),
              (std::vector<Op>{Op::Fill({0, 0, c.w, c.h}), Op::Pen(kBlack)}))
        << c.name;
  }
}

// The texts drawn by the margin block: gripper, tail, left, right.
std::vector<Op> MarginTexts(const std::vector<Op>& ops) {
  // Only valid for a drawing with both the sheet size and the margin flag set. Without the sheet
  // size block the first two margin texts would be skipped instead. Too few texts give an empty
  // list, which callers catch by asserting a size of 4.
  const std::vector<Op> texts = OfKind(ops, Op::Kind::kText);
  // Sheet size texts come first (2), then the four margin texts.
  if (texts.size() < 6) return {};
  return {texts.begin() + 2, texts.begin() + 6};
}

// The final tail, left and right margins are written to the hundredth, so
// the noise of the layout's binary arithmetic does not show; the gripper
// is written as typed.
TEST(DrawSheetTest, FinalMarginsShowToTheHundredth) {
  {
    // 菊判 ４切 (469 x 318), sheet at (223, 175).
    FieldTexts f = Fields("147.8", "50");
    // Two columns take 2 x 147.8 + 4.6 = 300.2 of the 469 mm. The other 168.8 less the typed
    // margins of 0.4 and 16 is 152.4, and half of that goes to each side: 76.6 and 92.2.
    f.d_yoko = "2.3";
    f.left = "0.4";
    f.right = "16";
    const Job job = Layout(f, 2, 3);
    // Compared exactly, because the case is only of use while the noise is there. If the layout
    // gave a clean 92.2, the rounding of the text would go untested.
    ASSERT_EQ(job.res.right_final, 92.19999999999999);
    const std::vector<Op> texts =
        MarginTexts(Draw(job, Flags(true, true, false)));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2], Op::Text(238, 147, "76.6"));
    EXPECT_EQ(texts[3], Op::Text(430, 147, "92.2"));
  }
  {
    // 四六判 全紙 with a product 91 wide and 55.9 high: the tail margin
    // comes out just above 36.2 and read "＜36.2000000000002", which ran off
    // the diagram's right edge.
    const Job job = Layout(Fields("91", "55.9"), 0, 0);
    // The two checks belong together: the value is not 36.2, yet it differs only by noise, so
    // "36.2" in the text must come from rounding.
    ASSERT_NE(job.res.tail_final, 36.2);
    ASSERT_NEAR(job.res.tail_final, 36.2, 1e-12);
    const std::vector<Op> texts =
        MarginTexts(Draw(job, Flags(true, true, false)));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "＜15");
    EXPECT_EQ(texts[1].text, "＜36.2");
  }
  {
    // Ｌ判 ９切 (366 x 266), sheet at (248, 188); both side margins end
    // up 2^-45 instead of 0, and read 0 at the same places.
    FieldTexts f = Fields("31.2", "55");
    f.left = "0";
    f.right = "0";
    const Job job = Layout(f, 7, 9);
    // Ten columns take 10 x 31.2 + 9 x 6 = 366 mm, the whole width of the sheet, so the true
    // margins are 0 and what remains is rounding noise.
    ASSERT_EQ(job.res.cols, 10);
    ASSERT_EQ(job.res.left_final, std::ldexp(1.0, -45));
    const std::vector<Op> ops = Draw(job, Flags(true, true, false));
    const std::vector<Op> texts = MarginTexts(ops);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[2], Op::Text(244, 160, "0"));
    EXPECT_EQ(texts[3], Op::Text(426, 160, "0"));
    // The right mark's middle is 431 - 2^-47: truncating each whole
    // extended expression gives 427 and 434, one pixel short of what a
    // middle rounded to a double would give on the right.
    const std::vector<Op> glyphs = OfKind(ops, Op::Kind::kGlyph);
    ASSERT_EQ(glyphs.size(), 6u);
    EXPECT_EQ(glyphs[4], Op::Glyph({245, 176, 252, 184}, kMarkSrc));
    EXPECT_EQ(glyphs[5], Op::Glyph({427, 176, 434, 184}, kMarkSrc));
  }
}

// The margins of the layout tests' cases, as the diagram writes them.
TEST(DrawSheetTest, MarginTextsOfTheLayoutCases) {
  struct Case {
    const char* name;
    FieldTexts fields;
    int ban, sai;
    const char* gripper;
    const char* tail;
    const char* left;
    const char* right;
  };
  // Takes the fields by value, so each case gets its own changed copy.
  auto with = [](FieldTexts f, const char* d_yoko, const char* left,
                 const char* right) {
    f.d_yoko = d_yoko;
    f.left = left;
    f.right = right;
    return f;
  };
  // What is left of the width is shared equally between the sides, so the typed difference between
  // left and right stays: 41.35 - 39.75 is the typed 1.6, and 92.2 - 76.6 is 16 - 0.4.
  const Case cases[] = {
      {"card", Fields("91", "55"), 0, 0, "＜15", "＜47", "15", "15"},
      {"A4 upright on kiku", Fields("210", "297"), 2, 0, "＜15", "＜21", "40.5",
       "40.5"},
      {"exact fit", with(Fields("100", "50"), "0", "22.5", "22.5"), 0, 3,
       "＜15", "＜49", "22.5", "22.5"},
      {"147.8 boundary", with(Fields("147.8", "50"), "2.3", "0.4", "16"), 2, 3,
       "＜15", "＜29", "76.6", "92.2"},
      {"88.3 step back", with(Fields("88.3", "50"), "2.8", "1.6", "0"), 0, 3,
       "＜15", "＜49", "41.35", "39.75"},
      {"2^-45 margins", with(Fields("31.2", "50"), "3", "0", "0"), 7, 9, "＜15",
       "＜33", "0", "0"},
      {"55.9 high card", Fields("91", "55.9"), 0, 0, "＜15", "＜36.2", "15",
       "15"},
  };
  for (const Case& c : cases) {
    const std::vector<Op> texts =
        MarginTexts(Draw(Layout(c.fields, c.ban, c.sai), Flags(1, 1, 0)));
    ASSERT_EQ(texts.size(), 4u) << c.name;
    EXPECT_EQ(texts[0].text, c.gripper) << c.name;
    EXPECT_EQ(texts[1].text, c.tail) << c.name;
    EXPECT_EQ(texts[2].text, c.left) << c.name;
    EXPECT_EQ(texts[3].text, c.right) << c.name;
  }
}

TEST(DrawSheetTest, SheetIsDrawnWithItsFirstSizeAcrossEvenWhenSmaller) {
  // AB判 角１２切: 271 across, 293 down.
  const Job job = Layout(Fields("91", "55"), 9, 11);
  // `sheet_long` holds the size across, which here is the smaller one. Swapping the two to make it
  // the larger would turn the drawn sheet on its side.
  ASSERT_EQ(job.in.sheet_long, 271);
  const std::vector<Op> ops = Draw(job, Flags(false, false, false));
  ASSERT_GE(ops.size(), 3u);
  // Index 2 is the outline, after the fill and the pen op of ClearSheet.
  EXPECT_EQ(ops[2], Op::Rectangle({272, 182, 407, 328}));
  EXPECT_EQ(ops[2].rect.r - ops[2].rect.l, 135);
  EXPECT_EQ(ops[2].rect.b - ops[2].rect.t, 146);
}

TEST(DrawSheetTest, PieceEdgesHalveTowardZeroAndTruncateTheWholeSum) {
  {
    // Negative positions: margins of -27 put the first column left of the
    // sheet and the first row above it. left_final -23.5, so x_mm runs
    // -23, -13, -3, 6; tail_final -21, so y_mm runs -21, -11, -1, 9.
    LayoutInput in;
    in.across = 10;
    in.down = 10;
    in.left = -27;
    in.gripper = 1;
    in.tail = -27;
    in.sheet_long = 100;
    in.sheet_short = 100;
    // The width less the margins is 100 + 27 = 127 mm, room for 12 columns of 10. Half of the 7 mm
    // left over is added to -27, giving -23.5. Down the sheet the whole rest goes to the tail: 100
    // - 1 - 120 = -21.
    const LayoutResult res = ComputeLayout(in);
    ASSERT_EQ(res.cols, 12);
    ASSERT_EQ(res.rows, 12);
    ASSERT_EQ(res.left_final, -23.5);
    ASSERT_EQ(res.tail_final, -21);
    // Sheet at (315, 230). x_mm div 2: -11, -6, -1 (a shift would give
    // -12, -7, -2); y_mm div 2: -10 (a shift would give -11).
    const std::vector<Op> ops = Draw({in, res}, Flags(false, false, true));
    const std::vector<Rect> pieces = Pieces(ops);
    ASSERT_EQ(pieces.size(), 144u);
    // The right edge is 315 + (-23 + 10) / 2 = 308.5, truncated to 308. Halving -13 toward zero
    // first would give 309. The bottom is likewise 230 - 5.5, truncated to 224.
    EXPECT_EQ(pieces[0], (Rect{304, 220, 308, 224}));
    EXPECT_EQ(pieces[12], (Rect{309, 220, 313, 224}));
    EXPECT_EQ(pieces[24], (Rect{314, 220, 318, 224}));
    EXPECT_EQ(pieces[36], (Rect{318, 220, 323, 224}));
    // Row gutter middles g = -11, -1 halve to -5, 0.
    const std::vector<Op> texts = OfKind(ops, Op::Kind::kText);
    // Eleven row gutters and eleven column gutters. They are drawn and labelled 0 even though the
    // bleed is 0.
    ASSERT_EQ(texts.size(), 22u);
    EXPECT_EQ(texts[0], Op::Text(370, 219, "＜0"));
    EXPECT_EQ(texts[1], Op::Text(370, 224, "＜0"));
    EXPECT_EQ(texts.back().text, "0");
    // Column gutter middles g = -13, -3, 6 halve to -6, -1, 3.
    const std::vector<Op> glyphs = OfKind(ops, Op::Kind::kGlyph);
    ASSERT_EQ(glyphs.size(), 11u);
    EXPECT_EQ(glyphs[0], Op::Glyph({306, 218, 313, 226}, kMarkSrc));
    EXPECT_EQ(glyphs[1], Op::Glyph({311, 218, 318, 226}, kMarkSrc));
    EXPECT_EQ(glyphs[2], Op::Glyph({315, 218, 322, 226}, kMarkSrc));
  }
  {
    // A sheet larger than the picture: 3002 x 2002 puts the sheet's corner
    // at (-411, -246): (680 - 1501) >> 1 rounds down.
    LayoutInput in;
    in.across = 100.5;
    in.down = 100.5;
    in.left = 1;
    in.sheet_long = 3002;
    in.sheet_short = 2002;
    const LayoutResult res = ComputeLayout(in);
    // 29 columns take 2914.5 of the 3001 mm left beside the margin of 1, and half of the remaining
    // 86.5 is added to it. 19 rows take 1909.5 of 2002 mm, which leaves 92.5 for the tail.
    ASSERT_EQ(res.left_final, 44.25);
    ASSERT_EQ(res.tail_final, 92.5);
    const std::vector<Op> ops = Draw({in, res}, Flags(false, false, false));
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[2], Op::Rectangle({-411, -246, 1090, 755}));
    // Columns 0 to 6 end left of the picture (column 6 at trunc(-411 +
    // 373.75) = -37) and rows 0 to 2 above it, so nothing of them is drawn.
    // The first piece drawn is column 7, row 3: left -411 + 747 div 2, right
    // trunc(-411 + 423.75) = 12, top -246 + 394 div 2, bottom trunc(-246 +
    // 247.25) = 1. The last is column 13, row 9, partly below the picture.
    const std::vector<Rect> pieces = Pieces(ops);
    // Columns 7 to 21 and rows 3 to 14 are drawn. Column 21 starts at -411 + 2154 div 2 = 666,
    // still inside the 680 pixels, and column 22 would start at 716. Row 14 starts at 503 and row
    // 15 would start at 554, past 510.
    ASSERT_EQ(pieces.size(), 15u * 12u);
    EXPECT_EQ(pieces[0], (Rect{-38, -49, 12, 1}));
    EXPECT_EQ(pieces[1], (Rect{-38, 1, 12, 51}));
  }
  {
    // A damaged negative sheet size: -5 >> 1 is -3, so the outline ends
    // left of where it starts and covers nothing.
    LayoutInput in;
    in.across = 10;
    in.down = 10;
    in.sheet_long = -5;
    in.sheet_short = -5;
    const LayoutResult res = ComputeLayout(in);
    ASSERT_FALSE(res.fits);
    const std::vector<Op> ops = Draw({in, res}, Flags(true, false, false));
    ASSERT_GE(ops.size(), 3u);
    EXPECT_EQ(ops[2], Op::Rectangle({341, 256, 338, 253}));
    // The width's text: ((341 + 338) div 2) - 8.
    EXPECT_EQ(OfKind(ops, Op::Kind::kText)[0], Op::Text(331, 256, "-5"));
  }
}

// The limit is kCoordLimit, with both ends allowed because Coord clamps onto them.
bool Within(int v) { return v >= -(1 << 30) && v <= (1 << 30); }

bool Within(const Rect& r) {
  return Within(r.l) && Within(r.t) && Within(r.r) && Within(r.b);
}

TEST(DrawSheetTest, ExtremeValuesStayInASafeCoordinateRange) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    const char* name;
    LayoutInput in;
    LayoutResult res;
  };
  // Fills in the result directly instead of calling ComputeLayout, so that huge, infinite and NaN
  // values reach the drawing. With `fits` set and three rows and columns, the loops for pieces and
  // gutters are entered too.
  const auto made = [](double left_final, double right_final, double tail_final,
                       Extended pitch, int32_t sheet) {
    Case c;
    c.in.across = 1e300;
    c.in.down = -1e300;
    c.in.bleed_across = 1e308;
    c.in.bleed_down = -1e308;
    c.in.gripper = 1e308;
    c.in.sheet_long = sheet;
    c.in.sheet_short = sheet;
    c.res.cols = 3;
    c.res.rows = 3;
    c.res.fits = true;
    c.res.pitch_across = pitch;
    c.res.pitch_down = -pitch;
    c.res.left_final = left_final;
    c.res.right_final = right_final;
    c.res.tail_final = tail_final;
    c.res.pieces = PieceList(3, 3, pitch, -pitch, left_final, tail_final);
    // The name is not set here. Each caller must set it before the case is used in a message.
    return c;
  };
  std::vector<Case> cases;
  {
    Case c{"largest sheet", {}, {}};
    c.in.across = 1e9;
    c.in.down = 1e9;
    c.in.sheet_long = kMax;
    c.in.sheet_short = kMax;
    c.res = ComputeLayout(c.in);
    cases.push_back(c);
  }
  {
    Case c = made(1e300, -1e300, 1e300, 1e300L, kMin);
    c.name = "smallest sheet, huge margins";
    cases.push_back(c);
  }
  {
    // 1e4000 is far beyond the largest double, about 1.8e308, and is finite only in an extended
    // type. The pitch is therefore finite here while the margins are not.
    Case c = made(kInf, -kInf, kNan, 1e4000L, kMax);
    c.name = "infinite and NaN margins";
    cases.push_back(c);
  }
  {
    // 3e9 is more than the largest 32-bit value, 2147483647, so a plain conversion to a 32-bit
    // integer would overflow.
    Case c = made(-3e9, 3e9, -3e9, 2e9L, 0);
    c.name = "just beyond 32 bits";
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    RecordingCanvas canvas;
    ClearSheet(canvas);
    DrawSheet(canvas, c.in, c.res, Flags(true, true, true));
    // The fill, the pen and the outline are already three ops, so more than three means that
    // something after the outline was drawn.
    ASSERT_GT(canvas.ops().size(), 3u) << c.name;
    for (const Op& op : canvas.ops()) {
      EXPECT_TRUE(Within(op.rect) && Within(op.x) && Within(op.y))
          << c.name << ": " << op;
    }
  }
}

// Draws into a bitmap: texts become boxes of a colour taken from the text,
// 7 pixels per byte by 13, set whatever lies below them, as the screen's
// texts do.
class PixelCanvas : public Canvas {
 public:
  PixelCanvas() : bitmap(680, 510) {}
  int Width() const override { return bitmap.width(); }
  int Height() const override { return bitmap.height(); }
  void FillRect(const Rect& r) override { bitmap.Fill(r, brush_color()); }
  void Rectangle(const Rect& r) override {
    // The pen draws the border and the brush fills the inside, so the bitmap shows the order in
    // which overlapping pieces were drawn.
    bitmap.Rectangle(r, pen_color(), brush_color());
  }
  void CopyGlyph(const Rect& dst, const Bitmap& glyphs,
                 const Rect& src) override {
    // Only the top left corner of the destination is used; the size comes from the source
    // rectangle.
    bitmap.Copy(dst.l, dst.t, glyphs, src);
  }
  void TextOut(int x, int y, std::string_view text) override {
    // Worked out in 64 bits, because `x` can be as large as 2^30 and a long text is added to it.
    // The result is cut back to 2^30 before it becomes an int.
    const int64_t r = int64_t{x} + 7 * static_cast<int64_t>(text.size());
    bitmap.Fill(
        {x, y, static_cast<int>(std::min<int64_t>(r, 1 << 30)), y + 13},
        static_cast<Color>(std::hash<std::string_view>{}(text)) ^ font_color());
  }
  Bitmap bitmap;
};

// The pieces and gutters as a walk over every one of them draws them, with
// the drawing's own expressions: what the drawing must look like.
void DrawEveryPiece(Canvas& canvas, const LayoutInput& in,
                    const LayoutResult& res, const DrawOptions& options) {
  // A second, plain version of the drawing to compare against. It calls none of the searches in
  // sheet_parts.h, so an error in them cannot hide in both pictures. It draws the outline, the
  // pieces and the gutters, but no sheet size and no margins.
  const auto x = [](auto v) { return static_cast<Extended>(v); };
  // Shifted, not divided, so that an odd negative difference rounds down, as in DrawSheetFrame.
  const int64_t x0 = (canvas.Width() - (int64_t{in.sheet_long} >> 1)) >> 1;
  const int64_t y0 = (canvas.Height() - (int64_t{in.sheet_short} >> 1)) >> 1;
  const auto coord = [](int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -(1 << 30), 1 << 30));
  };
  canvas.Rectangle({coord(x0), coord(y0), coord(x0 + (in.sheet_long >> 1)),
                    coord(y0 + (in.sheet_short >> 1))});
  // The type needs its qualified name: plain Piece would find the helper function above.
  for (const mironea::Piece p : res.pieces) {
    canvas.SetBrushColor(options.product_color);
    // The two kinds of edge round differently. Left and top halve a whole number of millimetres
    // toward zero and then add the corner; right and bottom truncate the whole sum, corner
    // included. Using one rule for both would move some edges by a pixel.
    canvas.Rectangle(
        {coord(x0 + p.x_mm / 2), coord(y0 + p.y_mm / 2),
         coord(TruncToInt32(x(x0) + ((x(p.x_mm) + in.across) * 0.5L))),
         coord(TruncToInt32(x(y0) + ((x(p.y_mm) + in.down) * 0.5L)))});
    canvas.SetBrushColor(kWhite);
  }
  canvas.SetFontColor(kBlack);
  canvas.SetFontSize(10);
  const int64_t right_column = x0 + in.sheet_long / 2 + 5;
  const std::string row_text = "＜" + FloatToStr(in.bleed_down * 2);
  const std::string column_text = FloatToStr(in.bleed_across * 2);
  // Starts at 1 because a gutter lies before row i, so there is one fewer than there are rows.
  for (int32_t i = 1; i < res.rows; ++i) {
    // The start of row i less one bleed is the middle of the gap between two pieces. It is cut to
    // whole millimetres here and halved afterwards, in that order.
    const int64_t g = TruncToInt32(
        ((x(i) * res.pitch_down) + x(res.tail_final)) - x(in.bleed_down));
    canvas.TextOut(coord(right_column), coord(g / 2 + y0 - 6), row_text);
  }
  for (int32_t i = 1; i < res.cols; ++i) {
    const int64_t g = TruncToInt32(
        ((x(i) * res.pitch_across) + x(res.left_final)) - x(in.bleed_across));
    const int64_t mid = g / 2 + x0;
    canvas.CopyGlyph(
        {coord(mid - 3), coord(y0 - 12), coord(mid + 4), coord(y0 - 4)},
        YajiBitmap(), kMarkSrc);
    canvas.TextOut(coord(mid - 2), coord(y0 - 28), column_text);
  }
}

// Negative bleeds make the pitch smaller than the piece: 800 - 2 x 399.5 = 1 mm for the tall
// pieces, so two rows can start at the same pixel. ForVisibleBands then draws only the later one,
// and this test shows that the pixels stay the same. The dense cases use margins of -20000 to put
// thousands of pieces outside the picture.
TEST(DrawSheetTest, DrawingWhatShowsGivesThePixelsOfAWalkOverEveryPiece) {
  struct Case {
    const char* name;
    LayoutInput in;
  };
  // product across, down, bleeds, gripper, tail, left, right, sheet.
  const Case cases[] = {
      {"card", {91, 55, 3, 3, 15, 1, 1, 1, 1091, 788}},
      {"negative margins", {10, 10, 0, 0, 1, -27, -27, 0, 100, 100}},
      {"sheet larger than the picture",
       {100.5, 100.5, 0, 0, 0, 0, 1, 0, 3002, 2002}},
      {"sheet taller than the picture",
       {100.5, 100.5, 0, 0, 0, 0, 1, 0, 1000, 2002}},
      {"dense rows", {600, 0.1, 0, 0, -20000, 1, 1, 1, 1091, 788}},
      {"dense columns", {0.1, 600, 0, 0, 15, 1, -20000, 1, 1091, 788}},
      {"pieces under a pixel", {0.4, 0.3, 0, 0, 0, 0, 0, 0, 300, 200}},
      {"pieces of a pixel", {2, 2, 0, 0, 0, 0, 0, 0, 1091, 788}},
      {"odd pieces of a pixel", {1, 1, 0, 0, 0, 0, 0, 0, 1091, 788}},
      {"overlapping pieces", {30, 20, -5, -5, 15, 1, 1, 1, 1091, 788}},
      {"tall pieces a little apart",
       {50, 800, 3, -399.5, -5000, 1, 1, 1, 1091, 788}},
      {"wide pieces a little apart",
       {1000, 40, -499.7, 3, 15, 1, -30000, 1, 1091, 788}},
      {"fractional steps",
       {7.3, 5.9, -1.15, 0.35, -40.5, 2, -33.3, 4, 939, 636}},
  };
  for (const Case& c : cases) {
    const LayoutResult res = ComputeLayout(c.in);
    ASSERT_TRUE(res.fits) << c.name;
    // Sheet size and margins are off because DrawEveryPiece does not draw them.
    const DrawOptions options = Flags(false, false, true);
    PixelCanvas drawn;
    ClearSheet(drawn);
    DrawSheet(drawn, c.in, res, options);
    PixelCanvas walked;
    ClearSheet(walked);
    DrawEveryPiece(walked, c.in, res, options);
    // Two pictures with nothing on them would be equal as well, so the reference must first differ
    // from a new bitmap.
    EXPECT_NE(walked.bitmap, Bitmap(680, 510)) << c.name;
    if (drawn.bitmap == walked.bitmap) continue;
    int differ = 0;
    for (int y = 0; y < 510; ++y) {
      for (int x = 0; x < 680; ++x) {
        // Reached only when the pictures differ. The count helps to tell one shifted edge from a
        // block that is missing altogether.
        differ += drawn.bitmap.Pixel(x, y) != walked.bitmap.Pixel(x, y);
      }
    }
    ADD_FAILURE() << c.name << ": " << differ << " pixels differ";
  }
}

}  // namespace
}  // namespace mironea
