// The series, 面付不可も表示 and 並べ替え of 用紙比較.
#include "comparison_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

#include "platform/application.h"
#include "platform/utf8.h"

namespace mironea {

ComparisonFilter::ComparisonFilter(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  for (int b = 0; b < kBanCount; ++b) {
    auto* box = new QCheckBox(FromUtf8(ban_names[b]), this);
    box->setObjectName(QStringLiteral("series_%1").arg(b));
    // The filter sees a box's keys and focus changes before the box does, which is how
    // eventFilter() can take the arrows away from it.
    box->installEventFilter(this);
    series_boxes_[b] = box;
  }
  series_label_ = new QLabel(QStringLiteral("判(&H)"), this);
  series_label_->setObjectName("series_label");
  series_label_->setToolTip(
      QStringLiteral("表に出す判。←→で移り、スペースで切り替えます"));
  row->addWidget(series_label_);
  for (QCheckBox* box : series_boxes_) row->addWidget(box);
  // Needs the label and all the boxes to exist, since it sets every box's focus policy and the
  // label's buddy.
  MakeCurrent(0);

  show_no_fit_ = new QCheckBox(QStringLiteral("面付不可も表示(&M)"), this);
  show_no_fit_->setObjectName("show_no_fit");
  row->addSpacing(12);
  row->addWidget(show_no_fit_);

  row->addStretch(1);

  // Sorting from the keyboard: each column in each direction.
  sort_box_ = new QWidget(this);
  // The picker lists two items per column, ascending first, so item = column * 2, plus 1 for
  // descending. ShowOrder() and the handler below rely on this layout and on kColumns following
  // the values of Column.
  sort_picker_ = new QComboBox(sort_box_);
  sort_picker_->setObjectName("sort_picker");
  for (const ColumnInfo& column : kColumns) {
    for (const bool ascending : {true, false}) {
      sort_picker_->addItem(
          FromUtf8(column.header) +
          (ascending ? QStringLiteral(" ▲ 昇順") : QStringLiteral(" ▼ 降順")));
    }
  }
  auto* sort_label = new QLabel(QStringLiteral("並べ替え(&N)"), sort_box_);
  sort_label->setBuddy(sort_picker_);
  auto* sort_row = new QHBoxLayout(sort_box_);
  sort_row->setContentsMargins(0, 0, 0, 0);
  sort_row->setSpacing(4);
  sort_row->addWidget(sort_label);
  sort_row->addWidget(sort_picker_);

  // Set before the connections are made, so that the starting state emits no Changed.
  SetInputs({});
  for (QCheckBox* box : series_boxes_) {
    // toggled also fires when code changes a box, so a later SetInputs() emits Changed for each
    // box whose state differs.
    ConnectGuarded(box, &QCheckBox::toggled, this, [this] { emit Changed(); });
  }
  ConnectGuarded(show_no_fit_, &QCheckBox::toggled, this,
                 [this] { emit Changed(); });
  // activated fires only on the user's choice, so ShowOrder() does not come back as OrderChosen.
  ConnectGuarded(sort_picker_, &QComboBox::activated, this, [this](int item) {
    // Item 5 gives column 5 / 2 = 2, and as 5 is odd, descending.
    emit OrderChosen({static_cast<Column>(item / 2), item % 2 == 0});
  });
}

// Exactly one series box accepts Tab; the others still take a click, and then become current
// through the FocusIn branch of eventFilter().
void ComparisonFilter::MakeCurrent(int b) {
  current_ = b;
  for (int i = 0; i < kBanCount; ++i) {
    series_boxes_[i]->setFocusPolicy(i == b ? Qt::StrongFocus : Qt::ClickFocus);
  }
  series_label_->setBuddy(series_boxes_[b]);
}

bool ComparisonFilter::eventFilter(QObject* watched, QEvent* event) {
  const auto it =
      std::find(series_boxes_.begin(), series_boxes_.end(), watched);
  if (it == series_boxes_.end()) return false;
  const int b = static_cast<int>(it - series_boxes_.begin());
  if (event->type() == QEvent::FocusIn) {
    // A click, Tab or the label's key: this box is the one Tab comes to.
    if (b != current_) MakeCurrent(b);
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  // Arrows from the numeric keypad carry KeypadModifier and count as plain ones; with Shift, Ctrl
  // or Alt held the key is left to the box.
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  int to = b;
  switch (key->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      to = b - 1;
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      to = b + 1;
      break;
    case Qt::Key_Home:
      to = 0;
      break;
    case Qt::Key_End:
      to = kBanCount - 1;
      break;
    default:
      // Space and Tab, among others, go on to the box, which ticks itself or lets the focus move.
      return false;
  }
  // At either end the arrows stay where they are.
  if (to >= 0 && to < kBanCount && to != b) {
    // Made current before it gets the focus, so the FocusIn that follows finds b == current_ and
    // does nothing more.
    MakeCurrent(to);
    series_boxes_[to]->setFocus(to < b ? Qt::BacktabFocusReason
                                       : Qt::TabFocusReason);
  }
  // Consumed even when the focus stays put, as QCheckBox would otherwise act on the arrow and move
  // the focus itself.
  return true;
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
  // The inverse of the OrderChosen handler: column 2 descending selects item 2 * 2 + 1 = 5.
  sort_picker_->setCurrentIndex(static_cast<int>(order.column) * 2 +
                                (order.ascending ? 0 : 1));
}

std::vector<QWidget*> ComparisonFilter::TabOrder() const {
  // Boxes that Tab skips are listed too, so the order holds whichever box is current.
  std::vector<QWidget*> order(series_boxes_.begin(), series_boxes_.end());
  order.push_back(show_no_fit_);
  return order;
}

QWidget* ComparisonFilter::sort_picker() const { return sort_picker_; }

}  // namespace mironea
