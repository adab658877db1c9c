// 用紙比較: a tool window beside the main window that lays the product out
// on every catalogue sheet, as typed and turned, with the sheets a run of so
// many copies needs on each; a row chosen becomes the main window's sheet.
#pragma once

#include <QString>
#include <QTableView>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "core/comparison.h"

class MainWindow;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mironea {

class ComparisonModel;

// The table: Enter chooses the current row, Ctrl+C copies, Tab leaves it.
class ComparisonTable : public QTableView {
  Q_OBJECT

 public:
  explicit ComparisonTable(QWidget* parent);

 signals:
  void ChooseRequested();
  void CopyRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class ComparisonWindow : public QWidget {
  Q_OBJECT

 public:
  // A tool window owned by the main window, hidden until Open.
  explicit ComparisonWindow(MainWindow* main_window);
  ~ComparisonWindow() override;

  // The run: 部数, 予備 % and 予備 枚.
  QLineEdit* copies;
  QLineEdit* spare_percent;
  QLineEdit* spare_sheets;
  // Which series the table shows, and whether rows where nothing fits.
  std::array<QCheckBox*, kBanCount> series_boxes;
  QCheckBox* show_no_fit;  // 面付不可も表示
  ComparisonTable* table;
  QLabel* status;            // rows shown, or why the run has no figures
  QPushButton* save_button;  // 表を保存…

  // 用紙比較… or Ctrl+T: recomputes from the main window's fields, shows the
  // window beside the main window and brings it to the front. A field that
  // cannot be read raises the output command's error, and the window stays
  // as it was.
  void Open();
  // The layouts again from the main window's fields, pickers and settings,
  // keeping the order and the selected rows.
  void Recompute();
  // 部数 or 予備 changed: the figures and the order again.
  void UpdateRun();
  // A series box or 面付不可も表示 changed: the rows shown again.
  void UpdateShown();
  // A header clicked: sorted by its column, the other way when it already
  // was.
  void SortBy(int column);
  // Enter or a double-click: the main window takes the row's sheet and
  // orientation and runs its output command; the focus stays here.
  void ChooseRow(int row);
  // Ctrl+C: the selected rows, or all shown, as tab-separated text.
  void CopyRows();
  // 表を保存…: the shown table as a CSV file.
  void SaveTable();

  // The rows as shown, top to bottom.
  const std::vector<ComparisonRow>& shown_rows() const { return shown_; }
  // The order the rows are in.
  SortOrder sort_order() const;
  // The shown row of the main window's sheet and orientation, or -1.
  int marked_row() const;
  // The text shown in a cell.
  QString CellText(int row, int column) const;
  // The folder the save dialog opens in: the last one saved into, at first
  // the documents folder.
  const QString& last_folder() const { return last_folder_; }

 private:
  void BuildControls();
  // Filters, sorts and shows the rows, keeping the selection.
  void Refill();
  // The rows selected in the table, top to bottom.
  std::vector<ComparisonRow> SelectedRows() const;

  MainWindow* main_window_;
  ComparisonModel* model_;
  std::vector<ComparisonRow> rows_;        // all 260, in catalogue order
  std::vector<ComparisonRow> shown_;       // filtered and sorted
  std::optional<SortOrder> chosen_order_;  // set by a header click
  bool run_given_ = false;                 // 部数 holds a number above 0
  bool placed_ = false;
  QString last_folder_;
};

// Adds 用紙比較… with Ctrl+T to the main window and the diagram's menu,
// enabled while 出力 is; the window is made hidden after the main window's
// first frame.
QAction* AttachComparison(MainWindow* main_window);

}  // namespace mironea
