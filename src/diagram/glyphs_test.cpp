// Tests of the marker glyphs and the cut thumbnails.
#include "diagram/glyphs.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace mironea {
namespace {

// Colour values are 0x00BBGGRR.
Color Rgb(int r, int g, int b) {
  // Red takes the lowest byte, so Rgb(1, 2, 3) is 0x00030201. Components must lie in 0..255, as a
  // larger one would spill into the next channel.
  return static_cast<Color>(r) | (static_cast<Color>(g) << 8) |
         (static_cast<Color>(b) << 16);
}

// The expected colours are built from components here instead of taken from the constants under
// test.
const Color kBlackRgb = Rgb(0, 0, 0);
const Color kWhiteRgb = Rgb(255, 255, 255);
const Color kLightGreen = Rgb(128, 255, 128);

// The glyph sheet as drawn for the marker glyphs, '#' black, '.' white.
const char* const kExpectedYaji[24] = {
    "#.....####.....#", "#...##....##...#", "#.##........##.#",
    "################", "#.##........##.#", "#...##....##...#",
    "#.....####.....#", "................", "#######.#..#..#.",
    "...#....#..#..#.", "..###....#.#.#..", "..###....#.#.#..",
    ".#.#.#....###...", ".#.#.#....###...", "#..#..#....#....",
    "#..#..#.#######.", "#.....#.........", "#.....#.........",
    ".#...#..........", ".#...#..........", "..#.#...........",
    "..#.#...........", "...#............", "...#............",
};

// A rectangle of a bitmap as '#' (black), '.' (white) and '?' (other).
std::vector<std::string> Pixels(const Bitmap& bmp, const Rect& r) {
  // The right and bottom edges are exclusive, as in Rect. The rectangle should lie inside the
  // bitmap: Pixel gives 0 outside it, which equals black and would show as '#'.
  std::vector<std::string> rows;
  for (int y = r.t; y < r.b; ++y) {
    std::string row;
    for (int x = r.l; x < r.r; ++x) {
      const Color c = bmp.Pixel(x, y);
      row += c == kBlackRgb ? '#' : c == kWhiteRgb ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(YajiTest, IsSixteenByTwentyFourWithExactlyTheDrawnPixels) {
  const Bitmap& yaji = YajiBitmap();
  // The size checks stop the test when they fail, because reading a smaller sheet would return 0
  // beyond its edge and look like black pixels.
  ASSERT_EQ(yaji.width(), 16);
  ASSERT_EQ(yaji.height(), 24);
  const std::vector<std::string> got = Pixels(yaji, {0, 0, 16, 24});
  for (int y = 0; y < 24; ++y) {
    // The left side is a std::string, so this compares the characters of the row and not two
    // pointers.
    EXPECT_EQ(got[y], kExpectedYaji[y]) << "row " << y;
  }
}

TEST(YajiTest, GlyphRectanglesHaveTheirSizes) {
  struct Case {
    const char* name;
    Rect r;
    Rect want;
  };
  // The numbers are repeated as literals because the tests below take their positions from the
  // constants and would follow a moved rectangle.
  const Case cases[] = {
      {"yaji_left", kYajiLeft, {0, 0, 8, 7}},
      {"yaji_right", kYajiRight, {8, 0, 16, 7}},
      {"yaji_top", kYajiTop, {0, 8, 7, 16}},
      {"yaji_bottom", kYajiBottom, {8, 8, 15, 16}},
      {"yaji_mark", kYajiMark, {0, 16, 7, 24}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.r, c.want) << c.name;
}

TEST(YajiTest, EveryBlackPixelLiesInAGlyph) {
  const Bitmap& yaji = YajiBitmap();
  const Rect glyphs[] = {kYajiLeft, kYajiRight, kYajiTop, kYajiBottom,
                         kYajiMark};
  for (int y = 0; y < yaji.height(); ++y) {
    for (int x = 0; x < yaji.width(); ++x) {
      bool inside = false;
      for (const Rect& g : glyphs) {
        // Half-open bounds: the right and bottom edges are not part of the glyph. The five
        // rectangles leave out row 7, columns 7 and 15 of rows 8..15, and columns 7..15 from row
        // 16 down.
        inside |= x >= g.l && x < g.r && y >= g.t && y < g.b;
      }
      if (!inside) {
        // Only pixels outside the glyphs are checked; a black one there would never appear in a
        // copy of a glyph rectangle.
        EXPECT_EQ(yaji.Pixel(x, y), kWhiteRgb) << "(" << x << ", " << y << ")";
      }
    }
  }
}

TEST(YajiTest, EndGlyphsCarryTheLineThroughToTheBar) {
  const Bitmap& yaji = YajiBitmap();
  // Horizontal ends: row 3 black across; bars at the outer columns.
  for (const auto& [name, g, bar] : {std::tuple{"yaji_left", kYajiLeft, 0},
                                     std::tuple{"yaji_right", kYajiRight, 7}}) {
    for (int x = 0; x < 8; ++x) {
      // Row 3 must be black over the full 8 columns, including both edges, so that a line arriving
      // on this row meets the glyph without a gap. For yaji_right these are sheet columns 8..15.
      EXPECT_EQ(yaji.Pixel(g.l + x, g.t + 3), kBlackRgb) << name << " x " << x;
    }
    for (int y = 0; y < 7; ++y) {
      EXPECT_EQ(yaji.Pixel(g.l + bar, g.t + y), kBlackRgb)
          << name << " bar row " << y;
    }
  }
  // Vertical ends: column 3 black down; bars at the outer rows.
  for (const auto& [name, g, bar] :
       {std::tuple{"yaji_top", kYajiTop, 0},
        std::tuple{"yaji_bottom", kYajiBottom, 7}}) {
    for (int y = 0; y < 8; ++y) {
      // Column 3 of the bottom glyph is sheet column 8 + 3 = 11, black over rows 8..15.
      EXPECT_EQ(yaji.Pixel(g.l + 3, g.t + y), kBlackRgb) << name << " y " << y;
    }
    for (int x = 0; x < 7; ++x) {
      EXPECT_EQ(yaji.Pixel(g.l + x, g.t + bar), kBlackRgb)
          << name << " bar column " << x;
    }
  }
}

TEST(YajiTest, RightIsTheMirrorOfLeftAndBottomTheFlipOfTop) {
  const Bitmap& yaji = YajiBitmap();
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The glyph is 8 wide, so column x mirrors column 7 - x: column 0 of the right glyph is
      // compared with column 7 of the left. Both start at row 0, so y needs no offset.
      EXPECT_EQ(yaji.Pixel(kYajiRight.l + x, y),
                yaji.Pixel(kYajiLeft.l + 7 - x, y))
          << "(" << x << ", " << y << ")";
    }
  }
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 7; ++x) {
      // Only the rows are reversed here. The top row of the bottom glyph, sheet row 8, is compared
      // with the last row of the top glyph, sheet row 15.
      EXPECT_EQ(yaji.Pixel(kYajiBottom.l + x, kYajiBottom.t + y),
                yaji.Pixel(kYajiTop.l + x, kYajiTop.t + 7 - y))
          << "(" << x << ", " << y << ")";
    }
  }
}

TEST(YajiTest, MarkIsAVeeWithItsTipAtColumnThreeOfTheLastTwoRows) {
  const Bitmap& yaji = YajiBitmap();
  // Rows are counted from the top of the glyph, so 6 and 7 are rows 22 and 23 of the sheet.
  for (int y = 6; y < 8; ++y) {
    for (int x = 0; x < 7; ++x) {
      EXPECT_EQ(yaji.Pixel(kYajiMark.l + x, kYajiMark.t + y),
                x == 3 ? kBlackRgb : kWhiteRgb)
          << "(" << x << ", " << y << ")";
    }
  }
  // Symmetric about the tip column.
  for (int y = 0; y < 8; ++y) {
    // Columns 0, 1 and 2 are compared with 6, 5 and 4; column 3 is its own mirror image.
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(yaji.Pixel(kYajiMark.l + x, kYajiMark.t + y),
                yaji.Pixel(kYajiMark.l + 6 - x, kYajiMark.t + y))
          << "(" << x << ", " << y << ")";
    }
  }
}

