// The run, paper and grain inputs of 用紙比較.
#include "comparison_inputs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <functional>

#include "core/comparison_table.h"
#include "core/errors.h"
#include "core/excerpt.h"
#include "platform/application.h"
#include "platform/elided_label.h"
#include "platform/utf8.h"

namespace mironea {

namespace {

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

// A combo box's items with their values.
template <typename Value>
QComboBox* Picker(
    QWidget* parent, const char* name,
    std::initializer_list<std::pair<std::string_view, Value>> items) {
  auto* picker = new QComboBox(parent);
  picker->setObjectName(name);
  for (const auto& [text, value] : items) {
    picker->addItem(FromUtf8(text), static_cast<int>(value));
  }
  return picker;
}

template <typename Value>
Value PickedValue(const QComboBox* picker) {
  return static_cast<Value>(picker->currentData().toInt());
}

// The property of a run field holding the text it last took.
constexpr const char* kTaken = "mironea_taken";

// What an edit would have put into the text taken: the candidate less what
// it shares with the taken text at its start and its end; the whole
// candidate when that leaves nothing.
QString InsertedPart(const QString& taken, const QString& candidate) {
  qsizetype start = 0;
  while (start < taken.size() && start < candidate.size() &&
         taken[start] == candidate[start]) {
    ++start;
  }
  qsizetype end = 0;
  while (end < taken.size() - start && end < candidate.size() - start &&
         taken[taken.size() - 1 - end] ==
             candidate[candidate.size() - 1 - end]) {
    ++end;
  }
  const QString inserted = candidate.mid(start, candidate.size() - start - end);
  return inserted.isEmpty() ? candidate : inserted;
}

template <typename Value>
void Pick(QComboBox* picker, Value value) {
  const int at = picker->findData(static_cast<int>(value));
  if (at >= 0) picker->setCurrentIndex(at);
}

}  // namespace

ComparisonInputs::ComparisonInputs(QWidget* parent) : QWidget(parent) {
  auto label = [this](const char* text) {
    return new QLabel(FromUtf8(text), this);
  };
  run_note_ = new ElidedLabel(this);
  run_note_->setObjectName("run_note");
  run_note_->setStyleSheet(QStringLiteral("color: #c00000;"));
  auto field = [this](const char* name, bool tenths, int width) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    const QString rule = tenths ? QStringLiteral("数字と小数1桁まで")
                                : QStringLiteral("数字のみ");
    e->setValidator(new RunFieldValidator(
        tenths,
        [this, e, rule](const QString& text) {
          // Named by what was typed or pasted, not by the field's text
          // around it, which stays as it was; a paste of pages by its
          // start.
          run_note_->setText(
              QStringLiteral("「%1」は入力できません（%2）")
                  .arg(FromUtf8(Excerpt(
                           InsertedPart(e->property(kTaken).toString(), text)
                               .toStdString())),
                       rule));
          refused_in_ = e;
        },
        e));
    e->setFixedWidth(width);
    e->setAlignment(Qt::AlignRight);
    e->setProperty(kTaken, QString());
    e->installEventFilter(this);
    // A text taken ends the note about one refused.
    connect(e, &QLineEdit::textChanged, this, [this, e](const QString& text) {
      e->setProperty(kTaken, text);
      ClearNote();
    });
    return e;
  };

  // Each label names its key, as 部数(B): Alt and the letter go to its
  // field.
  auto buddy_label = [this](const char* text, QWidget* buddy) {
    QLabel* l = new QLabel(FromUtf8(text), this);
    l->setBuddy(buddy);
    return l;
  };

