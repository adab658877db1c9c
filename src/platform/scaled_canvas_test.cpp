// Tests of the diagram at a screen's scale and of the picture box that shows
// it.
#include "platform/scaled_canvas.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "core/layout.h"
#include "diagram/glyphs.h"
#include "diagram/sheet.h"
#include "platform/picture_box.h"
#include "platform/raster_canvas.h"
#include "platform/scale_checks.h"

namespace mironea {
namespace {

using scale_checks::OutlineWidths;
using scale_checks::RepeatedDifferences;
using scale_checks::RunLength;

constexpr Color kCyan = 0x00FFFF80;  // the pieces' fill, told from white
constexpr Color kGreen = 0x0000FF00;

struct Job {
  const char* name;
  LayoutInput in;
  LayoutResult res;
};

Job Layout(const char* name, const std::string& yoko, const std::string& tate,
           int ban, int sai) {
  FieldTexts f{tate, yoko, "3", "3", "15", "1", "1", "1"};
  const std::optional<LayoutInput> in =
      ReadLayoutInput(f, false, ban, sai, AdjustTable{});
  if (!in) {
    ADD_FAILURE() << "no input for " << name;
    return {name, {}, {}};
  }
  return {name, *in, ComputeLayout(*in)};
}

Job Card() { return Layout("card", "91", "55", 0, 0); }

// Pieces narrower than a pixel, with gutters of a fraction of one: the
// drawing skips what later pieces paint over.
Job Dense() {
  const LayoutInput in{1.3, 0.9, 0.2, 0.1, 15, 1, 1, 1, 1091, 788};
  return {"dense", in, ComputeLayout(in)};
}

std::vector<Job> Jobs() {
  return {Card(),
          Layout("A4 upright", "210", "297", 2, 0),
          Layout("no fit", "300", "300", 0, 4),
          Layout("small sheet", "300", "300", 3, 11),
          Layout("taller than wide", "30", "20", 9, 11),
          Dense()};
}

void Output(Canvas& canvas, const Job& job, const DrawOptions& options) {
  ClearSheet(canvas);
  DrawSheet(canvas, job.in, job.res, options);
}

DrawOptions Coloured() {
  DrawOptions options;
  options.product_color = kCyan;
  return options;
}

TEST(ScaledCanvasTest, PositionsAreRoundedAndLinesAWholeWidth) {
  const struct {
    int v;
    double s;
    int want;
  } positions[] = {
      {0, 1.5, 0},      {1, 1.5, 2},           {3, 1.5, 5},
      {-1, 1.5, -1},    {-3, 1.5, -4},         {67, 2, 134},
      {680, 1.25, 850}, {510, 1.25, 638},      {510, 1.75, 893},
      {13, 1.5, 20},    {INT_MAX, 4, 1 << 30}, {INT_MIN, 4, -(1 << 30)},
  };
  for (const auto& c : positions) {
    EXPECT_EQ(ScalePosition(c.v, c.s), c.want) << c.v << " at " << c.s;
  }
  const struct {
    double s;
    int want;
  } widths[] = {{0.5, 1},  {1, 1}, {1.25, 1}, {1.5, 2},
                {1.75, 2}, {2, 2}, {2.5, 3},  {3, 3}};
  for (const auto& c : widths) {
    EXPECT_EQ(LineWidth(c.s), c.want) << c.s;
  }
}

TEST(ScaledCanvasTest, PictureIsTheNaturalSizeInDevicePixels) {
  const struct {
    double s;
    int width, height;
  } cases[] = {
      {1, 680, 510}, {1.25, 850, 638}, {1.5, 1020, 765}, {2, 1360, 1020}};
  for (const auto& c : cases) {
    const ScaledCanvas canvas(680, 510, c.s);
    EXPECT_EQ(canvas.Width(), 680) << c.s;
    EXPECT_EQ(canvas.Height(), 510) << c.s;
    EXPECT_EQ(canvas.bitmap(), Bitmap(c.width, c.height, kWhite)) << c.s;
    EXPECT_EQ(canvas.image().size(), QSize(c.width, c.height)) << c.s;
    EXPECT_EQ(canvas.image().devicePixelRatio(), c.s) << c.s;
    EXPECT_EQ(canvas.image().constBits(),
              reinterpret_cast<const uchar*>(canvas.bitmap().data()));
  }
}

// At 100 % the scaled drawing is the natural one, texts included.
TEST(ScaledCanvasTest, AtOneItDrawsWhatTheRasterCanvasDraws) {
  for (const Job& job : Jobs()) {
    for (const DrawOptions& options : {DrawOptions{}, Coloured()}) {
      RasterCanvas natural;
      ScaledCanvas scaled(680, 510, 1);
      Output(natural, job, options);
      Output(scaled, job, options);
      EXPECT_TRUE(scaled.bitmap() == natural.bitmap()) << job.name;
      EXPECT_EQ(scaled.text_boxes(), natural.text_boxes()) << job.name;
    }
  }
}

// At a whole scale every pixel of the natural picture is repeated, except
// inside the texts, which are drawn afresh at the larger size.
TEST(ScaledCanvasTest, AtAWholeScaleItIsTheNaturalPictureRepeated) {
  for (int k : {2, 3}) {
    for (const Job& job : Jobs()) {
      RasterCanvas natural;
      ScaledCanvas scaled(680, 510, k);
      Output(natural, job, Coloured());
      Output(scaled, job, Coloured());
      std::string where;
      EXPECT_EQ(RepeatedDifferences(natural.bitmap(), scaled.bitmap(), k,
                                    natural.text_boxes(), scaled.text_boxes(),
                                    &where),
                0)
          << job.name << " at " << k << ":" << where;
    }
  }
}

// Every line of the card, at every scale, is round(s) device pixels wide:
// the outline of each piece on all four sides, the sheet's outline and the
// two dimension lines.
TEST(ScaledCanvasTest, EveryOutlineOfTheCardHasOneWidth) {
  const Job card = Card();
  for (double s : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5}) {
    ScaledCanvas canvas(680, 510, s);
    Output(canvas, card, Coloured());
    const Bitmap& b = canvas.bitmap();
    const int want = LineWidth(s);
    int pieces = 0;
    const int x0 = 67, y0 = 58;
    for (const Piece p : card.res.pieces) {
      const Rect r{x0 + p.x_mm / 2, y0 + p.y_mm / 2,
                   static_cast<int>(x0 + (p.x_mm + card.in.across) * 0.5),
                   static_cast<int>(y0 + (p.y_mm + card.in.down) * 0.5)};
      const auto widths = OutlineWidths(b, r, s);
      for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(widths[side], want)
            << "piece " << pieces << " side " << side << " at " << s;
      }
      // Inside the outline the piece's colour, outside the white gutter.
      EXPECT_EQ(b.Pixel(ScalePosition(r.l, s) + want,
                        ScalePosition((r.t + r.b) / 2, s)),
                kCyan);
      EXPECT_EQ(
          b.Pixel(ScalePosition(r.l, s) - 1, ScalePosition((r.t + r.b) / 2, s)),
          kWhite);
      ++pieces;
    }
    EXPECT_EQ(pieces, 132);
    // The sheet's outline (67, 58)-(612, 452), away from the text "788"
    // whose box covers part of its left side, and the dimension lines: the
    // width line 8 below the sheet, the height line 9 left of it.
    const int mid_y = ScalePosition(150, s);
    const int mid_x = ScalePosition(200, s);
    EXPECT_EQ(RunLength(b, ScalePosition(67, s), mid_y, 1, 0, kBlack), want);
    EXPECT_EQ(
        RunLength(b, ScalePosition(611, s) + want - 1, mid_y, -1, 0, kBlack),
        want);
    EXPECT_EQ(RunLength(b, mid_x, ScalePosition(58, s), 0, 1, kBlack), want);
    EXPECT_EQ(
        RunLength(b, mid_x, ScalePosition(451, s) + want - 1, 0, -1, kBlack),
        want);
    EXPECT_EQ(RunLength(b, ScalePosition(300, s), ScalePosition(460, s), 0, 1,
                        kBlack),
              want)
        << s;
    EXPECT_EQ(
        RunLength(b, ScalePosition(58, s), ScalePosition(300, s), 1, 0, kBlack),
        want)
        << s;
  }
}

