// 用紙比較 on the screens sales staff use, the office laptop's 1366 x 768
// and the desk's 1920 x 1080 (the test list runs every case on both): the
// window on the screen's free area, the rows and columns it shows, the
// preview's size, and the place it comes back to.
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <set>

#include "comparison_window.h"
#include "layout_preview.h"
#include "window_test_fixture.h"

namespace window_test {
namespace {

using mironea::Column;
using mironea::ComparisonWindow;

// What each screen must hold.
struct ScreenNeeds {
  QSize screen;
  int rows;              // table rows wholly in view
  QSize least_picture;   // the preview's picture at least
  bool structure_whole;  // 構成 shown uncut as well
};

ScreenNeeds NeedsOfThisScreen() {
  const QSize size = QGuiApplication::primaryScreen()->size();
  if (size.width() >= 1920 && size.height() >= 1080) {
    return {size, 20, QSize(680, 510), true};
  }
  return {size, 12, QSize(340, 255), false};
}

// Picks an item of a combo box as the keyboard does.
void Pick(QComboBox* picker, const QString& item) {
  const int want = picker->findText(item);
  ASSERT_GE(want, 0) << item.toStdString();
  picker->setFocus();
  while (picker->currentIndex() != want) {
    QTest::keyClick(picker,
                    picker->currentIndex() < want ? Qt::Key_Down : Qt::Key_Up);
  }
}

class ComparisonScreenTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    needs_ = NeedsOfThisScreen();
    ASSERT_GE(needs_.screen.width(), 1366)
        << "run with MIRONEA_TEST_SCREEN=1366x768 or 1920x1080";
  }

  ComparisonWindow* comparison() { return window().comparison_window(); }
  ComparisonControls comparison_ui() {
    return ComparisonControls(*comparison());
  }
  mironea::LayoutPreview* preview() {
    return Child<mironea::LayoutPreview, QWidget>(*comparison(), "preview");
  }
  // Types the card, opens 用紙比較 with Ctrl+T and types the quote: 5000
  // copies, 3 %, T目, 天地に平行, 四六判 90 kg at 250 円/kg, so that every
  // column shows; then chooses the first row, whose bold face widens the
  // columns.
  void OpenWithTheQuote() {
    TypeCard();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T,
                    Qt::ControlModifier);
    ASSERT_NE(comparison(), nullptr);
    ASSERT_TRUE(comparison()->isVisible());
    QApplication::setActiveWindow(comparison());
    Type(comparison_ui().copies, "5000");
    Type(comparison_ui().spare_percent, "3");
    Pick(comparison_ui().sheet_grain, "T目");
    Pick(comparison_ui().product_grain, "天地に平行");
    Type(comparison_ui().weight, "90");
    Pick(comparison_ui().weight_unit, "四六判 kg");
    Type(comparison_ui().price_per_kg, "250");
    QTableView* table = comparison_ui().table;
    Focus(table);
    table->selectionModel()->setCurrentIndex(
        table->model()->index(0, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(table, Qt::Key_Return);
    // As the screen shows it once the window has laid itself out.
    QTest::qWait(50);
  }
  // A control's place on the screen.
  static QRect OnScreen(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  }

  ScreenNeeds needs_;
};

// On the screen's free area, never over the main window's fields and
// 出力, with the rows, the columns and the preview the screen has room for.
TEST_F(ComparisonScreenTest, FitsTheScreenAndUsesIt) {
  Start();
  OpenWithTheQuote();
  const QRect screen = comparison()->screen()->availableGeometry();
  const QRect frame = comparison()->frameGeometry();
  EXPECT_TRUE(screen.contains(frame))
      << frame.x() << ", " << frame.y() << " " << frame.width() << " x "
      << frame.height();
  // It takes the free height.
  EXPECT_GE(frame.height(), screen.height() - 48);
  const MainControls main = ui();
  for (QWidget* w : std::vector<QWidget*>{
           main.series_picker, main.cut_picker, main.product_height,
           main.product_width, main.bleed_height, main.bleed_width,
           main.turn_box, main.gripper_margin, main.tail_margin,
           main.left_margin, main.right_margin, main.output_button}) {
    EXPECT_FALSE(frame.intersects(OnScreen(w)))
        << w->objectName().toStdString();
  }

  // The rows wholly in view.
  QTableView* table = comparison_ui().table;
  QAbstractItemModel* model = table->model();
  int rows = 0;
  for (int r = 0; r < model->rowCount(); ++r) {
    if (table->viewport()->rect().contains(
            table->visualRect(model->index(r, 0)))) {
      ++rows;
    }
  }
  EXPECT_GE(rows, needs_.rows);

  // Every figure column whole in view without scrolling sideways, in the
  // bold face of the chosen row too.
  EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << [table] {
    std::string widths;
    for (int c = 0; c < mironea::kColumnCount; ++c) {
      widths += " " + std::to_string(table->columnWidth(c));
    }
    return "widths" + widths + " in " +
           std::to_string(table->viewport()->width());
  }();
  QFont bold = table->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int viewport = table->viewport()->width();
  for (const Column c :
       {Column::kSeries, Column::kCut, Column::kOrientation, Column::kCount,
        Column::kBestCount, Column::kPressSheets, Column::kWholeSheets,
        Column::kArea, Column::kWeight, Column::kPrice, Column::kSize,
        Column::kGrain, Column::kGrainFit, Column::kGrid, Column::kUsage,
        Column::kStructure}) {
    const int column = static_cast<int>(c);
    const std::string name(mironea::ColumnOf(c).header);
    ASSERT_FALSE(table->isColumnHidden(column)) << name;
    const int left = table->columnViewportPosition(column);
    const int width = table->columnWidth(column);
    EXPECT_GE(left, 0) << name;
    EXPECT_LE(left + width, viewport) << name;
    // 構成 may be cut, its whole text in its tooltip, where it has no
    // room.
    const bool whole = c != Column::kStructure || needs_.structure_whole;
    for (int r = 0; r < model->rowCount(); ++r) {
      const QModelIndex i = model->index(r, column);
      const QString text = i.data().toString();
      if (whole) {
        ASSERT_GT(width, metrics.horizontalAdvance(text))
            << name << " " << text.toStdString();
      } else if (!text.isEmpty()) {
        ASSERT_TRUE(i.data(Qt::ToolTipRole).toString().startsWith(text))
            << name << " " << text.toStdString();
      }
    }
  }

  // The preview: at least half the diagram's size on the laptop, the
  // whole 680 x 510 on the desk, its picture drawn at that size: only the
  // diagram's own colours, where a picture shrunk after drawing would mix
  // them.
  const QRect picture = preview()->PictureRect();
  EXPECT_GE(picture.width(), needs_.least_picture.width());
  EXPECT_GE(picture.height(), needs_.least_picture.height());
  EXPECT_LE(picture.width(), 680);
  EXPECT_TRUE(preview()->rect().contains(picture));
  const QImage shown = preview()->shown_picture();
  EXPECT_EQ(shown.size(), picture.size() * shown.devicePixelRatio());
  const QImage natural = comparison()->PreviewPicture();
  ASSERT_EQ(natural.size(), QSize(680, 510));
  QSet<QRgb> colours;
  for (int y = 0; y < natural.height(); ++y) {
    for (int x = 0; x < natural.width(); ++x)
      colours.insert(natural.pixel(x, y));
  }
  int foreign = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      foreign += !colours.contains(shown.pixel(x, y));
    }
  }
  EXPECT_EQ(foreign, 0);
  // The caption names the row drawn.
  const mironea::ComparisonRow& row =
      comparison()->shown_rows()[comparison()->active_row()];
  EXPECT_THAT(
      preview()->caption().toStdString(),
      testing::StartsWith(std::string(mironea::ban_names[row.ban]) + " " +
                          std::string(mironea::sai_names[row.sai])));
}

