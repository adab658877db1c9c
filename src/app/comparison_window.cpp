// 用紙比較: the tool window and its table model.
#include "comparison_window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <QValidator>
#include <set>

#include "core/errors.h"
#include "diagram/grain_arrow.h"
#include "diagram/optimum_sheet.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/form_windows.h"
#include "platform/raster_canvas.h"
#include "platform/save_file.h"
#include "platform/utf8.h"

namespace mironea {

namespace {

// Shows a label's text in the warning colour, or in the usual one.
void ShowAsWarning(QLabel* label, bool warning) {
  label->setStyleSheet(warning ? QStringLiteral("color: #c00000;") : QString());
}

// Takes what people type or paste into a run field: full-width digits and
// thousands separators made plain, a number on its way let stand, anything
// else refused and reported.
class RunFieldValidator : public QValidator {
 public:
  RunFieldValidator(bool tenths, std::function<void(const QString&)> refused,
                    QObject* parent)
      : QValidator(parent), tenths_(tenths), refused_(std::move(refused)) {}

  State validate(QString& input, int& pos) const override {
    const RunText r = NormaliseRunText(input.toStdString(), tenths_);
    if (r.state == RunText::State::kRefused) {
      refused_(input);
      return Invalid;
    }
    const QString plain = FromUtf8(r.text);
    if (plain != input) {
      pos = std::clamp(pos - static_cast<int>(input.size() - plain.size()), 0,
                       static_cast<int>(plain.size()));
      input = plain;
    }
    return r.state == RunText::State::kPlain ? Acceptable : Intermediate;
  }

 private:
  bool tenths_;
  std::function<void(const QString&)> refused_;
};

// Column widths in pixels at the window's 12-pixel font.
constexpr std::array<int, kColumnCount> kColumnWidths = {
    76, 62, 72, 44, 62, 60, 54, 60, 70, 150, 80, 58, 68, 70, 70, 80};

// The colour of 最適面付数 and 構成 in rows where mixing pays, and of the
// rows against the grain.
const QColor kMixedColor(0, 112, 48);
const QColor kAgainstGrainColor(192, 0, 0);

// What the headers of the two counts mean.
QString HeaderTip(Column c) {
  switch (c) {
    case Column::kCount:
      return QStringLiteral(
          "出力と同じ計算による、1つの向きだけで並べた面付数");
    case Column::kBestCount:
      return QStringLiteral(
          "そのままと90°回転のブロックを組み合わせ、ギロチン裁断できる並べ方の"
          "最大の面付数（0.01mm単位の厳密な計算）。組み合わせで増えない用紙は"
          "面付数と同じです。緑の行は組み合わせで増える用紙");
    case Column::kStructure:
      return QStringLiteral(
          "最適面付のブロック（列×行）を裁断の順に。「2分割まで」は厳密な"
          "計算の途中の結果です");
    case Column::kGrain:
      return QStringLiteral(
          "全紙の目と切り方から見た、この用紙の目。T目は長辺に、Y目は短辺に"
          "沿って繊維が流れます");
    case Column::kGrainFit:
      return QStringLiteral(
          "製品の目に指定した辺が紙の目に沿えば順目、直角なら逆目（赤）");
    case Column::kArea:
      return QStringLiteral("全紙枚数 × 全紙の面積（寸法調整前）、m²");
    case Column::kWeight:
      return QStringLiteral("用紙面積 × 坪量、kg");
    case Column::kPrice:
      return QStringLiteral("用紙重量 × キロ単価、円");
    default:
      return {};
  }
}

// A combo box's items with their values.
template <typename Value>
QComboBox* Picker(
    QWidget* parent, const char* name,
    std::initializer_list<std::pair<std::string_view, Value>> items,
    Value current) {
  auto* picker = new QComboBox(parent);
  picker->setObjectName(name);
  for (const auto& [text, value] : items) {
    picker->addItem(FromUtf8(text), static_cast<int>(value));
    if (value == current) picker->setCurrentIndex(picker->count() - 1);
  }
  return picker;
}

template <typename Value>
Value PickedValue(const QComboBox* picker) {
  return static_cast<Value>(picker->currentData().toInt());
}

}  // namespace

// The shown rows as cells; the marked row is bold on a pale background and
// carries a mark in its row header.
class ComparisonModel : public QAbstractTableModel {
 public:
  explicit ComparisonModel(QObject* parent) : QAbstractTableModel(parent) {
    for (int c = 0; c < kColumnCount; ++c)
      headers_[c] = FromUtf8(ColumnHeaders()[c]);
  }

