// The main window: its controls, the field handlers and the output command.
#include "main_window.h"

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

#include "comparison_window.h"
#include "core/catalogue.h"
#include "core/convert.h"
#include "diagram/glyphs.h"
#include "diagram/sheet.h"
#include "diagram_menu.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/fonts.h"
#include "platform/form_windows.h"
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

MainWindow::MainWindow(QWidget* owner) : QMainWindow(owner) {
  // 1. The window and its controls, not yet visible.
  BuildControls();
  // 2. A blank diagram.
  ClearSheet(canvas_);
  // 3. The settings record starts with its defaults (member initialisers).
  settings = SettingsRecord{};
  // 4., 5. The pickers, item 0 selected; no change handler runs.
  for (std::string_view name : ban_names) {
    series_picker->addItem(QString::fromUtf8(name.data(), name.size()));
  }
  series_picker->setCurrentIndex(0);
  for (std::string_view name : sai_names) {
    cut_picker->addItem(QString::fromUtf8(name.data(), name.size()));
  }
  cut_picker->setCurrentIndex(0);
  // 6. The saved settings, when "data" can be read.
  LoadSettings(settings, settings_file);
  series_picker->setFocus();
  // The window's outer frame at the designed place, once its size is final.
  layout()->activate();
  MoveFrame(this, {148, 145});
  KeepWindowNormal(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent* event) {
  if (IsFormEnabled(this)) {
    event->accept();
  } else {
    event->ignore();
  }
}

QLineEdit* MainWindow::MakeEdit(QWidget* parent, int left, int top,
                                const char* text) {
  auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
  edit->setGeometry(left, top, 57, 20);
  RemoveLengthLimit(edit);
  OnKeyPress(edit, [this](QWidget* sender, char& key) {
    Guarded([&] { FilterFieldKey(sender, key); });
  });
  connect(edit, &QLineEdit::textChanged, this,
          [this, edit] { Guarded([&] { UpdateOutputEnabled(edit); }); });
  OnExit(edit,
         [this](QWidget* sender) { Guarded([&] { RoundDownField(sender); }); });
  return edit;
}

void MainWindow::BuildControls() {
  // Controls built meanwhile load only the face they show.
  BuildingInInterfaceFont building;
  setWindowTitle(QStringLiteral("ミロネア v0.2"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowIcon(ProgramIcon());
  setFont(ProportionalGothic(12));

  menu_bar = new QMenuBar(this);
  settings_action = menu_bar->addAction(QStringLiteral("設定"));
  print_action = menu_bar->addAction(QStringLiteral("印刷"));
  print_action->setEnabled(false);
  setMenuBar(menu_bar);
  connect(settings_action, &QAction::triggered, this,
          [this] { Guarded([&] { OpenSettings(); }); });

  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  sheet_box = new QGroupBox(QStringLiteral("用紙"), client);
  sheet_box->setGeometry(8, 8, 161, 129);
  series_picker = new QComboBox(sheet_box);
  series_picker->setGeometry(34, 16, 89, 22);
  cut_picker = new QComboBox(sheet_box);
  cut_picker->setGeometry(34, 46, 89, 22);
  for (QComboBox* picker : {series_picker, cut_picker})
    SetDropDownList(picker, 16);
  connect(cut_picker, &QComboBox::activated, this,
          [this] { Guarded([&] { ShowCutThumbnail(); }); });
  cut_thumbnail = new PictureBox(sheet_box);
  cut_thumbnail->setGeometry(42, 72, kThumbWidth, kThumbHeight);
  cut_thumbnail->SetPixelArt(*CutThumbnail(0));

  product_box = new QGroupBox(QStringLiteral("製品"), client);
  product_box->setGeometry(8, 144, 161, 153);
  product_height = MakeEdit(product_box, 72, 20, "");
  product_width = MakeEdit(product_box, 72, 46, "");
  bleed_height = MakeEdit(product_box, 72, 72, "3");
  bleed_width = MakeEdit(product_box, 72, 98, "3");
  turn_box = new QCheckBox(product_box);
  turn_box->setGeometry(72, 126, 17, 17);

  margin_box = new QGroupBox(QStringLiteral("余白"), client);
  margin_box->setGeometry(8, 304, 161, 129);
  gripper_margin = MakeEdit(margin_box, 72, 20, "15");
  tail_margin = MakeEdit(margin_box, 72, 46, "1");
  left_margin = MakeEdit(margin_box, 72, 72, "1");
  right_margin = MakeEdit(margin_box, 72, 98, "1");

  const QString names[] = {"product_height", "product_width",  "bleed_height",
                           "bleed_width",    "gripper_margin", "tail_margin",
                           "left_margin",    "right_margin"};
  QLineEdit* edits[] = {product_height, product_width,  bleed_height,
                        bleed_width,    gripper_margin, tail_margin,
                        left_margin,    right_margin};
  for (int i = 0; i < 8; ++i) edits[i]->setObjectName(names[i]);

  for (const LabelDef& def : kLabels) {
    auto* label = new QLabel(QString::fromUtf8(def.text),
                             def.group == 1 ? product_box : margin_box);
    label->setObjectName(QString::fromUtf8(def.name));
    label->move(def.left, def.top);
    label->adjustSize();
  }

  output_button = new QPushButton(QStringLiteral("出力"), client);
  output_button->setGeometry(8, 440, 161, 41);
  output_button->setEnabled(false);
  PressOnEnter(output_button);
  connect(output_button, &QPushButton::clicked, this,
          [this] { Guarded([&] { ShowLayout(); }); });

  banner = new PictureBox(client);
  banner->setGeometry(8, 490, 167, 25);
  banner->SetPicture(Banner());

  diagram = new PictureBox(client);
  diagram->setGeometry(176, 8, canvas_.Width(), canvas_.Height());
  diagram->ShowLive(&canvas_.image());
  diagram->SetDrawing(ClearSheet);
  diagram_menu = new DiagramMenu(diagram);
  comparison_action = AttachComparison(this);

  sheet_box->setObjectName("sheet_box");
  product_box->setObjectName("product_box");
  margin_box->setObjectName("margin_box");
  series_picker->setObjectName("series_picker");
  cut_picker->setObjectName("cut_picker");
  turn_box->setObjectName("turn_box");
  output_button->setObjectName("output_button");
  diagram->setObjectName("diagram");
  cut_thumbnail->setObjectName("cut_thumbnail");
  banner->setObjectName("banner");

  // Tab order: 用紙, 余白, 製品, then the button.
  QWidget* order[] = {series_picker,  cut_picker,    gripper_margin,
                      tail_margin,    left_margin,   right_margin,
                      product_height, product_width, bleed_height,
                      bleed_width,    turn_box,      output_button};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }
}

std::array<QLineEdit*, 8> MainWindow::Fields() const {
  return {gripper_margin, tail_margin,   left_margin,  right_margin,
          product_height, product_width, bleed_height, bleed_width};
}

void MainWindow::ShowCutThumbnail() {
  const int i = cut_picker->currentIndex();
  if (const Bitmap* thumb = CutThumbnail(i)) cut_thumbnail->SetPixelArt(*thumb);
}

void MainWindow::FilterFieldKey(QWidget*, char& key) {
  const bool accepted = key == 8 || key == '.' || (key >= '0' && key <= '9');
  if (!accepted) key = 0;
}

void MainWindow::UpdateOutputEnabled(QWidget*) {
  for (QLineEdit* field : Fields()) {
    if (field->text().isEmpty()) {
      output_button->setEnabled(false);
      PressOnEnter(output_button);
      return;
    }
  }
  if (series_picker->currentIndex() < 0 || cut_picker->currentIndex() < 0) {
    output_button->setEnabled(false);
    PressOnEnter(output_button);
    return;
  }
  output_button->setEnabled(true);
}

void MainWindow::RoundDownField(QWidget* sender) {
  auto* edit = static_cast<QLineEdit*>(sender);
  const QString text = edit->text();
  if (text.isEmpty()) return;
  const double x = StrToFloat(text.toStdString());
  const double r = RoundDownToTenth(x);
  edit->setText(QString::fromStdString(FloatToStr(r)));
  // The write-back is a change even when the text reads the same.
  UpdateOutputEnabled(edit);
}

void MainWindow::ShowLayout() {
  ClearSheet(canvas_);
  diagram->SetDrawing(ClearSheet);
  diagram_menu->Forget();
  diagram->update();
  const FieldTexts fields{
      product_height->text().toStdString(), product_width->text().toStdString(),
      bleed_height->text().toStdString(),   bleed_width->text().toStdString(),
      gripper_margin->text().toStdString(), tail_margin->text().toStdString(),
      left_margin->text().toStdString(),    right_margin->text().toStdString()};
  const auto run =
      RunOutput(fields, turn_box->isChecked(), series_picker->currentIndex(),
                cut_picker->currentIndex(), settings.adjust);
  if (!run) {
    emit OutputDone();
    return;
  }
  const DrawOptions options{settings.show_sheet_size != 0,
                            settings.show_margins != 0,
                            settings.show_bleeds != 0, settings.product_color};
  DrawSheet(canvas_, run->input, run->result, options);
  // A scaled screen draws the same steps again at its own scale.
  diagram->SetDrawing([in = run->input, res = run->result, options](Canvas& c) {
    ClearSheet(c);
    DrawSheet(c, in, res, options);
  });
  diagram->update();
  diagram_menu->Keep(run->summary);
  emit OutputDone();
}
