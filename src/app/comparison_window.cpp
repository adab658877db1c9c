// 用紙比較: the tool window, composed of its inputs, its table, its
// preview and its background search.
#include "comparison_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "comparison_inputs.h"
#include "comparison_model.h"
#include "core/errors.h"
#include "exact_search.h"
#include "layout_preview.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/form_windows.h"
#include "platform/save_file.h"
#include "platform/utf8.h"

namespace mironea {

namespace {

// Shows a label's text in the warning colour, or in the usual one.
void ShowAsWarning(QLabel* label, bool warning) {
  label->setStyleSheet(warning ? QStringLiteral("color: #c00000;") : QString());
}

// The sheets of some rows, each once.
std::vector<int> SheetsOf(const std::vector<ComparisonRow>& rows) {
  std::set<int> sheets;
  for (const ComparisonRow& r : rows) sheets.insert(r.sheet());
  return {sheets.begin(), sheets.end()};
}

}  // namespace

ComparisonWindow::ComparisonWindow(Owner owner)
    : QWidget(nullptr, Qt::Window),
      owner_(std::move(owner)),
      model_(new ComparisonModel(this)),
      search_(new ExactSearch(this)),
      last_folder_(StartFolder(QStandardPaths::DocumentsLocation)) {
  // A missing or damaged file means the defaults, silently.
  if (!owner_.ini_file.isEmpty()) {
    kept_ = LoadPreferences(
        std::filesystem::path(owner_.ini_file.toStdU16String()));
  }
  keep_timer_.setSingleShot(true);
  keep_timer_.setInterval(400);
  ConnectGuarded(&keep_timer_, &QTimer::timeout, this, [this] { KeepNow(); });
  ConnectGuarded(search_, &ExactSearch::Found, this,
                 [this](int, int sheet,
                        std::shared_ptr<const OptimumLayout> optimum) {
                   TakeExactOptimum(sheet, std::move(optimum));
                 });
  BuildControls();
  // Closing the owner ends the program, with this window open or not.
  setAttribute(Qt::WA_QuitOnClose, false);
}

ComparisonWindow::~ComparisonWindow() {
  search_->Stop();
  // Deleted with its owner at the program's end, open or with changes not
  // yet written: no box any more for a failure.
  if (isVisible() || keep_timer_.isActive()) {
    keep_failure_shown_ = true;
    KeepNow();
  }
}

void ComparisonWindow::BuildControls() {
  // Controls built meanwhile load only the face they show.
  BuildingInInterfaceFont building;
  setObjectName("comparison_window");
  setWindowTitle(QStringLiteral("用紙比較"));
  setFont(ProportionalGothic(12));
  setAttribute(Qt::WA_DeleteOnClose, false);

  inputs_ = new ComparisonInputs(this);
  inputs_->SetInputs(kept_);

  auto* series_grid = new QGridLayout;
  series_grid->setHorizontalSpacing(10);
  series_grid->setVerticalSpacing(2);
  for (int b = 0; b < kBanCount; ++b) {
    auto* box = new QCheckBox(FromUtf8(ban_names[b]), this);
    box->setObjectName(QStringLiteral("series_%1").arg(b));
    box->setChecked(kept_.series[b]);
    series_boxes_[b] = box;
    series_grid->addWidget(box, b / 5, b % 5);
  }
  show_no_fit_ = new QCheckBox(QStringLiteral("面付不可も表示"), this);
  show_no_fit_->setObjectName("show_no_fit");
  show_no_fit_->setChecked(kept_.show_no_fit);
  series_grid->addWidget(show_no_fit_, 2, 0, 1, 3);

  // Sorting from the keyboard: each column in each direction.
  sort_picker_ = new QComboBox(this);
  sort_picker_->setObjectName("sort_picker");
  for (const ColumnInfo& column : kColumns) {
    for (const bool ascending : {true, false}) {
      sort_picker_->addItem(
          FromUtf8(column.header) +
          (ascending ? QStringLiteral(" ▲ 昇順") : QStringLiteral(" ▼ 降順")));
    }
  }
  ConnectGuarded(sort_picker_, &QComboBox::activated, this, [this](int item) {
    chosen_order_ = SortOrder{static_cast<Column>(item / 2), item % 2 == 0};
    Refill();
  });
  auto* sort_label = new QLabel(QStringLiteral("並べ替え"), this);
  sort_label->setBuddy(sort_picker_);
  auto* sort_row = new QHBoxLayout;
  sort_row->addWidget(sort_label);
  sort_row->addWidget(sort_picker_);
  sort_row->addStretch(1);
  series_grid->addLayout(sort_row, 2, 3, 1, 2);

  table_ = new ComparisonTable(this, model_);
  ConnectGuarded(table_->horizontalHeader(), &QHeaderView::sectionClicked,
                 this, [this](int c) { SortBy(c); });
  ConnectGuarded(table_, &QAbstractItemView::doubleClicked, this,
                 [this](const QModelIndex& i) { ChooseRow(i.row()); });
  ConnectGuarded(table_, &ComparisonTable::ChooseRequested, this,
                 [this] { ChooseRow(table_->currentIndex().row()); });
  ConnectGuarded(table_, &ComparisonTable::CopyRequested, this,
                 &ComparisonWindow::CopyRows);
  // The preview follows the highlighted row.
  ConnectGuarded(table_->selectionModel(),
                 &QItemSelectionModel::selectionChanged, this,
                 &ComparisonWindow::UpdatePreview);
  ConnectGuarded(table_->selectionModel(),
                 &QItemSelectionModel::currentRowChanged, this,
                 &ComparisonWindow::UpdatePreview);
  preview_ = new LayoutPreview(this);
  auto* splitter = new QSplitter(Qt::Vertical, this);
  splitter->setObjectName("preview_splitter");
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(table_);
  splitter->addWidget(preview_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);

  status_ = new QLabel(this);
  status_->setObjectName("status");
  auto button = [this](const char* name, const char* text, const char* tip,
                       void (ComparisonWindow::*handler)()) {
    auto* b = new QPushButton(FromUtf8(text), this);
    b->setObjectName(name);
    b->setToolTip(FromUtf8(tip));
    PressOnEnter(b);
    ConnectGuarded(b, &QPushButton::clicked, this, handler);
    return b;
  };
  print_button_ = button("print_button", "印刷…",
                         "選んだ行の面付指示書を印刷します（Ctrl+P）",
                         &ComparisonWindow::PrintJobSheet);
  pdf_button_ = button("pdf_button", "PDFに保存…",
                       "選んだ行の面付指示書を PDF に保存します（Ctrl+Shift+S）",
                       &ComparisonWindow::SaveJobSheet);
  save_button_ = button("save_button", "表を保存…",
                        "表を CSV に保存します（Ctrl+S）",
                        &ComparisonWindow::SaveTable);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(status_, 1);
  bottom->addWidget(print_button_);
  bottom->addWidget(pdf_button_);
  bottom->addWidget(save_button_);

  // What the table was computed for, or why it is empty.
  request_line_ = new QLabel(this);
  request_line_->setObjectName("request_line");
  request_line_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(inputs_);
  layout->addLayout(series_grid);
  layout->addWidget(request_line_);
  layout->addWidget(splitter, 1);
  layout->addLayout(bottom);

  // Ctrl+C anywhere in the window but a field copies the table, Ctrl+S
  // saves it, Ctrl+P prints the active row's 面付指示書 and Ctrl+Shift+S
  // saves it as PDF; Escape closes the window.
  for (const auto& [keys, handler] :
       {std::pair{QKeySequence(QKeySequence::Copy), &ComparisonWindow::CopyRows},
        {QKeySequence(Qt::CTRL | Qt::Key_S), &ComparisonWindow::SaveTable},
        {QKeySequence(Qt::CTRL | Qt::Key_P), &ComparisonWindow::PrintJobSheet},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
         &ComparisonWindow::SaveJobSheet}}) {
    auto* action = new QAction(this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    ConnectGuarded(action, &QAction::triggered, this, handler);
    addAction(action);
  }
  auto* escape = new QAction(this);
  escape->setShortcut(QKeySequence(Qt::Key_Escape));
  escape->setShortcutContext(Qt::WindowShortcut);
  connect(escape, &QAction::triggered, this, &QWidget::close);
  addAction(escape);

  // Top to bottom.
  std::vector<QWidget*> order = inputs_->TabOrder();
  for (QCheckBox* box : series_boxes_) order.push_back(box);
  order.insert(order.end(), {show_no_fit_, sort_picker_, table_,
                             print_button_, pdf_button_, save_button_});
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }

