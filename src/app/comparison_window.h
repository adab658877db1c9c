// 用紙比較: a tool window beside the main window that lays the product out
// on every catalogue sheet, as typed and turned, with the sheets a run of so
// many copies needs on each; a row chosen is handed back to the owner.
#pragma once

#include <QString>
#include <QTableView>
#include <QTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "core/comparison.h"
#include "core/comparison_table.h"
#include "core/job_sheet.h"
#include "core/layout.h"
#include "core/preferences.h"
#include "diagram/sheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mironea {

class ComparisonModel;
class LayoutPreview;

// The table: Enter chooses the current row, Ctrl+C copies, Tab leaves it.
// The current row is the highlighted one: every key that moves it selects
// it (Shift extends the selection from it), Home and End go to the first
// and the last row, and entering the table with the keyboard shows the
// current row, highlighted.
class ComparisonTable : public QTableView {
  Q_OBJECT

 public:
  explicit ComparisonTable(QWidget* parent);

  // The row the keyboard starts at when there is no current row: the
  // marked one, or -1 for the first.
  void SetStartRow(int row) { start_row_ = row; }

 signals:
  void ChooseRequested();
  void CopyRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  QModelIndex moveCursor(CursorAction action,
                         Qt::KeyboardModifiers modifiers) override;
  QItemSelectionModel::SelectionFlags selectionCommand(
      const QModelIndex& index, const QEvent* event) const override;

 private:
  int start_row_ = -1;
};

class ComparisonWindow : public QWidget {
  Q_OBJECT

 public:
  // What the window needs of the window that owns it.
  struct Owner {
    QWidget* window;
    // The owner's current layout request.
    std::function<LayoutRequest()> request;
    // The part of the owner, on the screen, that the window covers as
    // little as it can (the diagram).
    std::function<QRect()> keep_clear;
    // The file that keeps the window's inputs, check boxes, size and place
    // between runs (mironea.ini); none keeps nothing.
    QString ini_file;
    // The annotations and the piece colour the owner's diagram uses, for
    // the preview.
    std::function<DrawOptions()> draw_options;
    // 印刷… and PDFに保存…: prints or saves the 面付指示書 of a request,
    // their dialogs over the window given.
    std::function<void(QWidget*, const JobSheetRequest&)> print_job_sheet;
    std::function<void(QWidget*, const JobSheetRequest&)> save_job_sheet;
  };

  // A window of its own beside the owner, hidden until Open; the owner
  // deletes it. The owner may come in front of it.
  explicit ComparisonWindow(Owner owner);
  ~ComparisonWindow() override;

  // 用紙比較… or Ctrl+T: recomputes, shows the window beside its owner and
  // brings it to the front.
  void Open();

  // The rows as shown, top to bottom.
  const std::vector<ComparisonRow>& shown_rows() const { return shown_; }
  // The order the rows are in.
  SortOrder sort_order() const;
  // The shown row of the owner's sheet and orientation, or -1.
  int marked_row() const;
  // The text shown in a cell.
  QString CellText(int row, int column) const;
  // The preview's picture (680 x 510, as the main diagram), null before
  // anything was drawn.
  QImage PreviewPicture() const;
  // Sheets whose exact 最適面付 is still being searched in the background.
  int pending_searches() const { return pending_; }
  // The folder the save dialog opens in: the last one saved into, at first
  // the documents folder.
  const QString& last_folder() const { return last_folder_; }
  // What the window would keep in mironea.ini now.
  ComparisonPreferences Preferences() const;

 public slots:
  // The layouts again from the request, keeping the order and the selected
  // rows; when a field cannot be read, no rows, and the line above the table
  // says which field and why.
  void Recompute();

 signals:
  // Enter or a double-click on a row: its sheet and orientation.
  void SheetChosen(int ban, int sai, bool turned);

