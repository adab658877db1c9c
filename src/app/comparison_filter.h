// Which rows 用紙比較 shows and in what order: a row of a check box for
// each series (one stop of Tab: the arrows go from box to box and Space
// ticks) and 面付不可も表示; and 並べ替え, a column and a direction from the
// keyboard, which the window puts below the table, beside the preview.
#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "core/catalogue.h"
#include "core/comparison_table.h"
#include "core/preferences.h"

class QCheckBox;
class QComboBox;
class QLabel;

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
  // The controls of the row in Tab order: all the series boxes, of which
  // only the one the arrows last went to takes Tab, then 面付不可も表示.
  std::vector<QWidget*> TabOrder() const;
  // The series box that Tab and the label's key go to.
  QCheckBox* current_series() const { return series_boxes_[current_]; }
  // 並べ替え with its label, to be laid out by the window, and its picker.
  QWidget* sort_box() const { return sort_box_; }
  QWidget* sort_picker() const;

 signals:
  // A box was ticked or cleared.
  void Changed();
  // An order picked from 並べ替え.
  void OrderChosen(SortOrder order);

 protected:
  // The arrows between the series boxes.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Makes box b the one Tab goes to.
  void MakeCurrent(int b);

  QLabel* series_label_;  // 判(H), whose key goes to the current box
  std::array<QCheckBox*, kBanCount> series_boxes_;
  int current_ = 0;
  QCheckBox* show_no_fit_;
  QWidget* sort_box_;
  QComboBox* sort_picker_;
};

}  // namespace mironea
