/*
 * Builds the main window, filters what is typed into its eight number fields and draws the sheet
 * diagram. A typed key passes Edit_KeyPress, a changed text reaches Edit_Change, which decides
 * whether the output button is enabled, and leaving a field runs Edit_Exit, which writes the
 * rounded number back. Button1Click hands the field texts, the pickers' choices and the
 * adjustments in settings to RunOutput and draws the result on canvas_, which Image1 shows live.
 * The settings record is shared with the settings dialog, which changes it and then calls
 * Button1Click to redraw.
 */
#include "Unit1.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

#include "core/catalogue.h"
#include "core/convert.h"
#include "diagram/glyphs.h"
#include "diagram/sheet.h"
#include "diagram_menu.h"
#include "platform/application.h"
#include "platform/events.h"
#include "platform/fonts.h"
#include "platform/forms.h"
#include "platform/qt_pictures.h"
#include "program_icon.h"

using namespace mironea;

namespace {

constexpr int kClientWidth = 861;
constexpr int kClientHeight = 524;

// The 167 x 25 banner under the output button.
QImage Banner() {
  QImage image(167, 25, QImage::Format_RGB32);
  QPainter p(&image);
  QLinearGradient gradient(0, 0, 167, 0);
  gradient.setColorAt(0, QColor(0, 96, 64));
  gradient.setColorAt(1, QColor(128, 255, 128));
  p.fillRect(image.rect(), gradient);
  // A small sheet with four pieces.
  p.fillRect(4, 4, 24, 17, Qt::white);
  p.setPen(Qt::black);
  // A one-pixel outline covers one pixel more than the width and height given, so 23 x 16 frames
  // exactly the 24 x 17 fill above.
  p.drawRect(4, 4, 23, 16);
  p.fillRect(7, 7, 8, 5, QColor(192, 255, 255));
  p.fillRect(17, 7, 8, 5, QColor(192, 255, 255));
  p.fillRect(7, 13, 8, 5, QColor(192, 255, 255));
  p.fillRect(17, 13, 8, 5, QColor(192, 255, 255));
  QFont font = ProportionalGothic(16);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(34, 0, 130, 25), Qt::AlignVCenter | Qt::AlignLeft,
             QStringLiteral("ミロネア v0.2"));
  return image;
}

// The 32 x 32 program icon, the same picture the desktop menu shows.
QIcon ProgramIcon() { return QIcon(QPixmap::fromImage(ProgramIconImage())); }

// One fixed caption. The position is relative to the group box that the group number selects, and
// the name becomes the label's object name.
struct LabelDef {
  const char* name;
  int group;  // 1 製品, 2 余白
  int left, top;
  const char* text;
};

constexpr LabelDef kLabels[] = {
    {"Label1", 1, 8, 24, "寸法"},       {"Label2", 1, 40, 24, "天地"},
    {"Label18", 1, 130, 24, "mm"},      {"Label3", 1, 40, 50, "左右"},
    {"Label19", 1, 130, 50, "mm"},      {"Label6", 1, 8, 76, "ドブ"},
    {"Label4", 1, 40, 76, "天地"},      {"Label20", 1, 130, 76, "mm"},
    {"Label7", 1, 40, 102, "左右"},     {"Label21", 1, 130, 102, "mm"},
    {"Label12", 1, 16, 128, "90°回転"}, {"Label8", 2, 8, 24, "クワエ"},
    {"Label5", 2, 130, 24, "mm"},       {"Label9", 2, 8, 50, "クワエ尻"},
    {"Label13", 2, 130, 50, "mm"},      {"Label11", 2, 24, 76, "左"},
    {"Label17", 2, 130, 76, "mm"},      {"Label10", 2, 24, 102, "右"},
    {"Label16", 2, 130, 102, "mm"},
};

}  // namespace

// BuildControls must come first, because the later steps fill and focus the widgets it creates.
// The canvas is a member, so it already exists when BuildControls gives its picture to Image1.
TForm1::TForm1(QWidget* owner) : QMainWindow(owner) {
  // 1. The window and its controls, not yet visible.
  BuildControls();
  // 2. A blank diagram.
  ClearSheet(canvas_);
  // 3. The settings record starts with its defaults (member initialisers).
  settings = SettingsRecord{};
  // 4., 5. The pickers, item 0 selected; no change handler runs.
  for (std::string_view name : ban_names) {
    CB_ban->addItem(QString::fromUtf8(name.data(), name.size()));
  }
  CB_ban->setCurrentIndex(0);
  for (std::string_view name : sai_names) {
    CB_sai->addItem(QString::fromUtf8(name.data(), name.size()));
  }
  CB_sai->setCurrentIndex(0);
  // 6. The saved settings, when "data" can be read.
  LoadSettings(settings);
  CB_ban->setFocus();
  // The window's outer frame at the designed place, once its size is final.
  layout()->activate();
  MoveFrame(this, {148, 145});
}

TForm1::~TForm1() = default;