// Expected values for one cut. Only inner lines are listed; the border is the same for each cut
// and is added by the pixel test.
struct ThumbCase {
  int cut;
  const char* name;
  std::vector<int> xs;  // inner vertical lines
  std::vector<int> ys;  // inner horizontal lines
};

// Typed from the table of cuts: picture name and division lines.
const std::vector<ThumbCase>& ThumbCases() {
  // Built on the first call and then shared. The table is kept apart from the one that draws the
  // thumbnails, so changing a cut means changing both, and a slip in either makes the tests fail.
  static const std::vector<ThumbCase> cases = {
      {0, "Img0", {}, {}},
      {1, "Img2", {34}, {}},
      {2, "Img3", {23, 45}, {}},
      {3, "Img4", {34}, {24}},
      {4, "Img8", {17, 34, 51}, {24}},
      {5, "ImgN3", {}, {16, 32}},
      {6, "ImgK6", {23, 45}, {24}},
      {7, "ImgN6", {34}, {16, 32}},
      {8, "ImgN8", {34}, {12, 24, 36}},
      {9, "Img9", {23, 45}, {16, 32}},
      {10, "ImgN10", {13, 26, 40, 54}, {24}},
      {11, "ImgK12", {17, 34, 51}, {16, 32}},
      {12, "ImgN12", {23, 45}, {12, 24, 36}},
  };
  return cases;
}

bool Contains(const std::vector<int>& v, int n) {
  for (int i : v) {
    if (i == n) return true;
  }
  return false;
}