  void Reset(const std::vector<ComparisonRow>& rows, int marked_order) {
    beginResetModel();
    cells_.clear();
    cells_.reserve(rows.size());
    refused_.assign(rows.size(), false);
    mixed_.assign(rows.size(), QString());
    against_.assign(rows.size(), false);
    marked_ = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto texts = RowCells(rows[i]);
      std::array<QString, kColumnCount> row;
      for (int c = 0; c < kColumnCount; ++c) row[c] = FromUtf8(texts[c]);
      cells_.push_back(std::move(row));
      refused_[i] = rows[i].outcome == ComparisonRow::Outcome::kRefused;
      if (rows[i].optimum_pays()) {
        mixed_[i] = FromUtf8(OptimumSummaryLine(*rows[i].optimum));
      }
      against_[i] = rows[i].grain_fit == GrainFit::kAgainst;
      if (rows[i].order() == marked_order) marked_ = static_cast<int>(i);
    }
    endResetModel();
  }

  int marked() const { return marked_; }
  // Whether mixing pays on the row's sheet: its optimum's cells are marked.
  bool mixed(int row) const { return !mixed_.at(row).isEmpty(); }

  // The column the rows are sorted by, marked in its header.
  void SetSortOrder(SortOrder order) {
    if (order == order_) return;
    order_ = order;
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
  }
  bool refused(int row) const { return refused_.at(row); }
  QString Text(int row, int column) const { return cells_.at(row)[column]; }

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(cells_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kColumnCount;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid()) return {};
    const int r = index.row();
    const int c = index.column();
    switch (role) {
      case Qt::DisplayRole:
        return cells_[r][c];
      case Qt::ToolTipRole:
        // The refusal's message may be longer than its cells.
        if (refused_[r] && c == static_cast<int>(Column::kCount)) {
          return cells_[r][c];
        }
        if (IsOptimumColumn(c) && !mixed_[r].isEmpty()) return mixed_[r];
        return {};
      case Qt::ForegroundRole:
        if (IsOptimumColumn(c) && !mixed_[r].isEmpty()) return kMixedColor;
        if (against_[r]) return kAgainstGrainColor;
        return {};
      case Qt::TextAlignmentRole: {
        const bool message =
            refused_[r] && c == static_cast<int>(Column::kCount);
        const bool number = IsNumberColumn(static_cast<Column>(c));
        return static_cast<int>(
            Qt::AlignVCenter |
            (number && !message ? Qt::AlignRight : Qt::AlignLeft));
      }
      case Qt::FontRole:
        if (r == marked_) {
          QFont bold = ProportionalGothic(12);
          bold.setBold(true);
          return bold;
        }
        return {};
      case Qt::BackgroundRole:
        if (r == marked_) return QColor(255, 240, 176);
        return {};
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation,
                      int role) const override {
    if (orientation == Qt::Horizontal) {
      if (role == Qt::DisplayRole) {
        if (section != static_cast<int>(order_.column)) {
          return headers_.at(section);
        }
        return headers_.at(section) +
               (order_.ascending ? QStringLiteral(" ▲") : QStringLiteral(" ▼"));
      }
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
      if (role == Qt::ToolTipRole) {
        const QString tip = HeaderTip(static_cast<Column>(section));
        if (!tip.isEmpty()) return tip;
      }
      return {};
    }
    // The row header marks the main window's sheet.
    if (role == Qt::DisplayRole) {
      return section == marked_ ? QStringLiteral("▶") : QString();
    }
    if (role == Qt::ToolTipRole && section == marked_) {
      return QStringLiteral("メイン画面の用紙");
    }
    return {};
  }

 private:
  std::array<QString, kColumnCount> headers_;
  std::vector<std::array<QString, kColumnCount>> cells_;
  static bool IsOptimumColumn(int c) {
    return c == static_cast<int>(Column::kBestCount) ||
           c == static_cast<int>(Column::kStructure);
  }

  std::vector<bool> refused_;
  // The optimum's summary line where mixing pays, else empty.
  std::vector<QString> mixed_;
  std::vector<bool> against_;  // rows against the grain
  int marked_ = -1;
  SortOrder order_{Column::kUsage, false};
};

// The selected row's layout drawn by the diagram code into a picture of the
// main diagram's size, shown scaled to fit, its proportions kept.
class LayoutPreview : public QWidget {
 public:
  explicit LayoutPreview(QWidget* parent) : QWidget(parent) {
    setObjectName("preview");
    setAccessibleName(QStringLiteral("面付のプレビュー"));
    setMinimumHeight(120);
  }

  // Draws anew with the steps given; none leaves the preview blank.
  void Show(const std::function<void(Canvas&)>& draw) {
    if (!draw) {
      picture_ = QImage();
    } else {
      RasterCanvas canvas;
      ClearSheet(canvas);
      draw(canvas);
      picture_ = canvas.image().copy();
    }
    update();
  }
  const QImage& picture() const { return picture_; }

  QSize sizeHint() const override {
    return {RasterCanvas::kDefaultWidth / 2, RasterCanvas::kDefaultHeight / 2};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (picture_.isNull()) return;
    const QSize size =
        picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(
        QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
        size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture_);
  }

 private:
  QImage picture_;
};

ComparisonTable::ComparisonTable(QWidget* parent) : QTableView(parent) {}

