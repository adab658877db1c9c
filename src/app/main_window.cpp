// The main window: its controls, the field handlers, the output command and
// the tool windows it owns.
#include "main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <map>
#include <string_view>

#include "comparison_window.h"
#include "core/catalogue.h"
#include "core/convert.h"
#include "core/errors.h"
#include "diagram/glyphs.h"
#include "diagram/sheet.h"
#include "diagram_menu.h"
#include "exact_search.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/events.h"
#include "platform/first_paint.h"
#include "platform/fonts.h"
#include "platform/form_windows.h"
#include "platform/picture_box.h"
#include "platform/utf8.h"
#include "program_icon.h"
#include "settings_dialog.h"

namespace mironea {

namespace {

constexpr int kClientWidth = 861;
constexpr int kClientHeight = 524;

// The character the Backspace key types (ASCII BS), which the fields' key
// filter lets through so that Backspace still deletes.
constexpr char kBackspace = '\b';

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

// A path as the system writes it (backslashes on Windows), in UTF-8.
std::string NativePath(const std::filesystem::path& file) {
#ifdef _WIN32
  return QDir::toNativeSeparators(QString::fromStdWString(file.native()))
      .toStdString();
#else
  return QFile::decodeName(file.c_str()).toStdString();
#endif
}

// The eight fields, in the order of FieldTexts (whose names as the user
// reads them are kFieldNames). Each is created in its group at (72, top),
// 57 x 20, holding start; tab is its place among the fields in the tab
// order (after the two pickers), and enabling its place in the order the
// enabling rule of 出力 examines them.
struct FieldRow {
  const char* object_name;
  std::string FieldTexts::*text;
  bool in_product_box;  // else in the margin box
  int top;
  const char* start;
  int tab;
  int enabling;
};

constexpr FieldRow kFields[] = {
    {"product_height", &FieldTexts::s_tate, true, 20, "", 4, 4},
    {"product_width", &FieldTexts::s_yoko, true, 46, "", 5, 5},
    {"bleed_height", &FieldTexts::d_tate, true, 72, "3", 6, 6},
    {"bleed_width", &FieldTexts::d_yoko, true, 98, "3", 7, 7},
    {"gripper_margin", &FieldTexts::k, false, 20, "15", 0, 0},
    {"tail_margin", &FieldTexts::kj, false, 46, "1", 1, 1},
    {"left_margin", &FieldTexts::left, false, 72, "1", 2, 2},
    {"right_margin", &FieldTexts::right, false, 98, "1", 3, 3},
};
static_assert(std::size(kFields) == 8);

// The fields rearranged by one of the table's order columns.
std::array<QLineEdit*, 8> InOrder(const std::array<QLineEdit*, 8>& fields,
                                  int FieldRow::*place) {
  std::array<QLineEdit*, 8> out{};
  for (size_t i = 0; i < fields.size(); ++i) {
    out[kFields[i].*place] = fields[i];
  }
  return out;
}

}  // namespace

MainWindow::MainWindow(QWidget* owner) : QMainWindow(owner) {
  // 1. The window and its controls, not yet visible.
  BuildControls();
  // 2. A blank diagram: the control shows white until its canvas is made
  // with what the first frame does not show, a blank one already (all
  // white, black pen, white brush).
  // 3. The settings record starts with its defaults (member initialisers).
  settings_ = SettingsRecord{};
  // 4., 5. The pickers, item 0 selected; no change handler runs.
  for (std::string_view name : ban_names) {
    series_picker_->addItem(FromUtf8(name));
  }
  series_picker_->setCurrentIndex(0);
  for (std::string_view name : sai_names) cut_picker_->addItem(FromUtf8(name));
  cut_picker_->setCurrentIndex(0);
  // 6. The saved settings, when "data" can be read. A file that is there
  // but cannot be read is reported once the window is on the screen: the
  // program then runs on the defaults, and an apply would write them.
  RemoveSaveLeftovers(settings_file_);
  std::optional<std::string> unread = LoadSettings(settings_, settings_file_);
  series_picker_->setFocus();
  // The window's outer frame at the designed place, once its size is final.
  layout()->activate();
  MoveFrame(this, {148, 145});
  KeepWindowNormal(this);
  // What the first frame does not show is built just after it, or before
  // the first key or click should one come sooner.
  BeforeInputOrAfterFirstPaint(
      this, [this] { Guarded([&] { CompleteControls(); }); });
  // 用紙比較 is built hidden once the first frame is on the screen, which
  // does not need it (or at the first opening, should that come sooner).
  AfterFirstPaint(this, [this, unread = std::move(unread)] {
    Guarded([&] { BuildComparison(); });
    if (unread) {
      ShowError("設定ファイル「" + NativePath(settings_file_) +
                "」を読み込めませんでした（" + *unread +
                "）。既定の設定で続けます");
    }
  });
}

MainWindow::~MainWindow() {
  // The tool windows are windows of their own, not children of this one.
  delete comparison_window_;
  delete settings_dialog_;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (IsFormEnabled(this)) {
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::BuildFields() {
  for (size_t i = 0; i < fields_.size(); ++i) {
    const FieldRow& row = kFields[i];
    auto* edit = new QLineEdit(FromUtf8(row.start),
                               row.in_product_box ? product_box_ : margin_box_);
    edit->setObjectName(row.object_name);
    edit->setGeometry(72, row.top, 57, 20);
    RemoveLengthLimit(edit);
    HideMenuShortcuts(edit);
    OnKeyPress(edit, &MainWindow::FilterFieldKey);
    ConnectGuarded(edit, &QLineEdit::textChanged, this,
                   &MainWindow::UpdateOutputEnabled);
    connect(edit, &QLineEdit::textChanged, this, &MainWindow::RequestChanged);
    OnExit(edit, [this, edit] { Guarded([&] { RoundDownField(edit); }); });
    fields_[i] = edit;
  }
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

  menu_bar_ = new QMenuBar(this);
  menu_bar_->setObjectName("menu_bar");
  settings_action_ = menu_bar_->addAction(QStringLiteral("設定"));
  settings_action_->setObjectName("settings_action");
  print_action_ = menu_bar_->addAction(QStringLiteral("印刷"));
  print_action_->setObjectName("print_action");
  print_action_->setEnabled(false);
  setMenuBar(menu_bar_);
  ConnectGuarded(settings_action_, &QAction::triggered, this,
                 &MainWindow::OpenSettings);

  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  sheet_box_ = new QGroupBox(QStringLiteral("用紙"), client);
  sheet_box_->setGeometry(8, 8, 161, 129);
  series_picker_ = new QComboBox(sheet_box_);
  series_picker_->setGeometry(34, 16, 89, 22);
  cut_picker_ = new QComboBox(sheet_box_);
  cut_picker_->setGeometry(34, 46, 89, 22);
  ConnectGuarded(cut_picker_, &QComboBox::activated, this,
                 &MainWindow::ShowCutThumbnail);
  cut_thumbnail_ = new PictureBox(sheet_box_);
  cut_thumbnail_->setGeometry(42, 72, kThumbWidth, kThumbHeight);
  cut_thumbnail_->SetPixelArt(*CutThumbnail(0));

  product_box_ = new QGroupBox(QStringLiteral("製品"), client);
  product_box_->setGeometry(8, 144, 161, 153);
  margin_box_ = new QGroupBox(QStringLiteral("余白"), client);
  margin_box_->setGeometry(8, 304, 161, 129);
  BuildFields();
  turn_box_ = new QCheckBox(product_box_);
  turn_box_->setGeometry(72, 126, 17, 17);
  connect(turn_box_, &QCheckBox::toggled, this, &MainWindow::RequestChanged);
  for (QComboBox* picker : {series_picker_, cut_picker_}) {
    connect(picker, &QComboBox::currentIndexChanged, this,
            &MainWindow::RequestChanged);
  }

  // Labels of one text have one size, measured on the first of them.
  std::map<std::string_view, QSize> label_sizes;
  for (const LabelDef& def : kLabels) {
    auto* label = new QLabel(FromUtf8(def.text),
                             def.group == 1 ? product_box_ : margin_box_);
    label->setObjectName(FromUtf8(def.name));
    label->move(def.left, def.top);
    const auto [size, first] = label_sizes.try_emplace(def.text);
    if (first) {
      label->adjustSize();
      size->second = label->size();
    } else {
      label->resize(size->second);
    }
  }

  output_button_ = new QPushButton(QStringLiteral("出力"), client);
  output_button_->setGeometry(8, 440, 161, 41);
  output_button_->setEnabled(false);
  PressOnEnter(output_button_);
  ConnectGuarded(output_button_, &QPushButton::clicked, this,
                 &MainWindow::ShowLayout);

  banner_ = new PictureBox(client);
  banner_->setGeometry(8, 490, 167, 25);
  banner_->SetPicture(Banner());

  diagram_ = new PictureBox(client);
  diagram_->setGeometry(176, 8, RasterCanvas::kDefaultWidth,
                        RasterCanvas::kDefaultHeight);
  diagram_->ShowBlank(Qt::white);
  diagram_menu_ = new DiagramMenu(diagram_);

  // 用紙比較… with Ctrl+T anywhere in the window and in the diagram's menu,
  // enabled while 出力 is.
  comparison_action_ = new QAction(QStringLiteral("用紙比較…"), this);
  comparison_action_->setObjectName("comparison_action");
  comparison_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  comparison_action_->setShortcutContext(Qt::WindowShortcut);
  comparison_action_->setEnabled(false);
  addAction(comparison_action_);
  job_sheet_print_action_ =
      new QAction(QStringLiteral("面付指示書を印刷…"), this);
  job_sheet_print_action_->setObjectName("job_sheet_print_action");
  job_sheet_action_ =
      new QAction(QStringLiteral("面付指示書をPDFに保存…"), this);
  job_sheet_action_->setObjectName("job_sheet_action");
  for (QAction* a : {job_sheet_print_action_, job_sheet_action_}) {
    a->setEnabled(false);
    diagram_menu_->menu()->addAction(a);
  }
  ConnectGuarded(job_sheet_print_action_, &QAction::triggered, this, [this] {
    if (const auto request = DrawnJobSheet()) {
      JobSheet().Print(this, *request, DrawOptionsNow());
    }
  });
  ConnectGuarded(job_sheet_action_, &QAction::triggered, this, [this] {
    if (const auto request = DrawnJobSheet()) {
      JobSheet().SavePdf(this, *request, DrawOptionsNow());
    }
  });
  diagram_menu_->menu()->addSeparator();
  diagram_menu_->menu()->addAction(comparison_action_);
  ConnectGuarded(comparison_action_, &QAction::triggered, this,
                 &MainWindow::OpenComparison);

  const std::pair<QWidget*, const char*> names[] = {
      {sheet_box_, "sheet_box"},         {product_box_, "product_box"},
      {margin_box_, "margin_box"},       {series_picker_, "series_picker"},
      {cut_picker_, "cut_picker"},       {turn_box_, "turn_box"},
      {output_button_, "output_button"}, {diagram_, "diagram"},
      {cut_thumbnail_, "cut_thumbnail"}, {banner_, "banner"}};
  for (const auto& [widget, name] : names) widget->setObjectName(name);

  // Tab order: 用紙, 余白, 製品, then the button.
  std::vector<QWidget*> order = {series_picker_, cut_picker_};
  for (QLineEdit* field : InOrder(fields_, &FieldRow::tab)) {
    order.push_back(field);
  }
  order.push_back(turn_box_);
  order.push_back(output_button_);
  for (size_t i = 0; i + 1 < order.size(); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }
}

void MainWindow::CompleteControls() {
  if (controls_complete_) return;
  controls_complete_ = true;
  plugins_set_aside_.Restore();
  // The pickers' lists, which the style builds as it changes.
  for (QComboBox* picker : {series_picker_, cut_picker_}) {
    SetDropDownList(picker, 16);
  }
  canvas();
}

RasterCanvas& MainWindow::canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<RasterCanvas>();
    diagram_->ShowLive(&canvas_->image());
    diagram_->SetDrawing(ClearSheet);
  }
  return *canvas_;
}

LayoutRequest MainWindow::Request() const {
  LayoutRequest request;
  for (size_t i = 0; i < fields_.size(); ++i) {
    request.fields.*kFields[i].text = fields_[i]->text().toStdString();
  }
  request.turned = turn_box_->isChecked();
  request.ban = series_picker_->currentIndex();
  request.sai = cut_picker_->currentIndex();
  request.adjust = settings_.adjust;
  return request;
}

void MainWindow::ShowCutThumbnail() {
  const int i = cut_picker_->currentIndex();
  if (const Bitmap* thumb = CutThumbnail(i))
    cut_thumbnail_->SetPixelArt(*thumb);
}

void MainWindow::FilterFieldKey(char& key) {
  const bool accepted =
      key == kBackspace || key == '.' || (key >= '0' && key <= '9');
  if (!accepted) key = 0;
}

void MainWindow::SetOutputEnabled(bool enabled) {
  output_button_->setEnabled(enabled);
  comparison_action_->setEnabled(enabled);
}

void MainWindow::UpdateOutputEnabled() {
  for (QLineEdit* field : InOrder(fields_, &FieldRow::enabling)) {
    if (field->text().isEmpty()) {
      SetOutputEnabled(false);
      return;
    }
  }
  SetOutputEnabled(series_picker_->currentIndex() >= 0 &&
                   cut_picker_->currentIndex() >= 0);
}

void MainWindow::RoundDownField(QLineEdit* field) {
  const QString text = field->text();
  if (text.isEmpty()) return;
  const double x = StrToFloat(text.toStdString());
  const double r = RoundDownToTenth(x);
  field->setText(QString::fromStdString(FloatToStr(r)));
  // The write-back is a change even when the text reads the same.
  UpdateOutputEnabled();
}

void MainWindow::ShowLayout() {
  RasterCanvas& canvas = this->canvas();
  ClearSheet(canvas);
  diagram_->SetDrawing(ClearSheet);
  diagram_menu_->Forget();
  job_sheet_print_action_->setEnabled(false);
  job_sheet_action_->setEnabled(false);
  diagram_->update();
  const LayoutRequest request = Request();
  const auto run = RunOutput(request.fields, request.turned, request.ban,
                             request.sai, request.adjust);
  if (!run) return;
  const DrawOptions options = DrawOptionsNow();
  DrawSheet(canvas, run->input, run->result, options);
  // A scaled screen draws the same steps again at its own scale.
  diagram_->SetDrawing(
      [in = run->input, res = run->result, options](Canvas& c) {
        ClearSheet(c);
        DrawSheet(c, in, res, options);
      });
  diagram_->update();
  diagram_menu_->Keep(run->summary);
  job_sheet_print_action_->setEnabled(true);
  job_sheet_action_->setEnabled(true);
}

std::optional<JobSheetRequest> MainWindow::DrawnJobSheet() {
  const auto& summary = diagram_menu_->summary();
  if (!summary) return std::nullopt;
  // The layout drawn last, and what 用紙比較 holds of the run.
  LayoutRequest layout = Request();
  layout.ban = summary->ban;
  layout.sai = summary->sai;
  layout.turned = summary->turned;
  // Before 用紙比較 is first opened, what it will show: the file's inputs.
  const ComparisonPreferences inputs = comparison_window_
                                           ? comparison_window_->Preferences()
                                           : LoadPreferences(IniFile());
  // The press it has chosen, from the shop's file when it has not opened.
  std::optional<Press> press;
  if (comparison_window_ != nullptr) {
    press = comparison_window_->press();
  } else if (!inputs.press.empty()) {
    ShopReading shop;
    LoadShop(shop, ShopFilePath(IniFile(), inputs.shop_file));
    for (const Press& p : shop.shop.presses) {
      if (p.name == inputs.press) press = p;
    }
  }
  const PrintJob print = MakePrintJob(inputs.colours, inputs.method, press);
  // The row as 用紙比較 computes it, with the sheet's exact optimum (a
  // progress dialog past half a second, which may cancel the page).
  std::optional<ComparisonRow> row;
  if (!RunWithProgress(this, QStringLiteral("最適面付を計算しています…"),
                       [&](const std::atomic<bool>* cancel) {
                         row = CompareRequested(
                             layout, {inputs.sheet_grain, inputs.product_grain},
                             inputs.run, inputs.optimum,
                             {.budget = kNoOptimumBudget, .cancel = cancel},
                             print);
                       }) ||
      !row) {
    return std::nullopt;
  }
  return MakeJobSheetRequest(layout, *row, inputs, press);
}

JobSheetCommands& MainWindow::JobSheet() {
  if (!job_sheet_) job_sheet_ = LoadJobSheetCommands();
  return *job_sheet_;
}

DrawOptions MainWindow::DrawOptionsNow() const {
  return {settings_.show_sheet_size != 0, settings_.show_margins != 0,
          settings_.show_bleeds != 0, settings_.product_color};
}

SettingsDialog* MainWindow::EnsureSettingsDialog() {
  if (settings_dialog_ == nullptr) {
    settings_dialog_ = new SettingsDialog(this);
    ConnectGuarded(settings_dialog_, &SettingsDialog::ApplyChosen, this,
                   &MainWindow::ApplySettings);
    ConnectGuarded(settings_dialog_, &SettingsDialog::CancelChosen, this,
                   &MainWindow::SettingsClosed);
  }
  return settings_dialog_;
}

void MainWindow::OpenSettings() {
  SettingsDialog* dialog = EnsureSettingsDialog();
  // Over the middle of the main window, from the outer sizes, frames
  // included; the shift halves rounding toward minus infinity.
  const QRect main = frameGeometry();
  PlaceFrame(dialog, this, [main](QSize outer) {
    return QPoint(main.left() + ((main.width() - outer.width()) >> 1),
                  main.top() + ((main.height() - outer.height()) >> 1));
  });
  dialog->Load(settings_);
  SetWindowsEnabled(false);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void MainWindow::ApplySettings() {
  settings_ = settings_dialog_->WorkingCopy();
  const std::optional<SaveFailure> failure =
      SaveSettings(settings_, settings_file_);
  emit RequestChanged();
  // The output command shows its own errors, as when its button is pressed,
  // and the dialog still closes.
  if (output_button_->isEnabled()) Guarded([&] { ShowLayout(); });
  SetWindowsEnabled(true);
  settings_dialog_->Dismiss();
  TakeFocusBack();
  if (failure) {
    throw Exception("設定ファイル「" + NativePath(settings_file_) +
                    "」に書き込めませんでした（" + SaveStepText(failure->step) +
                    ": " + failure->reason +
                    "）。設定は次回の起動まで保存されません");
  }
}

void MainWindow::SetWindowsEnabled(bool enabled) {
  SetFormEnabled(this, enabled);
  if (comparison_window_ != nullptr) {
    SetFormEnabled(comparison_window_, enabled);
  }
}

void MainWindow::SettingsClosed() {
  SetWindowsEnabled(true);
  settings_dialog_->Dismiss();
  TakeFocusBack();
  settings_dialog_->ClearSwatches();
}

void MainWindow::TakeFocusBack() {
  // A window manager gives the focus back to the window the dialog was
  // transient for, but not always (openbox, after the dialog was minimised
  // and restored), so it is asked for. Now and then openbox still hands it
  // to no window while it takes the dialog down, after the request, and
  // keys typed next would be lost: should no window of the program be
  // active a moment later (Qt says so some 400 ms after the focus went),
  // it is asked for again.
  activateWindow();
  for (const int ms : {500, 1500}) {
    QTimer::singleShot(ms, this, [this] {
      if (QApplication::activeWindow() == nullptr && isVisible() &&
          !isMinimized() && IsFormEnabled(this)) {
        ActivateForm(this);
      }
    });
  }
}

std::filesystem::path MainWindow::IniFile() const {
  return settings_file_.parent_path() / "mironea.ini";
}

ComparisonWindow* MainWindow::BuildComparison() {
  if (comparison_window_ == nullptr) {
    const std::filesystem::path ini = IniFile();
    comparison_window_ = new ComparisonWindow({
        .window = this,
        .request = [this] { return Request(); },
        .keep_clear =
            [this] {
              return QRect(diagram_->mapToGlobal(QPoint(0, 0)),
                           diagram_->size());
            },
        .ini_file = FromUtf8(NativePath(ini)),
        .draw_options = [this] { return DrawOptionsNow(); },
        .print_job_sheet =
            [this](QWidget* parent, const JobSheetRequest& request) {
              JobSheet().Print(parent, request, DrawOptionsNow());
            },
        .save_job_sheet =
            [this](QWidget* parent, const JobSheetRequest& request) {
              return JobSheet().SavePdf(parent, request, DrawOptionsNow());
            },
        .take_press_margins =
            [this](const Press& press) {
              TakeFieldTexts(WithPressMargins(Request().fields, press));
            },
    });
    ConnectGuarded(
        comparison_window_, &ComparisonWindow::SheetChosen, this,
        [this](int ban, int sai, bool turned) { TakeSheet(ban, sai, turned); });
    // The table follows this window live while it is shown.
    ConnectGuarded(this, &MainWindow::RequestChanged, comparison_window_,
                   [this] {
                     if (comparison_window_->isVisible()) {
                       comparison_window_->Recompute();
                     }
                   });
  }
  return comparison_window_;
}

void MainWindow::OpenComparison() { BuildComparison()->Open(); }

void MainWindow::TakeSheet(int ban, int sai, bool turned) {
  // Set as the program does: the thumbnail is shown here, no handler runs.
  series_picker_->setCurrentIndex(ban);
  cut_picker_->setCurrentIndex(sai);
  ShowCutThumbnail();
  turn_box_->setChecked(turned);
  // The table has followed the pickers and the switch by itself.
  if (output_button_->isEnabled()) ShowLayout();
}

void MainWindow::TakeFieldTexts(const FieldTexts& texts) {
  bool changed = false;
  for (size_t i = 0; i < fields_.size(); ++i) {
    const QString text = FromUtf8(texts.*kFields[i].text);
    if (fields_[i]->text() == text) continue;
    // One change for all of them: the table is computed once.
    const QSignalBlocker blocker(fields_[i]);
    fields_[i]->setText(text);
    changed = true;
  }
  if (!changed) return;
  UpdateOutputEnabled();
  emit RequestChanged();
}

}  // namespace mironea
