// 用紙比較: the tool window, composed of its inputs, its table, its
// preview and its background search.
#include "comparison_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "comparison_filter.h"
#include "comparison_inputs.h"
#include "comparison_model.h"
#include "comparison_rows.h"
#include "comparison_shop.h"
#include "core/errors.h"
#include "layout_preview.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/elided_label.h"
#include "platform/fonts.h"
#include "platform/form_windows.h"
#include "platform/save_file.h"
#include "platform/utf8.h"
#include "preferences_keeper.h"

namespace mironea {

ComparisonWindow::ComparisonWindow(Owner owner)
    : QWidget(nullptr, Qt::Window),
      owner_(std::move(owner)),
      model_(new ComparisonModel(this)),
      rows_(new ComparisonRows(this)),
      keeper_(new PreferencesKeeper(this, owner_.ini_file,
                                    [this] { return Preferences(); })),
      last_folder_(StartFolder(QStandardPaths::DocumentsLocation)) {
  ConnectGuarded(rows_, &ComparisonRows::RowsChanged, this,
                 [this](const std::vector<ComparisonRow>& rows) {
                   TakeChangedRows(rows);
                 });
  BuildControls();
  // Closing the owner ends the program, with this window open or not.
  setAttribute(Qt::WA_QuitOnClose, false);
}

ComparisonWindow::~ComparisonWindow() {
  rows_->Stop();
  // Deleted with its owner at the program's end, open or with changes not
  // yet written: no box any more for a failure.
  if (isVisible() || keeper_->waiting()) {
    keeper_->Quietly();
    keeper_->Now();
  }
}

bool ComparisonWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == splitter_ && event->type() == QEvent::Resize) FitPreview();
  return QWidget::eventFilter(watched, event);
}

void ComparisonWindow::FitPreview() {
  if (preview_sized_by_user_) return;
  // The table shows fourteen rows on a low screen and more as the
  // splitter grows, twenty from 900 pixels on; the preview takes the rest,
  // from half the diagram's size up to its whole 680 x 510.
  constexpr int kLowHeight = 650;
  constexpr int kHighHeight = 900;
  const int total = splitter_->height() - splitter_->handleWidth();
  if (total <= 0) return;
  const int rows =
      14 + 6 * std::clamp(total - kLowHeight, 0, kHighHeight - kLowHeight) /
               (kHighHeight - kLowHeight);
  const int wanted =
      std::clamp(total - table_->HeightForRows(rows),
                 LayoutPreview::kHeight / 2, LayoutPreview::kHeight);
  // Neither part below its own least height.
  const int preview =
      std::clamp(wanted, preview_->minimumSizeHint().height(),
                 std::max(preview_->minimumSizeHint().height(),
                          total - table_->minimumSizeHint().height()));
  const QList<int> sizes{total - preview, preview};
  if (splitter_->sizes() != sizes) splitter_->setSizes(sizes);
}

void ComparisonWindow::ShowColumnsInUse() {
  const RunPaperTexts texts = inputs_->RunTexts();
  const bool weight = !texts.weight.empty();
  table_->setColumnHidden(static_cast<int>(Column::kGrainFit),
                          !inputs_->Grain().required());
  table_->setColumnHidden(static_cast<int>(Column::kWeight), !weight);
  table_->setColumnHidden(static_cast<int>(Column::kPrice),
                          !weight || texts.price_per_kg.empty());
  // 版数 for a job of two sides or on a press, the prices with the press's
  // rates: one side of four colours on no press has nothing to say there.
  const PrintJob print = shop_->print_job();
  table_->setColumnHidden(
      static_cast<int>(Column::kPlates),
      !print.colours.two_sided() && !shop_->press().has_value());
  for (const Column c :
       {Column::kPrinting, Column::kTotal, Column::kUnitPrice}) {
    table_->setColumnHidden(static_cast<int>(c), !print.rates.has_value());
  }
}

