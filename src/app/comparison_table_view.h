// 用紙比較's table view: Enter chooses the current row, Ctrl+C copies, Tab
// leaves it. The current row is the highlighted one: every key that moves
// it selects it (Shift extends the selection from it), Home and End go to
// the first and the last row, and entering the table with the keyboard
// (Tab or its label's key) shows the current row, highlighted. 構成, the
// one long text, is the last column and takes the width left, its text cut
// with "…" where that is too narrow (the whole text in its tooltip); every
// other column is as wide as its longest text.
#pragma once

#include <QHash>
#include <QString>
#include <QTableView>
#include <vector>

#include "core/comparison.h"
#include "core/comparison_table.h"

namespace mironea {

class ComparisonModel;

class ComparisonTable : public QTableView {
  Q_OBJECT

 public:
  ComparisonTable(QWidget* parent, ComparisonModel* model);

  // The row the keyboard starts at when there is no current row: the
  // marked one, or -1 for the first.
  void SetStartRow(int row) { start_row_ = row; }

  // The highlighted row: the current one when it is selected, else the
  // first selected; -1 when none is.
  int HighlightedRow() const;

  // The rows shown anew in the model, the marked row by its catalogue
  // order, in that order; the highlighted rows and the current one stay
  // those they were where they are still shown, and the table starts at
  // its top.
  void ShowRows(std::vector<ComparisonRow> rows, int marked_order,
                SortOrder order);

  // Sizes each column to its longest text, header included, in the bold
  // face of the marked row, so that no figure is cut short; 構成 takes the
  // width left. Each text is measured once.
  void FitColumns();
  // The width of the columns shown with 構成 whole as well, as FitColumns
  // measures them.
  int WholeWidth() const;
  // The height the header and that many rows take, frame included.
  int HeightForRows(int rows) const;
  // Makes the first row current and highlighted, and shows it.
  void GoToFirstRow();
  // The refusals' messages across the columns they leave empty.
  void SpanRefusals();

 signals:
  void ChooseRequested();
  void CopyRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void updateGeometries() override;
  void focusInEvent(QFocusEvent* event) override;
  QModelIndex moveCursor(CursorAction action,
                         Qt::KeyboardModifiers modifiers) override;
  QItemSelectionModel::SelectionFlags selectionCommand(
      const QModelIndex& index, const QEvent* event) const override;

 private:
  // A column's width for its longest text, header included.
  int FittedWidth(int column) const;
  // 構成 takes the width the other columns leave, at least enough for "…".
  void FitStructure();
  static constexpr int kLeastStructureWidth = 24;

  ComparisonModel* model_;
  int start_row_ = -1;
  mutable QHash<QString, int> widths_;  // texts measured, in the bold face
  bool fitting_structure_ = false;
};

}  // namespace mironea
