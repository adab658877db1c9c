// The series, 面付不可も表示 and 並べ替え of 用紙比較.
#include "comparison_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "platform/application.h"
#include "platform/utf8.h"

namespace mironea {

ComparisonFilter::ComparisonFilter(QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(2);
  for (int b = 0; b < kBanCount; ++b) {
    auto* box = new QCheckBox(FromUtf8(ban_names[b]), this);
    box->setObjectName(QStringLiteral("series_%1").arg(b));
    series_boxes_[b] = box;
    grid->addWidget(box, b / 5, b % 5);
  }
  show_no_fit_ = new QCheckBox(QStringLiteral("面付不可も表示"), this);
  show_no_fit_->setObjectName("show_no_fit");
  grid->addWidget(show_no_fit_, 2, 0, 1, 3);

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
  auto* sort_label = new QLabel(QStringLiteral("並べ替え"), this);
  sort_label->setBuddy(sort_picker_);
  auto* sort_row = new QHBoxLayout;
  sort_row->addWidget(sort_label);
  sort_row->addWidget(sort_picker_);
  sort_row->addStretch(1);
  grid->addLayout(sort_row, 2, 3, 1, 2);

  SetInputs({});
  for (QCheckBox* box : series_boxes_) {
    ConnectGuarded(box, &QCheckBox::toggled, this, [this] { emit Changed(); });
  }
  ConnectGuarded(show_no_fit_, &QCheckBox::toggled, this,
                 [this] { emit Changed(); });
  ConnectGuarded(sort_picker_, &QComboBox::activated, this, [this](int item) {
    emit OrderChosen({static_cast<Column>(item / 2), item % 2 == 0});
  });
}

void ComparisonFilter::SetInputs(const ComparisonPreferences& inputs) {
  for (int b = 0; b < kBanCount; ++b) {
    series_boxes_[b]->setChecked(inputs.series[b]);
  }
  show_no_fit_->setChecked(inputs.show_no_fit);
}

void ComparisonFilter::Fill(ComparisonPreferences& inputs) const {
  for (int b = 0; b < kBanCount; ++b) {
    inputs.series[b] = series_boxes_[b]->isChecked();
  }
  inputs.show_no_fit = show_no_fit_->isChecked();
}

RowFilter ComparisonFilter::Filter(RowFilter filter) const {
  for (int b = 0; b < kBanCount; ++b) {
    filter.series[b] = series_boxes_[b]->isChecked();
  }
  filter.show_no_fit = show_no_fit_->isChecked();
  return filter;
}

void ComparisonFilter::ShowOrder(SortOrder order) {
  sort_picker_->setCurrentIndex(static_cast<int>(order.column) * 2 +
                                (order.ascending ? 0 : 1));
}

std::vector<QWidget*> ComparisonFilter::TabOrder() const {
  std::vector<QWidget*> order(series_boxes_.begin(), series_boxes_.end());
  order.push_back(show_no_fit_);
  order.push_back(sort_picker_);
  return order;
}

}  // namespace mironea
