// 用紙比較's inputs of the run, the paper and the grain: 部数, 予備 % and
// 枚; 全紙の目, 製品の目, 逆目を隠す; 坪量・連量 in its unit with what that
// is in the others, キロ単価 and 最適面付で計算. Two rows of controls (the
// run and the grain, then the paper), each label naming the key (Alt and
// its letter) that goes to its field, with a note after the paper on a
// text a field refused, which takes the rest of the row and never widens
// it; the note goes once the field takes a text, once the focus leaves it
// and when the window closes.
#pragma once

#include <QWidget>
#include <vector>

#include "core/comparison.h"
#include "core/preferences.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace mironea {

class ElidedLabel;

class ComparisonInputs : public QWidget {
  Q_OBJECT

 public:
  // What changed: the run (部数, 予備, 最適面付で計算) and the paper change
  // the figures; the grain the layouts; 逆目を隠す the rows shown.
  enum class Change { kRun, kPaper, kGrain, kFilter };

  explicit ComparisonInputs(QWidget* parent);

  // The inputs as the fields and pickers hold them, in the preferences'
  // own fields (the rest left at their defaults), and set from them.
  ComparisonPreferences Inputs() const;
  void SetInputs(const ComparisonPreferences& inputs);

  // The same, as the parts the comparison reads.
  RunPaperTexts RunTexts() const;
  GrainNeed Grain() const;
  bool use_optimum() const;
  bool hide_against_grain() const;

  // The controls in Tab order, top to bottom, left to right.
  std::vector<QWidget*> TabOrder() const;
  // The first field, 部数.
  QLineEdit* copies() const { return copies_; }
  // Ends the note on a refused text.
  void ClearNote();

 signals:
  void Changed(ComparisonInputs::Change change);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The weight in the other units beside its field.
  void ShowConversion();

  QLineEdit* copies_;
  QLineEdit* spare_percent_;
  QLineEdit* spare_sheets_;
  ElidedLabel* run_note_;          // why a text typed or pasted was refused
  QObject* refused_in_ = nullptr;  // the field of that text
  QCheckBox* use_optimum_;
  QComboBox* sheet_grain_;
  QComboBox* product_grain_;
  QCheckBox* hide_against_grain_;
  QLineEdit* weight_;
  QComboBox* weight_unit_;
  QLabel* weight_conversion_;
  QLineEdit* price_per_kg_;
};

}  // namespace mironea