  // What each input changes, and every one goes to mironea.ini once it
  // has settled.
  ConnectGuarded(inputs_, &ComparisonInputs::Changed, this,
                 [this](ComparisonInputs::Change change) {
                   using Change = ComparisonInputs::Change;
                   if (change == Change::kGrain || change == Change::kPaper) {
                     ShowColumnsInUse();
                   }
                   if (change == Change::kGrain) {
                     if (isVisible()) Recompute();
                   } else if (change == Change::kFilter) {
                     Refill();
                   } else {
                     UpdateRun();
                   }
                   KeepSoon();
                 });
  std::vector<QCheckBox*> boxes(series_boxes_.begin(), series_boxes_.end());
  boxes.push_back(show_no_fit_);
  for (QCheckBox* box : boxes) {
    ConnectGuarded(box, &QCheckBox::toggled, this, [this] {
      Refill();
      KeepSoon();
    });
  }

  ShowColumnsInUse();
  resize(FittingWidth(), 560);
}

void ComparisonWindow::ShowColumnsInUse() {
  const RunPaperTexts texts = inputs_->RunTexts();
  const bool weight = !texts.weight.empty();
  table_->setColumnHidden(static_cast<int>(Column::kGrainFit),
                          !inputs_->Grain().required());
  table_->setColumnHidden(static_cast<int>(Column::kWeight), !weight);
  table_->setColumnHidden(static_cast<int>(Column::kPrice),
                          !weight || texts.price_per_kg.empty());
}

