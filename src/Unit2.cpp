/*
 * Runs the settings dialog, which edits a working copy and hands it to the main window on
 * confirmation. N1Click fills the check boxes, color_index and adjust from the live settings,
 * disables the main window and shows the dialog. Button2Click copies everything back, saves it and
 * redraws the diagram, while Button1Click, also reached by closing the window, leaves the live
 * settings as they were. The pressed swatch and the selected list line are kept in the globals
 * sel_panel and sel_row, so the code expects one dialog at a time. Form2 must be set before the
 * menu command runs.
 */
#include "Unit2.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>

#include "Unit1.h"
#include "core/catalogue.h"
#include "core/errors.h"
#include "platform/application.h"
#include "platform/events.h"
#include "platform/fonts.h"
#include "platform/qt_pictures.h"

using namespace mironea;

// The swatch shown pressed. The TForm2 constructor points it at the first one, and later code uses
// it without a null check. The swatches belong to their group box, not to this pointer.
TPanel* sel_panel = nullptr;
// The selected line of the size list, which also indexes adjust and size_table, or -1 for none.
// PickerChange ignores the pickers while it is -1.
int32_t sel_row = -1;

namespace {

struct SwatchSpec {
  int left, top;
  Color color;
};

// The position in this table is the color_index kept in the settings, so a new order would make a
// stored index point at another colour.
constexpr SwatchSpec kSwatches[8] = {
    {32, 24, 0x00FFFFFF},  {72, 24, 0x00C0C0C0},  {112, 24, 0x00C0FFFF},
    {152, 24, 0x00C0FFC0}, {32, 48, 0x00FFFFC0},  {72, 48, 0x00FFC0C0},
    {112, 48, 0x00C0C0FF}, {152, 48, 0x00FFC0FF},
};

// Uses the view's own length, so the text needs no terminating zero.
QString FromUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Shows the reduction as the picker's item, or no item outside 0..10.
void ShowReduction(QComboBox* picker, int32_t value) {
  // Item numbers equal reductions: 3 selects the item "-3", while 11 or -2 clears the choice.
  // Setting the index from code does not send activated, so PickerChange is not triggered.
  picker->setCurrentIndex(value >= 0 && value < picker->count() ? value : -1);
}

}  // namespace

TPanel::TPanel(QWidget* parent, Color color) : QFrame(parent), color_(color) {
  setFrameShape(QFrame::Panel);
  setLineWidth(2);
  setFocusPolicy(Qt::NoFocus);
  // Without this the palette's Window colour would not be painted as the swatch's background.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(color));
  setPalette(pal);
  SetLowered(false);
}

void TPanel::SetLowered(bool lowered) {
  setFrameShadow(lowered ? QFrame::Sunken : QFrame::Raised);
}

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
  // Qt sends the release to the widget that was pressed, even when the pointer has left it. The
  // position test thus lets the user drag off a swatch to cancel the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->pos()) &&
      OnClick) {
    OnClick(this);
  }
}

// The null parent makes the dialog a top-level window. Form1 is kept to reach the live settings,
// and BuildControls has to run before Panels[0] can be used.
TForm2::TForm2(TForm1* form1) : QWidget(nullptr), Form1(form1) {
  BuildControls();
  sel_panel = Panels[0];
  sel_row = -1;
}

TForm2::~TForm2() = default;