ComparisonPreferences ComparisonWindow::Preferences() const {
  ComparisonPreferences p = inputs_->Inputs();
  filter_->Fill(p);
  p.press = shop_->press_name();
  p.colours = shop_->colours();
  p.method = shop_->method();
  // Before the first opening the place is the one the file held.
  p.geometry = placed_ ? saveGeometry().toBase64().toStdString()
                       : keeper_->kept().geometry;
  // The places of the shop's file and of the quotes' database are the
  // file's own, never the window's.
  p.shop_file = keeper_->kept().shop_file;
  p.quote_database = keeper_->kept().quote_database;
  return p;
}

std::optional<Press> ComparisonWindow::press() const { return shop_->press(); }

PrintJob ComparisonWindow::print_job() const { return shop_->print_job(); }

int ComparisonWindow::FittingWidth() const {
  const QMargins margins = layout()->contentsMargins();
  return margins.left() + margins.right() + table_->verticalHeader()->width() +
         2 * table_->frameWidth() +
         table_->verticalScrollBar()->sizeHint().width() + table_->WholeWidth();
}

void ComparisonWindow::Open() {
  const bool was_visible = isVisible();
  if (!was_visible) {
    chosen_order_.reset();
    saved_note_.clear();
  }
  // At the first opening the press kept from the last run sets the
  // margins, so that the table, the page and 出力 agree with it.
  if (!placed_) TakePressMargins();
  Recompute();
  if (!placed_) {
    PlaceAtFirstOpening();
    inputs_->copies()->setFocus();
    placed_ = true;
  } else if (!was_visible) {
    // Where the user left it, on the screen as it is now.
    FitOnScreen(this, owner_.window);
  }
  show();
  raise();
  activateWindow();
  // Opened again, the new order starts at its best rows, not at the row
  // chosen last.
  if (!was_visible) table_->scrollToTop();
}

void ComparisonWindow::PlaceAtFirstOpening() {
  // A damaged or foreign value, or a place on no screen of today's, is as
  // good as none; a place larger than the screen (a larger screen's, or a
  // window grown past it) is fitted onto it.
  const QByteArray kept = QByteArray::fromBase64(
      QByteArray::fromStdString(keeper_->kept().geometry));
  if (!kept.isEmpty() && restoreGeometry(kept)) {
    FitOnScreen(this, owner_.window);
    return;
  }
  // The screen's free height, and as wide as the columns need, beside the
  // owner: never so wide that it must cover the owner's controls left of
  // the part to keep clear (the table then cuts 構成 short).
  const QWidget* owner = owner_.window;
  const QRect frame = owner->frameGeometry();
  const QRect screen = owner->screen()->availableGeometry();
  const QRect keep_clear = owner_.keep_clear ? owner_.keep_clear() : QRect();
  const QMargins margins = ExpectedFrameMargins(this, owner);
  const int frame_width = margins.left() + margins.right();
  int width = std::min(FittingWidth(), screen.width() - frame_width);
  if (keep_clear.isValid()) {
    const int beside = std::max(screen.right() + 1 - keep_clear.left(),
                                frame.left() - screen.left()) -
                       frame_width;
    width = std::min(width, beside);
  }
  width = std::max(width, minimumSizeHint().width());
  const int height =
      std::max(screen.height() - margins.top() - margins.bottom(),
               minimumSizeHint().height());
  resize(width, height);
  PlaceFrame(this, owner, [frame, screen, keep_clear](QSize outer) {
    return PlaceBeside(screen, frame, keep_clear, outer);
  });
}

void ComparisonWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Not when the window is only minimised.
  if (!event->spontaneous()) {
    inputs_->ClearNote();
    keeper_->Now();
  }
}

void ComparisonWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (!event->isAccepted()) return;
  hide();
  // Without a window manager the focus would go to no window.
  QWidget* owner = owner_.window;
  if (owner != nullptr && owner->isVisible() && !owner->isMinimized() &&
      IsFormEnabled(owner)) {
    ActivateForm(owner);
  }
}