ComparisonPreferences ComparisonWindow::Preferences() const {
  ComparisonPreferences p = inputs_->Inputs();
  p.show_no_fit = show_no_fit_->isChecked();
  for (int b = 0; b < kBanCount; ++b) {
    p.series[b] = series_boxes_[b]->isChecked();
  }
  // Before the first opening the place is the one the file held.
  p.geometry =
      placed_ ? saveGeometry().toBase64().toStdString() : kept_.geometry;
  return p;
}

void ComparisonWindow::KeepSoon() {
  if (!owner_.ini_file.isEmpty()) keep_timer_.start();
}

void ComparisonWindow::KeepNow() {
  keep_timer_.stop();
  if (owner_.ini_file.isEmpty()) return;
  const ComparisonPreferences now = Preferences();
  const std::filesystem::path file(owner_.ini_file.toStdU16String());
  // Texts on their way to a number ("1,00") are kept as they will read:
  // ReadPreferences drops them, so they are not written.
  const ComparisonPreferences written = ReadPreferences(PreferencesText(now));
  if (written == kept_ && std::filesystem::exists(file)) return;
  const std::optional<SaveFailure> failure = SavePreferences(written, file);
  if (!failure) {
    kept_ = written;
    return;
  }
  if (keep_failure_shown_) return;
  keep_failure_shown_ = true;
  ShowError("「" + owner_.ini_file.toStdString() +
            "」に用紙比較の入力を保存できませんでした（" +
            SaveStepText(failure->step) + ": " + failure->reason +
            "）。この後も保存できないときは、次回の起動で既定の値に戻ります");
}

int ComparisonWindow::FittingWidth() const {
  return 2 * 8 + table_->verticalHeader()->width() + 2 * table_->frameWidth() +
         table_->verticalScrollBar()->sizeHint().width() +
         table_->horizontalHeader()->length();
}

void ComparisonWindow::Open() {
  const bool was_visible = isVisible();
  if (!was_visible) chosen_order_.reset();
  Recompute();
  if (!placed_) {
    PlaceAtFirstOpening();
    inputs_->copies()->setFocus();
    placed_ = true;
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
  // good as none.
  const QByteArray kept =
      QByteArray::fromBase64(QByteArray::fromStdString(kept_.geometry));
  if (!kept.isEmpty() && restoreGeometry(kept)) return;
  // As wide as the columns the first table needs, beside the owner, but
  // never so wide that it must cover the owner's controls left of the part
  // to keep clear (the table then scrolls sideways); a frame of up to 16
  // pixels is allowed for.
  const QWidget* owner = owner_.window;
  const QRect frame = owner->frameGeometry();
  const QRect screen = owner->screen()->availableGeometry();
  const QRect keep_clear = owner_.keep_clear ? owner_.keep_clear() : QRect();
  int width = FittingWidth();
  if (keep_clear.isValid()) {
    const int beside = std::max(screen.right() + 1 - keep_clear.left(),
                                frame.left() - screen.left()) -
                       16;
    width = std::max(std::min(width, beside), minimumSizeHint().width());
  }
  resize(width, height());
  PlaceFrame(this, owner, [frame, screen, keep_clear](QSize outer) {
    return PlaceBeside(screen, frame, keep_clear, outer);
  });
}

void ComparisonWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Not when the window is only minimised.
  if (!event->spontaneous()) KeepNow();
}

