// The main window on a screen scaled by QT_SCALE_FACTOR (the test list runs
// it at 1.5 and at 2): the diagram and the cut thumbnail are drawn at the
// screen's own scale, one line width throughout, while the picture that is
// copied, saved and checked stays the natural 680 x 510 one.
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <optional>

#include "diagram_menu.h"
#include "platform/scale_checks.h"
#include "platform/scaled_canvas.h"
#include "window_test_fixture.h"

namespace window_test {
namespace {

using mironea::Bitmap;
using mironea::Rect;
using mironea::ScalePosition;

// The scale the test list gives the program's screen.
// The stored picture, its path made whole at start, before the tests move
// to folders of their own (on Windows that may be another drive).
const QString kStoredCard =
    QFileInfo(QStringLiteral(MIRONEA_TESTDATA "/card.png")).absoluteFilePath();

double ScreenScale() {
  return qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
}

// What the control shows on the screen, in device pixels.
Bitmap Shown(QWidget* w) {
  const QImage image =
      w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  Bitmap b(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      b.SetPixel(x, y, Bitmap::FromRaw(image.pixel(x, y)));
    }
  }
  return b;
}

Bitmap FromImage(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  Bitmap b(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) {
      b.SetPixel(x, y, Bitmap::FromRaw(rgb.pixel(x, y)));
    }
  }
  return b;
}

struct Card {
  mironea::LayoutInput in;
  mironea::LayoutResult res;
};

Card TheCard() {
  mironea::FieldTexts fields{"55", "91", "3", "3", "15", "1", "1", "1"};
  const auto in =
      mironea::ReadLayoutInput(fields, false, 0, 0, mironea::AdjustTable{});
  return {*in, mironea::ComputeLayout(*in)};
}

class ScaledWindowTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    scale_ = ScreenScale();
    ASSERT_GT(scale_, 1) << "run with QT_SCALE_FACTOR above 1";
  }
  double scale_ = 1;
};

// On a scaled screen too the first frame is the window as it stays once
// it has completed what that frame does not show.
TEST_F(ScaledWindowTest, TheFirstFrameShowsTheWindowAsItStays) {
  window_ = std::make_unique<mironea::MainWindow>();
  window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  window().CompleteControls();
  const QImage complete = window().grab().toImage();
  window_ = std::make_unique<mironea::MainWindow>();
  window().show();
  ASSERT_FALSE(window().controls_complete());
  const QImage first = window().grab().toImage();
  EXPECT_EQ(first.devicePixelRatio(), ScreenScale());
  EXPECT_EQ(first, complete);
}

TEST_F(ScaledWindowTest, TheCardIsDrawnAtTheScreensScale) {
  Start();
  ASSERT_EQ(ui().diagram->devicePixelRatioF(), scale_);
  TypeCard();
  ClickOutput();
  const Card card = TheCard();
  const Bitmap shown = Shown(ui().diagram);
  ASSERT_EQ(shown.width(), ScalePosition(680, scale_));
  ASSERT_EQ(shown.height(), ScalePosition(510, scale_));

  // The drawing steps of the card done again at the screen's scale.
  mironea::ScaledCanvas want(680, 510, scale_);
  mironea::ClearSheet(want);
  mironea::DrawSheet(want, card.in, card.res, mironea::DrawOptions{});
  EXPECT_TRUE(shown == want.bitmap()) << "not the scaled drawing";

  // Every piece's outline, on all four sides, one width.
  const int line = mironea::LineWidth(scale_);
  int pieces = 0;
  for (const mironea::Piece p : card.res.pieces) {
    const Rect r{67 + p.x_mm / 2, 58 + p.y_mm / 2,
                 static_cast<int>(67 + (p.x_mm + card.in.across) * 0.5),
                 static_cast<int>(58 + (p.y_mm + card.in.down) * 0.5)};
    const auto widths = mironea::scale_checks::OutlineWidths(shown, r, scale_);
    for (int side = 0; side < 4; ++side) {
      EXPECT_EQ(widths[side], line) << "piece " << pieces << " side " << side;
    }
    ++pieces;
  }
  EXPECT_EQ(pieces, 132);

  // At a whole scale: the natural picture with every pixel repeated,
  // outside the text boxes.
  const Bitmap& natural = window().canvas().bitmap();
  if (scale_ == line) {
    std::string where;
    EXPECT_EQ(mironea::scale_checks::RepeatedDifferences(
                  natural, shown, line, window().canvas().text_boxes(),
                  want.text_boxes(), &where),
              0)
        << where;
  }

  // The natural picture is the one drawn at 100 %, and the menu copies it.
  EXPECT_TRUE(natural == Diagram("91", "55"));
  QApplication::clipboard()->clear();
  ui().copy_picture->trigger();
  const QImage copied = QApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), QSize(680, 510));
  EXPECT_TRUE(FromImage(copied) == natural);
}

// The stored picture of the card, drawn at 100 %, still matches the
// natural picture of a window on a scaled screen, outside the texts.
TEST_F(ScaledWindowTest, TheNaturalPictureMatchesTheStoredOne) {
  Start();
  TypeCard();
  ClickOutput();
  const QImage golden =
      QImage(kStoredCard).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(golden.size(), QSize(680, 510));
  const Bitmap& natural = window().canvas().bitmap();
  const auto& boxes = window().canvas().text_boxes();
  int differences = 0;
  for (int y = 0; y < 510; ++y) {
    for (int x = 0; x < 680; ++x) {
      if (mironea::scale_checks::InAny(boxes, x, y)) continue;
      differences += natural.Pixel(x, y) != Bitmap::FromRaw(golden.pixel(x, y));
    }
  }
  EXPECT_EQ(differences, 0);
}

// A run that stops early blanks the scaled diagram as well.
TEST_F(ScaledWindowTest, AnEarlyStopBlanksTheScaledDiagram) {
  Start();
  TypeCard();
  ClickOutput();
  Type(ui().product_width, "0");
  ClickOutput();
  const Bitmap shown = Shown(ui().diagram);
  EXPECT_TRUE(shown == Bitmap(ScalePosition(680, scale_),
                              ScalePosition(510, scale_), mironea::kWhite));
}

TEST_F(ScaledWindowTest, TheCutThumbnailIsDrawnAtTheScreensScale) {
  Start();
  for (int cut : {0, 10, 12}) {
    if (cut != 0) ChooseItem(ui().cut_picker, cut);
    const Bitmap shown = Shown(ui().cut_thumbnail);
    Bitmap want(ScalePosition(mironea::kThumbWidth, scale_),
                ScalePosition(mironea::kThumbHeight, scale_));
    mironea::DrawPixelArt(want, 0, 0, *mironea::CutThumbnail(cut),
                          {0, 0, mironea::kThumbWidth, mironea::kThumbHeight},
                          scale_);
    ASSERT_EQ(shown.width(), want.width()) << cut;
    ASSERT_EQ(shown.height(), want.height()) << cut;
    EXPECT_TRUE(shown == want) << cut;
    // The border one line width on the left.
    EXPECT_EQ(mironea::scale_checks::RunLength(shown, 0, shown.height() / 3, 1,
                                               0, mironea::kBlack),
              mironea::LineWidth(scale_))
        << cut;
  }
}

}  // namespace
}  // namespace window_test