void ComparisonWindow::keyPressEvent(QKeyEvent* event) {
  // Enter in a field or picker, which none of them takes.
  const bool enter =
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (enter && focusWidget() != table_) {
    GoToBestRow();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ComparisonWindow::GoToBestRow() {
  table_->setFocus(Qt::OtherFocusReason);
  table_->GoToFirstRow();
}

void ComparisonWindow::WithFocusBack(const std::function<void()>& handler) {
  const QPointer<QWidget> control = focusWidget();
  Guarded(handler);
  TakeFocusBack(control);
}

void ComparisonWindow::TakeFocusBack(QWidget* control) {
  if (!isVisible() || isMinimized() || !IsFormEnabled(this)) return;
  if (control != nullptr && control->window() == this && control->isVisible() &&
      control->isEnabled()) {
    control->setFocus(Qt::OtherFocusReason);
  }
  // A window manager hands the focus back by itself, not always at once;
  // without one nobody does. Should no window of the program be active a
  // moment later, it is asked for again.
  ActivateForm(this);
  for (const int ms : {500, 1500}) {
    QTimer::singleShot(ms, this, [this] {
      if (QApplication::activeWindow() == nullptr && isVisible() &&
          !isMinimized() && IsFormEnabled(this)) {
        ActivateForm(this);
      }
    });
  }
}

void ComparisonWindow::Recompute() {
  saved_note_.clear();
  // A field that cannot be read empties the table; the line above it says
  // which and why, and typing goes on without an error box.
  const LayoutRequest request = owner_.request();
  const auto problem = rows_->Compute(request, inputs_->Grain(),
                                      shop_->shop().sheets, shop_->print_job());
  request_text_ =
      FromUtf8(RequestLine(request.fields, request.adjust, problem));
  request_problem_ = problem.has_value();
  UpdateRun();
}

void ComparisonWindow::TakePress() {
  saved_note_.clear();
  // Should the owner's fields change, the table is computed anew for them;
  // else anew for the press's colours, rates and methods.
  const int computed = rows_->computed();
  TakePressMargins();
  if (rows_->computed() == computed) Recompute();
  keeper_->Soon();
}

void ComparisonWindow::TakePressMargins() {
  if (const auto press = shop_->press(); press && owner_.take_press_margins) {
    owner_.take_press_margins(*press);
  }
}

void ComparisonWindow::ShowShopNote() {
  shop_note_->setText(shop_->problems());
  shop_note_->setVisible(!shop_->problems().isEmpty());
}

void ComparisonWindow::ShowRequestLine() {
  QString text = request_text_;
  if (!request_problem_) {
    // How the back is printed, for every row, when there is one; then the
    // press.
    QStringList parts;
    if (shop_->colours().two_sided()) {
      parts << FromUtf8(SidesText(shop_->colours(), shop_->method()));
    }
    if (const auto press = shop_->press()) {
      parts << QStringLiteral("印刷機 %1（入らない %2 用紙を除外）")
                   .arg(FromUtf8(press->name))
                   .arg(SheetsLeftOut(rows_->all(), *press));
    }
    parts << text;
    text = parts.join(QStringLiteral("　"));
  }
  request_line_->setText(text);
  ShowAsWarning(request_line_, request_problem_);
}

void ComparisonWindow::UpdateRun() {
  run_message_ = rows_->SetRun(inputs_->RunTexts(), inputs_->use_optimum(),
                               shop_->print_job());
  Refill();
}

void ComparisonWindow::TakeChangedRows(const std::vector<ComparisonRow>& rows) {
  // Only these rows change; the table stays where the user scrolled it.
  if (model_->Replace(rows)) table_->SpanRefusals();
  table_->FitColumns();
  UpdatePreview();
  ShowStatus();
}

SortOrder ComparisonWindow::sort_order() const {
  if (chosen_order_) return *chosen_order_;
  return DefaultSortOrder(rows_->run_given(),
                          shop_->print_job().rates.has_value());
}

// A click on the sorted column turns its direction round; a click on another column starts with
// the direction SortsAscendingFirst gives for it. The current order is asked for through
// sort_order, so the first click on the default column reverses it too.
void ComparisonWindow::SortBy(int column) {
  if (column < 0 || column >= kColumnCount) return;
  const Column c = static_cast<Column>(column);
  const SortOrder now = sort_order();
  chosen_order_ = now.column == c ? SortOrder{c, !now.ascending}
                                  : SortOrder{c, SortsAscendingFirst(c)};
  Refill();
}

void ComparisonWindow::Refill() {
  RowFilter filter;
  filter.hide_against_grain = inputs_->hide_against_grain();
  filter.marked_order = RequestedOrder();
  filter.press = shop_->press();
  filter = filter_->Filter(filter);
  std::vector<ComparisonRow> shown;
  for (const ComparisonRow& r : rows_->all()) {
    if (IsShown(r, filter)) shown.push_back(r);
  }
  const SortOrder order = sort_order();
  SortRows(shown, order);
  table_->ShowRows(std::move(shown), filter.marked_order, order);
  filter_->ShowOrder(order);
  ShowColumnsInUse();
  ShowRequestLine();
  UpdatePreview();
  ShowStatus();
}

void ComparisonWindow::ShowStatus() {
  ShowAsWarning(status_, !run_message_.isEmpty());
  QString text;
  if (!run_message_.isEmpty()) {
    text = run_message_;
  } else if (!rows_->all().empty()) {
    text = QStringLiteral("%1 通り中 %2 通りを表示")
               .arg(rows_->all().size())
               .arg(model_->rows().size());
    if (rows_->pending() > 0) {
      text += QStringLiteral("　最適面付を計算中（残り %1 用紙）")
                  .arg(rows_->pending());
    }
  }
  // What was saved comes first: it is what the user just did.
  if (!saved_note_.isEmpty()) {
    text = text.isEmpty() ? saved_note_
                          : saved_note_ + QStringLiteral("　") + text;
  }
  status_->setText(text);
  status_->setToolTip(text);
}

void ComparisonWindow::ChooseRow(int row) {
  if (row < 0 || row >= static_cast<int>(model_->rows().size())) return;
  const ComparisonRow chosen = model_->rows()[row];
  if (chosen.from_shop()) {
    // The owner's pickers hold the catalogue alone: the row is drawn here
    // and is the page's, the owner keeps its sheet.
    saved_note_ =
        QStringLiteral(
            "「%1」は本体の用紙にないため、本体の判と切はそのままです")
            .arg(FromUtf8(chosen.shop->name));
    ShowStatus();
  } else {
    // The owner takes the sheet and refills or recomputes this table.
    emit SheetChosen(chosen.ban, chosen.sai, chosen.turned);
  }
  // The chosen row stays current and selected, and the table keeps the
  // focus.
  if (const int r = model_->RowOf(chosen.order()); r >= 0) {
    table_->selectionModel()->setCurrentIndex(
        model_->index(r, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    table_->scrollTo(model_->index(r, 0));
  }
  table_->setFocus();
}

std::vector<ComparisonRow> ComparisonWindow::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& i : table_->selectionModel()->selectedRows()) {
    rows.push_back(i.row());
  }
  std::sort(rows.begin(), rows.end());
  std::vector<ComparisonRow> out;
  for (int r : rows) out.push_back(model_->rows().at(r));
  return out;
}

void ComparisonWindow::CopyRows() {
  WithFocusBack([this] {
    const bool all = SelectedRows().empty();
    // Whatever leaves the window carries the exact optimum.
    if (!rows_->Finish(this, all ? model_->rows() : SelectedRows())) return;
    const std::vector<ComparisonRow> rows =
        all ? model_->rows() : SelectedRows();
    QApplication::clipboard()->setText(FromUtf8(TabSeparatedText(rows)));
  });
}

void ComparisonWindow::SaveTable() {
  WithFocusBack([this] {
    if (!rows_->Finish(this, model_->rows())) return;
    // The table as it is now; the dialog is modal, so it stays so.
    JobTexts job;
    job.run = inputs_->RunTexts();
    job.use_optimum = inputs_->use_optimum();
    job.grain = inputs_->Grain();
    job.press = shop_->press();
    job.created = QDateTime::currentDateTime()
                      .toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                      .toStdString();
    const std::string bytes = CsvText(
        model_->rows(),
        JobItems(rows_->request().fields, rows_->request().adjust, job));
    const QString path = AskSavePath(
        this, QStringLiteral("表を保存"), last_folder_,
        QStringLiteral("用紙比較.csv"), QStringLiteral("CSV ファイル (*.csv)"),
        QStringLiteral("csv"));
    if (path.isEmpty()) return;
    SaveFileBytes(bytes, path);
    saved_note_ =
        QStringLiteral("表を保存しました: ") + QDir::toNativeSeparators(path);
    ShowStatus();
  });
}

int ComparisonWindow::active_row() const {
  const int highlighted = table_->HighlightedRow();
  return highlighted >= 0 ? highlighted : model_->marked();
}

std::optional<JobSheetRequest> ComparisonWindow::ActiveJobSheet() {
  if (active_row() < 0) return std::nullopt;
  const int order = model_->rows().at(active_row()).order();
  if (!rows_->Finish(this, {model_->rows().at(active_row())}))
    return std::nullopt;
  // The row as the table now holds it, its exact optimum in.
  return MakeJobSheetRequest(rows_->request(), rows_->at(order), Preferences(),
                             shop_->press());
}

void ComparisonWindow::PrintJobSheet() {
  WithFocusBack([this] {
    const auto request = ActiveJobSheet();
    if (request && owner_.print_job_sheet) {
      owner_.print_job_sheet(this, *request);
    }
  });
}

void ComparisonWindow::SaveJobSheet() {
  WithFocusBack([this] {
    const auto request = ActiveJobSheet();
    if (!request || !owner_.save_job_sheet) return;
    const QString path = owner_.save_job_sheet(this, *request);
    if (path.isEmpty()) return;
    saved_note_ = QStringLiteral("面付指示書を保存しました: ") +
                  QDir::toNativeSeparators(path);
    ShowStatus();
  });
}

void ComparisonWindow::UpdatePreview() {
  const int active = active_row();
  if (active < 0) {
    preview_->Show(std::nullopt);
    return;
  }
  PreviewContent content;
  content.row = model_->rows().at(active);
  const ComparisonRow& row = content.row;
  std::optional<LayoutInput> in;
  try {
    in = ReadRowLayoutInput(rows_->request().fields, row,
                            rows_->request().adjust);
  } catch (const Exception&) {
  }
  if (!in) {
    preview_->Show(std::nullopt);
    return;
  }
  content.input = *in;
  content.method = shop_->method();
  content.colours = shop_->colours();
  content.use_optimum = inputs_->use_optimum();
  content.options = owner_.draw_options ? owner_.draw_options() : DrawOptions{};
  content.fibres_across = FibresAcross(row, inputs_->Grain().sheet);
  content.computed = rows_->computed();
  preview_->Show(content);
}

const std::vector<ComparisonRow>& ComparisonWindow::shown_rows() const {
  return model_->rows();
}

QImage ComparisonWindow::PreviewPicture() const { return preview_->picture(); }

int ComparisonWindow::marked_row() const { return model_->marked(); }

int ComparisonWindow::pending_searches() const { return rows_->pending(); }

int ComparisonWindow::RequestedOrder() const {
  const LayoutRequest& request = rows_->request();
  if (FindSheet(request.ban, request.sai) < 0) return -1;
  ComparisonRow row;
  row.ban = request.ban;
  row.sai = request.sai;
  row.turned = request.turned;
  return row.order();
}

QString ComparisonWindow::CellText(int row, int column) const {
  return model_->Text(row, column);
}

}  // namespace mironea
