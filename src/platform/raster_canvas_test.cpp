// Tests of the screen's canvas against the stored pictures.
#include "platform/raster_canvas.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QString>
#include <climits>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/layout.h"
#include "diagram/glyphs.h"
#include "diagram/sheet.h"

namespace mironea {
namespace {

constexpr Color kGreen = 0x0000FF00;
constexpr Color kRedValue = 0x000000FF;
constexpr Color kBlue = 0x00FF0000;

bool Inside(const Rect& r, int x, int y) {
  return x >= r.l && x < r.r && y >= r.t && y < r.b;
}

bool InAny(const std::vector<Rect>& boxes, int x, int y) {
  for (const Rect& r : boxes) {
    if (Inside(r, x, y)) return true;
  }
  return false;
}

// The box as rows of '#' (ink: not the given paper colour) and '.'.
std::string Ink(const Bitmap& bmp, const Rect& box, Color paper) {
  std::string s;
  for (int y = box.t; y < box.b; ++y) {
    for (int x = box.l; x < box.r; ++x) {
      s += bmp.Pixel(x, y) == paper ? '.' : '#';
    }
    s += '\n';
  }
  return s;
}

int Count(const std::string& s, char c) {
  int n = 0;
  for (char ch : s) n += ch == c;
  return n;
}

// The 10 point pixel height of a text box in the diagram's font.
int TenPointBoxHeight() {
  RasterCanvas canvas;
  canvas.SetFontSize(10);
  return QFontMetrics(canvas.CurrentFont()).height();
}

TEST(RasterCanvasTest, StartsAsAWhiteDiagramSizedPicture) {
  const RasterCanvas canvas;
  EXPECT_EQ(canvas.Width(), 680);
  EXPECT_EQ(canvas.Height(), 510);
  EXPECT_EQ(canvas.bitmap(), Bitmap(680, 510, kWhite));
  EXPECT_TRUE(canvas.text_boxes().empty());
  const RasterCanvas small(69, 49);
  EXPECT_EQ(small.Width(), 69);
  EXPECT_EQ(small.image().size(), QSize(69, 49));
}

// The main window shows a new canvas as its blank diagram without clearing
// it: it is already what ClearSheet leaves.
TEST(RasterCanvasTest, ANewCanvasIsAClearedSheet) {
  const RasterCanvas fresh;
  RasterCanvas cleared;
  cleared.SetPenColor(kWhite);
  cleared.FillRect({0, 0, 10, 10});
  ClearSheet(cleared);
  EXPECT_EQ(fresh.bitmap(), cleared.bitmap());
  EXPECT_EQ(fresh.pen_color(), cleared.pen_color());
  EXPECT_EQ(fresh.brush_color(), cleared.brush_color());
  EXPECT_EQ(fresh.font_color(), cleared.font_color());
  EXPECT_EQ(fresh.font_size(), cleared.font_size());
  EXPECT_EQ(fresh.text_boxes(), cleared.text_boxes());
}

TEST(RasterCanvasTest, ImageSharesTheBitmapsPixels) {
  RasterCanvas canvas;
  const QImage& image = canvas.image();
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(image.size(), QSize(680, 510));
  EXPECT_EQ(image.constBits(),
            reinterpret_cast<const uchar*>(canvas.bitmap().data()));
  canvas.SetBrushColor(0x00332211);  // R 0x11, G 0x22, B 0x33
  canvas.FillRect({10, 20, 11, 21});
  EXPECT_EQ(image.pixel(10, 20), qRgb(0x11, 0x22, 0x33));
  EXPECT_EQ(image.pixel(11, 20), qRgb(255, 255, 255));
}

TEST(RasterCanvasTest, FillRectangleAndGlyphGoStraightToTheBitmap) {
  RasterCanvas canvas(40, 30);
  Bitmap want(40, 30, kWhite);

  canvas.SetBrushColor(kGreen);
  canvas.FillRect({-5, 2, 12, 9});
  want.Fill({-5, 2, 12, 9}, kGreen);

  canvas.SetPenColor(kRedValue);
  canvas.SetBrushColor(kBlue);
  canvas.Rectangle({3, 4, 20, 25});
  want.Rectangle({3, 4, 20, 25}, kRedValue, kBlue);
  canvas.Rectangle({30, 1, 31, 29});  // a line
  want.Rectangle({30, 1, 31, 29}, kRedValue, kBlue);

  canvas.CopyGlyph({33, 20, 40, 28}, YajiBitmap(), kYajiMark);
  want.Copy(33, 20, YajiBitmap(), kYajiMark);
  canvas.CopyGlyph({36, 25, 44, 32}, YajiBitmap(), kYajiLeft);  // clipped
  want.Copy(36, 25, YajiBitmap(), kYajiLeft);

  EXPECT_EQ(canvas.bitmap(), want);
}

TEST(RasterCanvasTest, GlyphCopyNeverCoversMoreThanItsDestination) {
  struct Case {
    const char* name;
    Rect dst;
    Rect want;  // the part of the mark glyph that lands at dst's corner
  };
  const Case cases[] = {
      {"same size", {5, 5, 12, 13}, {0, 16, 7, 24}},
      {"narrower", {5, 5, 11, 13}, {0, 16, 6, 24}},
      {"wider", {5, 5, 13, 13}, {0, 16, 7, 24}},
      {"empty", {5, 5, 5, 13}, {0, 16, 0, 24}},
      {"reversed", {12, 13, 5, 5}, {0, 16, 0, 16}},
  };
  for (const Case& c : cases) {
    RasterCanvas canvas(20, 20);
    canvas.SetBrushColor(kGreen);
    canvas.FillRect({0, 0, 20, 20});
    canvas.CopyGlyph(c.dst, YajiBitmap(), kYajiMark);
    Bitmap want(20, 20, kGreen);
    want.Copy(c.dst.l, c.dst.t, YajiBitmap(), c.want);
    EXPECT_EQ(canvas.bitmap(), want) << c.name;
  }
}

TEST(RasterCanvasTest, PointSizesBecomePixelsAtNinetySixPerInch) {
  struct Case {
    int points;
    int pixels;
  };
  for (const Case& c : {Case{10, 13}, Case{40, 53}, Case{8, 11}, Case{9, 12},
                        Case{12, 16}, Case{0, 1}, Case{-4, 1}}) {
    EXPECT_EQ(RasterCanvas::PointsToPixels(c.points), c.pixels)
        << c.points << " points";
    RasterCanvas canvas;
    canvas.SetFontSize(c.points);
    EXPECT_EQ(canvas.CurrentFont().pixelSize(), c.pixels)
        << c.points << " points";
  }
}

TEST(RasterCanvasTest, FontIsAJapaneseGothicFace) {
  const RasterCanvas canvas;
  const QFontInfo info(canvas.CurrentFont());
  const std::set<QString> faces = {QStringLiteral("ＭＳ Ｐゴシック"),
                                   QStringLiteral("IPAPGothic"),
                                   QStringLiteral("IPAGothic")};
  EXPECT_TRUE(faces.count(info.family()) == 1) << info.family().toStdString();
  const QFontMetrics metrics(canvas.CurrentFont());
  for (char32_t c : std::u32string(U"面付不可＜0123456789.E-")) {
    EXPECT_TRUE(metrics.inFontUcs4(c)) << "U+" << std::hex << uint32_t{c};
  }
}

TEST(RasterCanvasTest, TextSitsInABrushBoxWithItsTopLeftAtThePoint) {
  struct Case {
    const char* name;
    int points;
    Color font;
    const char* text;
    int min_height;
  };
  const Case cases[] = {
      {"number", 10, kBlack, "1091", 13},
      {"gripper", 10, kBlack, "＜15", 13},
      {"scientific", 10, kBlack, "2.8421709430404E-14", 13},
      {"message", 40, kRedValue, "面付不可", 53},
      {"blue", 10, kBlue, "40.5", 13},
  };
  for (const Case& c : cases) {
    RasterCanvas canvas;
    canvas.SetBrushColor(kGreen);
    canvas.FillRect({0, 0, 680, 510});
    canvas.SetBrushColor(kWhite);
    canvas.SetFontColor(c.font);
    canvas.SetFontSize(c.points);
    canvas.TextOut(100, 50, c.text);

    ASSERT_EQ(canvas.text_boxes().size(), 1u) << c.name;
    const Rect box = canvas.text_boxes()[0];
    const QFontMetrics metrics(canvas.CurrentFont());
    EXPECT_EQ(box.l, 100) << c.name;
    EXPECT_EQ(box.t, 50) << c.name;
    EXPECT_EQ(box.r - box.l,
              metrics.horizontalAdvance(QString::fromUtf8(c.text)))
        << c.name;
    EXPECT_EQ(box.b - box.t, metrics.height()) << c.name;
    EXPECT_GE(box.b - box.t, c.min_height) << c.name;
    EXPECT_LE(box.b - box.t, c.min_height * 3 / 2) << c.name;

    // Outside the box nothing changed; inside it only the brush (white)
    // and the font colour appear, and the box's corner is brush.
    int ink = 0;
    int other = 0;
    int outside = 0;
    for (int y = 0; y < 510; ++y) {
      for (int x = 0; x < 680; ++x) {
        const Color p = canvas.bitmap().Pixel(x, y);
        if (!Inside(box, x, y)) {
          outside += p != kGreen;
        } else if (p == c.font) {
          ++ink;
        } else if (p != kWhite) {
          ++other;
        }
      }
    }
    EXPECT_EQ(outside, 0) << c.name;
    EXPECT_EQ(other, 0) << c.name;
    EXPECT_GT(ink, 10) << c.name;
    EXPECT_EQ(canvas.bitmap().Pixel(100, 50), kWhite) << c.name;
  }
}

TEST(RasterCanvasTest, JapaneseCharactersAreRealGlyphsNotMissingBoxes) {
  // Each character drawn alone at 40 points; a character that no font has
  // shows what a missing glyph looks like.
  const auto draw = [](const QString& s) {
    RasterCanvas canvas;
    canvas.SetFontSize(40);
    canvas.TextOut(10, 10, s.toStdString());
    return Ink(canvas.bitmap(), canvas.text_boxes()[0], kWhite);
  };
  const char32_t missing_code = 0x10FFFD;  // a private-use code point
  const std::string missing = draw(QString::fromUcs4(&missing_code, 1));
  std::vector<std::string> seen;
  for (const char* c : {"面", "付", "不", "可", "＜"}) {
    const std::string ink = draw(QString::fromUtf8(c));
    EXPECT_NE(ink, missing) << c;
    EXPECT_GT(Count(ink, '#'), 40) << c;
    for (const std::string& other : seen) EXPECT_NE(ink, other) << c;
    seen.push_back(ink);
  }
}

TEST(RasterCanvasTest, TextOutsideThePictureIsClippedAndNotKept) {
  struct Case {
    const char* name;
    int x, y;
    bool shows;  // the box reaches into the picture
  };
  RasterCanvas big;
  big.SetFontSize(40);
  const int h = QFontMetrics(big.CurrentFont()).height();
  const Case cases[] = {
      {"left above", -1000, -1000, false},
      {"far right", INT_MAX - 5, 0, false},
      {"far below", 0, INT_MAX, false},
      {"far left", INT_MIN, 100, false},
      {"just above", 100, -h, false},
      {"one row in from above", 100, 1 - h, true},
      {"just right", 680, 100, false},
      {"bottom right corner", 675, 505, true},
  };
  for (const Case& c : cases) {
    RasterCanvas canvas(680, 510);
    canvas.SetFontSize(40);
    canvas.TextOut(c.x, c.y, "面付不可");
    ASSERT_EQ(canvas.text_boxes().size(), c.shows ? 1u : 0u) << c.name;
    for (int y = 0; y < 510; ++y) {
      for (int x = 0; x < 680; ++x) {
        if (!c.shows || !Inside(canvas.text_boxes()[0], x, y)) {
          ASSERT_EQ(canvas.bitmap().Pixel(x, y), kWhite)
              << c.name << " (" << x << ", " << y << ")";
        }
      }
    }
  }
}

TEST(RasterCanvasTest, ARepeatedTextIsKeptOnceUnlessSomethingCoveredIt) {
  // The same text, place and colours again: one box. A glyph or piece
  // drawn over it in between, another colour or another text: drawn anew.
  struct Case {
    const char* name;
    std::function<void(RasterCanvas&)> between;
    size_t boxes;
  };
  const Case cases[] = {
      {"nothing between", [](RasterCanvas&) {}, 1},
      {"rectangle elsewhere",
       [](RasterCanvas& c) {
         c.Rectangle({200, 200, 210, 210});
       },
       1},
      {"rectangle over it",
       [](RasterCanvas& c) {
         c.Rectangle({12, 12, 14, 14});
       },
       2},
      {"glyph over it",
       [](RasterCanvas& c) {
         c.CopyGlyph({8, 8, 16, 15}, YajiBitmap(), kYajiLeft);
       },
       2},
      {"other font colour", [](RasterCanvas& c) { c.SetFontColor(kBlue); }, 2},
      {"other brush", [](RasterCanvas& c) { c.SetBrushColor(kGreen); }, 2},
      {"other text between",
       [](RasterCanvas& c) { c.TextOut(300, 300, "＜6"); }, 3},
  };
  for (const Case& c : cases) {
    RasterCanvas canvas;
    canvas.TextOut(10, 10, "15");
    c.between(canvas);
    const Bitmap before_repeat = canvas.bitmap();
    canvas.TextOut(10, 10, "15");
    EXPECT_EQ(canvas.text_boxes().size(), c.boxes) << c.name;
    // A repeat that is left out would not have changed a pixel.
    if (c.boxes == 1) {
      EXPECT_EQ(canvas.bitmap(), before_repeat) << c.name;
    }
  }
}

TEST(RasterCanvasTest, AFillOfTheWholePictureForgetsTheTextBoxes) {
  RasterCanvas canvas;
  canvas.TextOut(10, 10, "15");
  canvas.TextOut(20, 40, "＜6");
  EXPECT_EQ(canvas.text_boxes().size(), 2u);
  canvas.FillRect({0, 0, 679, 510});
  EXPECT_EQ(canvas.text_boxes().size(), 2u);
  ClearSheet(canvas);
  EXPECT_TRUE(canvas.text_boxes().empty());
  EXPECT_EQ(canvas.bitmap(), Bitmap(680, 510, kWhite));
}

// Layouts with the main window's default field texts.
struct Job {
  LayoutInput in;
  LayoutResult res;
};

Job Layout(const std::string& yoko, const std::string& tate, int ban, int sai) {
  FieldTexts f{tate, yoko, "3", "3", "15", "1", "1", "1"};
  const std::optional<LayoutInput> in =
      ReadLayoutInput(f, false, ban, sai, AdjustTable{});
  if (!in) {
    ADD_FAILURE() << "no input";
    return {};
  }
  return {*in, ComputeLayout(*in)};
}

Job Card() { return Layout("91", "55", 0, 0); }
Job NoFit() { return Layout("300", "300", 0, 4); }

void Output(RasterCanvas& canvas, const Job& job, const DrawOptions& options) {
  ClearSheet(canvas);
  DrawSheet(canvas, job.in, job.res, options);
}

TEST(RasterDrawTest, CardTextsSitAtTheirCorners) {
  RasterCanvas canvas;
  Output(canvas, Card(), DrawOptions{});
  const std::vector<Rect>& boxes = canvas.text_boxes();
  ASSERT_EQ(boxes.size(), 27u);
  const struct {
    int x, y;
  } corners[] = {{331, 455}, {45, 251}, {617, 442}, {617, 63},
                 {66, 30},   {604, 30}, {617, 104}, {617, 135}};
  for (size_t i = 0; i < std::size(corners); ++i) {
    EXPECT_EQ(boxes[i].l, corners[i].x) << "text " << i;
    EXPECT_EQ(boxes[i].t, corners[i].y) << "text " << i;
  }
  EXPECT_EQ(boxes[17].l, 119);
  EXPECT_EQ(boxes[17].t, 30);
  EXPECT_EQ(boxes[26].l, 556);
}

// Compares the card diagram with the stored picture outside the text boxes
// (whose pixels depend on the installed fonts). Run with
// MIRONEA_UPDATE_GOLDEN=1 to write the picture afresh.
TEST(RasterDrawTest, CardMatchesTheStoredPictureOutsideTheTexts) {
  RasterCanvas canvas;
  Output(canvas, Card(), DrawOptions{});
  const QString path = QStringLiteral(MIRONEA_TESTDATA "/card.png");
  if (qEnvironmentVariableIsSet("MIRONEA_UPDATE_GOLDEN")) {
    ASSERT_TRUE(canvas.image().save(path, "PNG"));
  }
  QImage golden(path);
  ASSERT_FALSE(golden.isNull()) << path.toStdString();
  golden = golden.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(golden.size(), QSize(680, 510));

  // The stored picture was drawn by the Linux build's font renderer. Elsewhere
  // (Windows) a text's advance may be a few pixels off, so its box covers
  // a little less or more of what lies beside it: mask a margin there.
  std::vector<Rect> masks = canvas.text_boxes();
#ifdef _WIN32
  for (Rect& m : masks) {
    m.l -= 4;
    m.r += 4;
  }
#endif

  int differences = 0;
  int masked = 0;
  for (int y = 0; y < 510; ++y) {
    for (int x = 0; x < 680; ++x) {
      const Color got = canvas.bitmap().Pixel(x, y);
      if (InAny(masks, x, y)) {
        ++masked;
        // Texts are black on white.
        EXPECT_TRUE(got == kWhite || got == kBlack)
            << "(" << x << ", " << y << ")";
        continue;
      }
      const Color want = Bitmap::FromRaw(golden.pixel(x, y));
      if (got != want && ++differences <= 10) {
        ADD_FAILURE() << "(" << x << ", " << y << ") is " << std::hex << got
                      << ", stored " << want;
      }
    }
  }
  EXPECT_EQ(differences, 0);
  // The masks are small next to the picture.
  EXPECT_LT(masked, 680 * 510 / 20);
}

TEST(RasterDrawTest, ARunDrawsTheSamePixelsWhateverCameBefore) {
  RasterCanvas fresh;
  Output(fresh, Card(), DrawOptions{});
  RasterCanvas used;
  DrawOptions colour;
  colour.product_color = 0x0080FFFF;
  Output(used, NoFit(), colour);
  Output(used, Layout("210", "297", 2, 0), colour);
  used.SetPenColor(kRedValue);
  Output(used, Card(), DrawOptions{});
  EXPECT_EQ(used.bitmap(), fresh.bitmap());
}

TEST(RasterDrawTest, KeptShapedTextsDrawTheSamePixels) {
  // The card's texts drawn before in other sizes: each time the card as a
  // fresh canvas draws it.
  RasterCanvas fresh;
  Output(fresh, Card(), DrawOptions{});
  RasterCanvas used;
  // First a few texts in three sizes, then more texts in more sizes than
  // the canvas keeps.
  for (const int sizes : {3, 11}) {
    const int count = sizes == 3 ? 100 : 700;
    for (int i = 0; i < count; ++i) {
      used.SetFontSize(sizes == 3 ? 11 + i % 3 : 6 + i % 11);
      used.TextOut((i * 13) % 600, (i * 7) % 500, std::to_string(i));
    }
    Output(used, NoFit(), DrawOptions{});
    Output(used, Card(), DrawOptions{});
    EXPECT_EQ(used.bitmap(), fresh.bitmap()) << sizes;
  }
}

TEST(RasterDrawTest, PiecesAreFilledWithTheProductColour) {
  RasterCanvas canvas;
  DrawOptions options;
  options.product_color = 0x0080FFFF;  // R 0xFF, G 0xFF, B 0x80
  Output(canvas, Card(), options);
  // Inside the first piece (74, 81)-(120, 109), and its outline.
  EXPECT_EQ(canvas.bitmap().Pixel(90, 95), 0x0080FFFFu);
  EXPECT_EQ(canvas.bitmap().Pixel(74, 95), kBlack);
  EXPECT_EQ(canvas.bitmap().Pixel(119, 95), kBlack);
  // The gutter between the first two columns stays white.
  EXPECT_EQ(canvas.bitmap().Pixel(121, 95), kWhite);
}

TEST(RasterDrawTest, GutterTextsAfterTheMessageAreBlackAndSmall) {
  RasterCanvas canvas;
  Output(canvas, NoFit(), DrawOptions{});
  DrawOptions only_gutters;
  only_gutters.show_sheet_size = false;
  only_gutters.show_margins = false;
  Output(canvas, Card(), only_gutters);
  ASSERT_EQ(canvas.text_boxes().size(), 21u);
  const int height = TenPointBoxHeight();
  for (const Rect& box : canvas.text_boxes()) {
    EXPECT_EQ(box.b - box.t, height);
    int ink = 0;
    for (int y = box.t; y < box.b; ++y) {
      for (int x = box.l; x < box.r; ++x) {
        const Color p = canvas.bitmap().Pixel(x, y);
        EXPECT_TRUE(p == kWhite || p == kBlack) << x << ", " << y;
        ink += p == kBlack;
      }
    }
    EXPECT_GT(ink, 5);
  }
}

TEST(RasterDrawTest, MessageBoxCoversTheOutlineOfASmallSheet) {
  // Ａ判 角１２切 (220 x 208): outline (285, 203)-(395, 307); the message
  // box starts at (234, 226), left of the sheet.
  RasterCanvas canvas;
  Output(canvas, Layout("300", "300", 3, 11), DrawOptions{});
  ASSERT_EQ(canvas.text_boxes().size(), 3u);
  const Rect box = canvas.text_boxes()[2];
  EXPECT_EQ(box.l, 234);
  EXPECT_EQ(box.t, 226);
  ASSERT_GT(box.r, 395);
  // The outline's right side is black above and below the box and broken
  // inside it.
  const Bitmap& bmp = canvas.bitmap();
  EXPECT_EQ(bmp.Pixel(394, 210), kBlack);
  EXPECT_EQ(bmp.Pixel(394, 300), kBlack);
  int white = 0;
  for (int y = box.t; y < box.b; ++y) white += bmp.Pixel(394, y) == kWhite;
  EXPECT_GT(white, 0);
  // The message is red.
  int red = 0;
  for (int y = box.t; y < box.b; ++y) {
    for (int x = box.l; x < box.r; ++x) red += bmp.Pixel(x, y) == kRedValue;
  }
  EXPECT_GT(red, 200);
}

TEST(RasterDrawTest, ClearSheetAfterADiagramLeavesItPlainWhite) {
  RasterCanvas canvas;
  Output(canvas, Card(), DrawOptions{});
  ClearSheet(canvas);  // the output command with a product width of 0
  EXPECT_EQ(canvas.bitmap(), Bitmap(680, 510, kWhite));
}

TEST(RasterDrawTest, ExtremeSizesDrawWithoutFailing) {
  struct Case {
    const char* name;
    int32_t sheet_long, sheet_short;
    double across, left, right;
  };
  const Case cases[] = {
      {"largest sheet", INT32_MAX, INT32_MAX, 1e9, 0, 0},
      {"huge margins", 2000000000, 2000000000, 1e8, -1e9, 1e9},
      {"tiny sheet", 1, 1, 0.5, 0, 0},
  };
  for (const Case& c : cases) {
    LayoutInput in;
    in.across = c.across;
    in.down = c.across;
    in.left = c.left;
    in.right = c.right;
    in.sheet_long = c.sheet_long;
    in.sheet_short = c.sheet_short;
    const LayoutResult res = ComputeLayout(in);
    RasterCanvas canvas;
    ClearSheet(canvas);
    DrawSheet(canvas, in, res, DrawOptions{});
    EXPECT_EQ(canvas.Width(), 680) << c.name;
  }
}

// A layout of hundreds of thousands of rows whose gutter texts mostly lie
// above the picture and otherwise fall many times on the same spot: the
// canvas keeps only boxes that reach into the picture, one per spot.
TEST(RasterDrawTest, DenseGutterTextsKeepOnlyWhatThePictureShows) {
  LayoutInput in{600, 0.1, 0, 0, -20000, 1, 1, 1, 1091, 788};
  const LayoutResult res = ComputeLayout(in);
  ASSERT_GT(res.rows, 200000);
  RasterCanvas canvas;
  ClearSheet(canvas);
  DrawSheet(canvas, in, res, DrawOptions{});
  const std::vector<Rect>& boxes = canvas.text_boxes();
  ASSERT_FALSE(boxes.empty());
  std::set<std::pair<int, int>> spots;
  for (const Rect& b : boxes) {
    EXPECT_TRUE(b.r > 0 && b.b > 0 && b.l < 680 && b.t < 510)
        << b.l << ", " << b.t;
    spots.insert({b.l, b.t});
  }
  // Each text box at most once per spot, and at most one spot per row of
  // the picture for the gutter texts in the right-hand column.
  EXPECT_LE(boxes.size(), spots.size() + 8);
  EXPECT_LE(boxes.size(), 510u + 8u);
}

}  // namespace
}  // namespace mironea