  // The run and the grain. Both grain pickers start with 指定なし, so
  // that Down picks the first grain.
  auto* top = new QHBoxLayout;
  top->setSpacing(4);
  copies_ = field("copies", false, 80);
  spare_percent_ = field("spare_percent", true, 44);
  spare_sheets_ = field("spare_sheets", false, 44);
  spare_sheets_->setToolTip(QStringLiteral("予備の枚数（通し数に足す枚数）"));
  top->addWidget(buddy_label("部数(&B)", copies_));
  top->addWidget(copies_);
  top->addSpacing(12);
  top->addWidget(buddy_label("予備(&Y)", spare_percent_));
  top->addWidget(spare_percent_);
  top->addWidget(label("%"));
  top->addWidget(spare_sheets_);
  top->addWidget(label("枚"));
  top->addSpacing(16);
  sheet_grain_ = Picker<SheetGrain>(
      this, "sheet_grain",
      {{SheetGrainName(SheetGrain::kNone), SheetGrain::kNone},
       {SheetGrainName(SheetGrain::kT), SheetGrain::kT},
       {SheetGrainName(SheetGrain::kY), SheetGrain::kY}});
  sheet_grain_->setToolTip(QStringLiteral(
      "購入する全紙の目。T目（縦目）は長辺に、Y目（横目）は短辺に沿って"
      "繊維が流れます"));
  product_grain_ = Picker<ProductGrain>(
      this, "product_grain",
      {{ProductGrainName(ProductGrain::kNone), ProductGrain::kNone},
       {ProductGrainName(ProductGrain::kHeight), ProductGrain::kHeight},
       {ProductGrainName(ProductGrain::kWidth), ProductGrain::kWidth}});
  product_grain_->setToolTip(QStringLiteral(
      "紙の目に沿わせる製品の辺（天地は入力した天地、左右は左右）"));
  hide_against_grain_ = new QCheckBox(QStringLiteral("逆目を隠す(&G)"), this);
  hide_against_grain_->setObjectName("hide_against_grain");
  top->addWidget(buddy_label("全紙の目(&Z)", sheet_grain_));
  top->addWidget(sheet_grain_);
  top->addSpacing(4);
  top->addWidget(buddy_label("製品の目(&S)", product_grain_));
  top->addWidget(product_grain_);
  top->addSpacing(4);
  top->addWidget(hide_against_grain_);
  top->addStretch(1);

  // The paper and what the sheets are counted from, with the note on a
  // refused text taking the rest of the row.
  auto* paper_row = new QHBoxLayout;
  paper_row->setSpacing(4);
  weight_ = field("weight", true, 56);
  weight_->setToolTip(QStringLiteral(
      "坪量（g/m²）または連量（全紙1,000枚の kg）。小数1桁まで"));
  weight_unit_ = Picker<WeightUnit>(
      this, "weight_unit",
      {{WeightUnitName(WeightUnit::kGsm), WeightUnit::kGsm},
       {WeightUnitName(WeightUnit::kShirokuKg), WeightUnit::kShirokuKg},
       {WeightUnitName(WeightUnit::kKikuKg), WeightUnit::kKikuKg}});
  weight_conversion_ = new QLabel(this);
  weight_conversion_->setObjectName("weight_conversion");
  price_per_kg_ = field("price_per_kg", true, 56);
  paper_row->addWidget(buddy_label("坪量・連量(&W)", weight_));
  paper_row->addWidget(weight_);
  paper_row->addWidget(weight_unit_);
  paper_row->addWidget(weight_conversion_);
  paper_row->addSpacing(12);
  paper_row->addWidget(buddy_label("キロ単価(&K)", price_per_kg_));
  paper_row->addWidget(price_per_kg_);
  paper_row->addWidget(label("円/kg"));
  paper_row->addSpacing(12);
  use_optimum_ = new QCheckBox(QStringLiteral("最適面付で計算(&O)"), this);
  use_optimum_->setObjectName("use_optimum");
  use_optimum_->setToolTip(QStringLiteral(
      "通し数と全紙枚数を、面付数ではなく最適面付数から計算します"));
  paper_row->addWidget(use_optimum_);
  paper_row->addSpacing(12);
  paper_row->addWidget(run_note_, 1);

  auto* rows = new QVBoxLayout(this);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(4);
  rows->addLayout(top);
  rows->addLayout(paper_row);

