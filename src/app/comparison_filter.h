// Which rows 用紙比較 shows and in what order: a check box for each series,
// 面付不可も表示, and 並べ替え, a column and a direction from the keyboard.
#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "core/catalogue.h"
#include "core/comparison_table.h"
#include "core/preferences.h"

class QCheckBox;
class QComboBox;

namespace mironea {

class ComparisonFilter : public QWidget {
  Q_OBJECT

 public:
  explicit ComparisonFilter(QWidget* parent);

  // The series and 面付不可も表示, from and into the preferences.
  void SetInputs(const ComparisonPreferences& inputs);
  void Fill(ComparisonPreferences& inputs) const;
  // The rows the boxes let through; the rest of the filter as given.
  RowFilter Filter(RowFilter filter) const;
  // 並べ替え shows the order the table is in.
  void ShowOrder(SortOrder order);
  // The controls in Tab order.
  std::vector<QWidget*> TabOrder() const;

 signals:
  // A box was ticked or cleared.
  void Changed();
  // An order picked from 並べ替え.
  void OrderChosen(SortOrder order);

 private:
  std::array<QCheckBox*, kBanCount> series_boxes_;
  QCheckBox* show_no_fit_;
  QComboBox* sort_picker_;
};

}  // namespace mironea