QPoint PlaceBeside(const QRect& screen, const QRect& owner_frame,
                   const QRect& keep_clear, QSize outer) {
  const int top =
      std::clamp(owner_frame.top(), screen.top(),
                 std::max(screen.top(), screen.bottom() + 1 - outer.height()));
  auto on_screen = [&](int x) {
    return std::clamp(
        x, screen.left(),
        std::max(screen.left(), screen.right() + 1 - outer.width()));
  };
  // The owner's controls, left of the part to keep clear, are never
  // covered; of the two sides left, the one covering less of that part.
  const QRect controls(owner_frame.left(), owner_frame.top(),
                       keep_clear.left() - owner_frame.left(),
                       owner_frame.height());
  auto covered = [&](QPoint at) {
    const QRect r = QRect(at, outer).intersected(keep_clear);
    return r.isEmpty() ? 0 : qint64{r.width()} * r.height();
  };
  const QPoint right(on_screen(owner_frame.right() + 1), top);
  const QPoint left(on_screen(owner_frame.left() - outer.width()), top);
  if (QRect(left, outer).intersects(controls)) return right;
  if (QRect(right, outer).intersects(controls)) return left;
  return covered(left) < covered(right) ? left : right;
}

void ComparisonWindow::Recompute() {
  search_->Stop();
  request_ = owner_.request();
  ++computed_;
  // A field that cannot be read empties the table; the line above it says
  // which and why, and typing goes on without an error box.
  if (const auto problem = CheckFields(request_.fields, request_.turned)) {
    rows_.clear();
    request_line_->setText(FromUtf8(ProblemText(*problem)));
    ShowAsWarning(request_line_, true);
  } else {
    const GrainNeed grain = inputs_->Grain();
    rows_ = CompareSheets(request_.fields, request_.turned, request_.adjust,
                          kComparisonOptimum, grain);
    request_line_->setText(
        FromUtf8(ComparedFor(request_.fields, request_.adjust)));
    ShowAsWarning(request_line_, false);
    // The sheets whose search the budget cut short, exactly, one after the
    // other in the background.
    std::vector<int> sheets;
    for (int sheet = 0; sheet < static_cast<int>(rows_.size()) / 2; ++sheet) {
      if (rows_[sheet * 2].optimum_pending()) sheets.push_back(sheet);
    }
    search_->Start(request_, grain, std::move(sheets));
  }
  UpdateRun();
}

void ComparisonWindow::UpdateRun() {
  run_message_.clear();
  const RunPaperTexts texts = inputs_->RunTexts();
  // A paper field that does not read leaves the run without its weight
  // and price.
  paper_ = {};
  try {
    paper_ = ReadPaperInput(texts);
  } catch (const Exception& e) {
    run_message_ = ErrorBoxText(e.what());
  }
  try {
    run_ = ReadRunInput(texts);
    run_figures_ = true;
    SetRunFigures(rows_, run_, inputs_->use_optimum(), paper_);
    if (run_.copies == 0 && !texts.copies.empty()) {
      run_message_ = QStringLiteral("部数が 0 のため通し数と全紙枚数は空欄です");
    }
  } catch (const EPaperTooLarge& e) {
    // The run figures stand without their paper.
    run_message_ = ErrorBoxText(e.what());
  } catch (const Exception& e) {
    // Typing goes on: the message stands below the table, not in a box.
    run_ = {};
    run_figures_ = false;
    SetFigures(rows_);
    run_message_ = ErrorBoxText(e.what());
  }
  Refill();
}

void ComparisonWindow::SetFigures(std::vector<ComparisonRow>& rows) const {
  for (ComparisonRow& r : rows) {
    r.run.reset();
    r.paper.reset();
  }
  if (!run_figures_) return;
  try {
    SetRunFigures(rows, run_, inputs_->use_optimum(), paper_);
  } catch (const Exception&) {
    // As for every row: without paper, or without figures at all.
  }
}