// The bar of each end glyph lies on the line of the sheet edge it
// measures, at any scale.
TEST(ScaledCanvasTest, GlyphBarsMeetTheSheetEdges) {
  const Job card = Card();
  for (double s : {1.25, 1.5, 2.0}) {
    ScaledCanvas canvas(680, 510, s);
    Output(canvas, card, DrawOptions{});
    const Bitmap& b = canvas.bitmap();
    const int k = LineWidth(s);
    // yaji_left's bar at column 67, yaji_right's at 611, on rows 457..463.
    for (int col : {67, 611}) {
      for (int x = ScalePosition(col, s); x < ScalePosition(col, s) + k; ++x) {
        EXPECT_EQ(RunLength(b, x, ScalePosition(457, s), 0, 1, kBlack),
                  ScalePosition(463, s) + k - ScalePosition(457, s))
            << col << " at " << s;
      }
    }
  }
}

TEST(ScaledCanvasTest, PixelArtKeepsOneStrokeWidth) {
  // 長１０切: border, lines at x 13, 26, 40, 54 and y 24.
  const Bitmap& thumb = *CutThumbnail(10);
  const Rect all{0, 0, kThumbWidth, kThumbHeight};
  for (double s : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
    const int k = LineWidth(s);
    Bitmap device(ScalePosition(kThumbWidth, s) + 2,
                  ScalePosition(kThumbHeight, s) + 2, kWhite);
    DrawPixelArt(device, 0, 0, thumb, all, s);
    const int mid_y = ScalePosition(10, s);
    for (int x : {0, 13, 26, 40, 54, 68}) {
      EXPECT_EQ(RunLength(device, ScalePosition(x, s), mid_y, 1, 0, kBlack), k)
          << "column " << x << " at " << s;
      if (x > 0) {
        EXPECT_EQ(device.Pixel(ScalePosition(x, s) - 1, mid_y),
                  kThumbBackground)
            << x << " at " << s;
      }
    }
    // The lines run unbroken from border to border.
    for (int x : {13, 26, 40, 54}) {
      EXPECT_EQ(RunLength(device, ScalePosition(x, s), 0, 0, 1, kBlack),
                ScalePosition(48, s) + k)
          << "column " << x << " at " << s;
    }
    EXPECT_EQ(RunLength(device, 0, ScalePosition(24, s), 1, 0, kBlack),
              ScalePosition(68, s) + k)
        << "row 24 at " << s;
    for (int y : {0, 24, 48}) {
      EXPECT_EQ(RunLength(device, ScalePosition(5, s), ScalePosition(y, s), 0,
                          1, kBlack),
                k)
          << "row " << y << " at " << s;
    }
    // Only the two colours, and at a whole scale the pixels repeated.
    for (int y = 0; y < ScalePosition(kThumbHeight, s); ++y) {
      for (int x = 0; x < ScalePosition(kThumbWidth, s); ++x) {
        const Color c = device.Pixel(x, y);
        ASSERT_TRUE(c == kBlack || c == kThumbBackground) << x << ", " << y;
      }
    }
    if (s == static_cast<int>(s)) {
      Bitmap natural(kThumbWidth, kThumbHeight);
      natural.Copy(0, 0, thumb, all);
      Bitmap exact(ScalePosition(kThumbWidth, s),
                   ScalePosition(kThumbHeight, s));
      DrawPixelArt(exact, 0, 0, thumb, all, s);
      std::string where;
      EXPECT_EQ(RepeatedDifferences(natural, exact, k, {}, {}, &where), 0)
          << s << where;
    }
  }
  // The glyphs: yaji_left's line along its row 3 and its bar down column
  // 0, yaji_top's line down its column 3 and its bar along row 0 run
  // unbroken, whatever the steps of the scaled positions.
  for (double s : {1.25, 1.5, 1.75, 2.0}) {
    const int k = LineWidth(s);
    Bitmap left(40, 40, kGreen);
    DrawPixelArt(left, 0, 0, YajiBitmap(), kYajiLeft, s);
    EXPECT_EQ(RunLength(left, 0, ScalePosition(3, s), 1, 0, kBlack),
              ScalePosition(7, s) + k)
        << s;
    EXPECT_EQ(RunLength(left, 0, 0, 0, 1, kBlack), ScalePosition(6, s) + k)
        << s;
    Bitmap top(40, 40, kGreen);
    DrawPixelArt(top, 0, 0, YajiBitmap(), kYajiTop, s);
    EXPECT_EQ(RunLength(top, ScalePosition(3, s), 0, 0, 1, kBlack),
              ScalePosition(7, s) + k)
        << s;
    EXPECT_EQ(RunLength(top, 0, 0, 1, 0, kBlack), ScalePosition(6, s) + k) << s;
  }
}

