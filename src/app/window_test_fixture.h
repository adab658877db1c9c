// The fixture of the window tests: both windows as the program creates them,
// in a fresh working folder, their controls found by object name, and
// helpers that type, click, answer modal windows and read back.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "comparison_window.h"
#include "core/layout.h"
#include "diagram/glyphs.h"
#include "diagram/sheet.h"
#include "diagram_menu.h"
#include "main_window.h"
#include "platform/raster_canvas.h"
#include "program.h"
#include "settings_dialog.h"

// Readable QString, QSize and QRect values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << s.toStdString();
}
inline void PrintTo(const QSize& s, std::ostream* os) {
  *os << s.width() << " x " << s.height();
}
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.width() << " x " << r.height() << " at " << r.x() << ", " << r.y();
}

namespace window_test {

using mironea::Color;
using mironea::MainWindow;
using mironea::SettingsDialog;
using mironea::SettingsRecord;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// What the modal windows opened by an action showed: the save dialog's
// proposal and the last error box. The save dialog is answered with
// save_as (or cancelled when it is empty); a question whether to replace a
// file is answered yes; error boxes are closed with OK.
struct Modals {
  QString save_as;
  // The job's fields dialog of the 面付指示書: its 品名 set to job_product
  // and accepted, or cancelled when cancel_job is set.
  QString job_product;
  bool cancel_job = false;
  bool job_seen = false;
  // 日付 as the dialog proposed it, and as typed before the Enter when
  // job_date is set. An Enter that leaves the dialog open (日付 refused)
  // is counted, with the reason under the field and the control then
  // focused; the dialog is given job_date_retry and Enter again (noting
  // whether the reason still shows once it is typed), or else cancelled.
  QString job_date_proposed;
  std::optional<QString> job_date;
  std::optional<QString> job_date_retry;
  int job_refusals = 0;
  QString job_date_note;
  QString job_focus_after_refusal;
  bool job_note_after_retry = false;
  // With job_minimise the dialog is first minimised, as a window manager
  // would; job_restored says it came back by itself (it is cancelled
  // after a second minimised).
  bool job_minimise = false;
  bool job_restored = false;
  int job_minimised_ticks = 0;
  // The print preview: closed once it shows its pages (or after a second),
  // as a cancel.
  bool preview_seen = false;
  bool preview_print_key = false;  // Ctrl+P prints from it
  int preview_pages = 0;
  int preview_ticks = 0;
  // Seen.
  bool dialog_seen = false;
  QString proposed;  // the file the dialog proposed, with its folder
  bool error_seen = false;
  int errors_seen = 0;
  QString error_title;
  QString error_text;
  QMessageBox::Icon error_icon = QMessageBox::NoIcon;
};

// Runs an action and answers every modal window it opens, as Modals says.
inline void Answer(Modals& m, const std::function<void()>& action) {
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* preview = qobject_cast<QPrintPreviewDialog*>(modal)) {
      m.preview_seen = true;
      for (QAction* action : preview->findChildren<QAction*>()) {
        m.preview_print_key |= action->shortcut() == QKeySequence::Print;
      }
      auto* widget = preview->findChild<QPrintPreviewWidget*>();
      m.preview_pages = widget ? widget->pageCount() : 0;
      if (m.preview_pages > 0 || ++m.preview_ticks > 200) preview->reject();
      return;
    }
    if (modal != nullptr && modal->objectName() == "job_fields_dialog") {
      m.job_seen = true;
      auto* dialog = qobject_cast<QDialog*>(modal);
      if (m.job_minimise) {
        if (m.job_minimised_ticks == 0) dialog->showMinimized();
        if (dialog->isMinimized()) {
          if (++m.job_minimised_ticks > 200) dialog->reject();
          return;
        }
        m.job_minimise = false;
        m.job_restored = dialog->isVisible();
      }
      auto* date = dialog->findChild<QLineEdit*>("date");
      if (m.job_refusals == 0) m.job_date_proposed = date->text();
      if (m.cancel_job) {
        QTest::keyClick(dialog, Qt::Key_Escape);
      } else if (m.job_refusals > 0 && m.job_date_retry) {
        date->setText(*std::exchange(m.job_date_retry, std::nullopt));
        auto* note = dialog->findChild<QLabel*>("date_note");
        m.job_note_after_retry = note != nullptr && note->isVisible();
        QTest::keyClick(date, Qt::Key_Return);
      } else if (m.job_refusals > 0) {
        QTest::keyClick(dialog, Qt::Key_Escape);
      } else {
        auto* product = dialog->findChild<QLineEdit*>("product");
        product->setText(m.job_product);
        QLineEdit* entered = product;
        if (m.job_date) {
          date->setText(*m.job_date);
          entered = date;
        }
        // Enter in a field accepts the dialog.
        QTest::keyClick(entered, Qt::Key_Return);
      }
      if (dialog->isVisible() && !m.cancel_job) {
        ++m.job_refusals;
        auto* note = dialog->findChild<QLabel*>("date_note");
        if (m.job_refusals == 1 && note != nullptr && note->isVisible()) {
          m.job_date_note = note->text();
        }
        if (QWidget* focus = QApplication::focusWidget()) {
          m.job_focus_after_refusal = focus->objectName();
        }
      }
      return;
    }
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      // What it proposed when it opened, before the name is typed.
      if (!m.dialog_seen) m.proposed = dialog->selectedFiles().value(0);
      m.dialog_seen = true;
      if (m.save_as.isEmpty()) {
        dialog->reject();
      } else {
        // The folder opened and the name typed into the name field, as a
        // user would. A whole path typed there races with the dialog's
        // own listing: once it has listed the folder of the path, it
        // selects the file of that name, and its name alone, taken as in
        // the folder the dialog shows, replaces the path typed.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        const QFileInfo target(m.save_as);
        if (target.absoluteDir().exists()) {
          dialog->setDirectory(target.absolutePath());
          name->setText(target.fileName());
        } else {
          name->setText(m.save_as);
        }
        // Queued, so that the question whether to replace a file, which
        // accepting may ask, is answered by the next tick.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      }
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
        QTest::mouseClick(yes, Qt::LeftButton);
        return;
      }
      m.error_seen = true;
      ++m.errors_seen;
      m.error_title = box->windowTitle();
      m.error_text = box->text();
      m.error_icon = box->icon();
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    }
  });
  timer.start();
  action();
  timer.stop();
}

