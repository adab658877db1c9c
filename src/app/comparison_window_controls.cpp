// 用紙比較's controls built and laid out: the inputs, the shop's line, the
// table and the preview behind a splitter, the buttons, the keys and the
// Tab order.
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "comparison_filter.h"
#include "comparison_inputs.h"
#include "comparison_model.h"
#include "comparison_rows.h"
#include "comparison_shop.h"
#include "comparison_window.h"
#include "core/errors.h"
#include "layout_preview.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/elided_label.h"
#include "platform/fonts.h"
#include "platform/form_windows.h"
#include "platform/save_file.h"
#include "platform/utf8.h"
#include "preferences_keeper.h"

namespace mironea {

void ComparisonWindow::BuildControls() {
  // Controls built meanwhile load only the face they show.
  BuildingInInterfaceFont building;
  setObjectName("comparison_window");
  setWindowTitle(QStringLiteral("用紙比較"));
  setFont(ProportionalGothic(12));
  setAttribute(Qt::WA_DeleteOnClose, false);

  inputs_ = new ComparisonInputs(this);
  inputs_->SetInputs(keeper_->kept());
  filter_ = new ComparisonFilter(this);
  filter_->SetInputs(keeper_->kept());
  // shop.ini beside data, or where mironea.ini's [shop] file says.
  shop_ = new ComparisonShop(
      this, owner_.ini_file.isEmpty()
                ? std::filesystem::path()
                : ShopFilePath(
                      std::filesystem::path(owner_.ini_file.toStdU16String()),
                      keeper_->kept().shop_file));
  shop_->SetPress(keeper_->kept().press);
  shop_->SetPrinting(keeper_->kept().colours, keeper_->kept().method);
  // The method may change the layouts, the colours the figures: both anew.
  ConnectGuarded(shop_, &ComparisonShop::PrintingChanged, this, [this] {
    saved_note_.clear();
    Recompute();
    keeper_->Soon();
  });
  ConnectGuarded(shop_, &ComparisonShop::PressChosen, this,
                 &ComparisonWindow::TakePress);
  ConnectGuarded(shop_, &ComparisonShop::ShopChanged, this, [this] {
    // The press as the dialog left it; the shop's sheets anew.
    TakePressMargins();
    ShowShopNote();
    Recompute();
    keeper_->Soon();
  });
  ConnectGuarded(filter_, &ComparisonFilter::OrderChosen, this,
                 [this](SortOrder order) {
                   chosen_order_ = order;
                   Refill();
                 });

  table_ = new ComparisonTable(this, model_);
  ConnectGuarded(table_->horizontalHeader(), &QHeaderView::sectionClicked, this,
                 [this](int c) { SortBy(c); });
  ConnectGuarded(table_, &QAbstractItemView::doubleClicked, this,
                 [this](const QModelIndex& i) { ChooseRow(i.row()); });
  ConnectGuarded(table_, &ComparisonTable::ChooseRequested, this,
                 [this] { ChooseRow(table_->currentIndex().row()); });
  ConnectGuarded(table_, &ComparisonTable::CopyRequested, this,
                 &ComparisonWindow::CopyRows);
  // The preview follows the highlighted row.
  ConnectGuarded(table_->selectionModel(),
                 &QItemSelectionModel::selectionChanged, this,
                 &ComparisonWindow::UpdatePreview);
  ConnectGuarded(table_->selectionModel(),
                 &QItemSelectionModel::currentRowChanged, this,
                 &ComparisonWindow::UpdatePreview);
  preview_ = new LayoutPreview(this);
  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName("preview_splitter");
  splitter_->setChildrenCollapsible(false);
  splitter_->addWidget(table_);
  splitter_->addWidget(preview_);
  // A taller window gives the table more rows; the preview keeps its size.
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  splitter_->installEventFilter(this);
  ConnectGuarded(splitter_, &QSplitter::splitterMoved, this,
                 [this] { preview_sized_by_user_ = true; });

  status_ = new ElidedLabel(this);
  status_->setObjectName("status");
  // What shop.ini could not give, said below the table, the whole of it in
  // the tooltip.
  shop_note_ = new ElidedLabel(this);
  shop_note_->setObjectName("shop_note");
  ShowAsWarning(shop_note_, true);
  ShowShopNote();
  auto button = [this](const char* name, const char* text, const char* tip,
                       void (ComparisonWindow::*handler)()) {
    auto* b = new QPushButton(FromUtf8(text), this);
    b->setObjectName(name);
    b->setToolTip(FromUtf8(tip));
    PressOnEnter(b);
    ConnectGuarded(b, &QPushButton::clicked, this, handler);
    return b;
  };
  print_button_ = button("print_button", "印刷…",
                         "選んだ行の面付指示書を印刷します（Ctrl+P）",
                         &ComparisonWindow::PrintJobSheet);
  pdf_button_ =
      button("pdf_button", "PDFに保存…",
             "選んだ行の面付指示書を PDF に保存します（Ctrl+Shift+S）",
             &ComparisonWindow::SaveJobSheet);
  save_button_ =
      button("save_button", "表を保存…", "表を CSV に保存します（Ctrl+S）",
             &ComparisonWindow::SaveTable);
  // Beside the preview, below its caption: 並べ替え, the status line and
  // the buttons, so that the table and the preview have the window's
  // height and the line above the table its width.
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(6);
  buttons->addStretch(1);
  buttons->addWidget(print_button_);
  buttons->addWidget(pdf_button_);
  buttons->addWidget(save_button_);
  preview_->side()->addWidget(filter_->sort_box(), 0, Qt::AlignLeft);
  preview_->side()->addWidget(shop_note_);
  preview_->side()->addWidget(status_);
  preview_->side()->addLayout(buttons);

  // What the table was computed for, or why it is empty, after the label
  // whose key goes to the table.
  list_label_ = new QLabel(QStringLiteral("一覧(&L)"), this);
  list_label_->setObjectName("list_label");
  list_label_->setBuddy(table_);
  list_label_->setToolTip(
      QStringLiteral("表へ移ります。入力欄で Enter を押すと表の先頭の行へ"));
  request_line_ = new ElidedLabel(this);
  request_line_->setObjectName("request_line");
  request_line_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* list_row = new QHBoxLayout;
  list_row->setSpacing(8);
  list_row->addWidget(shop_);
  list_row->addWidget(list_label_);
  list_row->addWidget(request_line_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);
  layout->addWidget(inputs_);
  layout->addWidget(filter_);
  layout->addLayout(list_row);
  layout->addWidget(splitter_, 1);

  // Ctrl+C anywhere in the window but a field copies the table, Ctrl+S
  // saves it, Ctrl+P prints the active row's 面付指示書 and Ctrl+Shift+S
  // saves it as PDF; Escape closes the window.
  for (const auto& [keys, handler] :
       {std::pair{QKeySequence(QKeySequence::Copy),
                  &ComparisonWindow::CopyRows},
        {QKeySequence(Qt::CTRL | Qt::Key_S), &ComparisonWindow::SaveTable},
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
  std::vector<QWidget*> order = inputs_->TabOrder();
  for (QWidget* w : filter_->TabOrder()) order.push_back(w);
  for (QWidget* w : shop_->TabOrder()) order.push_back(w);
  order.insert(order.end(), {table_, filter_->sort_picker(), print_button_,
                             pdf_button_, save_button_});
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }

  // What each input changes, and every one goes to mironea.ini once it
  // has settled.
  ConnectGuarded(inputs_, &ComparisonInputs::Changed, this,
                 [this](ComparisonInputs::Change change) {
                   using Change = ComparisonInputs::Change;
                   saved_note_.clear();
                   // The columns in use follow with the refill.
                   if (change == Change::kGrain) {
                     if (isVisible()) Recompute();
                   } else if (change == Change::kFilter) {
                     Refill();
                   } else {
                     UpdateRun();
                   }
                   keeper_->Soon();
                 });
  ConnectGuarded(filter_, &ComparisonFilter::Changed, this, [this] {
    saved_note_.clear();
    Refill();
    keeper_->Soon();
  });

  ShowColumnsInUse();
  resize(FittingWidth(), 560);
}

}  // namespace mironea