// The ink's bounding box within a box of a picture.
Rect InkBounds(const Bitmap& b, const Rect& box, Color ink) {
  Rect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = box.t; y < box.b; ++y) {
    for (int x = box.l; x < box.r; ++x) {
      if (b.Pixel(x, y) != ink) continue;
      r = {std::min(r.l, x), std::min(r.t, y), std::max(r.r, x + 1),
           std::max(r.b, y + 1)};
    }
  }
  return r;
}

// A text's box is its box at 100 % scaled; the text inside it is drawn at
// the scaled font size, its ink as tall as at 100 % times the scale.
TEST(ScaledCanvasTest, TextsUseTheScaledFontSizeInTheirScaledBox) {
  const struct {
    double s;
    int points;
    Color font;
    const char* text;
    int pixels;
  } cases[] = {{1.5, 10, kBlack, "1091", 20},
               {2, 10, kBlack, "＜15", 26},
               {1.25, 10, kBlack, "40.5", 16},
               {1.75, 10, kBlack, "788", 23},
               {2, 40, 0x000000FF, "面付不可", 106},
               {1.5, 40, 0x000000FF, "面付不可", 80}};
  for (const auto& c : cases) {
    RasterCanvas natural;
    ScaledCanvas canvas(680, 510, c.s);
    for (Canvas* each :
         {static_cast<Canvas*>(&natural), static_cast<Canvas*>(&canvas)}) {
      each->SetBrushColor(kGreen);
      each->FillRect({0, 0, 680, 510});
      each->SetBrushColor(kWhite);
      each->SetFontColor(c.font);
      each->SetFontSize(c.points);
      each->TextOut(101, 51, c.text);
    }
    EXPECT_EQ(canvas.FontPixels(), c.pixels) << c.text << " at " << c.s;
    ASSERT_EQ(canvas.text_boxes().size(), 1u);
    const Rect n = natural.text_boxes()[0];
    const Rect box = canvas.text_boxes()[0];
    EXPECT_EQ(box, (Rect{ScalePosition(n.l, c.s), ScalePosition(n.t, c.s),
                         ScalePosition(n.r, c.s), ScalePosition(n.b, c.s)}))
        << c.text << " at " << c.s;
    // Only the brush and the font colour inside the box, the green paper
    // outside it.
    const Bitmap& b = canvas.bitmap();
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) {
        const Color p = b.Pixel(x, y);
        const bool inside = x >= box.l && x < box.r && y >= box.t && y < box.b;
        ASSERT_TRUE(inside ? p == kWhite || p == c.font : p == kGreen)
            << x << ", " << y << " " << c.text << " at " << c.s;
      }
    }
    const Rect ink = InkBounds(b, box, c.font);
    const Rect natural_ink = InkBounds(natural.bitmap(), n, c.font);
    ASSERT_LT(ink.l, ink.r) << c.text << " has no ink at " << c.s;
    const double want = (natural_ink.b - natural_ink.t) * c.s;
    EXPECT_NEAR(ink.b - ink.t, want, 2 + c.s) << c.text << " at " << c.s;
  }
}

