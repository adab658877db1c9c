// The settings dialog: its controls, its working copy, and applying or
// cancelling it.
#include "settings_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/catalogue.h"
#include "core/errors.h"
#include "main_window.h"
#include "platform/application.h"
#include "platform/events.h"
#include "platform/fonts.h"
#include "platform/qt_pictures.h"

using namespace mironea;

namespace {

struct SwatchSpec {
  int left, top;
  Color color;
};

constexpr SwatchSpec kSwatches[8] = {
    {32, 24, 0x00FFFFFF},  {72, 24, 0x00C0C0C0},  {112, 24, 0x00C0FFFF},
    {152, 24, 0x00C0FFC0}, {32, 48, 0x00FFFFC0},  {72, 48, 0x00FFC0C0},
    {112, 48, 0x00C0C0FF}, {152, 48, 0x00FFC0FF},
};

QString FromUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Shows the reduction as the picker's item, or no item outside 0..10.
void ShowReduction(QComboBox* picker, int32_t value) {
  picker->setCurrentIndex(value >= 0 && value < picker->count() ? value : -1);
}

}  // namespace

ColourSwatch::ColourSwatch(QWidget* parent, Color color)
    : QFrame(parent), color_(color) {
  setFrameShape(QFrame::Panel);
  setLineWidth(2);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  setPalette(pal);
  SetLowered(false);
}

void ColourSwatch::SetLowered(bool lowered) {
  setFrameShadow(lowered ? QFrame::Sunken : QFrame::Raised);
}

void ColourSwatch::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->pos()) &&
      OnClick) {
    OnClick(this);
  }
}

