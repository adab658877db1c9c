// 用紙比較: a tool window beside the main window that lays the product out
// on every catalogue sheet, as typed and turned, with the sheets a run of so
// many copies needs on each; a row chosen is handed back to the owner. It
// composes its parts: the inputs, the model and its view, the preview and
// the background search.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "comparison_table_view.h"
#include "core/comparison.h"
#include "core/comparison_table.h"
#include "core/job_sheet.h"
#include "core/layout.h"
#include "core/preferences.h"
#include "diagram/sheet.h"

class QLabel;
class QPushButton;
class QSplitter;

namespace mironea {

class ComparisonFilter;
class ComparisonShop;
class ElidedLabel;
class ComparisonInputs;
class ComparisonModel;
class ComparisonRows;
class LayoutPreview;
class PreferencesKeeper;

class ComparisonWindow : public QWidget {
  Q_OBJECT

 public:
  // What the window needs of the window that owns it.
  struct Owner {
    QWidget* window = nullptr;
    // The owner's current layout request, read once a computation.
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
    // their dialogs over the window given; the save says the file it
    // wrote (empty when cancelled).
    std::function<void(QWidget*, const JobSheetRequest&)> print_job_sheet;
    std::function<QString(QWidget*, const JobSheetRequest&)> save_job_sheet;
    // A press chosen: its クワエ, クワエ尻, 左 and 右 into the owner's
    // fields, as if typed.
    std::function<void(const Press&)> take_press_margins;
  };

  // A window of its own beside the owner, hidden until Open; the owner
  // deletes it. The owner may come in front of it.
  explicit ComparisonWindow(Owner owner);
  ~ComparisonWindow() override;

  // 用紙比較… or Ctrl+T: recomputes, shows the window and brings it to
  // the front. At the first opening it takes the screen's height (the
  // free area's: a taskbar stays in view) beside its owner, over the
  // owner's diagram if need be but never over its fields and 出力; then
  // where the user left it, fitted onto the screen.
  void Open();

  // The rows as shown, top to bottom.
  const std::vector<ComparisonRow>& shown_rows() const;
  // The order the rows are in.
  SortOrder sort_order() const;
  // The shown row of the owner's sheet and orientation, or -1.
  int marked_row() const;
  // The shown row the preview, 印刷… and PDFに保存… are for: the
  // highlighted one, else the marked one; -1 for none.
  int active_row() const;
  // The text shown in a cell.
  QString CellText(int row, int column) const;
  // The preview's row drawn as the main diagram draws it (680 x 510), null
  // when the preview is blank.
  QImage PreviewPicture() const;
  // Sheets whose exact 最適面付 is still being searched in the background.
  int pending_searches() const;
  // The folder the save dialog opens in: the last one saved into, at first
  // the documents folder.
  const QString& last_folder() const { return last_folder_; }
  // What the window would keep in mironea.ini now.
  ComparisonPreferences Preferences() const;
  // The press chosen and how every row is printed on it.
  std::optional<Press> press() const;
  PrintJob print_job() const;
  // The 面付指示書 request of the active row, its exact optimum searched
  // first (with a progress dialog past half a second); nothing without an
  // active row or when the search was cancelled.
  std::optional<JobSheetRequest> ActiveJobSheet();

 public slots:
  // The layouts again from the owner's request, read here and kept,
  // keeping the order and the selected rows; when a field cannot be read,
  // no rows, and the line above the table says which field and why.
  void Recompute();

 signals:
  // Enter or a double-click on a row: its sheet and orientation.
  void SheetChosen(int ban, int sai, bool turned);

 private:
  void BuildControls();
  // The rows shown again from the layouts last computed: filtered, sorted,
  // the owner's sheet marked, the selection kept.
  void Refill();
  // The window's width that shows every column whole.
  int FittingWidth() const;
  // The preview as large as the splitter's height lets it be while the
  // table keeps its rows, unless the user has moved the splitter.
  void FitPreview();
  // Runs a handler that opens dialogs over the window (errors shown), then
  // gives the focus back to the control that had it: without a window
  // manager nobody else would.
  void WithFocusBack(const std::function<void()>& handler);
  void TakeFocusBack(QWidget* control);
  // Enter in a field or picker: to the table's first row, the best of the
  // order.
  void GoToBestRow();
  // 部数, 予備, the paper or 最適面付で計算 changed: the figures and the
  // order again.
  void UpdateRun();
  // A sheet's exact optimum arrived: its rows change in the table, the
  // others stay as they are.
  void TakeChangedRows(const std::vector<ComparisonRow>& rows);
  // Draws the active row's layout in the preview.
  void UpdatePreview();
  // The line below the table: the rows shown and the searches left, or
  // why the run has no figures.
  void ShowStatus();
  // 印刷機 chosen: its margins into the owner's fields, and only the
  // sheets it takes shown.
  void TakePress();
  // The chosen press's margins into the owner's fields.
  void TakePressMargins();
  // What shop.ini could not give, below the table.
  void ShowShopNote();
  // The line above the table: the press and the sheets it leaves out, then
  // what the table was computed for.
  void ShowRequestLine();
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
  // 印刷… and PDFに保存…: the 面付指示書 of the active row.
  void PrintJobSheet();
  void SaveJobSheet();
  // The rows selected in the table, top to bottom.
  std::vector<ComparisonRow> SelectedRows() const;
  // The catalogue position of the requested sheet and orientation, or -1.
  int RequestedOrder() const;
  // Where the window first opens: as it was left in an earlier run, or
  // beside the owner.
  void PlaceAtFirstOpening();
  // Shows the columns that have something to say: 目の向き with both
  // grains given, 用紙重量 with a weight, 用紙代 with a price too, 版数
  // with a back or a press, 印刷代, 合計 and 単価 with the press's rates.
  void ShowColumnsInUse();

 protected:
  // Hidden (Escape, the close button): its size and place are kept, and
  // the note on a refused text goes.
  void hideEvent(QHideEvent* event) override;
  // Closed: the owner takes the focus back.
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The splitter's height changed.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Owner owner_;
  ComparisonInputs* inputs_;   // the run, the paper and the grain
  ComparisonFilter* filter_;   // the series shown and 並べ替え
  ComparisonShop* shop_;       // shop.ini, 印刷機 and 登録…
  ElidedLabel* shop_note_;     // what shop.ini could not give
  QLabel* list_label_;         // 一覧(L): its key goes to the table
  ElidedLabel* request_line_;  // what the table was computed for, or why empty
  QString request_text_;       // its text for the fields
  bool request_problem_ = false;
  ComparisonModel* model_;
  ComparisonTable* table_;
  LayoutPreview* preview_;  // below the table, behind a splitter
  QSplitter* splitter_;
  bool preview_sized_by_user_ = false;
  ElidedLabel* status_;        // rows shown, or why the run has no figures
  QPushButton* save_button_;   // 表を保存…
  QPushButton* print_button_;  // 印刷…
  QPushButton* pdf_button_;    // PDFに保存…
  ComparisonRows* rows_;       // the request, the rows and their searches
  PreferencesKeeper* keeper_;  // mironea.ini

  std::optional<SortOrder> chosen_order_;  // set by a header click
  // What the status line says of the run's texts.
  QString run_message_;
  // What was last saved where, said in the status line until the inputs
  // change.
  QString saved_note_;
  bool placed_ = false;
  QString last_folder_;
};

}  // namespace mironea