// Opened again, the window is where the user left it, fitted onto the
// screen when it was left partly off it; at the next start too.
TEST_F(ComparisonScreenTest, ComesBackWhereTheUserLeftItOnTheScreen) {
  Start();
  OpenWithTheQuote();
  const QRect screen = comparison()->screen()->availableGeometry();
  const QSize size(comparison()->minimumSizeHint().width() + 20,
                   screen.height() / 2 + 60);
  // The frame around the window's client area.
  const QRect frame = comparison()->frameGeometry();
  const QRect client = comparison()->geometry();
  const int right = frame.right() - client.right();
  const int bottom = frame.bottom() - client.bottom();
  struct Case {
    const char* name;
    QPoint left_at;  // where the user left the window
    QRect comes_back;
  } cases[] = {
      {"on the screen", QPoint(200, 100), QRect(QPoint(200, 100), size)},
      {"half off the right edge", QPoint(screen.right() - size.width() / 2, 50),
       QRect(QPoint(screen.right() + 1 - right - size.width(), 50), size)},
      {"below the bottom", QPoint(40, screen.bottom() - 30),
       QRect(QPoint(40, screen.bottom() + 1 - bottom - size.height()), size)},
  };
  for (const Case& c : cases) {
    comparison()->setGeometry(QRect(c.left_at, size));
    ASSERT_EQ(comparison()->geometry(), QRect(c.left_at, size)) << c.name;
    QTest::keyClick(comparison_ui().table, Qt::Key_Escape);
    ASSERT_FALSE(comparison()->isVisible()) << c.name;
    QApplication::setActiveWindow(&window());
    Focus(ui().product_height);
    QTest::keyClick(ui().product_height, Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(comparison()->isVisible()) << c.name;
    EXPECT_EQ(comparison()->geometry(), c.comes_back) << c.name;
    EXPECT_TRUE(screen.contains(comparison()->frameGeometry())) << c.name;
    QApplication::setActiveWindow(comparison());
  }
  // The next start: where it was last.
  const QRect last = comparison()->geometry();
  QTest::keyClick(comparison_ui().table, Qt::Key_Escape);
  window_.reset();
  Start();
  TypeCard();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
  ASSERT_TRUE(comparison()->isVisible());
  EXPECT_EQ(comparison()->geometry(), last);
}

}  // namespace
}  // namespace window_test
