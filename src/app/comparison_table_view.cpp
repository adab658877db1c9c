// 用紙比較's table view: its keys, its highlighted row and its widths.
#include "comparison_table_view.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <algorithm>
#include <set>

#include "comparison_model.h"

namespace mironea {

ComparisonTable::ComparisonTable(QWidget* parent, ComparisonModel* model)
    : QTableView(parent), model_(model) {
  setObjectName("comparison_table");
  setModel(model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  QHeaderView* header = horizontalHeader();
  header->setSectionsClickable(true);
  // The order is written into the sorted column's header, ▲ ascending and
  // ▼ descending as spreadsheets show it, whatever the style would draw.
  header->setSortIndicatorShown(false);
  header->setHighlightSections(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  for (int c = 0; c < kColumnCount; ++c) {
    header->resizeSection(c, kColumns[c].least_width);
  }
  // 構成, the one long text, goes last and takes the width left.
  header->moveSection(header->visualIndex(static_cast<int>(Column::kStructure)),
                      kColumnCount - 1);
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(kLeastStructureWidth);
  setTextElideMode(Qt::ElideRight);
  QHeaderView* rows = verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(20);
  rows->setFixedWidth(18);
  rows->setDefaultAlignment(Qt::AlignCenter);
}

int ComparisonTable::HighlightedRow() const {
  const QModelIndex current = currentIndex();
  if (current.isValid() &&
      selectionModel()->isRowSelected(current.row(), QModelIndex())) {
    return current.row();
  }
  int first = -1;
  for (const QModelIndex& i : selectionModel()->selectedRows()) {
    if (first < 0 || i.row() < first) first = i.row();
  }
  return first;
}

void ComparisonTable::ShowRows(std::vector<ComparisonRow> rows,
                               int marked_order, SortOrder order) {
  // The selection and the current row by their place in the catalogue; a
  // current row not highlighted is not the user's own.
  std::set<int> selected;
  for (const QModelIndex& i : selectionModel()->selectedRows()) {
    selected.insert(model_->rows().at(i.row()).order());
  }
  const QModelIndex current = currentIndex();
  int current_order = -1;
  if (current.isValid()) {
    const int o = model_->rows().at(current.row()).order();
    if (selected.count(o)) current_order = o;
  }

  model_->Reset(std::move(rows), marked_order, order);
  SpanRefusals();
  FitColumns();

  QItemSelection selection;
  for (const int o : selected) {
    const int r = model_->RowOf(o);
    if (r >= 0) {
      selection.select(model_->index(r, 0), model_->index(r, kColumnCount - 1));
    }
  }
  // Without a current row of its own, the keyboard starts at the main
  // window's sheet.
  SetStartRow(model_->marked());
  int new_current = model_->RowOf(current_order);
  if (new_current < 0) new_current = model_->marked();
  if (new_current >= 0) {
    selectionModel()->setCurrentIndex(model_->index(new_current, 0),
                                      QItemSelectionModel::NoUpdate);
  }
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  // A new order starts at its best rows; a chosen row is shown again by
  // the window.
  scrollToTop();
}

int ComparisonTable::FittedWidth(int c) const {
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  const int padding =
      2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) +
           1) +
      4;
  auto measured = [&](const QString& text) {
    auto it = widths_.constFind(text);
    if (it == widths_.constEnd()) {
      it = widths_.insert(text, metrics.horizontalAdvance(text) + padding);
    }
    return *it;
  };
  int width = horizontalHeader()->sectionSizeHint(c);
  const int rows = model_->rowCount({});
  for (int r = 0; r < rows; ++r) {
    // A refusal's message spans the columns right of 面付数.
    if (model_->refused(r) && c >= static_cast<int>(Column::kCount)) continue;
    width = std::max(width, measured(model_->Text(r, c)));
  }
  return width;
}

void ComparisonTable::FitColumns() {
  QHeaderView* header = horizontalHeader();
  for (int c = 0; c < kColumnCount; ++c) {
    if (c == static_cast<int>(Column::kStructure)) continue;
    const int width = FittedWidth(c);
    if (header->sectionSize(c) != width) header->resizeSection(c, width);
  }
  FitStructure();
}

void ComparisonTable::FitStructure() {
  if (fitting_structure_) return;
  fitting_structure_ = true;
  const int structure = static_cast<int>(Column::kStructure);
  int others = 0;
  for (int c = 0; c < kColumnCount; ++c) {
    if (c != structure && !isColumnHidden(c)) others += columnWidth(c);
  }
  const int width =
      std::max(kLeastStructureWidth, viewport()->width() - others);
  if (columnWidth(structure) != width) setColumnWidth(structure, width);
  fitting_structure_ = false;
}

void ComparisonTable::updateGeometries() {
  QTableView::updateGeometries();
  // The width left changes with the table's, with the vertical scroll bar
  // and with the columns shown.
  FitStructure();
}

int ComparisonTable::WholeWidth() const {
  int width = 0;
  for (int c = 0; c < kColumnCount; ++c) {
    if (!isColumnHidden(c)) width += FittedWidth(c);
  }
  return width;
}

int ComparisonTable::HeightForRows(int rows) const {
  return 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
         rows * verticalHeader()->defaultSectionSize();
}

void ComparisonTable::GoToFirstRow() {
  if (model_->rowCount({}) == 0) return;
  const QModelIndex first = model_->index(0, 0);
  selectionModel()->setCurrentIndex(
      first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(first);
}

void ComparisonTable::SpanRefusals() {
  clearSpans();
  for (int r = 0; r < model_->rowCount({}); ++r) {
    if (model_->refused(r)) {
      setSpan(r, static_cast<int>(Column::kCount), 1,
              kColumnCount - static_cast<int>(Column::kCount));
    }
  }
}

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
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
      reason != Qt::ShortcutFocusReason) {
    return;
  }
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

}  // namespace mironea