void ComparisonTable::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    emit CopyRequested();
    event->accept();
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    emit ChooseRequested();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void ComparisonTable::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return;
  if (model() == nullptr || model()->rowCount() == 0) return;
  QModelIndex current = currentIndex();
  if (!current.isValid()) {
    current = model()->index(
        start_row_ >= 0 && start_row_ < model()->rowCount() ? start_row_ : 0,
        0);
  }
  if (!selectionModel()->isRowSelected(current.row(), QModelIndex())) {
    selectionModel()->setCurrentIndex(
        current,
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  scrollTo(current);
}

QModelIndex ComparisonTable::moveCursor(CursorAction action,
                                        Qt::KeyboardModifiers modifiers) {
  // Home and End move between rows, as Ctrl+Home and Ctrl+End do.
  if (action == MoveHome || action == MoveEnd) {
    modifiers |= Qt::ControlModifier;
  }
  return QTableView::moveCursor(action, modifiers);
}

QItemSelectionModel::SelectionFlags ComparisonTable::selectionCommand(
    const QModelIndex& index, const QEvent* event) const {
  // With Ctrl, the keys would move the current row and leave the
  // highlight behind; they select it as the keys without Ctrl do.
  if (event != nullptr && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if ((mods & Qt::ControlModifier) && !(mods & Qt::ShiftModifier)) {
      switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
          return QItemSelectionModel::ClearAndSelect |
                 QItemSelectionModel::Rows;
        default:
          break;
      }
    }
  }
  return QTableView::selectionCommand(index, event);
}

ComparisonWindow::ComparisonWindow(Owner owner)
    : QWidget(nullptr, Qt::Window),
      owner_(std::move(owner)),
      model_(new ComparisonModel(this)),
      last_folder_(StartFolder(QStandardPaths::DocumentsLocation)) {
  // A missing or damaged file means the defaults, silently.
  if (!owner_.ini_file.isEmpty()) {
    kept_ = LoadPreferences(
        std::filesystem::path(owner_.ini_file.toStdU16String()));
  }
  keep_timer_.setSingleShot(true);
  keep_timer_.setInterval(400);
  ConnectGuarded(&keep_timer_, &QTimer::timeout, this, [this] { KeepNow(); });
  BuildControls();
  // Closing the owner ends the program, with this window open or not.
  setAttribute(Qt::WA_QuitOnClose, false);
}