// What an error box showed before the test closed it with its OK button.
struct ErrorBox {
  bool seen = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Runs an action, answering the save dialog with a path (or cancelling it
// when the path is empty) and closing every error box with OK; returns the
// last error box.
inline ErrorBox AnswerSave(const QString& save_as,
                           const std::function<void()>& action) {
  Modals m;
  m.save_as = save_as;
  Answer(m, action);
  return {m.error_seen, m.error_title, m.error_text, m.error_icon};
}

// Runs an action and closes (by clicking OK) every error box it opens,
// keeping what the last one showed.
inline ErrorBox CloseErrorBoxes(const std::function<void()>& action) {
  return AnswerSave({}, action);
}

// A window's child of the given object name and type; a failure when there
// is none. Types without their own meta-object are looked up as their base.
template <typename T, typename Base = T>
T* Child(const QObject& parent, const char* name) {
  auto* child = parent.findChild<Base*>(QString::fromLatin1(name));
  if (child == nullptr) ADD_FAILURE() << "no control named " << name;
  return static_cast<T*>(child);
}

// The main window's controls.
struct MainControls {
  explicit MainControls(const QObject& w)
      : sheet_box(Child<QGroupBox>(w, "sheet_box")),
        series_picker(Child<QComboBox>(w, "series_picker")),
        cut_picker(Child<QComboBox>(w, "cut_picker")),
        cut_thumbnail(Child<mironea::PictureBox, QWidget>(w, "cut_thumbnail")),
        product_box(Child<QGroupBox>(w, "product_box")),
        product_height(Child<QLineEdit>(w, "product_height")),
        product_width(Child<QLineEdit>(w, "product_width")),
        bleed_height(Child<QLineEdit>(w, "bleed_height")),
        bleed_width(Child<QLineEdit>(w, "bleed_width")),
        turn_box(Child<QCheckBox>(w, "turn_box")),
        margin_box(Child<QGroupBox>(w, "margin_box")),
        gripper_margin(Child<QLineEdit>(w, "gripper_margin")),
        tail_margin(Child<QLineEdit>(w, "tail_margin")),
        left_margin(Child<QLineEdit>(w, "left_margin")),
        right_margin(Child<QLineEdit>(w, "right_margin")),
        output_button(Child<QPushButton>(w, "output_button")),
        banner(Child<mironea::PictureBox, QWidget>(w, "banner")),
        diagram(Child<mironea::PictureBox, QWidget>(w, "diagram")),
        diagram_menu(Child<mironea::DiagramMenu>(w, "diagram_menu")),
        copy_picture(Child<QAction>(w, "copy_picture")),
        save_picture(Child<QAction>(w, "save_picture")),
        copy_info(Child<QAction>(w, "copy_info")),
        comparison_action(Child<QAction>(w, "comparison_action")),
        menu_bar(Child<QMenuBar>(w, "menu_bar")),
        settings_action(Child<QAction>(w, "settings_action")),
        print_action(Child<QAction>(w, "print_action")) {}

  // The eight fields in the order the enabling rule of 出力 examines them.
  std::array<QLineEdit*, 8> Fields() const {
    return {gripper_margin, tail_margin,   left_margin,  right_margin,
            product_height, product_width, bleed_height, bleed_width};
  }

  QGroupBox* sheet_box;
  QComboBox* series_picker;
  QComboBox* cut_picker;
  mironea::PictureBox* cut_thumbnail;
  QGroupBox* product_box;
  QLineEdit* product_height;
  QLineEdit* product_width;
  QLineEdit* bleed_height;
  QLineEdit* bleed_width;
  QCheckBox* turn_box;
  QGroupBox* margin_box;
  QLineEdit* gripper_margin;
  QLineEdit* tail_margin;
  QLineEdit* left_margin;
  QLineEdit* right_margin;
  QPushButton* output_button;
  mironea::PictureBox* banner;
  mironea::PictureBox* diagram;
  mironea::DiagramMenu* diagram_menu;
  // The diagram menu's commands.
  QAction* copy_picture;
  QAction* save_picture;
  QAction* copy_info;
  QAction* comparison_action;
  QMenuBar* menu_bar;
  QAction* settings_action;
  QAction* print_action;
};

// The settings dialog's controls.
struct DialogControls {
  explicit DialogControls(const QObject& d)
      : dimension_box(Child<QGroupBox>(d, "dimension_box")),
        show_sheet_size(Child<QCheckBox>(d, "show_sheet_size")),
        show_margins(Child<QCheckBox>(d, "show_margins")),
        show_bleeds(Child<QCheckBox>(d, "show_bleeds")),
        colour_box(Child<QGroupBox>(d, "colour_box")),
        adjust_box(Child<QGroupBox>(d, "adjust_box")),
        sheet_list(Child<mironea::ListBox, QListWidget>(d, "sheet_list")),
        sheet_name(Child<QLineEdit>(d, "sheet_name")),
        long_caption(Child<QLabel>(d, "long_caption")),
        long_size(Child<QLineEdit>(d, "long_size")),
        long_reduction(Child<QComboBox>(d, "long_reduction")),
        short_caption(Child<QLabel>(d, "short_caption")),
        short_size(Child<QLineEdit>(d, "short_size")),
        short_reduction(Child<QComboBox>(d, "short_reduction")),
        apply_button(Child<QPushButton>(d, "apply_button")),
        cancel_button(Child<QPushButton>(d, "cancel_button")) {
    for (int i = 0; i < 8; ++i) {
      const std::string name = "swatch" + std::to_string(i + 1);
      swatches[i] = Child<mironea::ColourSwatch, QFrame>(d, name.c_str());
    }
  }

  QGroupBox* dimension_box;
  QCheckBox* show_sheet_size;
  QCheckBox* show_margins;
  QCheckBox* show_bleeds;
  QGroupBox* colour_box;
  std::array<mironea::ColourSwatch*, 8> swatches{};
  QGroupBox* adjust_box;
  mironea::ListBox* sheet_list;
  QLineEdit* sheet_name;
  QLabel* long_caption;
  QLineEdit* long_size;
  QComboBox* long_reduction;
  QLabel* short_caption;
  QLineEdit* short_size;
  QComboBox* short_reduction;
  QPushButton* apply_button;
  QPushButton* cancel_button;
};

// 用紙比較's controls.
struct ComparisonControls {
  explicit ComparisonControls(const QObject& c)
      : copies(Child<QLineEdit>(c, "copies")),
        spare_percent(Child<QLineEdit>(c, "spare_percent")),
        spare_sheets(Child<QLineEdit>(c, "spare_sheets")),
        run_note(Child<QLabel>(c, "run_note")),
        use_optimum(Child<QCheckBox>(c, "use_optimum")),
        sheet_grain(Child<QComboBox>(c, "sheet_grain")),
        product_grain(Child<QComboBox>(c, "product_grain")),
        hide_against_grain(Child<QCheckBox>(c, "hide_against_grain")),
        weight(Child<QLineEdit>(c, "weight")),
        weight_unit(Child<QComboBox>(c, "weight_unit")),
        weight_conversion(Child<QLabel>(c, "weight_conversion")),
        price_per_kg(Child<QLineEdit>(c, "price_per_kg")),
        show_no_fit(Child<QCheckBox>(c, "show_no_fit")),
        sort_picker(Child<QComboBox>(c, "sort_picker")),
        request_line(Child<QLabel>(c, "request_line")),
        table(Child<mironea::ComparisonTable>(c, "comparison_table")),
        status(Child<QLabel>(c, "status")),
        save_button(Child<QPushButton>(c, "save_button")) {
    for (int b = 0; b < mironea::kBanCount; ++b) {
      const std::string name = "series_" + std::to_string(b);
      series_boxes[b] = Child<QCheckBox>(c, name.c_str());
    }
  }

  QLineEdit* copies;
  QLineEdit* spare_percent;
  QLineEdit* spare_sheets;
  QLabel* run_note;
  QCheckBox* use_optimum;
  QComboBox* sheet_grain;
  QComboBox* product_grain;
  QCheckBox* hide_against_grain;
  QLineEdit* weight;
  QComboBox* weight_unit;
  QLabel* weight_conversion;
  QLineEdit* price_per_kg;
  std::array<QCheckBox*, mironea::kBanCount> series_boxes{};
  QCheckBox* show_no_fit;
  QComboBox* sort_picker;
  QLabel* request_line;
  mironea::ComparisonTable* table;
  QLabel* status;
  QPushButton* save_button;
};

// Both windows as the program creates them, in a fresh working directory.
class WindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("mironea-forms-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    window_.reset();
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }

  // Creates the windows (after the test may have written "data") and shows
  // the main one, active.
  void Start() {
    window_ = std::make_unique<MainWindow>();
    window_->EnsureSettingsDialog();
    window_->show();
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // What the first frame or the first input would complete, whichever
    // comes first; the rest of the work behind the first frame (用紙比較,
    // the report of an unread data file) keeps its own time.
    window_->CompleteControls();
  }

  MainWindow& window() { return *window_; }
  SettingsDialog& dialog() { return *window_->settings_dialog(); }
  // Their controls.
  MainControls ui() { return MainControls(window()); }
  DialogControls dialog_ui() { return DialogControls(dialog()); }

  void WriteData(const Bytes& b) {
    std::ofstream("data", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()),
               static_cast<std::streamsize>(b.size()));
  }
  static Bytes ReadData() {
    std::ifstream in("data", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Focuses a field the way a click would, selecting nothing.
  void Focus(QWidget* w) {
    w->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w);
  }
  // Replaces a field's text as typing would (select all, then type).
  void Type(QLineEdit* edit, const QString& text) {
    Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // Leaves the focused field with Tab.
  static void Tab() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  // Types the card (91 across, 55 down) into the product fields.
  void TypeCard() {
    Type(ui().product_height, "55");
    Type(ui().product_width, "91");
  }
  void ClickOutput() { QTest::mouseClick(ui().output_button, Qt::LeftButton); }
  Color DiagramPixel(int x, int y) {
    return window().canvas().bitmap().Pixel(x, y);
  }
  // How many pixels of the rectangle are not white.
  int InkIn(int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y < b; ++y) {
      for (int x = l; x < r; ++x) n += DiagramPixel(x, y) != mironea::kWhite;
    }
    return n;
  }
  bool DiagramIsBlank() {
    const auto& b = window().canvas().bitmap();
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) {
        if (b.Pixel(x, y) != mironea::kWhite) return false;
      }
    }
    return true;
  }
  // Opens the settings dialog from the menu.
  void OpenDialog() {
    ui().settings_action->trigger();
    ASSERT_TRUE(dialog().isVisible());
    QApplication::setActiveWindow(&dialog());
  }

  fs::path old_cwd_;
  fs::path dir_;
  std::unique_ptr<MainWindow> window_;
};

