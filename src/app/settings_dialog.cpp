// The settings dialog: its controls, its working copy, and applying or
// cancelling it.
#include "settings_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/catalogue.h"
#include "platform/application.h"
#include "platform/events.h"
#include "platform/fonts.h"
#include "platform/form_windows.h"
#include "platform/qt_pictures.h"
#include "platform/utf8.h"

namespace mironea {

namespace {

// Lets the user edit a copy of the settings and leaves storing it to whoever receives the dialog's
// signals. Load puts the live record into the controls, color_index_ and adjust_; swatch clicks
// and picker choices then change these while live_ stays as loaded, and WorkingCopy gathers them
// into a new record. The buttons and the title bar just emit ApplyChosen or CancelChosen. The
// adjustment list and the pickers meet in selected_row_: ShowSheet sets it, PickerChange writes
// through it and Dismiss resets it. Load has to run before each showing, since it also fills the
// list.
struct SwatchSpec {
  int left, top;
  Color color;
};

// The position in this table is the color_index of the settings, so reordering the entries would
// change what a stored index means. Red is the low byte: 0x00C0FFFF is red 255, green 255, blue
// 192, a pale yellow.
constexpr SwatchSpec kSwatches[8] = {
    {32, 24, 0x00FFFFFF},  {72, 24, 0x00C0C0C0},  {112, 24, 0x00C0FFFF},
    {152, 24, 0x00C0FFC0}, {32, 48, 0x00FFFFC0},  {72, 48, 0x00FFC0C0},
    {112, 48, 0x00C0C0FF}, {152, 48, 0x00FFC0FF},
};

// Shows the reduction as the picker's item, or no item outside 0..10.
void ShowReduction(QComboBox* picker, int32_t value) {
  // The items run 0, -1 ... -10, so a reduction equals its item's index: 4 shows "-4", while 11
  // shows nothing.
  picker->setCurrentIndex(value >= 0 && value < picker->count() ? value : -1);
}

}  // namespace

ColourSwatch::ColourSwatch(QWidget* parent, Color color)
    : QFrame(parent), color_(color) {
  setFrameShape(QFrame::Panel);
  setLineWidth(2);
  // Keeps a click from taking the focus away from the control that has it.
  setFocusPolicy(Qt::NoFocus);
  // Without this the panel would not paint the palette's Window colour set below.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  setPalette(pal);
  SetLowered(false);
}

void ColourSwatch::SetLowered(bool lowered) {
  // The frame shadow is the sole record of this state; lowered() reads it back.
  setFrameShadow(lowered ? QFrame::Sunken : QFrame::Raised);
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the widget that was pressed, even outside it, so dragging off the
  // swatch before letting go cancels the click. OnClick is tested because calling an empty
  // std::function throws.
  if (event->button() == Qt::LeftButton && rect().contains(event->pos()) &&
      OnClick) {
    OnClick(this);
  }
}

SettingsDialog::SettingsDialog(QWidget* owner) : QWidget(nullptr) {
  BuildControls();
  // Only moved and closed, also under window managers that would offer
  // to minimise it and leave the main window disabled with nothing shown.
  KeepWindowNormal(this, owner);
  // Has to follow BuildControls, which creates the swatches. From here on the pointer is never
  // null, and WorkingCopy, PickSwatch and ClearSwatches dereference it unchecked.
  selected_swatch_ = swatches_[0];
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::BuildControls() {
  // Controls built meanwhile load only the face they show.
  BuildingInInterfaceFont building;
  setWindowTitle(QStringLiteral("設定"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // Closing the dialog does not count when Qt decides whether the last window has gone and the
  // program should quit.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(549, 248);
  setFont(ProportionalGothic(12));

  dimension_box_ = new QGroupBox(QStringLiteral("寸法表示"), this);
  dimension_box_->setGeometry(8, 8, 225, 105);
  show_sheet_size_ =
      new QCheckBox(QStringLiteral("用紙寸法表示"), dimension_box_);
  show_sheet_size_->setGeometry(24, 16, 121, 25);
  show_margins_ =
      new QCheckBox(QStringLiteral("クワエ左右余白寸法表示"), dimension_box_);
  show_margins_->setGeometry(24, 40, 153, 25);
  show_bleeds_ = new QCheckBox(QStringLiteral("ドブ寸法表示"), dimension_box_);
  show_bleeds_->setGeometry(24, 64, 121, 25);

  colour_box_ = new QGroupBox(QStringLiteral("製品部分の表示色"), this);
  colour_box_->setGeometry(8, 120, 225, 81);
  for (int i = 0; i < 8; ++i) {
    swatches_[i] = new ColourSwatch(colour_box_, kSwatches[i].color);
    swatches_[i]->setGeometry(kSwatches[i].left, kSwatches[i].top, 33, 17);
    swatches_[i]->setObjectName(QStringLiteral("swatch%1").arg(i + 1));
    swatches_[i]->OnClick = [this](ColourSwatch* p) {
      Guarded([&] { PickSwatch(p); });
    };
  }
  // Matches the initial color_index_ of 0 and the swatch the constructor selects.
  swatches_[0]->SetLowered(true);

  adjust_box_ = new QGroupBox(QStringLiteral("用紙寸法調整"), this);
  adjust_box_->setGeometry(240, 8, 297, 193);
  sheet_list_ = new ListBox(adjust_box_, 12);
  sheet_list_->setGeometry(8, 16, 281, 121);
  sheet_list_->setFont(FixedGothic(12));
  // This signal also fires when code changes the row, which is why FillSheetList and
  // SelectLineQuietly block it.
  ConnectGuarded(sheet_list_, &QListWidget::currentRowChanged, this,
                 &SettingsDialog::ShowSheet);

  sheet_name_ = new QLineEdit(adjust_box_);
  sheet_name_->setGeometry(8, 144, 137, 20);
  long_caption_ = new QLabel(QStringLiteral("長辺"), adjust_box_);
  long_caption_->setGeometry(150, 148, 24, 12);
  long_size_ = new QLineEdit(adjust_box_);
  long_size_->setGeometry(176, 144, 65, 20);
  long_reduction_ = new QComboBox(adjust_box_);
  long_reduction_->setGeometry(240, 144, 49, 20);
  short_caption_ = new QLabel(QStringLiteral("短辺"), adjust_box_);
  short_caption_->setGeometry(150, 172, 24, 12);
  short_size_ = new QLineEdit(adjust_box_);
  short_size_->setGeometry(176, 168, 65, 20);
  short_reduction_ = new QComboBox(adjust_box_);
  short_reduction_->setGeometry(240, 168, 49, 20);
  for (QComboBox* picker : {long_reduction_, short_reduction_}) {
    SetDropDownList(picker);
    picker->addItem(QStringLiteral("0"));
    for (int k = 1; k <= 10; ++k) picker->addItem(QStringLiteral("-%1").arg(k));
    // Adding the first item to an empty combo box makes it current, so the blank state has to be
    // restored.
    picker->setCurrentIndex(-1);
  }
  // activated comes from a user's choice and not from setCurrentIndex, so Load and ShowSheet can
  // set the pickers without writing to adjust_.
  ConnectGuarded(long_reduction_, &QComboBox::activated, this,
                 &SettingsDialog::ReduceLong);
  ConnectGuarded(short_reduction_, &QComboBox::activated, this,
                 &SettingsDialog::ReduceShort);

  // Display-only fields: typed characters are discarded everywhere, every
  // key in the name field and the pickers (their open lists included).
  auto press = [](char& key) { SwallowKey(key); };
  auto down = [](int& key) { SwallowKey(key); };
  for (QWidget* w : {static_cast<QWidget*>(sheet_name_),
                     static_cast<QWidget*>(long_reduction_),
                     static_cast<QWidget*>(short_reduction_)}) {
    OnKeyDown(w, down);
  }
  // The two size fields are in this list but not in the one above: they lose typed characters,
  // Backspace included, while their key-down events are left alone.
  for (QWidget* w :
       {static_cast<QWidget*>(sheet_name_), static_cast<QWidget*>(long_size_),
        static_cast<QWidget*>(long_reduction_),
        static_cast<QWidget*>(short_size_),
        static_cast<QWidget*>(short_reduction_)}) {
    OnKeyPress(w, press);
  }

  apply_button_ = new QPushButton(QStringLiteral("設定"), this);
  apply_button_->setGeometry(272, 208, 129, 33);
  cancel_button_ = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel_button_->setGeometry(408, 208, 129, 33);
  // Enter presses the focused button; neither is the dialog's default.
  for (QPushButton* b : {cancel_button_, apply_button_}) PressOnEnter(b);
  // Signal to signal: a click is passed on and nothing is saved or hidden here. The receiver has
  // to call Dismiss.
  connect(apply_button_, &QPushButton::clicked, this,
          &SettingsDialog::ApplyChosen);
  connect(cancel_button_, &QPushButton::clicked, this,
          &SettingsDialog::CancelChosen);

  const std::pair<QWidget*, const char*> names[] = {
      {dimension_box_, "dimension_box"},
      {show_sheet_size_, "show_sheet_size"},
      {show_margins_, "show_margins"},
      {show_bleeds_, "show_bleeds"},
      {colour_box_, "colour_box"},
      {adjust_box_, "adjust_box"},
      {sheet_list_, "sheet_list"},
      {sheet_name_, "sheet_name"},
      {long_caption_, "long_caption"},
      {long_size_, "long_size"},
      {long_reduction_, "long_reduction"},
      {short_caption_, "short_caption"},
      {short_size_, "short_size"},
      {short_reduction_, "short_reduction"},
      {apply_button_, "apply_button"},
      {cancel_button_, "cancel_button"}};
  for (const auto& [widget, name] : names) widget->setObjectName(name);

  // Tab order: キャンセル, the check boxes, 設定, then the adjustment group.
  QWidget* order[] = {cancel_button_,   show_margins_,   show_bleeds_,
                      show_sheet_size_, apply_button_,   sheet_list_,
                      sheet_name_,      long_size_,      long_reduction_,
                      short_size_,      short_reduction_};
  // Each call puts the second control right after the first, so the pairs must run front to back.
  // The swatches are absent because they take no focus.
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }
  // A freshly shown form gives the focus to the first control of its tab
  // order; later openings keep the control that had it last.
  order[0]->setFocus();
}

// live_ is assigned before ClearSwatches, which reads its index, and adjust_ before FillSheetList,
// whose lines are computed from it. selected_row_ is not reset here; that relies on Dismiss having
// run after the previous opening.
void SettingsDialog::Load(const SettingsRecord& live) {
  live_ = live;
  show_sheet_size_->setChecked(live.show_sheet_size != 0);
  show_bleeds_->setChecked(live.show_bleeds != 0);
  show_margins_->setChecked(live.show_margins != 0);
  color_index_ = live.color_index;
  ClearSwatches();
  adjust_ = live.adjust;
  FillSheetList();
  sheet_name_->clear();
  long_size_->clear();
  short_size_->clear();
  long_reduction_->setCurrentIndex(-1);
  short_reduction_->setCurrentIndex(-1);
}

SettingsRecord SettingsDialog::WorkingCopy() const {
  // Starting from live_ carries over whatever the dialog does not edit.
  SettingsRecord copy = live_;
  copy.show_sheet_size = show_sheet_size_->isChecked() ? 1 : 0;
  copy.show_bleeds = show_bleeds_->isChecked() ? 1 : 0;
  copy.show_margins = show_margins_->isChecked() ? 1 : 0;
  // The colour comes from the selected swatch, not from the loaded record. With a loaded index of
  // 9 and no click, the first swatch's white is returned at a first opening, while color_index
  // stays 9.
  copy.product_color = selected_swatch_->color();
  copy.color_index = color_index_;
  copy.adjust = adjust_;
  return copy;
}

void SettingsDialog::Dismiss() {
  // hide() raises no close event, so CancelChosen is not emitted again.
  hide();
  selected_row_ = -1;
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
  // Directly connected receivers finish before the event is accepted and Qt closes the window.
  emit CancelChosen();
  event->accept();
}

void SettingsDialog::PickSwatch(ColourSwatch* sender) {
  // Takes the swatch to raise from the working index; an index outside 0..7 leaves the current
  // pointer in use.
  if (color_index_ >= 0 && color_index_ < 8)
    selected_swatch_ = swatches_[color_index_];
  // Raised before the new one is lowered, so clicking the swatch already selected leaves it
  // lowered.
  selected_swatch_->SetLowered(false);
  selected_swatch_ = sender;
  selected_swatch_->SetLowered(true);
  for (int i = 0; i < 8; ++i) {
    if (sender == swatches_[i]) {
      color_index_ = i;
      break;
    }
  }
}

void SettingsDialog::ClearSwatches() {
  // Raising all eight first means no earlier pick stays lowered. The index then comes from live_,
  // not color_index_, which undoes a cancelled pick on screen; outside 0..7 the previously
  // selected swatch is lowered again.
  for (ColourSwatch* p : swatches_) p->SetLowered(false);
  const int32_t index = live_.color_index;
  if (index >= 0 && index < 8) selected_swatch_ = swatches_[index];
  selected_swatch_->SetLowered(true);
}

QString SettingsDialog::LineText(int i) const {
  const SheetSize size =
      EffectiveSheetSize(i, adjust_[i].adj_long, adjust_[i].adj_short);
  const QString space2 = QStringLiteral("　　");
  return FromUtf8(ban_names[i / kSaiCount]) + space2 +
         FromUtf8(sai_names[i % kSaiCount]) + space2 +
         QString::number(size.long_mm) + QStringLiteral("×") +
         QString::number(size.short_mm);
}

void SettingsDialog::FillSheetList() {
  // clear() moves the current row to -1; unblocked, that would run ShowSheet and lose
  // selected_row_ in the middle of PickerChange.
  const QSignalBlocker blocker(sheet_list_);
  sheet_list_->clear();
  // The nesting must match the division in LineText and ShowSheet. Afterwards no line is current,
  // so a caller that needs one selects it again.
  for (int s = 0; s < kBanCount; ++s) {
    for (int c = 0; c < kSaiCount; ++c) {
      sheet_list_->addItem(LineText(s * kSaiCount + c));
    }
  }
}

void SettingsDialog::SelectLineQuietly(int row) {
  // Blocks the list's own signals; its selection model still updates the highlight. The fields
  // below already show this sheet.
  const QSignalBlocker blocker(sheet_list_);
  sheet_list_->setCurrentRow(row);
}

void SettingsDialog::ShowSheet() {
  selected_row_ = sheet_list_->currentRow();
  // With no current line the fields keep their text, but -1 stops the pickers from storing
  // anything.
  if (selected_row_ < 0 || selected_row_ >= kSheetCount) {
    selected_row_ = -1;
    return;
  }
  sheet_name_->setText(FromUtf8(ban_names[selected_row_ / kSaiCount]) +
                       QStringLiteral("　") +
                       FromUtf8(sai_names[selected_row_ % kSaiCount]));
  long_size_->setText(QString::number(size_table[selected_row_].long_mm));
  short_size_->setText(QString::number(size_table[selected_row_].short_mm));
  ShowReduction(long_reduction_, adjust_[selected_row_].adj_long);
  ShowReduction(short_reduction_, adjust_[selected_row_].adj_short);
}

void SettingsDialog::ReduceLong() {
  PickerChange(long_reduction_, &AdjustPair::adj_long);
}

void SettingsDialog::ReduceShort() {
  PickerChange(short_reduction_, &AdjustPair::adj_short);
}

// The member pointer chooses which side of the pair is written, so one body serves both pickers.
void SettingsDialog::PickerChange(QComboBox* picker,
                                  int32_t AdjustPair::*side) {
  // The picker keeps showing the choice, but there is no sheet to store it for.
  if (selected_row_ == -1) return;
  // The index is stored as a positive amount: "-3" is item 3 and is saved as 3.
  adjust_[selected_row_].*side = picker->currentIndex();
  FillSheetList();
  // Must come after the refill, which dropped the selection.
  SelectLineQuietly(selected_row_);
}

// The handlers receive the key by reference, and setting it to 0 discards it. The char version
// serves typed characters, the int version key-down codes.
void SettingsDialog::SwallowKey(char& key) { key = 0; }

void SettingsDialog::SwallowKey(int& key) { key = 0; }

}  // namespace mironea