void TForm2::BuildControls() {
  setWindowTitle(QStringLiteral("設定"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // Closing or hiding the dialog must not count as closing the application's last window.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(549, 248);
  setFont(ProportionalGothic(12));

  GroupBox1 = new QGroupBox(QStringLiteral("寸法表示"), this);
  GroupBox1->setGeometry(8, 8, 225, 105);
  CB_Kami = new QCheckBox(QStringLiteral("用紙寸法表示"), GroupBox1);
  CB_Kami->setGeometry(24, 16, 121, 25);
  CB_Kuwae = new QCheckBox(QStringLiteral("クワエ左右余白寸法表示"), GroupBox1);
  CB_Kuwae->setGeometry(24, 40, 153, 25);
  CB_Dobu = new QCheckBox(QStringLiteral("ドブ寸法表示"), GroupBox1);
  CB_Dobu->setGeometry(24, 64, 121, 25);

  GroupBox2 = new QGroupBox(QStringLiteral("製品部分の表示色"), this);
  GroupBox2->setGeometry(8, 120, 225, 81);
  for (int i = 0; i < 8; ++i) {
    Panels[i] = new TPanel(GroupBox2, kSwatches[i].color);
    Panels[i]->setGeometry(kSwatches[i].left, kSwatches[i].top, 33, 17);
    Panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
    // All eight swatches share one handler, which tells them apart by the pointer passed in.
    Panels[i]->OnClick = [this](TPanel* p) {
      Guarded([&] { Panel1Click(p); });
    };
  }
  // Matches sel_panel, which the constructor sets to the same swatch.
  Panels[0]->SetLowered(true);

  GroupBox3 = new QGroupBox(QStringLiteral("用紙寸法調整"), this);
  GroupBox3->setGeometry(240, 8, 297, 193);
  ListBox1 = new ListBox(GroupBox3, 12);
  ListBox1->setGeometry(8, 16, 281, 121);
  ListBox1->setFont(FixedGothic(12));
  // This signal also comes when code changes the row, so ListBox1Fill and SelectLineQuietly block
  // it while they work.
  connect(ListBox1, &QListWidget::currentRowChanged, this,
          [this] { Guarded([&] { ListBox1Click(); }); });

  Ed_disp = new QLineEdit(GroupBox3);
  Ed_disp->setGeometry(8, 144, 137, 20);
  Label2 = new QLabel(QStringLiteral("長辺"), GroupBox3);
  Label2->setGeometry(150, 148, 24, 12);
  Ed_long = new QLineEdit(GroupBox3);
  Ed_long->setGeometry(176, 144, 65, 20);
  CB_long = new QComboBox(GroupBox3);
  CB_long->setGeometry(240, 144, 49, 20);
  Label1 = new QLabel(QStringLiteral("短辺"), GroupBox3);
  Label1->setGeometry(150, 172, 24, 12);
  Ed_short = new QLineEdit(GroupBox3);
  Ed_short->setGeometry(176, 168, 65, 20);
  CB_short = new QComboBox(GroupBox3);
  CB_short->setGeometry(240, 168, 49, 20);
  for (QComboBox* picker : {CB_long, CB_short}) {
    picker->addItem(QStringLiteral("0"));
    // Item k reads "-k", so the item's index is itself the reduction that PickerChange stores and
    // ShowReduction looks up.
    for (int k = 1; k <= 10; ++k) picker->addItem(QStringLiteral("-%1").arg(k));
    picker->setCurrentIndex(-1);
  }
  connect(CB_long, &QComboBox::activated, this,
          [this] { Guarded([&] { CB_longChange(); }); });
  connect(CB_short, &QComboBox::activated, this,
          [this] { Guarded([&] { CB_shortChange(); }); });

  // Display-only fields: typed characters are discarded everywhere, every
  // key in the name field and the pickers (their lists included).
  auto press = [this](QWidget* w, char& key) { Ed_dispKeyPress(w, key); };
  auto down = [this](QWidget* w, int& key) { Ed_dispKeyDown(w, key); };
  for (QWidget* w :
       {static_cast<QWidget*>(Ed_disp), static_cast<QWidget*>(CB_long),
        static_cast<QWidget*>(CB_short)}) {
    OnKeyDown(w, down);
  }
  // An open drop-down list is a widget of its own and receives the keys itself, so it needs the
  // filter too.
  OnKeyDown(CB_long->view(), down);
  OnKeyDown(CB_short->view(), down);
  for (QWidget* w :
       {static_cast<QWidget*>(Ed_disp), static_cast<QWidget*>(Ed_long),
        static_cast<QWidget*>(CB_long), static_cast<QWidget*>(Ed_short),
        static_cast<QWidget*>(CB_short)}) {
    OnKeyPress(w, press);
  }

  Button2 = new QPushButton(QStringLiteral("設定"), this);
  Button2->setGeometry(272, 208, 129, 33);
  Button1 = new QPushButton(QStringLiteral("キャンセル"), this);
  Button1->setGeometry(408, 208, 129, 33);
  for (QPushButton* b : {Button1, Button2}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(Button2, &QPushButton::clicked, this,
          [this] { Guarded([&] { Button2Click(); }); });
  connect(Button1, &QPushButton::clicked, this,
          [this] { Guarded([&] { Button1Click(); }); });

  const std::pair<QWidget*, const char*> names[] = {
      {GroupBox1, "GroupBox1"}, {CB_Kami, "CB_Kami"},
      {CB_Kuwae, "CB_Kuwae"},   {CB_Dobu, "CB_Dobu"},
      {GroupBox2, "GroupBox2"}, {GroupBox3, "GroupBox3"},
      {ListBox1, "ListBox1"},   {Ed_disp, "Ed_disp"},
      {Label2, "Label2"},       {Ed_long, "Ed_long"},
      {CB_long, "CB_long"},     {Label1, "Label1"},
      {Ed_short, "Ed_short"},   {CB_short, "CB_short"},
      {Button2, "Button2"},     {Button1, "Button1"}};
  for (const auto& [widget, name] : names) widget->setObjectName(name);

  // Tab order: キャンセル, the check boxes, 設定, then the adjustment group.
  QWidget* order[] = {Button1, CB_Kuwae, CB_Dobu, CB_Kami,  Button2, ListBox1,
                      Ed_disp, Ed_long,  CB_long, Ed_short, CB_short};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }
  // A freshly shown form gives the focus to the first control of its tab
  // order; later openings keep the control that had it last.
  order[0]->setFocus();
}

// Opening the dialog from the main window's menu. It lives here because it
// fills the dialog's working copy.
void TForm1::N1Click() {
  TForm2* f = Form2;
  f->CB_Kami->setChecked(settings.kami_disp != 0);
  f->CB_Dobu->setChecked(settings.dobu_disp != 0);
  f->CB_Kuwae->setChecked(settings.kuwae_disp != 0);
  // Over the middle of the main window, from the outer sizes, frames
  // included; the shift halves rounding toward minus infinity.
  const QRect main = frameGeometry();
  // The shift and a division differ when the dialog is larger than the window: a difference of -5
  // gives -3 here, where -5 / 2 would give -2.
  PlaceFrame(f, this, [main](QSize dialog) {
    return QPoint(main.left() + ((main.width() - dialog.width()) >> 1),
                  main.top() + ((main.height() - dialog.height()) >> 1));
  });
  f->color_index = settings.color_index;
  f->PanelReset();
  // The copy must come before the list is filled, because LineText works out each size from
  // adjust.
  f->adjust = settings.adjust;
  f->ListBox1Fill();
  f->Ed_disp->clear();
  f->Ed_long->clear();
  f->Ed_short->clear();
  f->CB_long->setCurrentIndex(-1);
  f->CB_short->setCurrentIndex(-1);
  // With the main window disabled the dialog acts as a modal one: the fields cannot be changed
  // behind it, and closeEvent refuses to close that window.
  SetFormEnabled(this, false);
  f->show();
  f->raise();
  f->activateWindow();
}

// Takes over the working copy. The live record is complete before the output command runs, so the
// redrawn diagram already uses the new settings. The result of saving is only remembered at first
// and reported at the end.
void TForm2::Button2Click() {
  SettingsRecord& live = Form1->settings;
  live.kami_disp = CB_Kami->isChecked() ? 1 : 0;
  live.dobu_disp = CB_Dobu->isChecked() ? 1 : 0;
  live.kuwae_disp = CB_Kuwae->isChecked() ? 1 : 0;
  live.product_color = sel_panel->color();
  live.color_index = color_index;
  live.adjust = adjust;
  const bool saved = SaveSettings(live);
  // The output command shows its own errors, as when its button is pressed,
  // and the dialog still closes.
  // The button's own enabled state; the whole main window is disabled now.
  if (Form1->Button1->isEnabledTo(Form1)) {
    Guarded([&] { Form1->Button1Click(); });
  }
  SetFormEnabled(Form1, true);
  hide();
  // N1Click does not reset the row, so it is done here. A row left over would let a picker change
  // a line that is not selected at the next opening.
  sel_row = -1;
  if (!saved) {
    // The path as the system writes it (backslashes on Windows).
    const QString path = QDir::toNativeSeparators(
        QDir::current().absoluteFilePath(kSettingsFileName));
    // Thrown last, when the dialog is hidden and the main window enabled again, so a failed save
    // cannot leave the program locked. The new settings stay in force for this session.
    throw Exception(
        "設定ファイル「" + path.toStdString() +
        "」に書き込めませんでした。設定は次回の起動まで保存されません");
  }
}

// Cancels. The edited color_index and adjust are not copied anywhere, and N1Click overwrites them
// at the next opening; sel_panel goes back to the saved swatch.
void TForm2::Button1Click() {
  SetFormEnabled(Form1, true);
  hide();
  sel_row = -1;
  PanelReset();
}

void TForm2::FormClose() { Button1Click(); }

void TForm2::closeEvent(QCloseEvent* event) {
  Guarded([&] { FormClose(); });
  event->accept();
}

void TForm2::Panel1Click(TPanel* sender) {
  // Finds the swatch to raise from the working index; with an index outside 0..7 the one in
  // sel_panel is raised. A click on the swatch already pressed raises it and lowers it again.
  if (color_index >= 0 && color_index < 8) sel_panel = Panels[color_index];
  sel_panel->SetLowered(false);
  sel_panel = sender;
  sel_panel->SetLowered(true);
  // Keeps color_index in step with sel_panel, since Button2Click stores the colour from one and
  // the index from the other.
  for (int i = 0; i < 8; ++i) {
    if (sender == Panels[i]) {
      color_index = i;
      break;
    }
  }
}

// Raises every swatch and then lowers the one named by the live settings, not by the working
// color_index. An index outside 0..7 leaves sel_panel unchanged, so one swatch still ends up
// pressed.
void TForm2::PanelReset() {
  for (TPanel* p : Panels) p->SetLowered(false);
  const int32_t index = Form1->settings.color_index;
  if (index >= 0 && index < 8) sel_panel = Panels[index];
  sel_panel->SetLowered(true);
}

// Line i stands for ban i / kSaiCount and sai i % kSaiCount, the reverse of the s * kSaiCount + c
// in ListBox1Fill. Line kSaiCount is thus the second ban with the first sai. The size shown
// includes the working reductions.
QString TForm2::LineText(int i) const {
  const SheetSize size =
      EffectiveSheetSize(i, adjust[i].adj_long, adjust[i].adj_short);
  const QString space2 = QStringLiteral("　　");
  return FromUtf8(ban_names[i / kSaiCount]) + space2 +
         FromUtf8(sai_names[i % kSaiCount]) + space2 +
         QString::number(size.long_mm) + QStringLiteral("×") +
         QString::number(size.short_mm);
}

void TForm2::ListBox1Fill() {
  // Clearing the list changes the current row. Unblocked, that would run ListBox1Click and set
  // sel_row to -1 while PickerChange still needs it.
  const QSignalBlocker blocker(ListBox1);
  ListBox1->clear();
  for (int s = 0; s < kBanCount; ++s) {
    for (int c = 0; c < kSaiCount; ++c) {
      ListBox1->addItem(LineText(s * kSaiCount + c));
    }
  }
}

void TForm2::SelectLineQuietly(int row) {
  // The line is already the selected one for the dialog, so ListBox1Click need not fill the fields
  // again.
  const QSignalBlocker blocker(ListBox1);
  ListBox1->setCurrentRow(row);
}

void TForm2::ListBox1Click() {
  sel_row = ListBox1->currentRow();
  if (sel_row < 0 || sel_row >= kSheetCount) {
    sel_row = -1;
    return;
  }
  Ed_disp->setText(FromUtf8(ban_names[sel_row / kSaiCount]) +
                   QStringLiteral("　") +
                   FromUtf8(sai_names[sel_row % kSaiCount]));
  // These fields show the table's own size; the reductions appear in the pickers, and the reduced
  // size in the list line.
  Ed_long->setText(QString::number(size_table[sel_row].long_mm));
  Ed_short->setText(QString::number(size_table[sel_row].short_mm));
  ShowReduction(CB_long, adjust[sel_row].adj_long);
  ShowReduction(CB_short, adjust[sel_row].adj_short);
}

void TForm2::CB_longChange() { PickerChange(CB_long, &AdjustPair::adj_long); }

void TForm2::CB_shortChange() {
  PickerChange(CB_short, &AdjustPair::adj_short);
}

// Serves both pickers, with side choosing the member of the pair to change. Picking "-3" stores 3
// for the selected line. The refill then renews the line's text but loses the selection, which is
// put back from sel_row.
void TForm2::PickerChange(QComboBox* picker, int32_t AdjustPair::*side) {
  if (sel_row == -1) return;
  adjust[sel_row].*side = picker->currentIndex();
  ListBox1Fill();
  SelectLineQuietly(sel_row);
}

void TForm2::Ed_dispKeyPress(QWidget*, char& key) { key = 0; }

// Clearing the key code also stops keys that type no character, so the arrow keys cannot move a
// picker to another reduction.
void TForm2::Ed_dispKeyDown(QWidget*, int& key) { key = 0; }