// A key in a table of key cases: its name for failure messages, the key,
// its modifiers and the text it carries (none unless given).
struct NamedKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  QString text = {};
};

// The three ways the user closes the settings dialog: 設定, キャンセル and
// the title bar's close button.
struct DialogClose {
  const char* name;
  std::function<void(SettingsDialog&)> close;
};
inline std::vector<DialogClose> DialogCloseWays() {
  return {
      {"apply",
       [](SettingsDialog& f) {
         QTest::mouseClick(DialogControls(f).apply_button, Qt::LeftButton);
       }},
      {"cancel",
       [](SettingsDialog& f) {
         QTest::mouseClick(DialogControls(f).cancel_button, Qt::LeftButton);
       }},
      {"title bar", [](SettingsDialog& f) { f.close(); }},
  };
}

// Chooses an item of a picker as the user does with the mouse: the picker
// takes the item and reports it as activated. (The offscreen platform does
// not deliver clicks inside the drop-down list.)
inline void ChooseItem(QComboBox* picker, int index) {
  picker->setCurrentIndex(index);
  emit picker->activated(index);
}

// The diagram the output command draws for a product size with the other
// fields at their start values and the default settings.
inline mironea::Bitmap Diagram(const std::string& yoko,
                               const std::string& tate) {
  mironea::FieldTexts fields{tate, yoko, "3", "3", "15", "1", "1", "1"};
  const auto in =
      mironea::ReadLayoutInput(fields, false, 0, 0, mironea::AdjustTable{});
  mironea::RasterCanvas canvas;
  mironea::ClearSheet(canvas);
  mironea::DrawSheet(canvas, *in, mironea::ComputeLayout(*in),
                     mironea::DrawOptions{});
  return canvas.bitmap();
}