TEST(ThumbnailTest, EachCutHasItsNamedPicture) {
  for (const ThumbCase& c : ThumbCases()) {
    ASSERT_NE(CutThumbnailName(c.cut), nullptr) << c.name;
    // Compares the characters of the names, not the addresses of the strings.
    EXPECT_STREQ(CutThumbnailName(c.cut), c.name) << "cut " << c.cut;
  }
}

TEST(ThumbnailTest, BorderAndDivisionLinesAreBlackTheRestLightGreen) {
  for (const ThumbCase& c : ThumbCases()) {
    const Bitmap* thumb = CutThumbnail(c.cut);
    ASSERT_NE(thumb, nullptr) << c.name;
    ASSERT_EQ(thumb->width(), 69) << c.name;
    ASSERT_EQ(thumb->height(), 49) << c.name;
    int wrong = 0;
    for (int y = 0; y < 49; ++y) {
      for (int x = 0; x < 69; ++x) {
        // A pixel is black when either coordinate lies on a line. For cut 3, (34, 10) is black
        // through its column, (10, 24) through its row, and (10, 10) is green.
        const bool black = x == 0 || x == 68 || y == 0 || y == 48 ||
                           Contains(c.xs, x) || Contains(c.ys, y);
        const Color want = black ? kBlackRgb : kLightGreen;
        // The colour test comes first, so only wrong pixels are counted. Counting goes on after
        // the fifth report, which keeps a misplaced line from flooding the log while the check
        // after the loops still shows the full total out of 69 * 49 = 3381 pixels.
        if (thumb->Pixel(x, y) != want && ++wrong <= 5) {
          ADD_FAILURE() << c.name << " (" << x << ", " << y << ") is "
                        << std::hex << thumb->Pixel(x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

// The widths of the green runs along a row or a column of a thumbnail.
std::vector<int> GreenRuns(const Bitmap& bmp, bool along_row, int at) {
  std::vector<int> runs;
  // The position is a y when running along a row and an x when running down a column.
  const int n = along_row ? bmp.width() : bmp.height();
  int run = 0;
  for (int i = 0; i < n; ++i) {
    const Color c = along_row ? bmp.Pixel(i, at) : bmp.Pixel(at, i);
    if (c == kLightGreen) {
      ++run;
    } else if (run > 0) {
      // A run is stored when the next pixel that is not green ends it, so the last run needs a
      // closing line, which the black border supplies. Black pixels in succession add no empty
      // runs.
      runs.push_back(run);
      run = 0;
    }
  }
  return runs;
}

TEST(ThumbnailTest, StripsHaveTheExpectedInnerSizes) {
  struct Case {
    int cut;
    const char* name;
    std::vector<int> columns;
    std::vector<int> rows;
  };
  // A strip is the gap between two lines, both excluded. Cut 2 has lines at 0, 23, 45 and 68,
  // giving 23 - 0 - 1 = 22, 45 - 23 - 1 = 21 and 68 - 45 - 1 = 22. Cut 10 has lines at 0, 13, 26,
  // 40, 54 and 68, giving 12, 12, 13, 13 and 13.
  const Case cases[] = {
      {0, "全紙", {67}, {47}},
      {2, "３切: three vertical strips", {22, 21, 22}, {47}},
      {5, "長３切: three horizontal strips", {67}, {15, 15, 15}},
      {4, "８切: four columns of 16", {16, 16, 16, 16}, {23, 23}},
      {10, "長１０切", {12, 12, 13, 13, 13}, {23, 23}},
      {6,
       "角６切: 3 x 2 although the cut sheet stands upright",
       {22, 21, 22},
       {23, 23}},
      {12, "長１２切", {22, 21, 22}, {11, 11, 11, 11}},
  };
  for (const Case& c : cases) {
    const Bitmap* thumb = CutThumbnail(c.cut);
    ASSERT_NE(thumb, nullptr) << c.name;
    // Row 1 and column 1 run just inside the border, crossing every strip.
    EXPECT_EQ(GreenRuns(*thumb, true, 1), c.columns) << c.name;
    // Column 1 works as a probe because it is itself no division line; the leftmost one in the
    // table is at x = 13.
    EXPECT_EQ(GreenRuns(*thumb, false, 1), c.rows) << c.name;
  }
}

TEST(ThumbnailTest, NoPictureOutsideTheThirteenCuts) {
  // -1 and 13 are the nearest indices on either side of 0..12. Both functions are asked because
  // each does its own range check.
  for (int cut : {-1, 13, 100}) {
    EXPECT_EQ(CutThumbnail(cut), nullptr) << "cut " << cut;
    EXPECT_EQ(CutThumbnailName(cut), nullptr) << "cut " << cut;
  }
}

TEST(ThumbnailTest, BackgroundConstantIsLightGreen) {
  // Ties the exported constant to the colour the pixel tests expect. Its red and blue are equal,
  // so this cannot reveal a swapped channel order.
  EXPECT_EQ(kThumbBackground, kLightGreen);
}

}  // namespace
}  // namespace mironea
