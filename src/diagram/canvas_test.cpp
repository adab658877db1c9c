// Tests of the bitmap's pixel primitives and the canvas state.
#include "diagram/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "diagram/recording_canvas.h"

namespace mironea {
namespace {

// Exercises the pixel primitives on pictures only a few pixels in size and turns the result into
// rows of characters, so an expected drawing can be read in the source. Fill and Rectangle results
// go through Picture, which names three known colours, while Copy results go through Numbers,
// which shows the source pixel each target pixel came from. Expected values are written out as
// literals, and each table case draws on a fresh bitmap, so cases cannot affect one another. The
// last tests turn to the recording canvas: the order of its operations, its drawing state and the
// text form of an operation.
constexpr Color kPen = 0x00102030;    // R 0x30, G 0x20, B 0x10
// Pen and brush have three different channel bytes, so a one-sided swap of red and blue gives
// another colour (0x00102030 would read 0x00302010) and shows as '?' in Picture.
constexpr Color kBrush = 0x00C0B0A0;  // R 0xA0, G 0xB0, B 0xC0
constexpr Color kPaper = 0x00FFFFFF;

// The picture as rows of characters: P pen, B brush, . paper, ? other.
std::vector<std::string> Picture(const Bitmap& bmp) {
  std::vector<std::string> rows;
  for (int y = 0; y < bmp.height(); ++y) {
    std::string row;
    for (int x = 0; x < bmp.width(); ++x) {
      const Color c = bmp.Pixel(x, y);
      // Anything but the three known colours becomes '?', which no expected picture contains, so a
      // wrong colour fails the comparison instead of passing as paper.
      row += c == kPen ? 'P' : c == kBrush ? 'B' : c == kPaper ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// The sides differ, so exchanging width and height would show in both the sizes and the rows.
TEST(BitmapTest, StartsFilledWithTheGivenColour) {
  const Bitmap bmp(5, 3, kBrush);
  EXPECT_EQ(bmp.width(), 5);
  EXPECT_EQ(bmp.height(), 3);
  EXPECT_EQ(Picture(bmp),
            (std::vector<std::string>{"BBBBB", "BBBBB", "BBBBB"}));
}

// The negative width must be stored as 0 while the height stays 4. Were it kept, a pixel count of
// -3 * 4 = -12 would turn into a huge number when converted to an unsigned size.
TEST(BitmapTest, NegativeSizeMakesAnEmptyPicture) {
  Bitmap bmp(-3, 4);
  EXPECT_EQ(bmp.width(), 0);
  EXPECT_EQ(bmp.height(), 4);
  // Rows 0..3 survive the clipping because the height is still 4. Only the empty column range 0..0
  // keeps the fill from touching storage that holds no pixel.
  bmp.Fill({-10, -10, 10, 10}, kPen);  // must not write anywhere
  bmp.Rectangle({-10, -10, 10, 10}, kPen, kBrush);
  EXPECT_EQ(bmp.Pixel(0, 0), 0u);
}

// The stored pixel is 0xFFRRGGBB while colour values are 0x00BBGGRR.
TEST(BitmapTest, StoresPixelsInQtRgb32Order) {
  struct Case {
    const char* name;
    Color color;
    uint32_t raw;
  };
  // White, black, green and light green read the same with red and blue exchanged, so only red,
  // blue and mixed prove the order. Mixed 0x00332211 has R 0x11, G 0x22 and B 0x33, hence the raw
  // value 0xFF112233.
  const Case cases[] = {
      {"white", 0x00FFFFFF, 0xFFFFFFFF},
      {"black", 0x00000000, 0xFF000000},
      {"red", 0x000000FF, 0xFFFF0000},
      {"green", 0x0000FF00, 0xFF00FF00},
      {"blue", 0x00FF0000, 0xFF0000FF},
      {"mixed", 0x00332211, 0xFF112233},
      {"light green", 0x0080FF80, 0xFF80FF80},
  };
  for (const Case& c : cases) {
    Bitmap bmp(2, 1, kPaper);
    bmp.SetPixel(1, 0, c.color);
    EXPECT_EQ(bmp.data()[1], c.raw) << c.name;
    // The neighbour must still be paper, which shows that the write touched one pixel only.
    EXPECT_EQ(bmp.data()[0], 0xFFFFFFFFu) << c.name;
    EXPECT_EQ(bmp.Pixel(1, 0), c.color) << c.name;
    // The conversions are compared with the literal raw value, not just with each other: two
    // matching mistakes would survive a round trip but not this.
    EXPECT_EQ(Bitmap::ToRaw(c.color), c.raw) << c.name;
    EXPECT_EQ(Bitmap::FromRaw(c.raw), c.color) << c.name;
  }
}

TEST(BitmapTest, PixelOutsideThePictureReadsZeroAndIgnoresWrites) {
  Bitmap bmp(3, 2, kBrush);
  // Each of the first four points lies one step outside. With pixels stored row by row, (3, 0) in
  // a picture 3 wide would be index 3, which is the valid pixel (0, 1), so the column needs its
  // own check besides the index. The far point tries coordinates whose index arithmetic would
  // overflow.
  const struct {
    const char* name;
    int x, y;
  } cases[] = {{"left", -1, 0},
               {"above", 0, -1},
               {"right", 3, 0},
               {"below", 0, 2},
               {"far", INT_MAX, INT_MIN}};
  for (const auto& c : cases) {
    bmp.SetPixel(c.x, c.y, kPen);
    EXPECT_EQ(bmp.Pixel(c.x, c.y), 0u) << c.name;
  }
  // Reading 0 back does not prove that nothing was written, so the whole picture is compared to
  // catch a write that landed on another pixel.
  EXPECT_EQ(Picture(bmp), (std::vector<std::string>{"BBB", "BBB"}));
}

TEST(BitmapTest, FillCoversColumnsLToRMinus1AndRowsTToBMinus1) {
  struct Case {
    const char* name;
    Rect r;
    std::vector<std::string> want;
  };
  // The right and bottom edges are exclusive, so {-9, 0, 0, 4} ends at column -1 and {0, 4, 6, 9}
  // starts one row below the last. Reversed edges are not swapped but cover nothing. For the int
  // limits, r - l does not fit in an int, so the edges have to be clipped before any size is
  // computed.
  const Case cases[] = {
      {"inside", {1, 1, 4, 3}, {"......", ".BBB..", ".BBB..", "......"}},
      {"one pixel", {2, 0, 3, 1}, {"..B...", "......", "......", "......"}},
      {"whole", {0, 0, 6, 4}, {"BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB"}},
      {"clipped top left",
       {-5, -5, 2, 2},
       {"BB....", "BB....", "......", "......"}},
      {"clipped bottom right",
       {4, 2, 100, 100},
       {"......", "......", "....BB", "....BB"}},
      {"bigger than the picture",
       {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
       {"BBBBBB", "BBBBBB", "BBBBBB", "BBBBBB"}},
      {"empty width", {3, 1, 3, 3}, {"......", "......", "......", "......"}},
      {"empty height", {1, 2, 4, 2}, {"......", "......", "......", "......"}},
      {"reversed", {4, 3, 1, 1}, {"......", "......", "......", "......"}},
      {"left of the picture",
       {-9, 0, 0, 4},
       {"......", "......", "......", "......"}},
      {"below the picture",
       {0, 4, 6, 9},
       {"......", "......", "......", "......"}},
  };
  for (const Case& c : cases) {
    Bitmap bmp(6, 4, kPaper);
    bmp.Fill(c.r, kBrush);
    EXPECT_EQ(Picture(bmp), c.want) << c.name;
  }
}

TEST(BitmapTest, RectangleDrawsPenOutlineAndBrushInside) {
  struct Case {
    const char* name;
    Rect r;
    std::vector<std::string> want;
  };
  // The outline belongs to the rectangle as given, not to its clipped part. {-3, -2, 3, 3} has its
  // outline on columns -3 and 2 and rows -2 and 2, so only column 2 and row 2 show pen. {-1, -1,
  // 8, 7} has all four sides just outside the 7 x 6 picture and leaves only brush. Clipping first
  // and outlining afterwards would draw pen along the picture's edge.
  const Case cases[] = {
      {"five by four",
       {1, 1, 6, 5},
       {".......", ".PPPPP.", ".PBBBP.", ".PBBBP.", ".PPPPP.", "......."}},
      {"three by three has one brush pixel",
       {0, 0, 3, 3},
       {"PPP....", "PBP....", "PPP....", ".......", ".......", "......."}},
      {"two by two is all pen",
       {2, 2, 4, 4},
       {".......", ".......", "..PP...", "..PP...", ".......", "......."}},
      {"one pixel wide is a vertical line",
       {3, 1, 4, 5},
       {".......", "...P...", "...P...", "...P...", "...P...", "......."}},
      {"one pixel high is a horizontal line",
       {1, 2, 6, 3},
       {".......", ".......", ".PPPPP.", ".......", ".......", "......."}},
      {"one by one is a dot",
       {6, 5, 7, 6},
       {".......", ".......", ".......", ".......", ".......", "......P"}},
      {"zero width draws nothing",
       {3, 1, 3, 5},
       {".......", ".......", ".......", ".......", ".......", "......."}},
      {"zero height draws nothing",
       {1, 2, 6, 2},
       {".......", ".......", ".......", ".......", ".......", "......."}},
      {"right left of left draws nothing",
       {5, 1, 2, 5},
       {".......", ".......", ".......", ".......", ".......", "......."}},
      {"bottom above top draws nothing",
       {1, 5, 6, 1},
       {".......", ".......", ".......", ".......", ".......", "......."}},
      {"clipped at the top left: only the far sides show",
       {-3, -2, 3, 3},
       {"BBP....", "BBP....", "PPP....", ".......", ".......", "......."}},
      {"clipped at the bottom right",
       {4, 3, 10, 9},
       {".......", ".......", ".......", "....PPP", "....PBB", "....PBB"}},
      {"wider than the picture: rows between are brush from side to side",
       {-2, 1, 9, 5},
       {".......", "PPPPPPP", "BBBBBBB", "BBBBBBB", "PPPPPPP", "......."}},
      {"covering the picture shows only brush",
       {-1, -1, 8, 7},
       {"BBBBBBB", "BBBBBBB", "BBBBBBB", "BBBBBBB", "BBBBBBB", "BBBBBBB"}},
      {"int limits",
       {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
       {"BBBBBBB", "BBBBBBB", "BBBBBBB", "BBBBBBB", "BBBBBBB", "BBBBBBB"}},
      {"line at the int limit",
       {INT_MAX - 1, 0, INT_MAX, 6},
       {".......", ".......", ".......", ".......", ".......", "......."}},
  };
  for (const Case& c : cases) {
    Bitmap bmp(7, 6, kPaper);
    bmp.Rectangle(c.r, kPen, kBrush);
    EXPECT_EQ(Picture(bmp), c.want) << c.name;
  }
}

// A 4 x 3 source with every pixel a different colour, to follow each pixel.
Bitmap NumberedSource() {
  Bitmap src(4, 3, kPaper);
  for (int y = 0; y < 3; ++y) {
    // The pixel's number, 0 to 11, goes into the blue byte: (2, 1) is 1 * 4 + 2 = 6, stored as
    // 0x00060000 and shown by Numbers as 'g'. None of these colours equals the paper.
    for (int x = 0; x < 4; ++x) src.SetPixel(x, y, 0x00010000u * (y * 4 + x));
  }
  return src;
}

// The picture as the source pixel numbers, "." for untouched paper.
std::vector<std::string> Numbers(const Bitmap& bmp) {
  std::vector<std::string> rows;
  for (int y = 0; y < bmp.height(); ++y) {
    std::string row;
    for (int x = 0; x < bmp.width(); ++x) {
      const Color c = bmp.Pixel(x, y);
      // Undoes the numbering of NumberedSource. It relies on the colour's top byte being 0, since
      // a leftover 0xFF there would spoil the shifted value.
      row += c == kPaper ? '.' : static_cast<char>('a' + (c >> 16));
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(BitmapTest, CopyMovesSourcePixelsOneToOne) {
  // Source pixel numbers: a b c d / e f g h / i j k l.
  struct Case {
    const char* name;
    int x, y;
    Rect src;
    std::vector<std::string> want;
  };
  // Trimming the source on its left or top must move the target by the same amount. For {-2, -1,
  // 2, 2} copied to (2, 1), source pixel (0, 0) lies 2 right and 1 down from the rectangle's
  // corner, so 'a' lands at (4, 2). With the target at (-1, -2), the first visible pixel is source
  // (1, 2), number 9, 'j'. In the far case, x plus the width would overflow an int.
  const Case cases[] = {
      {"whole source",
       1,
       1,
       {0, 0, 4, 3},
       {"......", ".abcd.", ".efgh.", ".ijkl.", "......"}},
      {"inner part",
       0,
       0,
       {1, 1, 3, 3},
       {"fg....", "jk....", "......", "......", "......"}},
      {"clipped left and top",
       -1,
       -2,
       {0, 0, 4, 3},
       {"jkl...", "......", "......", "......", "......"}},
      {"clipped right and bottom",
       4,
       3,
       {0, 0, 4, 3},
       {"......", "......", "......", "....ab", "....ef"}},
      {"source rect beyond the source",
       2,
       1,
       {2, 1, 9, 9},
       {"......", "..gh..", "..kl..", "......", "......"}},
      {"source rect before the source",
       2,
       1,
       {-2, -1, 2, 2},
       {"......", "......", "....ab", "....ef", "......"}},
      {"empty source rect",
       0,
       0,
       {2, 2, 2, 3},
       {"......", "......", "......", "......", "......"}},
      {"far away",
       INT_MAX,
       INT_MIN,
       {0, 0, 4, 3},
       {"......", "......", "......", "......", "......"}},
  };
  const Bitmap src = NumberedSource();
  for (const Case& c : cases) {
    Bitmap bmp(6, 5, kPaper);
    bmp.Copy(c.x, c.y, src, c.src);
    EXPECT_EQ(Numbers(bmp), c.want) << c.name;
  }
}

TEST(BitmapTest, CopyIncludesWhitePixels) {
  Bitmap src(2, 1, kPaper);
  src.SetPixel(0, 0, kPen);
  Bitmap bmp(3, 1, kBrush);
  // The white source pixel must replace the brush in column 2, as no colour counts as transparent.
  // Column 0 lies outside the copy and stays brush.
  bmp.Copy(1, 0, src, {0, 0, 2, 1});
  EXPECT_EQ(Picture(bmp), (std::vector<std::string>{"BP."}));
}

TEST(BitmapTest, CopyWithinOnePicture) {
  Bitmap bmp = NumberedSource();
  // Source and target overlap in the same memory. A plain left-to-right copy would overwrite b
  // with a before reading it and give "aaaa"; the expected "aabc" needs each pixel read before it
  // is replaced.
  bmp.Copy(1, 0, bmp, {0, 0, 3, 1});  // shift the top row right by one
  EXPECT_EQ(Numbers(bmp), (std::vector<std::string>{"aabc", "efgh", "ijkl"}));
}

TEST(RecordingCanvasTest, RecordsStateAndPrimitivesInOrder) {
  RecordingCanvas canvas(100, 50);
  EXPECT_EQ(canvas.Width(), 100);
  EXPECT_EQ(canvas.Height(), 50);
  canvas.SetBrushColor(kBrush);
  canvas.FillRect({1, 2, 3, 4});
  canvas.SetPenColor(kPen);
  canvas.Rectangle({5, 6, 7, 8});
  canvas.SetFontColor(0x000000FF);
  canvas.SetFontSize(40);
  canvas.CopyGlyph({0, 0, 7, 8}, Bitmap(16, 24), {0, 16, 7, 24});
  canvas.TextOut(9, 10, "面付不可");
  // Setters are recorded along with the drawing calls, in call order, so a colour set after a
  // primitive cannot pass for one set before it. A glyph operation is made from the target and
  // source rectangles alone, without the picture.
  const std::vector<CanvasOp> want = {
      CanvasOp::Brush(kBrush),
      CanvasOp::Fill({1, 2, 3, 4}),
      CanvasOp::Pen(kPen),
      CanvasOp::Rectangle({5, 6, 7, 8}),
      CanvasOp::FontColor(0xFF),
      CanvasOp::FontSize(40),
      CanvasOp::Glyph({0, 0, 7, 8}, {0, 16, 7, 24}),
      CanvasOp::Text(9, 10, "面付不可"),
  };
  EXPECT_EQ(canvas.ops(), want);
  // The getters are not virtual and read private fields of Canvas, so a setter override that only
  // records must also reach the base setter for these to hold.
  EXPECT_EQ(canvas.brush_color(), kBrush);
  EXPECT_EQ(canvas.pen_color(), kPen);
  EXPECT_EQ(canvas.font_color(), 0xFFu);
  EXPECT_EQ(canvas.font_size(), 40);
  // Clearing drops the recorded operations but not the drawing state, hence the font size is still
  // 40.
  canvas.ClearOps();
  EXPECT_TRUE(canvas.ops().empty());
  EXPECT_EQ(canvas.font_size(), 40);
}

TEST(RecordingCanvasTest, FreshCanvasHasBlackPenWhiteBrushBlackTenPointFont) {
  const RecordingCanvas canvas;
  EXPECT_EQ(canvas.Width(), 680);
  EXPECT_EQ(canvas.Height(), 510);
  EXPECT_EQ(canvas.pen_color(), 0u);
  EXPECT_EQ(canvas.brush_color(), 0xFFFFFFu);
  EXPECT_EQ(canvas.font_color(), 0u);
  EXPECT_EQ(canvas.font_size(), 10);
}

TEST(RecordingCanvasTest, DescribesEachOperation) {
  struct Case {
    const char* name;
    CanvasOp op;
    std::string want;
  };
  // Colours print as six hex digits in blue, green, red order, padded with zeros, so 0xFF becomes
  // 0x0000FF. A glyph gets its name from its source rectangle: {0, 0, 8, 7} equals kYajiLeft,
  // while {0, 0, 1, 1} matches none and falls back to "glyph". The source prints before the
  // target, although CanvasOp::Glyph takes the target first.
  const Case cases[] = {
      {"pen", CanvasOp::Pen(0), "pen 0x000000"},
      {"brush", CanvasOp::Brush(0x80FF80), "brush 0x80FF80"},
      {"font colour", CanvasOp::FontColor(0xFF), "font colour 0x0000FF"},
      {"font size", CanvasOp::FontSize(10), "font size 10"},
      {"fill", CanvasOp::Fill({0, 0, 680, 510}), "fill (0, 0, 680, 510)"},
      {"rectangle", CanvasOp::Rectangle({67, 58, 612, 452}),
       "rectangle (67, 58, 612, 452)"},
      {"named glyph", CanvasOp::Glyph({67, 457, 75, 464}, {0, 0, 8, 7}),
       "glyph yaji_left (0, 0, 8, 7) -> (67, 457, 75, 464)"},
      {"other glyph", CanvasOp::Glyph({1, 1, 2, 2}, {0, 0, 1, 1}),
       "glyph glyph (0, 0, 1, 1) -> (1, 1, 2, 2)"},
      {"text", CanvasOp::Text(617, 442, "＜15"), "text \"＜15\" at (617, 442)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToString(c.op), c.want) << c.name;
}

}  // namespace
}  // namespace mironea