void ComparisonWindow::TakeExactOptimum(
    int sheet, std::shared_ptr<const OptimumLayout> optimum) {
  search_->Answered(sheet);
  if (sheet * 2 + 1 >= static_cast<int>(rows_.size())) return;
  std::vector<ComparisonRow> two = {rows_[sheet * 2], rows_[sheet * 2 + 1]};
  for (ComparisonRow& r : two) r.optimum = optimum;
  // The rest of the run figures stood, so these do too.
  SetFigures(two);
  rows_[sheet * 2] = two[0];
  rows_[sheet * 2 + 1] = two[1];
  // Only these rows change; the table stays where the user scrolled it.
  if (model_->Replace(two)) table_->SpanRefusals();
  table_->FitColumns();
  UpdatePreview();
  ShowStatus();
}

bool ComparisonWindow::FinishSearches(const std::vector<ComparisonRow>& rows) {
  std::vector<int> sheets;
  for (const int sheet : SheetsOf(rows)) {
    if (rows_.at(sheet * 2).optimum_pending()) sheets.push_back(sheet);
  }
  if (sheets.empty()) return true;
  std::vector<std::shared_ptr<const OptimumLayout>> found(sheets.size());
  const LayoutRequest request = request_;
  const GrainNeed grain = inputs_->Grain();
  const bool finished = RunWithProgress(
      this, QStringLiteral("最適面付を計算しています…"),
      [&](const std::atomic<bool>* cancel) {
        for (size_t i = 0; i < sheets.size() && !cancel->load(); ++i) {
          found[i] = SheetOptimum(request.fields, sheets[i], request.adjust,
                                  grain,
                                  {.budget = kNoOptimumBudget, .cancel = cancel});
        }
      });
  if (!finished) return false;
  for (size_t i = 0; i < sheets.size(); ++i) {
    if (found[i]) TakeExactOptimum(sheets[i], found[i]);
  }
  return true;
}

SortOrder ComparisonWindow::sort_order() const {
  if (chosen_order_) return *chosen_order_;
  return DefaultSortOrder(run_.given() && run_figures_);
}

void ComparisonWindow::SortBy(int column) {
  if (column < 0 || column >= kColumnCount) return;
  const Column c = static_cast<Column>(column);
  const SortOrder now = sort_order();
  chosen_order_ = now.column == c ? SortOrder{c, !now.ascending}
                                  : SortOrder{c, SortsAscendingFirst(c)};
  Refill();
}

void ComparisonWindow::Refill() {
  // The selection and the current row by their place in the catalogue; a
  // current row not highlighted is not the user's own.
  const std::vector<ComparisonRow>& before = model_->rows();
  std::set<int> selected;
  for (const QModelIndex& i : table_->selectionModel()->selectedRows()) {
    selected.insert(before.at(i.row()).order());
  }
  const QModelIndex current = table_->currentIndex();
  const int current_order =
      current.isValid() && selected.count(before.at(current.row()).order())
          ? before.at(current.row()).order()
          : -1;

  RowFilter filter;
  for (int b = 0; b < kBanCount; ++b) {
    filter.series[b] = series_boxes_[b]->isChecked();
  }
  filter.show_no_fit = show_no_fit_->isChecked();
  filter.hide_against_grain = inputs_->hide_against_grain();
  filter.marked_order = RequestedOrder();
  std::vector<ComparisonRow> shown;
  for (const ComparisonRow& r : rows_) {
    if (IsShown(r, filter)) shown.push_back(r);
  }
  const SortOrder order = sort_order();
  SortRows(shown, order);
  model_->Reset(std::move(shown), filter.marked_order, order);
  table_->SpanRefusals();
  table_->FitColumns();
  sort_picker_->setCurrentIndex(static_cast<int>(order.column) * 2 +
                                (order.ascending ? 0 : 1));

  QItemSelection selection;
  for (const int o : selected) {
    const int r = model_->RowOf(o);
    if (r >= 0) {
      selection.select(model_->index(r, 0), model_->index(r, kColumnCount - 1));
    }
  }
  // Without a current row of its own, the keyboard starts at the main
  // window's sheet.
  table_->SetStartRow(model_->marked());
  int new_current = model_->RowOf(current_order);
  if (new_current < 0) new_current = model_->marked();
  if (new_current >= 0) {
    table_->selectionModel()->setCurrentIndex(model_->index(new_current, 0),
                                              QItemSelectionModel::NoUpdate);
  }
  table_->selectionModel()->select(selection,
                                   QItemSelectionModel::ClearAndSelect);
  // A new order starts at its best rows; a chosen row is shown again by
  // ChooseRow.
  table_->scrollToTop();
  UpdatePreview();
  ShowStatus();
}

