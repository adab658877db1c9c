// The fixture of 用紙比較's window tests: the main window and 用紙比較 as
// the program opens it, with helpers that open it on a product, read its
// cells and lines, click its headers and choose its rows.
#pragma once

#include <QDir>
#include <QHeaderView>
#include <QTableView>

#include "comparison_window.h"
#include "platform/elided_label.h"
#include "window_test_fixture.h"

namespace window_test {

using mironea::Column;
using mironea::ComparisonRow;
using mironea::ComparisonWindow;

// A path as Qt writes it, with the system's separators.
inline QString Q(const fs::path& p) {
  return QDir::toNativeSeparators(QString::fromStdU16String(p.u16string()));
}

class ComparisonTest : public WindowsTest {
 protected:
  ComparisonWindow* comparison() { return window().comparison_window(); }
  ComparisonControls comparison_ui() {
    return ComparisonControls(*comparison());
  }

  // Ctrl+T in the focused control of the main window.
  void CtrlT() {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->window(), &window());
    QTest::keyClick(target, Qt::Key_T, Qt::ControlModifier);
  }
  // Types the card and opens the comparison with Ctrl+T.
  void OpenWithCard() {
    TypeCard();
    CtrlT();
    ASSERT_NE(comparison(), nullptr);
    ASSERT_TRUE(comparison()->isVisible());
    QApplication::setActiveWindow(comparison());
  }
  // Types the 15 x 10 mm label and opens the comparison with Ctrl+T: the
  // large sheets' exact searches then run in the background.
  void OpenWithLabel() {
    Type(ui().product_height, "10");
    Type(ui().product_width, "15");
    CtrlT();
    ASSERT_NE(comparison(), nullptr);
    ASSERT_TRUE(comparison()->isVisible());
    QApplication::setActiveWindow(comparison());
  }
  // The run figures from each row's own grid rather than from 最適面付数,
  // for the tests of the run's arithmetic.
  void FiguresFromTheGrid() {
    QCheckBox* box = comparison_ui().use_optimum;
    if (box->isChecked()) QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_FALSE(box->isChecked());
  }
  // The shown row of a sheet in one orientation, or -1.
  int RowOf(int ban, int sai, bool turned) {
    const auto& rows = comparison()->shown_rows();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].ban == ban && rows[i].sai == sai &&
          rows[i].turned == turned) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }
  // The whole text of the line above the table, as it stands before the
  // width it has cuts it.
  QString RequestLine() {
    return static_cast<mironea::ElidedLabel*>(comparison_ui().request_line)
        ->full_text();
  }
  QString Cell(int row, Column c) {
    return comparison()->CellText(row, static_cast<int>(c));
  }
  QString Header(Column c) {
    return comparison_ui()
        .table->model()
        ->headerData(static_cast<int>(c), Qt::Horizontal)
        .toString();
  }
  void ClickHeader(Column c) {
    QHeaderView* header = comparison_ui().table->horizontalHeader();
    const int section = static_cast<int>(c);
    const QPoint at(header->sectionViewportPosition(section) +
                        header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  }
  // Makes a row current in the table, as arrow keys would.
  void MakeCurrent(int row) {
    QTableView* table = comparison_ui().table;
    Focus(table);
    table->selectionModel()->setCurrentIndex(
        table->model()->index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // The diagram the output command draws for the card on a sheet.
  static mironea::Bitmap CardDiagram(int ban, int sai, bool turned) {
    const mironea::FieldTexts fields{"55", "91", "3", "3", "15", "1", "1", "1"};
    const auto in = mironea::ReadLayoutInput(fields, turned, ban, sai,
                                             mironea::AdjustTable{});
    mironea::RasterCanvas canvas;
    mironea::ClearSheet(canvas);
    mironea::DrawSheet(canvas, *in, mironea::ComputeLayout(*in),
                       mironea::DrawOptions{});
    return canvas.bitmap();
  }
};

}  // namespace window_test
