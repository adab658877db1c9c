// The cells of 用紙比較's table.
#include "comparison_model.h"

#include <QColor>
#include <QFont>
#include <algorithm>

#include "platform/fonts.h"
#include "platform/utf8.h"

namespace mironea {

namespace {

// The colour of 最適面付数 and 構成 in rows where mixing pays, and of the
// rows against the grain.
const QColor kMixedColor(0, 112, 48);
const QColor kAgainstGrainColor(192, 0, 0);

bool IsOptimumColumn(int c) {
  return c == static_cast<int>(Column::kBestCount) ||
         c == static_cast<int>(Column::kStructure);
}

}  // namespace

// Headers are converted once and kept without the sort arrow, which headerData adds to a copy.
ComparisonModel::ComparisonModel(QObject* parent)
    : QAbstractTableModel(parent) {
  for (int c = 0; c < kColumnCount; ++c) {
    headers_[c] = FromUtf8(kColumns[c].header);
  }
}

// Works out all a view asks of a row once, so that data() mostly hands out ready strings. Nothing
// here follows later changes to the row: whoever writes to rows_ must set the cells of the same
// index too.
ComparisonModel::Cells ComparisonModel::CellsOf(const ComparisonRow& row) {
  Cells cells;
  const auto texts = RowCells(row);
  for (int c = 0; c < kColumnCount; ++c) cells.text[c] = FromUtf8(texts[c]);
  cells.refused = row.outcome == Outcome::kRefused;
  // The optimum is dereferenced only where it pays. Otherwise mixed stays empty, which is how
  // mixed() and data() tell the two cases apart.
  if (row.optimum_pays()) {
    cells.mixed = FromUtf8(OptimumSummaryLine(*row.optimum));
  }
  cells.against = row.grain_fit == GrainFit::kAgainst;
  return cells;
}

// The rows must arrive already sorted by the given order: nothing sorts them here, and Replace's
// binary searches rely on it.
void ComparisonModel::Reset(std::vector<ComparisonRow> rows, int marked_order,
                            SortOrder order) {
  beginResetModel();
  rows_ = std::move(rows);
  cells_.clear();
  cells_.reserve(rows_.size());
  for (const ComparisonRow& r : rows_) cells_.push_back(CellsOf(r));
  marked_order_ = marked_order;
  marked_ = RowOf(marked_order);
  // Compared before order_ is overwritten. A reset that keeps the order leaves the arrow where it
  // was and needs no header signal.
  const bool order_changed = order != order_;
  order_ = order;
  endResetModel();
  if (order_changed) {
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
  }
}

// The first shown row of that order, by a linear scan, since the rows are sorted by a column and
// not by catalogue order.
int ComparisonModel::RowOf(int order) const {
  if (order < 0) return -1;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].order() == order) return static_cast<int>(i);
  }
  return -1;
}

// Takes the changed rows one at a time and puts each in its place before the next, so the other
// rows are in order at every search. Rows that are not shown are skipped.
bool ComparisonModel::Replace(const std::vector<ComparisonRow>& changed) {
  bool moved = false;
  for (const ComparisonRow& row : changed) {
    const int at = RowOf(row.order());
    if (at < 0) continue;
    rows_[at] = row;
    cells_[at] = CellsOf(row);
    emit dataChanged(index(at, 0), index(at, kColumnCount - 1));
    // Its place among the others, which are in order.
    auto before = [this](const ComparisonRow& a, const ComparisonRow& b) {
      return SortsBefore(a, b, order_);
    };
    const auto others_begin = rows_.begin();
    // First among the rows above: the result is at itself when all of them sort before the new
    // row.
    int to = static_cast<int>(
        std::lower_bound(others_begin, others_begin + at, row, before) -
        others_begin);
    if (to == at) {
      // Then among the rows below. One is taken off because the row leaves its own place: from 2,
      // a hit at 5 means it ends at 4, and a hit at 3 means it stays at 2.
      to = static_cast<int>(std::lower_bound(others_begin + at + 1, rows_.end(),
                                             row, before) -
                            others_begin) -
           1;
    }
    // Qt refuses a move of a row onto itself, and endMoveRows must not follow a refused
    // beginMoveRows.
    if (to == at) continue;
    // Qt names the place before which the row goes, counted before the move.
    beginMoveRows({}, at, at, {}, to > at ? to + 1 : to);
    // Shifts the rows between by one and keeps their order: a b c d e from 2 to 4 gives a b d e c.
    // Both vectors take the same turn, so index i stays the same row in each.
    auto rotate = [](auto& v, int from, int dest) {
      if (from < dest) {
        std::rotate(v.begin() + from, v.begin() + from + 1,
                    v.begin() + dest + 1);
      } else {
        std::rotate(v.begin() + dest, v.begin() + from, v.begin() + from + 1);
      }
    };
    rotate(rows_, at, to);
    rotate(cells_, at, to);
    // Found anew even when another row moved, as that may shift the marked one. It is done before
    // endMoveRows, after which views may ask for data.
    marked_ = RowOf(marked_order_);
    endMoveRows();
    moved = true;
  }
  return moved;
}

int ComparisonModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ComparisonModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant ComparisonModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int r = index.row();
  const int c = index.column();
  const Cells& cells = cells_[r];
  switch (role) {
    case Qt::DisplayRole:
      return cells.text[c];
    case Qt::ToolTipRole:
      // The refusal's message may be longer than its cells.
      if (cells.refused && c == static_cast<int>(Column::kCount)) {
        return cells.text[c];
      }
      // 構成 may be cut to the width left for it: the whole text first.
      if (c == static_cast<int>(Column::kStructure) && !cells.refused &&
          !cells.text[c].isEmpty()) {
        return cells.mixed.isEmpty() ? cells.text[c]
                                     : cells.text[c] + "\n" + cells.mixed;
      }
      // 構成 with a text of its own has returned above, so this serves 最適面付数, and 構成 only where its
      // cell is empty or the row refused.
      if (IsOptimumColumn(c) && !cells.mixed.isEmpty()) return cells.mixed;
      // 印刷代 with what the row's 合計 holds beside it: the passes, the
      // plates' and the cutting's price.
      if ((c == static_cast<int>(Column::kPrinting) ||
           c == static_cast<int>(Column::kTotal)) &&
          !cells.text[c].isEmpty()) {
        return FromUtf8(PrintingTip(rows_[r]));
      }
      return {};
    case Qt::ForegroundRole:
      // Tested before the grain, so in a row against the grain where mixing pays these two cells
      // keep kMixedColor and the others take kAgainstGrainColor.
      if (IsOptimumColumn(c) && !cells.mixed.isEmpty()) return kMixedColor;
      if (cells.against) return kAgainstGrainColor;
      return {};
    case Qt::TextAlignmentRole: {
      // A refused row has its message in this cell, which reads from the left even in a column of
      // numbers.
      const bool message =
          cells.refused && c == static_cast<int>(Column::kCount);
      const bool number = kColumns[c].numeric;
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

QVariant ComparisonModel::headerData(int section, Qt::Orientation orientation,
                                     int role) const {
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= kColumnCount) return {};
    if (role == Qt::DisplayRole) {
      // Only the sorted column carries an arrow, ▲ for ascending and ▼ for descending.
      if (section != static_cast<int>(order_.column)) {
        return headers_[section];
      }
      return headers_[section] +
             (order_.ascending ? QStringLiteral(" ▲") : QStringLiteral(" ▼"));
    }
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    if (role == Qt::ToolTipRole && !kColumns[section].tip.empty()) {
      return FromUtf8(kColumns[section].tip);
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

}  // namespace mironea
