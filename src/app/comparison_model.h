// 用紙比較's rows as a table model: the cells of the shown rows, filtered
// and sorted, the main window's row marked. A row that changes (its exact
// optimum found) changes in place, or moves to its place in the order;
// the other rows keep their indexes.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <vector>

#include "core/comparison.h"
#include "core/comparison_table.h"

namespace mironea {

class ComparisonModel : public QAbstractTableModel {
 public:
  explicit ComparisonModel(QObject* parent);

  // The rows shown anew, in their order, the marked row by its catalogue
  // order (-1 for none).
  void Reset(std::vector<ComparisonRow> rows, int marked_order,
             SortOrder order);
  // Rows changed in place: each shown row of the same catalogue order takes
  // the new one, its cells anew, and moves where the order puts it. Whether
  // any row moved.
  bool Replace(const std::vector<ComparisonRow>& changed);

  const std::vector<ComparisonRow>& rows() const { return rows_; }
  int marked() const { return marked_; }
  // The shown row of a catalogue order, or -1.
  int RowOf(int order) const;
  // Whether mixing pays on the row's sheet: its optimum's cells are marked.
  bool mixed(int row) const { return !cells_.at(row).mixed.isEmpty(); }
  bool refused(int row) const { return cells_.at(row).refused; }
  QString Text(int row, int column) const {
    return cells_.at(row).text[column];
  }
  SortOrder sort_order() const { return order_; }

  int rowCount(const QModelIndex& parent) const override;
  int columnCount(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role) const override;

 private:
  // What a row shows.
  struct Cells {
    std::array<QString, kColumnCount> text;
    bool refused = false;
    QString mixed;         // the optimum's summary line where mixing pays
    bool against = false;  // against the grain
  };
  static Cells CellsOf(const ComparisonRow& row);

  std::array<QString, kColumnCount> headers_;
  std::vector<ComparisonRow> rows_;
  std::vector<Cells> cells_;
  int marked_order_ = -1;
  int marked_ = -1;
  SortOrder order_{Column::kUsage, false};
};

}  // namespace mironea