void ComparisonWindow::ShowStatus() {
  ShowAsWarning(status_, !run_message_.isEmpty());
  if (!run_message_.isEmpty()) {
    status_->setText(run_message_);
  } else if (rows_.empty()) {
    status_->setText(QString());
  } else {
    QString text = QStringLiteral("%1 通り中 %2 通りを表示")
                       .arg(rows_.size())
                       .arg(model_->rows().size());
    if (search_->pending() > 0) {
      text += QStringLiteral("　最適面付を計算中（残り %1 用紙）")
                  .arg(search_->pending());
    }
    status_->setText(text);
  }
}

void ComparisonWindow::ChooseRow(int row) {
  if (row < 0 || row >= static_cast<int>(model_->rows().size())) return;
  const ComparisonRow chosen = model_->rows()[row];
  // The owner takes the sheet and refills or recomputes this table.
  emit SheetChosen(chosen.ban, chosen.sai, chosen.turned);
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
  const bool all = SelectedRows().empty();
  // Whatever leaves the window carries the exact optimum.
  if (!FinishSearches(all ? model_->rows() : SelectedRows())) return;
  const std::vector<ComparisonRow> rows = all ? model_->rows() : SelectedRows();
  QApplication::clipboard()->setText(FromUtf8(TabSeparatedText(rows)));
}

void ComparisonWindow::SaveTable() {
  if (!FinishSearches(model_->rows())) return;
  // The table as it is now; the dialog is modal, so it stays so.
  JobTexts job;
  job.run = inputs_->RunTexts();
  job.grain = inputs_->Grain();
  job.created = QDateTime::currentDateTime()
                    .toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                    .toStdString();
  const std::string bytes = CsvText(
      model_->rows(), JobItems(request_.fields, request_.adjust, job));
  const QString path = AskSavePath(this, QStringLiteral("表を保存"),
                                   last_folder_, QStringLiteral("用紙比較.csv"),
                                   QStringLiteral("CSV ファイル (*.csv)"),
                                   QStringLiteral("csv"));
  if (!path.isEmpty()) SaveFileBytes(bytes, path);
}

int ComparisonWindow::active_row() const {
  const int highlighted = table_->HighlightedRow();
  return highlighted >= 0 ? highlighted : model_->marked();
}

std::optional<JobSheetRequest> ComparisonWindow::ActiveJobSheet() {
  if (active_row() < 0) return std::nullopt;
  const int order = model_->rows().at(active_row()).order();
  if (!FinishSearches({model_->rows().at(active_row())})) return std::nullopt;
  // The row as the table now holds it, its exact optimum in.
  return MakeJobSheetRequest(request_, rows_.at(order), Preferences());
}

void ComparisonWindow::PrintJobSheet() {
  const auto request = ActiveJobSheet();
  if (request && owner_.print_job_sheet) owner_.print_job_sheet(this, *request);
}

void ComparisonWindow::SaveJobSheet() {
  const auto request = ActiveJobSheet();
  if (request && owner_.save_job_sheet) owner_.save_job_sheet(this, *request);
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
    in = ReadLayoutInput(request_.fields, row.turned, row.ban, row.sai,
                         request_.adjust);
  } catch (const Exception&) {
  }
  if (!in) {
    preview_->Show(std::nullopt);
    return;
  }
  content.input = *in;
  content.use_optimum = inputs_->use_optimum();
  content.options = owner_.draw_options ? owner_.draw_options() : DrawOptions{};
  content.fibres_across = FibresAcross(row.sheet(), inputs_->Grain().sheet);
  content.computed = computed_;
  preview_->Show(content);
}

const std::vector<ComparisonRow>& ComparisonWindow::shown_rows() const {
  return model_->rows();
}

QImage ComparisonWindow::PreviewPicture() const { return preview_->picture(); }

int ComparisonWindow::marked_row() const { return model_->marked(); }

int ComparisonWindow::pending_searches() const { return search_->pending(); }

int ComparisonWindow::RequestedOrder() const {
  if (FindSheet(request_.ban, request_.sai) < 0) return -1;
  ComparisonRow row;
  row.ban = request_.ban;
  row.sai = request_.sai;
  row.turned = request_.turned;
  return row.order();
}

QString ComparisonWindow::CellText(int row, int column) const {
  return model_->Text(row, column);
}

}  // namespace mironea