SettingsDialog::SettingsDialog(MainWindow* main_window)
    : QWidget(nullptr), main_window_(main_window) {
  BuildControls();
  // Only moved and closed, also under window managers that would offer
  // to minimise it and leave the main window disabled with nothing shown.
  KeepWindowNormal(this, main_window);
  selected_swatch_ = swatches[0];
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::BuildControls() {
  // Controls built meanwhile load only the face they show.
  BuildingInInterfaceFont building;
  setWindowTitle(QStringLiteral("設定"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(549, 248);
  setFont(ProportionalGothic(12));

  dimension_box = new QGroupBox(QStringLiteral("寸法表示"), this);
  dimension_box->setGeometry(8, 8, 225, 105);
  show_sheet_size =
      new QCheckBox(QStringLiteral("用紙寸法表示"), dimension_box);
  show_sheet_size->setGeometry(24, 16, 121, 25);
  show_margins =
      new QCheckBox(QStringLiteral("クワエ左右余白寸法表示"), dimension_box);
  show_margins->setGeometry(24, 40, 153, 25);
  show_bleeds = new QCheckBox(QStringLiteral("ドブ寸法表示"), dimension_box);
  show_bleeds->setGeometry(24, 64, 121, 25);

  colour_box = new QGroupBox(QStringLiteral("製品部分の表示色"), this);
  colour_box->setGeometry(8, 120, 225, 81);
  for (int i = 0; i < 8; ++i) {
    swatches[i] = new ColourSwatch(colour_box, kSwatches[i].color);
    swatches[i]->setGeometry(kSwatches[i].left, kSwatches[i].top, 33, 17);
    swatches[i]->setObjectName(QStringLiteral("swatch%1").arg(i + 1));
    swatches[i]->OnClick = [this](ColourSwatch* p) {
      Guarded([&] { PickSwatch(p); });
    };
  }
  swatches[0]->SetLowered(true);

  adjust_box = new QGroupBox(QStringLiteral("用紙寸法調整"), this);
  adjust_box->setGeometry(240, 8, 297, 193);
  sheet_list = new ListBox(adjust_box, 12);
  sheet_list->setGeometry(8, 16, 281, 121);
  sheet_list->setFont(FixedGothic(12));
  connect(sheet_list, &QListWidget::currentRowChanged, this,
          [this] { Guarded([&] { ShowSheet(); }); });

  sheet_name = new QLineEdit(adjust_box);
  sheet_name->setGeometry(8, 144, 137, 20);
  long_caption = new QLabel(QStringLiteral("長辺"), adjust_box);
  long_caption->setGeometry(150, 148, 24, 12);
  long_size = new QLineEdit(adjust_box);
  long_size->setGeometry(176, 144, 65, 20);
  long_reduction = new QComboBox(adjust_box);
  long_reduction->setGeometry(240, 144, 49, 20);
  short_caption = new QLabel(QStringLiteral("短辺"), adjust_box);
  short_caption->setGeometry(150, 172, 24, 12);
  short_size = new QLineEdit(adjust_box);
  short_size->setGeometry(176, 168, 65, 20);
  short_reduction = new QComboBox(adjust_box);
  short_reduction->setGeometry(240, 168, 49, 20);
  for (QComboBox* picker : {long_reduction, short_reduction}) {
    SetDropDownList(picker);
    picker->addItem(QStringLiteral("0"));
    for (int k = 1; k <= 10; ++k) picker->addItem(QStringLiteral("-%1").arg(k));
    picker->setCurrentIndex(-1);
  }
  connect(long_reduction, &QComboBox::activated, this,
          [this] { Guarded([&] { ReduceLong(); }); });
  connect(short_reduction, &QComboBox::activated, this,
          [this] { Guarded([&] { ReduceShort(); }); });

  // Display-only fields: typed characters are discarded everywhere, every
  // key in the name field and the pickers (their open lists included).
  auto press = [this](QWidget* w, char& key) { SwallowKey(w, key); };
  auto down = [this](QWidget* w, int& key) { SwallowKey(w, key); };
  for (QWidget* w : {static_cast<QWidget*>(sheet_name),
                     static_cast<QWidget*>(long_reduction),
                     static_cast<QWidget*>(short_reduction)}) {
    OnKeyDown(w, down);
  }
  for (QWidget* w :
       {static_cast<QWidget*>(sheet_name), static_cast<QWidget*>(long_size),
        static_cast<QWidget*>(long_reduction),
        static_cast<QWidget*>(short_size),
        static_cast<QWidget*>(short_reduction)}) {
    OnKeyPress(w, press);
  }

  apply_button = new QPushButton(QStringLiteral("設定"), this);
  apply_button->setGeometry(272, 208, 129, 33);
  cancel_button = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel_button->setGeometry(408, 208, 129, 33);
  // Enter presses the focused button; neither is the dialog's default.
  for (QPushButton* b : {cancel_button, apply_button}) PressOnEnter(b);
  connect(apply_button, &QPushButton::clicked, this,
          [this] { Guarded([&] { Apply(); }); });
  connect(cancel_button, &QPushButton::clicked, this,
          [this] { Guarded([&] { Cancel(); }); });

  const std::pair<QWidget*, const char*> names[] = {
      {dimension_box, "dimension_box"},   {show_sheet_size, "show_sheet_size"},
      {show_margins, "show_margins"},     {show_bleeds, "show_bleeds"},
      {colour_box, "colour_box"},         {adjust_box, "adjust_box"},
      {sheet_list, "sheet_list"},         {sheet_name, "sheet_name"},
      {long_caption, "long_caption"},     {long_size, "long_size"},
      {long_reduction, "long_reduction"}, {short_caption, "short_caption"},
      {short_size, "short_size"},         {short_reduction, "short_reduction"},
      {apply_button, "apply_button"},     {cancel_button, "cancel_button"}};
  for (const auto& [widget, name] : names) widget->setObjectName(name);

  // Tab order: キャンセル, the check boxes, 設定, then the adjustment group.
  QWidget* order[] = {cancel_button,   show_margins,   show_bleeds,
                      show_sheet_size, apply_button,   sheet_list,
                      sheet_name,      long_size,      long_reduction,
                      short_size,      short_reduction};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }
  // A freshly shown form gives the focus to the first control of its tab
  // order; later openings keep the control that had it last.
  order[0]->setFocus();
}

// Lives here rather than beside the main window because it fills the
// dialog's working copy.
namespace {

// Deletes a settings dialog built on demand together with its main window
// (as the window's child object).
class DialogOwner : public QObject {
 public:
  DialogOwner(QObject* window, SettingsDialog* dialog)
      : QObject(window), dialog_(dialog) {}
  ~DialogOwner() override { delete dialog_; }

 private:
  SettingsDialog* dialog_;
};

}  // namespace

SettingsDialog* SettingsDialogOf(MainWindow* window) {
  if (window->settings_dialog == nullptr) {
    auto* dialog = new SettingsDialog(window);
    new DialogOwner(window, dialog);
    window->settings_dialog = dialog;
  }
  return window->settings_dialog;
}

void MainWindow::OpenSettings() {
  SettingsDialog* f = SettingsDialogOf(this);
  f->show_sheet_size->setChecked(settings.show_sheet_size != 0);
  f->show_bleeds->setChecked(settings.show_bleeds != 0);
  f->show_margins->setChecked(settings.show_margins != 0);
  // Over the middle of the main window, from the outer sizes, frames
  // included; the shift halves rounding toward minus infinity.
  const QRect main = frameGeometry();
  PlaceFrame(f, this, [main](QSize dialog) {
    return QPoint(main.left() + ((main.width() - dialog.width()) >> 1),
                  main.top() + ((main.height() - dialog.height()) >> 1));
  });
  f->color_index = settings.color_index;
  f->ClearSwatches();
  f->adjust = settings.adjust;
  f->FillSheetList();
  f->sheet_name->clear();
  f->long_size->clear();
  f->short_size->clear();
  f->long_reduction->setCurrentIndex(-1);
  f->short_reduction->setCurrentIndex(-1);
  SetFormEnabled(this, false);
  f->show();
  f->raise();
  f->activateWindow();
}

void SettingsDialog::Apply() {
  SettingsRecord& live = main_window_->settings;
  live.show_sheet_size = show_sheet_size->isChecked() ? 1 : 0;
  live.show_bleeds = show_bleeds->isChecked() ? 1 : 0;
  live.show_margins = show_margins->isChecked() ? 1 : 0;
  live.product_color = selected_swatch_->color();
  live.color_index = color_index;
  live.adjust = adjust;
  const bool saved =
      !SaveSettings(live, main_window_->settings_file).has_value();
  // The output command shows its own errors, as when its button is pressed,
  // and the dialog still closes.
  if (main_window_->output_button->isEnabled()) {
    Guarded([&] { main_window_->ShowLayout(); });
  }
  SetFormEnabled(main_window_, true);
  hide();
  selected_row_ = -1;
  if (!saved) {
    // The path taken at start-up, as the system writes it (backslashes on
    // Windows).
    const std::filesystem::path& file = main_window_->settings_file;
#ifdef _WIN32
    const QString path =
        QDir::toNativeSeparators(QString::fromStdWString(file.native()));
#else
    const QString path = QFile::decodeName(file.c_str());
#endif
    throw Exception(
        "設定ファイル「" + path.toStdString() +
        "」に書き込めませんでした。設定は次回の起動まで保存されません");
  }
}

void SettingsDialog::Cancel() {
  SetFormEnabled(main_window_, true);
  hide();
  selected_row_ = -1;
  ClearSwatches();
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
  Guarded([&] { Cancel(); });
  event->accept();
}

void SettingsDialog::PickSwatch(ColourSwatch* sender) {
  if (color_index >= 0 && color_index < 8)
    selected_swatch_ = swatches[color_index];
  selected_swatch_->SetLowered(false);
  selected_swatch_ = sender;
  selected_swatch_->SetLowered(true);
  for (int i = 0; i < 8; ++i) {
    if (sender == swatches[i]) {
      color_index = i;
      break;
    }
  }
}

void SettingsDialog::ClearSwatches() {
  for (ColourSwatch* p : swatches) p->SetLowered(false);
  const int32_t index = main_window_->settings.color_index;
  if (index >= 0 && index < 8) selected_swatch_ = swatches[index];
  selected_swatch_->SetLowered(true);
}

QString SettingsDialog::LineText(int i) const {
  const SheetSize size =
      EffectiveSheetSize(i, adjust[i].adj_long, adjust[i].adj_short);
  const QString space2 = QStringLiteral("　　");
  return FromUtf8(ban_names[i / kSaiCount]) + space2 +
         FromUtf8(sai_names[i % kSaiCount]) + space2 +
         QString::number(size.long_mm) + QStringLiteral("×") +
         QString::number(size.short_mm);
}

void SettingsDialog::FillSheetList() {
  const QSignalBlocker blocker(sheet_list);
  sheet_list->clear();
  for (int s = 0; s < kBanCount; ++s) {
    for (int c = 0; c < kSaiCount; ++c) {
      sheet_list->addItem(LineText(s * kSaiCount + c));
    }
  }
}

void SettingsDialog::SelectLineQuietly(int row) {
  const QSignalBlocker blocker(sheet_list);
  sheet_list->setCurrentRow(row);
}

void SettingsDialog::ShowSheet() {
  selected_row_ = sheet_list->currentRow();
  if (selected_row_ < 0 || selected_row_ >= kSheetCount) {
    selected_row_ = -1;
    return;
  }
  sheet_name->setText(FromUtf8(ban_names[selected_row_ / kSaiCount]) +
                      QStringLiteral("　") +
                      FromUtf8(sai_names[selected_row_ % kSaiCount]));
  long_size->setText(QString::number(size_table[selected_row_].long_mm));
  short_size->setText(QString::number(size_table[selected_row_].short_mm));
  ShowReduction(long_reduction, adjust[selected_row_].adj_long);
  ShowReduction(short_reduction, adjust[selected_row_].adj_short);
}

void SettingsDialog::ReduceLong() {
  PickerChange(long_reduction, &AdjustPair::adj_long);
}

void SettingsDialog::ReduceShort() {
  PickerChange(short_reduction, &AdjustPair::adj_short);
}

void SettingsDialog::PickerChange(QComboBox* picker,
                                  int32_t AdjustPair::*side) {
  if (selected_row_ == -1) return;
  adjust[selected_row_].*side = picker->currentIndex();
  FillSheetList();
  SelectLineQuietly(selected_row_);
}

void SettingsDialog::SwallowKey(QWidget*, char& key) { key = 0; }

void SettingsDialog::SwallowKey(QWidget*, int& key) { key = 0; }
