// The fixture of the window tests: both windows as the program creates them,
// in a fresh working folder, with helpers that type, click and read back.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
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
#include <vector>

#include "core/layout.h"
#include "diagram/glyphs.h"
#include "diagram/sheet.h"
#include "main_window.h"
#include "platform/raster_canvas.h"
#include "program.h"
#include "settings_dialog.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << s.toStdString();
}

namespace window_test {

using mironea::Color;
using mironea::SettingsRecord;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// What an error box showed before the test closed it with its OK button.
struct ErrorBox {
  bool seen = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Runs an action and closes (by clicking OK) every error box it opens,
// keeping what the last one showed.
inline ErrorBox CloseErrorBoxes(const std::function<void()>& action) {
  ErrorBox box;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* mb = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!mb) return;
    box = {true, mb->windowTitle(), mb->text(), mb->icon()};
    QTest::mouseClick(mb->button(QMessageBox::Ok), Qt::LeftButton);
  });
  timer.start();
  action();
  timer.stop();
  return box;
}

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
    dialog_.reset();
    window_.reset();
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }

  // Creates the windows (after the test may have written "data") and shows
  // the main one, active.
  void Start() {
    window_ = std::make_unique<MainWindow>();
    dialog_ = std::make_unique<SettingsDialog>(window_.get());
    window_->settings_dialog = dialog_.get();
    window_->show();
    QApplication::setActiveWindow(window_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  MainWindow& window() { return *window_; }
  SettingsDialog& dialog() { return *dialog_; }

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
    Type(window().product_height, "55");
    Type(window().product_width, "91");
  }
  void ClickOutput() {
    QTest::mouseClick(window().output_button, Qt::LeftButton);
  }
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
    window().settings_action->trigger();
    ASSERT_TRUE(dialog().isVisible());
    QApplication::setActiveWindow(&dialog());
  }

  fs::path old_cwd_;
  fs::path dir_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<SettingsDialog> dialog_;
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
         QTest::mouseClick(f.apply_button, Qt::LeftButton);
       }},
      {"cancel",
       [](SettingsDialog& f) {
         QTest::mouseClick(f.cancel_button, Qt::LeftButton);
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
  return f.menu_bar->actionGeometry(f.settings_action).center();
}

}  // namespace window_test