void TForm1::closeEvent(QCloseEvent* event) {
  // Opening the settings dialog disables this window, and each way out of the dialog enables it
  // again, so a close request in between is refused.
  if (isEnabled()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// Makes one number field and ties it to the three shared handlers. The starting text is given to
// the constructor, before textChanged is connected. Otherwise Edit_Change would run while the
// window is half built and would use fields and a button that do not exist yet.
QLineEdit* TForm1::MakeEdit(QWidget* parent, int left, int top,
                            const char* text) {
  auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
  edit->setGeometry(left, top, 57, 20);
  // The key is passed by reference, so the handler can discard a character by setting it to 0.
  OnKeyPress(edit, [this](QWidget* sender, char& key) {
    Guarded([&] { Edit_KeyPress(sender, key); });
  });
  connect(edit, &QLineEdit::textChanged, this,
          [this, edit] { Guarded([&] { Edit_Change(edit); }); });
  OnExit(edit,
         [this](QWidget* sender) { Guarded([&] { Edit_Exit(sender); }); });
  return edit;
}

void TForm1::BuildControls() {
  setWindowTitle(QStringLiteral("ミロネア v0.2"));
  // CustomizeWindowHint turns off the default title bar set, so just the hints listed here are
  // asked for; minimise and maximise buttons are not among them.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowIcon(ProgramIcon());
  setFont(ProportionalGothic(12));

  MainMenu1 = new QMenuBar(this);
  N1 = MainMenu1->addAction(QStringLiteral("設定"));
  N2 = MainMenu1->addAction(QStringLiteral("印刷"));
  N2->setEnabled(false);
  setMenuBar(MainMenu1);
  connect(N1, &QAction::triggered, this,
          [this] { Guarded([&] { N1Click(); }); });

  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  // The window takes its size from the fixed client area plus the menu bar and cannot be resized.
  // The constructor activates the layout before it places the frame, so that this size is already
  // known there.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  GroupBox3 = new QGroupBox(QStringLiteral("用紙"), client);
  GroupBox3->setGeometry(8, 8, 161, 129);
  CB_ban = new QComboBox(GroupBox3);
  CB_ban->setGeometry(34, 16, 89, 22);
  CB_sai = new QComboBox(GroupBox3);
  CB_sai->setGeometry(34, 46, 89, 22);
  for (QComboBox* picker : {CB_ban, CB_sai}) SetDropDownItemHeight(picker, 16);
  // The activated signal is sent when the user picks an item, not when code calls setCurrentIndex,
  // so the constructor can select item 0 without running the handler.
  connect(CB_sai, &QComboBox::activated, this,
          [this] { Guarded([&] { CB_saiChange(); }); });
  Image2 = new PictureBox(GroupBox3);
  Image2->setGeometry(42, 72, kThumbWidth, kThumbHeight);
  // Thumbnail 0 belongs to item 0, which the constructor selects later. It has to be set here
  // because that selection runs no handler.
  Image2->SetPicture(ToQImage(*CutThumbnail(0)));

  GroupBox1 = new QGroupBox(QStringLiteral("製品"), client);
  GroupBox1->setGeometry(8, 144, 161, 153);
  Ed_s_tate = MakeEdit(GroupBox1, 72, 20, "");
  Ed_s_yoko = MakeEdit(GroupBox1, 72, 46, "");
  Ed_d_tate = MakeEdit(GroupBox1, 72, 72, "3");
  Ed_d_yoko = MakeEdit(GroupBox1, 72, 98, "3");
  CB_Hanten = new QCheckBox(GroupBox1);
  CB_Hanten->setGeometry(72, 126, 17, 17);

  GroupBox2 = new QGroupBox(QStringLiteral("余白"), client);
  GroupBox2->setGeometry(8, 304, 161, 129);
  Ed_k = MakeEdit(GroupBox2, 72, 20, "15");
  Ed_kj = MakeEdit(GroupBox2, 72, 46, "1");
  Ed_left = MakeEdit(GroupBox2, 72, 72, "1");
  Ed_right = MakeEdit(GroupBox2, 72, 98, "1");

  // Names and fields are paired by position, so both arrays must keep the same order, and the
  // count in the loop must match them.
  const QString names[] = {"Ed_s_tate", "Ed_s_yoko", "Ed_d_tate", "Ed_d_yoko",
                           "Ed_k",      "Ed_kj",     "Ed_left",   "Ed_right"};
  QLineEdit* edits[] = {Ed_s_tate, Ed_s_yoko, Ed_d_tate, Ed_d_yoko,
                        Ed_k,      Ed_kj,     Ed_left,   Ed_right};
  for (int i = 0; i < 8; ++i) edits[i]->setObjectName(names[i]);

  for (const LabelDef& def : kLabels) {
    auto* label = new QLabel(QString::fromUtf8(def.text),
                             def.group == 1 ? GroupBox1 : GroupBox2);
    label->setObjectName(QString::fromUtf8(def.name));
    label->move(def.left, def.top);
    label->adjustSize();
  }

  Button1 = new QPushButton(QStringLiteral("出力"), client);
  Button1->setGeometry(8, 440, 161, 41);
  Button1->setEnabled(false);
  connect(Button1, &QPushButton::clicked, this,
          [this] { Guarded([&] { Button1Click(); }); });

  Image3 = new PictureBox(client);
  Image3->setGeometry(8, 490, 167, 25);
  Image3->SetPicture(Banner());

  Image1 = new PictureBox(client);
  Image1->setGeometry(176, 8, canvas_.Width(), canvas_.Height());
  // The picture box is given the address of the canvas's picture, so drawing needs no second
  // SetPicture, just an update() to repaint.
  Image1->ShowLive(&canvas_.image());
  PopupMenu1 = new DiagramMenu(Image1);

  GroupBox3->setObjectName("GroupBox3");
  GroupBox1->setObjectName("GroupBox1");
  GroupBox2->setObjectName("GroupBox2");
  CB_ban->setObjectName("CB_ban");
  CB_sai->setObjectName("CB_sai");
  CB_Hanten->setObjectName("CB_Hanten");
  Button1->setObjectName("Button1");
  Image1->setObjectName("Image1");
  Image2->setObjectName("Image2");
  Image3->setObjectName("Image3");

  // Tab order: 用紙, 余白, 製品, then the button.
  QWidget* order[] = {CB_ban,    CB_sai,    Ed_k,      Ed_kj,
                      Ed_left,   Ed_right,  Ed_s_tate, Ed_s_yoko,
                      Ed_d_tate, Ed_d_yoko, CB_Hanten, Button1};
  // Each call links one control to the next, so twelve controls need eleven calls and the loop
  // stops one short of the end.
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }
}

// The margins come first here, while FieldTexts in Button1Click starts with the product sizes, so
// the two lists cannot stand in for each other.
std::array<QLineEdit*, 8> TForm1::Fields() const {
  return {Ed_k,      Ed_kj,     Ed_left,   Ed_right,
          Ed_s_tate, Ed_s_yoko, Ed_d_tate, Ed_d_yoko};
}

void TForm1::CB_saiChange() {
  const int i = CB_sai->currentIndex();
  // A null thumbnail leaves the previous picture in place.
  if (const Bitmap* thumb = CutThumbnail(i))
    Image2->SetPicture(ToQImage(*thumb));
}

// Judges one character at a time: backspace (8), the decimal point and digits pass, and anything
// else, a minus sign included, is set to 0 and so dropped.
void TForm1::Edit_KeyPress(QWidget*, char& key) {
  const bool accepted = key == 8 || key == '.' || (key >= '0' && key <= '9');
  if (!accepted) key = 0;
}

// Enables the output button when all eight fields hold some text and both pickers have an item. It
// tests for emptiness alone, so a lone "." counts as filled.
void TForm1::Edit_Change(QWidget*) {
  for (QLineEdit* field : Fields()) {
    if (field->text().isEmpty()) {
      Button1->setEnabled(false);
      return;
    }
  }
  if (CB_ban->currentIndex() < 0 || CB_sai->currentIndex() < 0) {
    Button1->setEnabled(false);
    return;
  }
  Button1->setEnabled(true);
}

void TForm1::Edit_Exit(QWidget* sender) {
  auto* edit = static_cast<QLineEdit*>(sender);
  const QString text = edit->text();
  // An empty field stays empty and never reaches the number parser.
  if (text.isEmpty()) return;
  const double x = StrToFloat(text.toStdString());
  const double r = RoundDownToTenth(x);
  // setText sends textChanged only when the text differs, hence the direct call below. When it
  // does differ, Edit_Change runs twice, which gives the same button state.
  edit->setText(QString::fromStdString(FloatToStr(r)));
  // The write-back is a change even when the text reads the same.
  Edit_Change(edit);
}

// Clears the old diagram and its summary before anything is computed, so a run without a result
// leaves a blank sheet and not one that contradicts the fields.
void TForm1::Button1Click() {
  ClearSheet(canvas_);
  PopupMenu1->Forget();
  Image1->update();
  const FieldTexts fields{
      Ed_s_tate->text().toStdString(), Ed_s_yoko->text().toStdString(),
      Ed_d_tate->text().toStdString(), Ed_d_yoko->text().toStdString(),
      Ed_k->text().toStdString(),      Ed_kj->text().toStdString(),
      Ed_left->text().toStdString(),   Ed_right->text().toStdString()};
  const auto run =
      RunOutput(fields, CB_Hanten->isChecked(), CB_ban->currentIndex(),
                CB_sai->currentIndex(), settings.adjust);
  if (!run) return;
  // The display settings are stored as integers, and any value other than 0 switches the matching
  // dimension display on.
  DrawSheet(canvas_, run->input, run->result,
            {settings.kami_disp != 0, settings.kuwae_disp != 0,
             settings.dobu_disp != 0, settings.product_color});
  Image1->update();
  // The summary is kept only after the drawing is done, so the context menu and tooltip describe
  // the diagram on show.
  PopupMenu1->Keep(run->summary);
}