ComparisonWindow::~ComparisonWindow() {
  StopExactSearches();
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

  auto* top = new QHBoxLayout;
  auto label = [this](const char* text) {
    return new QLabel(FromUtf8(text), this);
  };
  run_note_ = new QLabel(this);
  run_note_->setObjectName("run_note");
  ShowAsWarning(run_note_, true);
  auto field = [this](const char* name, bool tenths, int width) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    const QString rule = tenths ? QStringLiteral("数字と小数1桁まで")
                                : QStringLiteral("数字のみ");
    e->setValidator(new RunFieldValidator(
        tenths,
        [this, rule](const QString& text) {
          run_note_->setText(
              QStringLiteral("「%1」は入力できません（%2）").arg(text, rule));
        },
        e));
    e->setFixedWidth(width);
    e->setAlignment(Qt::AlignRight);
    // A text taken ends the note about one refused.
    connect(e, &QLineEdit::textChanged, run_note_, &QLabel::clear);
    return e;
  };
  copies_ = field("copies", false, 80);
  spare_percent_ = field("spare_percent", true, 44);
  spare_sheets_ = field("spare_sheets", false, 44);
  copies_->setText(FromUtf8(kept_.run.copies));
  spare_percent_->setText(FromUtf8(kept_.run.spare_percent));
  spare_sheets_->setText(FromUtf8(kept_.run.spare_sheets));
  QLabel* copies_label = label("部数");
  copies_label->setBuddy(copies_);
  QLabel* spare_label = label("予備");
  spare_label->setBuddy(spare_percent_);
  top->addWidget(copies_label);
  top->addWidget(copies_);
  top->addSpacing(16);
  top->addWidget(spare_label);
  top->addWidget(spare_percent_);
  top->addWidget(label("%"));
  top->addWidget(spare_sheets_);
  top->addWidget(label("枚"));
  top->addSpacing(16);
  use_optimum_ = new QCheckBox(QStringLiteral("最適面付で計算"), this);
  use_optimum_->setObjectName("use_optimum");
  use_optimum_->setToolTip(QStringLiteral(
      "通し数と全紙枚数を、面付数ではなく最適面付数から計算します"));
  use_optimum_->setChecked(kept_.optimum);
  ConnectGuarded(use_optimum_, &QCheckBox::toggled, this,
                 &ComparisonWindow::UpdateRun);
  top->addWidget(use_optimum_);
  top->addSpacing(8);
  top->addWidget(run_note_);
  top->addStretch(1);
  for (QLineEdit* e : {copies_, spare_percent_, spare_sheets_}) {
    ConnectGuarded(e, &QLineEdit::textChanged, this,
                   &ComparisonWindow::UpdateRun);
  }

  // The grain and the paper, on a line of their own.
  auto* paper_row = new QHBoxLayout;
  sheet_grain_ = Picker<SheetGrain>(
      this, "sheet_grain",
      {{SheetGrainName(SheetGrain::kT), SheetGrain::kT},
       {SheetGrainName(SheetGrain::kY), SheetGrain::kY},
       {SheetGrainName(SheetGrain::kNone), SheetGrain::kNone}},
      kept_.sheet_grain);
  sheet_grain_->setToolTip(QStringLiteral(
      "購入する全紙の目。T目（縦目）は長辺に、Y目（横目）は短辺に沿って"
      "繊維が流れます"));
  product_grain_ = Picker<ProductGrain>(
      this, "product_grain",
      {{ProductGrainName(ProductGrain::kNone), ProductGrain::kNone},
       {ProductGrainName(ProductGrain::kHeight), ProductGrain::kHeight},
       {ProductGrainName(ProductGrain::kWidth), ProductGrain::kWidth}},
      kept_.product_grain);
  product_grain_->setToolTip(QStringLiteral(
      "紙の目に沿わせる製品の辺（天地は入力した天地、左右は左右）"));
  hide_against_grain_ = new QCheckBox(QStringLiteral("逆目を隠す"), this);
  hide_against_grain_->setObjectName("hide_against_grain");
  hide_against_grain_->setChecked(kept_.hide_against_grain);
  weight_ = field("weight", true, 56);
  weight_->setText(FromUtf8(kept_.run.weight));
  weight_->setToolTip(QStringLiteral(
      "坪量（g/m²）または連量（全紙1,000枚の kg）。小数1桁まで"));
  weight_unit_ = Picker<WeightUnit>(
      this, "weight_unit",
      {{WeightUnitName(WeightUnit::kGsm), WeightUnit::kGsm},
       {WeightUnitName(WeightUnit::kShirokuKg), WeightUnit::kShirokuKg},
       {WeightUnitName(WeightUnit::kKikuKg), WeightUnit::kKikuKg}},
      kept_.run.weight_unit);
  weight_conversion_ = new QLabel(this);
  weight_conversion_->setObjectName("weight_conversion");
  price_per_kg_ = field("price_per_kg", true, 56);
  price_per_kg_->setText(FromUtf8(kept_.run.price_per_kg));
  QLabel* sheet_grain_label = label("全紙の目");
  sheet_grain_label->setBuddy(sheet_grain_);
  QLabel* product_grain_label = label("製品の目");
  product_grain_label->setBuddy(product_grain_);
  QLabel* weight_label = label("坪量・連量");
  weight_label->setBuddy(weight_);
  QLabel* price_label = label("キロ単価");
  price_label->setBuddy(price_per_kg_);
  paper_row->addWidget(sheet_grain_label);
  paper_row->addWidget(sheet_grain_);
  paper_row->addWidget(product_grain_label);
  paper_row->addWidget(product_grain_);
  paper_row->addWidget(hide_against_grain_);
  paper_row->addSpacing(16);
  paper_row->addWidget(weight_label);
  paper_row->addWidget(weight_);
  paper_row->addWidget(weight_unit_);
  paper_row->addWidget(weight_conversion_);
  paper_row->addSpacing(16);
  paper_row->addWidget(price_label);
  paper_row->addWidget(price_per_kg_);
  paper_row->addWidget(label("円/kg"));
  paper_row->addStretch(1);
  for (QComboBox* picker : {sheet_grain_, product_grain_}) {
    ConnectGuarded(picker, &QComboBox::activated, this,
                   &ComparisonWindow::GrainChanged);
  }
  ConnectGuarded(hide_against_grain_, &QCheckBox::toggled, this,
                 &ComparisonWindow::Refill);
  for (QLineEdit* e : {weight_, price_per_kg_}) {
    ConnectGuarded(e, &QLineEdit::textChanged, this,
                   &ComparisonWindow::PaperChanged);
  }
  ConnectGuarded(weight_unit_, &QComboBox::activated, this,
                 &ComparisonWindow::PaperChanged);

  auto* series_grid = new QGridLayout;
  series_grid->setHorizontalSpacing(10);
  series_grid->setVerticalSpacing(2);
  for (int b = 0; b < kBanCount; ++b) {
    auto* box = new QCheckBox(FromUtf8(ban_names[b]), this);
    box->setObjectName(QStringLiteral("series_%1").arg(b));
    box->setChecked(kept_.series[b]);
    ConnectGuarded(box, &QCheckBox::toggled, this, &ComparisonWindow::Refill);
    series_boxes_[b] = box;
    series_grid->addWidget(box, b / 5, b % 5);
  }
  show_no_fit_ = new QCheckBox(QStringLiteral("面付不可も表示"), this);
  show_no_fit_->setObjectName("show_no_fit");
  show_no_fit_->setChecked(kept_.show_no_fit);
  ConnectGuarded(show_no_fit_, &QCheckBox::toggled, this,
                 &ComparisonWindow::Refill);
  series_grid->addWidget(show_no_fit_, 2, 0, 1, 3);

  // Sorting from the keyboard: each column in each direction.
  sort_picker_ = new QComboBox(this);
  sort_picker_->setObjectName("sort_picker");
  for (int c = 0; c < kColumnCount; ++c) {
    for (const bool ascending : {true, false}) {
      sort_picker_->addItem(
          FromUtf8(ColumnHeaders()[c]) +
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

  table_ = new ComparisonTable(this);
  table_->setObjectName("comparison_table");
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setTabKeyNavigation(false);
  table_->setWordWrap(false);
  table_->setCornerButtonEnabled(false);
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionsClickable(true);
  // The order is written into the sorted column's header, ▲ ascending and
  // ▼ descending as spreadsheets show it, whatever the style would draw.
  header->setSortIndicatorShown(false);
  header->setHighlightSections(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  for (int c = 0; c < kColumnCount; ++c) {
    header->resizeSection(c, kColumnWidths[c]);
  }
  header->setStretchLastSection(false);
  QHeaderView* rows = table_->verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(20);
  rows->setFixedWidth(18);
  rows->setDefaultAlignment(Qt::AlignCenter);
  ConnectGuarded(header, &QHeaderView::sectionClicked, this,
                 [this](int c) { SortBy(c); });
  ConnectGuarded(table_, &QAbstractItemView::doubleClicked, this,
                 [this](const QModelIndex& i) { ChooseRow(i.row()); });
  ConnectGuarded(table_, &ComparisonTable::ChooseRequested, this,
                 [this] { ChooseRow(table_->currentIndex().row()); });
  ConnectGuarded(table_, &ComparisonTable::CopyRequested, this,
                 &ComparisonWindow::CopyRows);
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
  save_button_ = new QPushButton(QStringLiteral("表を保存…"), this);
  save_button_->setObjectName("save_button");
  PressOnEnter(save_button_);
  ConnectGuarded(save_button_, &QPushButton::clicked, this,
                 &ComparisonWindow::SaveTable);
  auto* bottom = new QHBoxLayout;
  print_button_ = new QPushButton(QStringLiteral("印刷…"), this);
  print_button_->setObjectName("print_button");
  print_button_->setToolTip(
      QStringLiteral("選んだ行の面付指示書を印刷します（Ctrl+P）"));
  PressOnEnter(print_button_);
  ConnectGuarded(print_button_, &QPushButton::clicked, this,
                 &ComparisonWindow::PrintJobSheet);
  pdf_button_ = new QPushButton(QStringLiteral("PDFに保存…"), this);
  pdf_button_->setObjectName("pdf_button");
  pdf_button_->setToolTip(QStringLiteral(
      "選んだ行の面付指示書を PDF に保存します（Ctrl+Shift+S）"));
  save_button_->setToolTip(QStringLiteral("表を CSV に保存します（Ctrl+S）"));
  PressOnEnter(pdf_button_);
  ConnectGuarded(pdf_button_, &QPushButton::clicked, this,
                 &ComparisonWindow::SaveJobSheet);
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
  layout->addLayout(top);
  layout->addLayout(paper_row);
  layout->addLayout(series_grid);
  layout->addWidget(request_line_);
  layout->addWidget(splitter, 1);
  layout->addLayout(bottom);

  // Ctrl+C anywhere in the window but a field copies the table; Escape
  // closes the window.
  auto* copy = new QAction(this);
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WindowShortcut);
  ConnectGuarded(copy, &QAction::triggered, this, &ComparisonWindow::CopyRows);
  addAction(copy);
  // Ctrl+S saves the table, Ctrl+P prints the current row's 面付指示書 and
  // Ctrl+Shift+S saves it as PDF.
  for (const auto& [keys, handler] :
       {std::pair{QKeySequence(Qt::CTRL | Qt::Key_S),
                  &ComparisonWindow::SaveTable},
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
  std::vector<QWidget*> order = {
      copies_,      spare_percent_, spare_sheets_,       use_optimum_,
      sheet_grain_, product_grain_, hide_against_grain_, weight_,
      weight_unit_, price_per_kg_};
  for (QCheckBox* box : series_boxes_) order.push_back(box);
  order.push_back(show_no_fit_);
  order.push_back(sort_picker_);
  order.push_back(table_);
  order.push_back(print_button_);
  order.push_back(pdf_button_);
  order.push_back(save_button_);
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }

  // Every input goes to mironea.ini once it has settled.
  for (QLineEdit* e :
       {copies_, spare_percent_, spare_sheets_, weight_, price_per_kg_}) {
    ConnectGuarded(e, &QLineEdit::textChanged, this,
                   &ComparisonWindow::KeepSoon);
  }
  std::vector<QCheckBox*> boxes = {use_optimum_, hide_against_grain_,
                                   show_no_fit_};
  boxes.insert(boxes.end(), series_boxes_.begin(), series_boxes_.end());
  for (QCheckBox* box : boxes) {
    ConnectGuarded(box, &QCheckBox::toggled, this, &ComparisonWindow::KeepSoon);
  }
  for (QComboBox* picker : {sheet_grain_, product_grain_, weight_unit_}) {
    ConnectGuarded(picker, &QComboBox::activated, this,
                   &ComparisonWindow::KeepSoon);
  }

  ShowPaperInputs();
  resize(FittingWidth(), 560);
}

GrainNeed ComparisonWindow::Grain() const {
  return {PickedValue<SheetGrain>(sheet_grain_),
          PickedValue<ProductGrain>(product_grain_)};
}

RunPaperTexts ComparisonWindow::RunTexts() const {
  return {copies_->text().toStdString(),
          spare_percent_->text().toStdString(),
          spare_sheets_->text().toStdString(),
          weight_->text().toStdString(),
          PickedValue<WeightUnit>(weight_unit_),
          price_per_kg_->text().toStdString()};
}

void ComparisonWindow::GrainChanged() {
  ShowColumnsInUse();
  if (isVisible()) Recompute();
}

void ComparisonWindow::PaperChanged() {
  ShowPaperInputs();
  UpdateRun();
}

void ComparisonWindow::ShowPaperInputs() {
  ShowColumnsInUse();
  PaperInput paper;
  try {
    paper = ReadPaperInput(RunTexts());
  } catch (const Exception&) {
    // Said below the table by UpdateRun.
  }
  weight_conversion_->setText(FromUtf8(WeightConversionText(paper)));
}

void ComparisonWindow::ShowColumnsInUse() {
  const bool weight = !weight_->text().isEmpty();
  table_->setColumnHidden(static_cast<int>(Column::kGrainFit),
                          !Grain().required());
  table_->setColumnHidden(static_cast<int>(Column::kWeight), !weight);
  table_->setColumnHidden(static_cast<int>(Column::kPrice),
                          !weight || price_per_kg_->text().isEmpty());
}

ComparisonPreferences ComparisonWindow::Preferences() const {
  ComparisonPreferences p;
  p.run = RunTexts();
  p.sheet_grain = PickedValue<SheetGrain>(sheet_grain_);
  p.product_grain = PickedValue<ProductGrain>(product_grain_);
  p.optimum = use_optimum_->isChecked();
  p.hide_against_grain = hide_against_grain_->isChecked();
  p.show_no_fit = show_no_fit_->isChecked();
  for (int b = 0; b < kBanCount; ++b)
    p.series[b] = series_boxes_[b]->isChecked();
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
    copies_->setFocus();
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
  StopExactSearches();
  const LayoutRequest request = owner_.request();
  // A field that cannot be read empties the table; the line above it says
  // which and why, and typing goes on without an error box.
  if (const auto problem = CheckFields(request.fields, request.turned)) {
    rows_.clear();
    request_line_->setText(FromUtf8(ProblemText(*problem)));
    ShowAsWarning(request_line_, true);
  } else {
    rows_ = CompareSheets(request.fields, request.turned, request.adjust,
                          kComparisonOptimum, Grain());
    request_line_->setText(
        FromUtf8(ComparedFor(request.fields, request.adjust)));
    ShowAsWarning(request_line_, false);
    StartExactSearches(request);
  }
  UpdateRun();
}

void ComparisonWindow::StartExactSearches(const LayoutRequest& request) {
  std::vector<int> sheets;
  for (int sheet = 0; sheet < kSheetCount; ++sheet) {
    const auto& optimum = rows_[sheet * 2].optimum;
    if (optimum && optimum->search == OptimumSearch::kBudgetReached) {
      sheets.push_back(sheet);
    }
  }
  pending_ = static_cast<int>(sheets.size());
  if (sheets.empty()) return;
  stop_search_ = std::make_shared<std::atomic<bool>>(false);
  search_ = std::thread([this, request, sheets, grain = Grain(),
                         stop = stop_search_, generation = generation_] {
    for (const int sheet : sheets) {
      const int ban = sheet / kSaiCount;
      const int sai = sheet % kSaiCount;
      std::shared_ptr<const OptimumLayout> optimum;
      try {
        const auto in = ReadLayoutInput(request.fields, request.turned, ban,
                                        sai, request.adjust);
        if (!in) return;
        optimum = std::make_shared<const OptimumLayout>(ComputeOptimum(
            *in, request.turned,
            {AllowedOrientations(sheet, grain), kNoOptimumBudget, stop.get()}));
      } catch (const std::exception&) {
        return;  // the comparison read these fields; nothing to search
      }
      if (stop->load()) return;
      // Handed to the window's thread; dropped with the window.
      QMetaObject::invokeMethod(
          this,
          [this, generation, sheet, optimum] {
            TakeExactOptimum(generation, sheet, optimum);
          },
          Qt::QueuedConnection);
    }
  });
}

void ComparisonWindow::StopExactSearches() {
  if (stop_search_) stop_search_->store(true);
  if (search_.joinable()) search_.join();
  stop_search_.reset();
  // Results already on their way belong to the computation that ends here.
  ++generation_;
  pending_ = 0;
}

void ComparisonWindow::TakeExactOptimum(
    int generation, int sheet, std::shared_ptr<const OptimumLayout> optimum) {
  if (generation != generation_) return;
  rows_[sheet * 2].optimum = optimum;
  rows_[sheet * 2 + 1].optimum = optimum;
  --pending_;
  // The table stays where the user scrolled it.
  const int scrolled = table_->verticalScrollBar()->value();
  UpdateRun();
  table_->verticalScrollBar()->setValue(scrolled);
}

void ComparisonWindow::UpdateRun() {
  QString message;
  run_given_ = false;
  // A paper field that does not read leaves the run without paper.
  PaperInput paper;
  try {
    paper = ReadPaperInput(RunTexts());
  } catch (const Exception& e) {
    message = ErrorBoxText(e.what());
  }
  try {
    const RunInput run = ReadRunInput(RunTexts());
    run_given_ = run.given();
    SetRunFigures(rows_, run, use_optimum_->isChecked(), paper);
    if (run.copies == 0 && !copies_->text().isEmpty()) {
      message = QStringLiteral("部数が 0 のため通し数と全紙枚数は空欄です");
    }
  } catch (const EPaperTooLarge& e) {
    // The run figures stand without their paper.
    message = ErrorBoxText(e.what());
  } catch (const Exception& e) {
    // Typing goes on: the message stands below the table, not in a box.
    for (ComparisonRow& r : rows_) {
      r.run.reset();
      r.paper.reset();
    }
    message = ErrorBoxText(e.what());
  }
  Refill();
  if (!message.isEmpty()) {
    status_->setText(message);
    ShowAsWarning(status_, true);
  }
}

SortOrder ComparisonWindow::sort_order() const {
  if (chosen_order_) return *chosen_order_;
  return DefaultSortOrder(run_given_);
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
  // The selection and the current row by their place in the catalogue.
  std::set<int> selected;
  for (const QModelIndex& i : table_->selectionModel()->selectedRows()) {
    selected.insert(shown_.at(i.row()).order());
  }
  const QModelIndex current = table_->currentIndex();
  const int current_order =
      current.isValid() ? shown_.at(current.row()).order() : -1;

  const int marked = RequestedOrder();
  RowFilter filter;
  for (int b = 0; b < kBanCount; ++b) {
    filter.series[b] = series_boxes_[b]->isChecked();
  }
  filter.show_no_fit = show_no_fit_->isChecked();
  filter.hide_against_grain = hide_against_grain_->isChecked();
  filter.marked_order = marked;
  shown_.clear();
  for (const ComparisonRow& r : rows_) {
    if (IsShown(r, filter)) shown_.push_back(r);
  }
  const SortOrder order = sort_order();
  SortRows(shown_, order);

  table_->clearSpans();
  model_->Reset(shown_, marked);
  for (int r = 0; r < static_cast<int>(shown_.size()); ++r) {
    // The refusal's message across the columns it leaves empty.
    if (model_->refused(r)) {
      table_->setSpan(r, static_cast<int>(Column::kCount), 1,
                      kColumnCount - static_cast<int>(Column::kCount));
    }
  }
  model_->SetSortOrder(order);
  FitColumns();
  sort_picker_->setCurrentIndex(static_cast<int>(order.column) * 2 +
                                (order.ascending ? 0 : 1));

  QItemSelection selection;
  QModelIndex new_current;
  for (int r = 0; r < static_cast<int>(shown_.size()); ++r) {
    const int o = shown_[r].order();
    if (selected.count(o)) {
      selection.select(model_->index(r, 0), model_->index(r, kColumnCount - 1));
    }
    if (o == current_order) new_current = model_->index(r, 0);
  }
  table_->SetStartRow(model_->marked());
  // Without a current row of its own, the keyboard starts at the main
  // window's sheet.
  if (!new_current.isValid() && model_->marked() >= 0) {
    new_current = model_->index(model_->marked(), 0);
  }
  if (new_current.isValid()) {
    table_->selectionModel()->setCurrentIndex(new_current,
                                              QItemSelectionModel::NoUpdate);
  }
  table_->selectionModel()->select(selection,
                                   QItemSelectionModel::ClearAndSelect);
  // A new order starts at its best rows; a chosen row is shown again by
  // ChooseRow.
  table_->scrollToTop();
  UpdatePreview();

  ShowAsWarning(status_, false);
  if (rows_.empty()) {
    status_->setText(QString());
  } else {
    QString text = QStringLiteral("%1 通り中 %2 通りを表示")
                       .arg(rows_.size())
                       .arg(shown_.size());
    if (pending_ > 0) {
      text +=
          QStringLiteral("　最適面付を計算中（残り %1 用紙）").arg(pending_);
    }
    status_->setText(text);
  }
}

void ComparisonWindow::ChooseRow(int row) {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  const ComparisonRow chosen = shown_[row];
  // The owner takes the sheet and refills or recomputes this table.
  emit SheetChosen(chosen.ban, chosen.sai, chosen.turned);
  // The chosen row stays current and selected, and the table keeps the
  // focus.
  for (int r = 0; r < static_cast<int>(shown_.size()); ++r) {
    if (shown_[r].order() == chosen.order()) {
      table_->selectionModel()->setCurrentIndex(
          model_->index(r, 0),
          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      table_->scrollTo(model_->index(r, 0));
      break;
    }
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
  for (int r : rows) out.push_back(shown_.at(r));
  return out;
}

void ComparisonWindow::CopyRows() {
  std::vector<ComparisonRow> rows = SelectedRows();
  if (rows.empty()) rows = shown_;
  QApplication::clipboard()->setText(FromUtf8(TabSeparatedText(rows)));
}

void ComparisonWindow::SaveTable() {
  // The table as it is now; the dialog is modal, so it stays so.
  const LayoutRequest request = owner_.request();
  JobTexts job;
  job.run = RunTexts();
  job.grain = Grain();
  job.created = QDateTime::currentDateTime()
                    .toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                    .toStdString();
  const std::string bytes =
      CsvText(shown_, JobItems(request.fields, request.adjust, job));
  const QString path = AskSavePath(this, QStringLiteral("表を保存"),
                                   last_folder_, QStringLiteral("用紙比較.csv"),
                                   QStringLiteral("CSV ファイル (*.csv)"),
                                   QStringLiteral("csv"));
  if (!path.isEmpty()) SaveFileBytes(bytes, path);
}

void ComparisonWindow::PrintJobSheet() {
  const auto request = CurrentJobSheet();
  if (request && owner_.print_job_sheet) owner_.print_job_sheet(this, *request);
}

void ComparisonWindow::SaveJobSheet() {
  const auto request = CurrentJobSheet();
  if (request && owner_.save_job_sheet) owner_.save_job_sheet(this, *request);
}

std::optional<JobSheetRequest> ComparisonWindow::CurrentJobSheet() const {
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid() || current.row() >= static_cast<int>(shown_.size())) {
    return std::nullopt;
  }
  return MakeJobSheetRequest(owner_.request(), shown_[current.row()],
                             Preferences());
}

void ComparisonWindow::FitColumns() {
  // Every cell in the bold face of the marked row, so that no figure is
  // cut short; a refusal's message spans the columns it leaves empty and
  // has its tooltip.
  QFont bold = table_->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int padding = 2 * (table_->style()->pixelMetric(
                               QStyle::PM_FocusFrameHMargin, nullptr, table_) +
                           1) +
                      4;
  QHeaderView* header = table_->horizontalHeader();
  for (int c = 0; c < kColumnCount; ++c) {
    int width = std::max(kColumnWidths[c], header->sectionSizeHint(c));
    for (int r = 0; r < model_->rowCount({}); ++r) {
      if (model_->refused(r) && c >= static_cast<int>(Column::kCount)) continue;
      width = std::max(width,
                       metrics.horizontalAdvance(model_->Text(r, c)) + padding);
    }
    header->resizeSection(c, width);
  }
}

void ComparisonWindow::UpdatePreview() {
  const QModelIndex current = table_->currentIndex();
  if (!current.isValid() || current.row() >= static_cast<int>(shown_.size())) {
    preview_->Show({});
    return;
  }
  const ComparisonRow& row = shown_[current.row()];
  const LayoutRequest request = owner_.request();
  const DrawOptions options =
      owner_.draw_options ? owner_.draw_options() : DrawOptions{};
  std::optional<LayoutInput> in;
  try {
    in = ReadLayoutInput(request.fields, row.turned, row.ban, row.sai,
                         request.adjust);
  } catch (const Exception&) {
  }
  if (!in) {
    preview_->Show({});
    return;
  }
  // The grain as an arrow in the corner, when the whole sheets' is given.
  const std::optional<bool> fibres_across =
      FibresAcross(FindSheet(row.ban, row.sai), Grain().sheet);
  auto grain = [fibres_across](Canvas& c) {
    if (fibres_across) DrawGrainArrow(c, *fibres_across);
  };
  preview_->setToolTip(fibres_across
                           ? QStringLiteral("左下の矢印は紙の目（繊維の向き）")
                           : QString());
  if (row.optimum_pays() && use_optimum_->isChecked()) {
    preview_->Show(
        [in = *in, optimum = row.optimum, options, grain](Canvas& c) {
          DrawOptimumSheet(c, in, *optimum, options);
          grain(c);
        });
    return;
  }
  // The grid as the output command draws it; a refused one (too many
  // pieces) shows the blank sheet.
  preview_->Show([in = *in, options, grain](Canvas& c) {
    try {
      DrawSheet(c, in, ComputeLayout(in), options);
    } catch (const Exception&) {
    }
    grain(c);
  });
}

QImage ComparisonWindow::PreviewPicture() const { return preview_->picture(); }

int ComparisonWindow::marked_row() const { return model_->marked(); }

int ComparisonWindow::RequestedOrder() const {
  const LayoutRequest request = owner_.request();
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