// Clicks a control through the window system, as the platform delivers a
// click: to the control's window, at the control's middle.
inline void ClickThroughWindow(QWidget* control,
                               Qt::MouseButton button = Qt::LeftButton) {
  QWidget* window = control->window();
  QTest::mouseClick(window->windowHandle(), button, {},
                    control->mapTo(window, control->rect().center()));
}

// Waits until the window is the active one.
inline bool BecomesActive(QWidget* window) {
  return QTest::qWaitFor(
      [window] { return QApplication::activeWindow() == window; }, 10000);
}

// Opens a picker's list with a click and checks that it drops below the
// picker, its left edge under the picker's, and that the text of item row
// begins 2 pixels from the item's left edge (3 with the glyph's own side
// bearing); then closes it.
inline void ExpectListDropsBelow(QComboBox* picker, int row) {
  const std::string name = picker->objectName().toStdString();
  QTest::mouseClick(picker, Qt::LeftButton);
  QAbstractItemView* view = picker->view();
  QWidget* list = view->window();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 10000))
      << name;
  const QRect on_screen(picker->mapToGlobal(QPoint(0, 0)), picker->size());
  // Under the picker, unless that would take it off the screen.
  const int screen_right = picker->screen()->geometry().right();
  EXPECT_EQ(list->geometry().left(),
            std::min(on_screen.left(), screen_right + 1 - list->width()))
      << name;
  EXPECT_GE(list->geometry().top(), on_screen.bottom()) << name;
  EXPECT_LE(list->geometry().top(), on_screen.bottom() + 1) << name;
  // Where the item's text begins: its first inked column, less the side
  // bearing that the same text drawn at x 0 in the same font shows.
  const QModelIndex index = picker->model()->index(row, 0);
  const QRect item = view->visualRect(index);
  const QImage shot = view->viewport()->grab().toImage();
  const int right = std::min(item.right(), shot.width() - 1);
  auto first_ink = [](const QImage& image, QRect rect, QRgb background) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      for (int y = rect.top(); y <= rect.bottom(); ++y) {
        if (image.pixel(x, y) != background) return x;
      }
    }
    return -1;
  };
  const int ink = first_ink(
      shot, QRect(item.left(), item.top(), right - item.left(), item.height()),
      shot.pixel(right, item.top() + 1));
  QImage probe(item.width(), item.height(), QImage::Format_RGB32);
  probe.fill(Qt::white);
  {
    QPainter p(&probe);
    // Exactly the list's font: properties the list inherits would
    // otherwise come from the application's font, the picture's own.
    QFont font = view->font();
    font.setResolveMask(QFont::AllPropertiesResolved);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(probe.rect(), Qt::AlignLeft | Qt::AlignVCenter,
               index.data().toString());
  }
  const int bearing = first_ink(probe, probe.rect(), qRgb(255, 255, 255));
  EXPECT_EQ(ink - item.left() - bearing, 2) << name;
  picker->hidePopup();
}

// Where the menu bar item 設定 lies, for a mouse click.
inline QPoint SettingsItemCentre(MainWindow& f) {
  const MainControls ui(f);
  return ui.menu_bar->actionGeometry(ui.settings_action).center();
}

}  // namespace window_test