  SetInputs({});
  // Each input says what it changes.
  auto announce = [this](Change change) {
    return [this, change] { emit Changed(change); };
  };
  for (QLineEdit* e : {copies_, spare_percent_, spare_sheets_}) {
    ConnectGuarded(e, &QLineEdit::textChanged, this, announce(Change::kRun));
  }
  ConnectGuarded(use_optimum_, &QCheckBox::toggled, this,
                 announce(Change::kRun));
  for (QComboBox* picker : {sheet_grain_, product_grain_}) {
    ConnectGuarded(picker, &QComboBox::activated, this,
                   announce(Change::kGrain));
  }
  ConnectGuarded(hide_against_grain_, &QCheckBox::toggled, this,
                 announce(Change::kFilter));
  for (QLineEdit* e : {weight_, price_per_kg_}) {
    ConnectGuarded(e, &QLineEdit::textChanged, this, [this] {
      ShowConversion();
      emit Changed(Change::kPaper);
    });
  }
  ConnectGuarded(weight_unit_, &QComboBox::activated, this, [this] {
    ShowConversion();
    emit Changed(Change::kPaper);
  });
}

void ComparisonInputs::ClearNote() {
  run_note_->clear();
  refused_in_ = nullptr;
}

bool ComparisonInputs::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the field whose text was refused ends the note: the field
  // holds a text it took.
  if (event->type() == QEvent::FocusOut && watched == refused_in_) {
    ClearNote();
  }
  return false;
}

ComparisonPreferences ComparisonInputs::Inputs() const {
  ComparisonPreferences p;
  p.run = RunTexts();
  p.sheet_grain = PickedValue<SheetGrain>(sheet_grain_);
  p.product_grain = PickedValue<ProductGrain>(product_grain_);
  p.optimum = use_optimum_->isChecked();
  p.hide_against_grain = hide_against_grain_->isChecked();
  return p;
}

void ComparisonInputs::SetInputs(const ComparisonPreferences& p) {
  copies_->setText(FromUtf8(p.run.copies));
  spare_percent_->setText(FromUtf8(p.run.spare_percent));
  spare_sheets_->setText(FromUtf8(p.run.spare_sheets));
  weight_->setText(FromUtf8(p.run.weight));
  Pick(weight_unit_, p.run.weight_unit);
  price_per_kg_->setText(FromUtf8(p.run.price_per_kg));
  Pick(sheet_grain_, p.sheet_grain);
  Pick(product_grain_, p.product_grain);
  use_optimum_->setChecked(p.optimum);
  hide_against_grain_->setChecked(p.hide_against_grain);
  ShowConversion();
}

RunPaperTexts ComparisonInputs::RunTexts() const {
  return {copies_->text().toStdString(),
          spare_percent_->text().toStdString(),
          spare_sheets_->text().toStdString(),
          weight_->text().toStdString(),
          PickedValue<WeightUnit>(weight_unit_),
          price_per_kg_->text().toStdString()};
}

GrainNeed ComparisonInputs::Grain() const {
  return {PickedValue<SheetGrain>(sheet_grain_),
          PickedValue<ProductGrain>(product_grain_)};
}

bool ComparisonInputs::use_optimum() const { return use_optimum_->isChecked(); }

bool ComparisonInputs::hide_against_grain() const {
  return hide_against_grain_->isChecked();
}

std::vector<QWidget*> ComparisonInputs::TabOrder() const {
  return {copies_,        spare_percent_,      spare_sheets_, sheet_grain_,
          product_grain_, hide_against_grain_, weight_,       weight_unit_,
          price_per_kg_,  use_optimum_};
}

void ComparisonInputs::ShowConversion() {
  PaperInput paper;
  try {
    paper = ReadPaperInput(RunTexts());
  } catch (const Exception&) {
    // Said below the table.
  }
  weight_conversion_->setText(FromUtf8(WeightConversionText(paper)));
}

}  // namespace mironea