TEST(ScaledCanvasTest, FarAwayDrawingIsClippedWithoutFailing) {
  ScaledCanvas canvas(680, 510, 4);
  canvas.SetBrushColor(kGreen);
  canvas.FillRect({INT_MIN, INT_MIN, -1, INT_MAX});
  canvas.Rectangle({INT_MAX - 10, 0, INT_MAX, 100});
  canvas.Rectangle({INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5});
  canvas.CopyGlyph({INT_MAX - 3, INT_MAX - 3, INT_MAX, INT_MAX}, YajiBitmap(),
                   kYajiMark);
  canvas.CopyGlyph({INT_MIN, INT_MIN, INT_MIN + 7, INT_MIN + 8}, YajiBitmap(),
                   kYajiMark);
  canvas.TextOut(INT_MAX, 0, "1091");
  canvas.TextOut(INT_MIN, INT_MIN, "1091");
  canvas.TextOut(0, INT_MAX, "1091");
  EXPECT_EQ(canvas.bitmap(), Bitmap(2720, 2040, kWhite));
  EXPECT_TRUE(canvas.text_boxes().empty());

  // The largest sheets and margins of the layout tests.
  LayoutInput in;
  in.across = in.down = 1e9;
  in.sheet_long = in.sheet_short = INT32_MAX;
  ScaledCanvas huge(680, 510, 1.5);
  ClearSheet(huge);
  DrawSheet(huge, in, ComputeLayout(in), DrawOptions{});
  EXPECT_EQ(huge.bitmap().width(), 1020);
}