 private:
  void BuildControls();
  // The rows shown again from the layouts last computed: filtered, sorted,
  // the owner's sheet marked, the selection kept.
  void Refill();
  // Widens each column to its longest text, header included.
  void FitColumns();
  // The window's width that shows every column whole.
  int FittingWidth() const;
  // 部数 or 予備 changed: the figures and the order again.
  void UpdateRun();
  // Searches exactly, in the background, the optimum of every sheet whose
  // search the comparison cut short, one sheet after the other; each
  // result replaces the sheet's optimum in the table as it comes.
  void StartExactSearches(const LayoutRequest& request);
  // Draws the current row's layout in the preview: its sheet's optimum
  // when mixing pays and 最適面付で計算 is ticked, else the row's grid.
  void UpdatePreview();
  // Stops the background search and waits for it.
  void StopExactSearches();
  // A sheet's exact optimum, from the background search of generation.
  void TakeExactOptimum(int generation, int sheet,
                        std::shared_ptr<const OptimumLayout> optimum);
  // A header clicked: sorted by its column, the other way when it already
  // was.
  void SortBy(int column);
  // Enter or a double-click: the row is announced as chosen; it stays
  // current and selected and the focus stays here.
  void ChooseRow(int row);
  // Ctrl+C: the selected rows, or all shown, as tab-separated text.
  void CopyRows();
  // 表を保存…: the shown table as a CSV file.
  void SaveTable();
  // 印刷… and PDFに保存…: the 面付指示書 of the current row, counted from
  // its optimum when 最適面付で計算 is ticked and mixing pays; nothing
  // without a current row.
  std::optional<JobSheetRequest> CurrentJobSheet() const;
  void PrintJobSheet();
  void SaveJobSheet();
  // The rows selected in the table, top to bottom.
  std::vector<ComparisonRow> SelectedRows() const;
  // The catalogue position of the requested sheet and orientation, or -1.
  int RequestedOrder() const;
  // Where the window first opens: as it was left in an earlier run, or
  // beside the owner.
  void PlaceAtFirstOpening();
  // The grain, and the run and paper texts, as the inputs hold them.
  GrainNeed Grain() const;
  RunPaperTexts RunTexts() const;
  // The grain inputs changed: the layouts again (the optimum keeps to the
  // grain), the columns shown, and the inputs kept.
  void GrainChanged();
  // The paper inputs changed: the conversion beside them, the columns and
  // the figures.
  void PaperChanged();
  // The weight in the other units beside its field, and the columns in use.
  void ShowPaperInputs();
  // Shows the columns that have something to say: 目の向き with both
  // grains given, 用紙重量 with a weight, 用紙代 with a price too.
  void ShowColumnsInUse();
  // The inputs, check boxes, size and place into mironea.ini: soon (many
  // changes in a row write once), or now.
  void KeepSoon();
  void KeepNow();

 protected:
  // Hidden (Escape, the close button): its size and place are kept.
  void hideEvent(QHideEvent* event) override;

 private:
  Owner owner_;
  // The run: 部数, 予備 % and 予備 枚.
  QLineEdit* copies_;
  QLineEdit* spare_percent_;
  QLineEdit* spare_sheets_;
  QLabel* run_note_;  // why a text typed or pasted was refused
  // 最適面付で計算: the run figures from 最適面付数 rather than 面付数.
  QCheckBox* use_optimum_;
  // The grain: 全紙の目, 製品の目 and 逆目を隠す.
  QComboBox* sheet_grain_;
  QComboBox* product_grain_;
  QCheckBox* hide_against_grain_;
  // The paper: 坪量 or 連量 in its unit, what that is in the others, and
  // キロ単価.
  QLineEdit* weight_;
  QComboBox* weight_unit_;
  QLabel* weight_conversion_;
  QLineEdit* price_per_kg_;
  // Which series the table shows, and whether rows where nothing fits.
  std::array<QCheckBox*, kBanCount> series_boxes_;
  QCheckBox* show_no_fit_;  // 面付不可も表示
  QComboBox* sort_picker_;  // 並べ替え: a column and a direction
  QLabel* request_line_;    // what the table was computed for, or why empty
  ComparisonTable* table_;
  LayoutPreview* preview_;     // below the table, behind a splitter
  QLabel* status_;             // rows shown, or why the run has no figures
  QPushButton* save_button_;   // 表を保存…
  QPushButton* print_button_;  // 印刷…
  QPushButton* pdf_button_;    // PDFに保存…

  ComparisonModel* model_;
  std::vector<ComparisonRow> rows_;        // all 260, in catalogue order
  std::vector<ComparisonRow> shown_;       // filtered and sorted
  std::optional<SortOrder> chosen_order_;  // set by a header click
  bool run_given_ = false;                 // 部数 holds a number above 0
  bool placed_ = false;
  QString last_folder_;
  // What mironea.ini held at the start (the place among it), when to write
  // it next, and whether a failed write was shown (it is, once).
  ComparisonPreferences kept_;
  QTimer keep_timer_;
  bool keep_failure_shown_ = false;
  // The background search: its stop flag, its thread, which computation
  // it belongs to and how many sheets it has left.
  std::shared_ptr<std::atomic<bool>> stop_search_;
  std::thread search_;
  int generation_ = 0;
  int pending_ = 0;
};

// Where a window of the outer size goes beside its owner's frame on the
// screen: left or right of the owner, at the owner's top, kept on the
// screen; never over the owner's controls left of keep_clear, and else on
// the side that covers less of keep_clear (the right one when both cover
// as much).
QPoint PlaceBeside(const QRect& screen, const QRect& owner_frame,
                   const QRect& keep_clear, QSize outer);

}  // namespace mironea