// The picture box shows the natural picture at 100 % and whenever it has no
// drawing steps; at any other scale it draws the steps once per scale.
TEST(PictureBoxTest, ItDrawsItsStepsAtTheScreensScale) {
  RasterCanvas natural;
  const Job card = Card();
  Output(natural, card, DrawOptions{});
  PictureBox box;
  box.ShowLive(&natural.image());
  EXPECT_EQ(&box.PictureAt(1.5), &natural.image()) << "no steps: stretched";

  int runs = 0;
  box.SetDrawing([&](Canvas& c) {
    ++runs;
    Output(c, card, DrawOptions{});
  });
  EXPECT_EQ(&box.PictureAt(1), &natural.image());
  EXPECT_EQ(runs, 0);
  const QImage& scaled = box.PictureAt(1.5);
  EXPECT_EQ(scaled.size(), QSize(1020, 765));
  EXPECT_EQ(scaled.devicePixelRatio(), 1.5);
  ScaledCanvas want(680, 510, 1.5);
  Output(want, card, DrawOptions{});
  EXPECT_TRUE(scaled == want.image());
  box.PictureAt(1.5);
  EXPECT_EQ(runs, 1) << "kept while the scale stays";
  EXPECT_EQ(box.PictureAt(2).size(), QSize(1360, 1020));
  EXPECT_EQ(runs, 2);
  // What is copied and saved stays the natural picture.
  EXPECT_EQ(&box.Picture(), &natural.image());

  box.SetPicture(QImage(20, 10, QImage::Format_RGB32));
  EXPECT_EQ(box.PictureAt(2).size(), QSize(20, 10)) << "no steps: stretched";
}

// A blank box shows on the screen what a box showing a blank canvas shows,
// and shows the picture it is given next.
TEST(PictureBoxTest, ABlankBoxLooksLikeABlankCanvas) {
  RasterCanvas natural;
  PictureBox canvas_box;
  canvas_box.resize(natural.Width(), natural.Height());
  canvas_box.ShowLive(&natural.image());
  canvas_box.SetDrawing(ClearSheet);
  PictureBox blank_box;
  blank_box.resize(natural.Width(), natural.Height());
  blank_box.ShowBlank(Qt::white);
  EXPECT_EQ(blank_box.grab().toImage(), canvas_box.grab().toImage());
  blank_box.ShowLive(&natural.image());
  EXPECT_EQ(&blank_box.Picture(), &natural.image());
  EXPECT_EQ(blank_box.grab().toImage(), canvas_box.grab().toImage());
}

TEST(PictureBoxTest, PixelArtIsDrawnByWholeFactorsOrAfresh) {
  PictureBox box;
  box.SetPixelArt(*CutThumbnail(4));
  EXPECT_EQ(box.Picture().size(), QSize(kThumbWidth, kThumbHeight));
  EXPECT_EQ(box.PictureAt(1).pixel(17, 10), QColor(Qt::black).rgb());
  for (double s : {1.5, 2.0}) {
    Bitmap want(ScalePosition(kThumbWidth, s), ScalePosition(kThumbHeight, s));
    DrawPixelArt(want, 0, 0, *CutThumbnail(4),
                 {0, 0, kThumbWidth, kThumbHeight}, s);
    const QImage& got = box.PictureAt(s);
    ASSERT_EQ(got.size(), QSize(want.width(), want.height())) << s;
    int differences = 0;
    for (int y = 0; y < want.height(); ++y) {
      for (int x = 0; x < want.width(); ++x) {
        differences += Bitmap::FromRaw(got.pixel(x, y)) != want.Pixel(x, y);
      }
    }
    EXPECT_EQ(differences, 0) << s;
  }
}

}  // namespace
}  // namespace mironea
