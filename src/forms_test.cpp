// The two windows driven through real widgets and real key and mouse
// events, under Qt's offscreen platform.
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
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "Unit1.h"
#include "Unit2.h"
#include "diagram/glyphs.h"
#include "diagram/sheet.h"
#include "program.h"

// Readable QString values in failure messages.
void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

namespace {

using mironea::Color;
using mironea::SettingsRecord;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// What an error box showed before the test closed it with its OK button.
struct ErrorBox {
  // Stays false when the action opened no box, and the other fields then keep their defaults.
  bool seen = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Runs an action and closes (by clicking OK) every error box it opens,
// keeping what the last one showed.
ErrorBox CloseErrorBoxes(const std::function<void()>& action) {
  ErrorBox box;
  // A modal message box runs its own event loop inside action(), so the call does not return until
  // the box is closed. The timer fires in that inner loop and does the closing; without it the
  // test would hang.
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // The cast gives null when nothing modal is open or the modal widget is no message box, and
    // the tick then does nothing.
    auto* mb = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!mb) return;
    // The contents are copied before the click, because the box may be gone once it has been
    // answered.
    box = {true, mb->windowTitle(), mb->text(), mb->icon()};
    QTest::mouseClick(mb->button(QMessageBox::Ok), Qt::LeftButton);
  });
  timer.start();
  action();
  timer.stop();
  return box;
}

// Both windows as the program creates them, in a fresh working directory.
class FormsTest : public testing::Test {
 protected:
  // The process id and the test name keep test programs running side by side out of each other's
  // folders, and leftovers of an earlier run are removed first. The working directory changes
  // before any window exists, since the tests find "data" by a relative path.
  void SetUp() override {
    old_cwd_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("mironea-forms-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  // The dialog goes first because it was built with a pointer to the main window. The old working
  // directory is restored before the folder is deleted, so that the process does not stand in a
  // removed directory.
  void TearDown() override {
    form2_.reset();
    form1_.reset();
    fs::current_path(old_cwd_);
    fs::remove_all(dir_);
  }

  // Creates the windows (after the test may have written "data") and shows
  // the main one, active.
  void Start() {
    // The two windows refer to each other: the dialog takes the main window in its constructor,
    // and the main window gets the dialog through Form2 afterwards. Form2 must be set before N1 is
    // triggered. Waiting for activation matters because focus and key tests need an active window.
    form1_ = std::make_unique<TForm1>();
    form2_ = std::make_unique<TForm2>(form1_.get());
    form1_->Form2 = form2_.get();
    form1_->show();
    QApplication::setActiveWindow(form1_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form1_.get()));
  }

  TForm1& f1() { return *form1_; }
  TForm2& f2() { return *form2_; }

  // Call this before Start when the test is about loading, as the settings are read when the
  // windows start up.
  void WriteData(const Bytes& b) {
    std::ofstream("data", std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()),
               static_cast<std::streamsize>(b.size()));
  }
  // A missing file gives an empty vector, so a comparison with expected bytes fails instead of
  // crashing.
  static Bytes ReadData() {
    std::ifstream in("data", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Focuses a field the way a click would, selecting nothing.
  void Focus(QWidget* w) {
    // A line edit selects its whole text when it gets the focus by Tab, but not for the mouse
    // reason, so the cursor tests start without a selection.
    w->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w);
  }
  // Replaces a field's text as typing would (select all, then type).
  void Type(QLineEdit* edit, const QString& text) {
    // The Backspace clears the field before anything is typed, so Type(edit, "") leaves it empty.
    // The text goes through the key filter, which drops characters other than digits and points;
    // tests that need others use setText.
    Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // Leaves the focused field with Tab.
  static void Tab() {
    // The key goes to whichever widget has the focus, so something must be focused before the
    // call. Leaving a number field this way also runs its rounding.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  // Types the card (91 across, 55 down) into the product fields.
  void TypeCard() {
    Type(f1().Ed_s_tate, "55");
    Type(f1().Ed_s_yoko, "91");
  }
  // The press moves the focus to the button, so a field being edited is left, and rounded, before
  // the command runs. On a disabled button the click does nothing.
  void ClickOutput() { QTest::mouseClick(f1().Button1, Qt::LeftButton); }
  Color DiagramPixel(int x, int y) {
    return f1().canvas().bitmap().Pixel(x, y);
  }
  // How many pixels of the rectangle are not white.
  int InkIn(int l, int t, int r, int b) {
    // The right and bottom edges are exclusive, as in the drawing's rectangles.
    int n = 0;
    for (int y = t; y < b; ++y) {
      for (int x = l; x < r; ++x) n += DiagramPixel(x, y) != mironea::kWhite;
    }
    return n;
  }
  bool DiagramIsBlank() {
    const auto& b = f1().canvas().bitmap();
    for (int y = 0; y < b.height(); ++y) {
      for (int x = 0; x < b.width(); ++x) {
        if (b.Pixel(x, y) != mironea::kWhite) return false;
      }
    }
    return true;
  }
  // Opens the settings dialog from the menu.
  void OpenDialog() {
    // The call returns with the dialog still open, so the test can go on driving it. The dialog is
    // then made the active window by hand, because the tests have no window manager to do it.
    f1().N1->trigger();
    ASSERT_TRUE(f2().isVisible());
    QApplication::setActiveWindow(&f2());
  }

  fs::path old_cwd_;
  fs::path dir_;
  // The dialog is declared after the main window, so the implicit destruction order is also dialog
  // first.
  std::unique_ptr<TForm1> form1_;
  std::unique_ptr<TForm2> form2_;
};

// ---------------------------------------------------------------- start-up

TEST_F(FormsTest, StartUpState) {
  Start();
  EXPECT_EQ(f1().windowTitle(), "ミロネア v0.2");
  ASSERT_EQ(f1().CB_ban->count(), 10);
  ASSERT_EQ(f1().CB_sai->count(), 13);
  EXPECT_EQ(f1().CB_ban->currentText(), "四六判");
  EXPECT_EQ(f1().CB_sai->currentText(), "全紙");
  EXPECT_EQ(f1().CB_ban->itemText(9), "AB判");
  EXPECT_EQ(f1().CB_sai->itemText(12), "長１２切");
  EXPECT_EQ(f1().Image2->Picture().pixel(30, 20), qRgb(128, 255, 128));
  EXPECT_EQ(f1().Image2->Picture().pixel(0, 0), qRgb(0, 0, 0));
  // The two product fields start empty while the others have defaults. That is why the output
  // button is disabled below until both are filled.
  struct Field {
    QLineEdit* edit;
    const char* text;
  } fields[] = {{f1().Ed_s_tate, ""},  {f1().Ed_s_yoko, ""},
                {f1().Ed_d_tate, "3"}, {f1().Ed_d_yoko, "3"},
                {f1().Ed_k, "15"},     {f1().Ed_kj, "1"},
                {f1().Ed_left, "1"},   {f1().Ed_right, "1"}};
  for (const auto& f : fields) {
    EXPECT_EQ(f.edit->text(), f.text) << f.edit->objectName().toStdString();
  }
  EXPECT_FALSE(f1().CB_Hanten->isChecked());
  EXPECT_FALSE(f1().Button1->isEnabled());
  EXPECT_TRUE(f1().N1->isEnabled());
  EXPECT_FALSE(f1().N2->isEnabled());
  EXPECT_TRUE(DiagramIsBlank());
  EXPECT_EQ(QApplication::focusWidget(), f1().CB_ban);
  EXPECT_FALSE(f2().isVisible());
  EXPECT_EQ(f1().settings, SettingsRecord{});
  // Both windows are destroyed here rather than in TearDown, so that the check for "data" also
  // covers what their destructors do.
  form2_.reset();
  form1_.reset();
  EXPECT_FALSE(fs::exists("data")) << "starting and closing wrote data";
}

TEST_F(FormsTest, ClosingTheMainWindowEndsWithExitCode0AndWritesNothing) {
  // Start is not called: RunProgram brings up its own windows and blocks in the event loop. The
  // zero timer therefore runs once that loop is going, finds the main window among the top-level
  // widgets and closes it, which lets RunProgram return. If no main window were found, closed
  // would stay false.
  bool closed = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* form = qobject_cast<TForm1*>(w)) closed = form->close();
    }
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(fs::exists("data"));
}

// The file is 11 + 8 * 130 = 1051 bytes: three display flags, a four-byte colour, a four-byte
// colour index, then two four-byte reductions for each of 130 sheets. Numbers are little-endian,
// so the bytes C0 FF C0 00 load as the colour 0x00C0FFC0.
TEST_F(FormsTest, StartUpLoadsData) {
  Bytes b(1051, 0);
  b[0] = 1;                               // kami on, dobu and kuwae off
  b[3] = 0xC0, b[4] = 0xFF, b[5] = 0xC0;  // pale green
  b[7] = 3;
  b[11] = 10;  // sheet 0 long side -10
  WriteData(b);
  Start();
  EXPECT_EQ(f1().settings.kami_disp, 1);
  EXPECT_EQ(f1().settings.dobu_disp, 0);
  EXPECT_EQ(f1().settings.product_color, 0x00C0FFC0u);
  EXPECT_EQ(f1().settings.color_index, 3);
  EXPECT_EQ(f1().settings.adjust[0].adj_long, 10);
  // The card on 1081 x 788: first piece 10 mm from the left edge.
  TypeCard();
  ClickOutput();
  // Drawing with the loaded values shows that they reach the diagram and not just the settings
  // record.
  EXPECT_EQ(DiagramPixel(90, 95), 0x00C0FFC0u);  // inside the first piece
  EXPECT_EQ(ReadData(), b) << "start-up must not write data";
}

TEST_F(FormsTest, WindowAndControlGeometry) {
  Start();
  EXPECT_EQ(f1().centralWidget()->size(), QSize(861, 524));
  // Equal minimum and maximum sizes are what makes a Qt window fixed in size.
  EXPECT_EQ(f1().minimumSize(), f1().maximumSize()) << "window is resizable";
  EXPECT_FALSE(f1().windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(f1().windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(f1().N1->text(), "設定");
  EXPECT_EQ(f1().N2->text(), "印刷");
  struct Geometry {
    const char* name;
    QRect rect;
  } cases[] = {
      {"GroupBox3", {8, 8, 161, 129}},   {"CB_ban", {34, 16, 89, 22}},
      {"CB_sai", {34, 46, 89, 22}},      {"Image2", {42, 72, 69, 49}},
      {"GroupBox1", {8, 144, 161, 153}}, {"Ed_s_tate", {72, 20, 57, 20}},
      {"Ed_s_yoko", {72, 46, 57, 20}},   {"Ed_d_tate", {72, 72, 57, 20}},
      {"Ed_d_yoko", {72, 98, 57, 20}},   {"CB_Hanten", {72, 126, 17, 17}},
      {"GroupBox2", {8, 304, 161, 129}}, {"Ed_k", {72, 20, 57, 20}},
      {"Ed_kj", {72, 46, 57, 20}},       {"Ed_left", {72, 72, 57, 20}},
      {"Ed_right", {72, 98, 57, 20}},    {"Button1", {8, 440, 161, 41}},
      {"Image3", {8, 490, 167, 25}},     {"Image1", {176, 8, 680, 510}},
  };
  // Controls are found by object name, so renaming one breaks this test. A geometry is relative to
  // the parent widget, which is why Ed_s_tate and Ed_k can share the same rectangle.
  for (const auto& c : cases) {
    auto* w = f1().findChild<QWidget*>(c.name);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->geometry(), c.rect) << c.name;
  }
  struct LabelCase {
    const char* name;
    const char* text;
    QPoint at;
  } labels[] = {{"Label1", "寸法", {8, 24}},
                {"Label12", "90°回転", {16, 128}},
                {"Label9", "クワエ尻", {8, 50}},
                {"Label10", "右", {24, 102}}};
  for (const auto& c : labels) {
    auto* l = f1().findChild<QLabel*>(c.name);
    ASSERT_NE(l, nullptr) << c.name;
    EXPECT_EQ(l->text(), c.text) << c.name;
    EXPECT_EQ(l->pos(), c.at) << c.name;
  }
  EXPECT_EQ(f1().Button1->text(), "出力");
}

TEST_F(FormsTest, TabOrderWalksTheFieldsAndTheButton) {
  Start();
  TypeCard();  // so that 出力 is enabled and takes the focus
  Focus(f1().CB_ban);
  // The walk starts at CB_ban and must end there again, which proves that the tab order is a
  // closed ring. It goes through the second group box before the first. The fields passed hold
  // valid numbers, so rounding them on the way opens no error box.
  const char* want[] = {"CB_sai",    "Ed_k",      "Ed_kj",     "Ed_left",
                        "Ed_right",  "Ed_s_tate", "Ed_s_yoko", "Ed_d_tate",
                        "Ed_d_yoko", "CB_Hanten", "Button1",   "CB_ban"};
  for (const char* name : want) {
    Tab();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), name);
  }
}

TEST_F(FormsTest, CutPickerSwitchesOnlyTheThumbnail) {
  Start();
  TypeCard();
  ClickOutput();
  // A copy, not a reference, so that later drawing cannot change what it is compared with.
  const mironea::Bitmap before = f1().canvas().bitmap();
  Focus(f1().CB_sai);
  // Five steps down from the first item reach index 5. Going through the keyboard runs the
  // picker's own change handling.
  for (int i = 0; i < 5; ++i) QTest::keyClick(f1().CB_sai, Qt::Key_Down);
  ASSERT_EQ(f1().CB_sai->currentText(), "長３切");
  // Lines at y 16 and 32, none across.
  const QImage& thumb = f1().Image2->Picture();
  EXPECT_EQ(thumb.pixel(30, 16), qRgb(0, 0, 0));
  EXPECT_EQ(thumb.pixel(30, 32), qRgb(0, 0, 0));
  EXPECT_EQ(thumb.pixel(34, 10), qRgb(128, 255, 128));
  EXPECT_TRUE(f1().canvas().bitmap() == before) << "the diagram changed";

  Focus(f1().CB_ban);
  QTest::keyClick(f1().CB_ban, Qt::Key_Down);
  EXPECT_EQ(f1().CB_ban->currentText(), "Ｂ判");
  EXPECT_EQ(f1().Image2->Picture(), thumb);
  EXPECT_TRUE(f1().canvas().bitmap() == before);
}

// ------------------------------------------------------------ key filter

TEST_F(FormsTest, KeyFilterPassesOnlyDigitsPointAndBackspace) {
  Start();
  QLineEdit* e = f1().Ed_s_tate;
  Focus(e);
  // The filter judges characters one by one, not the number they form: removing the 5 leaves
  // "12.", and two more points are accepted after it.
  QTest::keyClicks(e, "12.5");
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->text(), "12.");
  QTest::keyClicks(e, "..3");
  EXPECT_EQ(e->text(), "12...3") << "points are not limited";

  // With known text on the clipboard, a Ctrl+V that got through would visibly replace the field.
  QGuiApplication::clipboard()->setText("777");
  // The text of each key event is given explicitly, because full-width characters and control
  // codes depend on that text and not on the key code.
  struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
  } cancelled[] = {
      {"letter", Qt::Key_A, Qt::NoModifier, "a"},
      {"minus", Qt::Key_Minus, Qt::NoModifier, "-"},
      {"space", Qt::Key_Space, Qt::NoModifier, " "},
      {"comma", Qt::Key_Comma, Qt::NoModifier, ","},
      {"full-width digit", Qt::Key_1, Qt::NoModifier, "１"},
      {"full-width point", Qt::Key_Period, Qt::NoModifier, "．"},
      {"half-width katakana", Qt::Key_A, Qt::NoModifier, "ｱ"},
      {"enter", Qt::Key_Return, Qt::NoModifier, "\r"},
      {"escape", Qt::Key_Escape, Qt::NoModifier, "\x1b"},
      {"ctrl+c", Qt::Key_C, Qt::ControlModifier, "\x03"},
      {"ctrl+v", Qt::Key_V, Qt::ControlModifier, "\x16"},
      {"ctrl+x", Qt::Key_X, Qt::ControlModifier, "\x18"},
      {"ctrl+z", Qt::Key_Z, Qt::ControlModifier, "\x1a"},
  };
  for (const auto& k : cancelled) {
    // The whole text is selected, so a typed character, paste or cut that slipped through would
    // replace or remove it. The text is set again for each key, which keeps the cases independent.
    e->setText("12");
    e->selectAll();
    QKeyEvent press(QEvent::KeyPress, k.key, k.mods, k.text);
    QApplication::sendEvent(e, &press);
    EXPECT_EQ(e->text(), "12") << k.name;
  }
  // Keys that type nothing still work.
  e->setText("123");
  // Traced: Delete at the start turns "123" into "23", End and Left put the cursor between 2 and
  // 3, and Backspace removes the 2, leaving "3".
  e->setCursorPosition(0);
  QTest::keyClick(e, Qt::Key_Delete);
  QTest::keyClick(e, Qt::Key_End);
  QTest::keyClick(e, Qt::Key_Left);
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->text(), "3");
  // Tab still moves the focus.
  Tab();
  EXPECT_EQ(QApplication::focusWidget(), f1().Ed_s_yoko);
}

// ------------------------------------------------------- enabling rule

TEST_F(FormsTest, OutputIsEnabledExactlyWhenNoFieldIsEmpty) {
  Start();
  Type(f1().Ed_s_tate, "5");
  EXPECT_FALSE(f1().Button1->isEnabled());
  Type(f1().Ed_s_yoko, "5");
  EXPECT_TRUE(f1().Button1->isEnabled()) << "second product field typed";
  // The other fields are filled while one is emptied, so a field missing from the rule would show
  // up by name.
  for (QLineEdit* field : f1().Fields()) {
    const QString keep = field->text();
    Focus(field);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(f1().Button1->isEnabled())
        << field->objectName().toStdString();
    // The text is no number, yet the button is enabled: the rule asks whether a field is empty,
    // not whether it is valid.
    QTest::keyClicks(field, "1.2.3");
    EXPECT_TRUE(f1().Button1->isEnabled()) << field->objectName().toStdString();
    // The good text must be back before the next Focus leaves this field, since leaving it with
    // "1.2.3" would open an error box that nothing here closes.
    field->setText(keep);
  }
  // Pickers and the turn switch do not run the rule.
  Focus(f1().CB_sai);
  f1().Ed_k->setText("");
  // The button is forced on although Ed_k is empty. Had the check box or the picker run the rule,
  // it would be switched off again.
  f1().Button1->setEnabled(true);
  f1().CB_Hanten->click();
  QTest::keyClick(f1().CB_sai, Qt::Key_Down);
  EXPECT_TRUE(f1().Button1->isEnabled());
}

// ------------------------------------------------------------ round-down

TEST_F(FormsTest, LeavingAFieldRoundsItDownToOneDecimal) {
  // The expected values follow from multiplying by ten, rounding down and dividing again: 12.345
  // gives 123.45, then 123, then 12.3. Down means towards minus infinity, so -2.25 gives -22.5,
  // then -23, then -2.3. Long numbers are written with 15 significant digits.
  Start();
  struct Case {
    const char* text;
    bool typed;  // typed through the key filter, else pasted
    const char* want;
  } cases[] = {
      {"12.345", true, "12.3"},
      {"3", true, "3"},
      {"0.05", true, "0"},
      {"12.0", true, "12"},
      {"007", true, "7"},
      {".", true, "0"},
      {"5.", true, "5"},
      {".5", true, "0.5"},
      {"0.3", true, "0.3"},
      {"0.35", true, "0.3"},
      {"7.99", true, "7.9"},
      {"1234567890123456", true, "1.23456789012346E15"},
      {"1.23456789012346E15", false, "1.23456789012346E15"},
      {" 5 ", false, "5"},
      {"1e2", false, "100"},
      {"-2.25", false, "-2.3"},
  };
  for (const auto& c : cases) {
    QLineEdit* e = f1().Ed_left;
    // Spaces, letters and minus signs would be stopped by the key filter, so those cases are set
    // directly.
    if (c.typed) {
      Type(e, c.text);
    } else {
      Focus(e);
      e->setText(c.text);
    }
    // The text is still as entered here, which shows that the rounding belongs to leaving the
    // field and not to typing.
    EXPECT_EQ(e->text(), c.text) << "before leaving: " << c.text;
    // No box is expected, but an unexpected one would block the test, so the Tab runs under the
    // helper that closes it.
    const ErrorBox box = CloseErrorBoxes([] { Tab(); });
    EXPECT_FALSE(box.seen) << c.text << ": " << box.text.toStdString();
    EXPECT_EQ(e->text(), c.want) << c.text;
  }
  // Leaving an empty field does nothing.
  Type(f1().Ed_right, "");
  const ErrorBox box = CloseErrorBoxes([] { Tab(); });
  EXPECT_FALSE(box.seen);
  EXPECT_EQ(f1().Ed_right->text(), "");
}

TEST_F(FormsTest, LeavingABadFieldShowsTheErrorBoxAndKeepsTheText) {
  Start();
  TypeCard();
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"1.2.3", "'1.2.3' は浮動小数点数ではありません."},
      {"..", "'..' は浮動小数点数ではありません."},
      // Ten times this overflows a double.
      {"1797693134862315700000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000",
       "浮動小数点数のオーバーフロー."},
  };
  for (const auto& c : cases) {
    Type(f1().Ed_kj, c.text);
    // The text is kept after the error, so returning to the field and leaving it again must report
    // the same error a second time.
    for (int round = 0; round < 2; ++round) {
      Focus(f1().Ed_kj);
      const ErrorBox box = CloseErrorBoxes([] { Tab(); });
      EXPECT_TRUE(box.seen) << c.text;
      EXPECT_EQ(box.text.toStdString(), c.message) << c.text;
      EXPECT_EQ(box.title, QCoreApplication::applicationName()) << c.text;
      EXPECT_EQ(box.icon, QMessageBox::Critical) << c.text;
      EXPECT_EQ(f1().Ed_kj->text(), c.text) << c.text;
      // The bad text still counts as filled, so the button stays enabled and the error comes up
      // again when the command runs.
      EXPECT_TRUE(f1().Button1->isEnabled()) << c.text;
    }
  }
}

// -------------------------------------------------------- output command

TEST_F(FormsTest, OutputDrawsTheCard) {
  Start();
  TypeCard();
  ClickOutput();
  // Sheet outline at (67, 58)-(612, 452) and 132 white pieces, the first
  // (74, 81, 120, 109) and the last (559, 417, 605, 444).
  EXPECT_EQ(DiagramPixel(67, 58), mironea::kBlack);
  EXPECT_EQ(DiagramPixel(611, 451), mironea::kBlack);
  int outlines = 0;
  for (int col = 0; col < 11; ++col) {
    for (int row = 0; row < 12; ++row) {
      // A column takes 91 + 2 * 3 = 97 and a row 55 + 2 * 3 = 61. Eleven columns span 10 * 97 + 91
      // = 1061, leaving 15 on each side. Twelve rows span 11 * 61 + 55 = 726, and with the 15 of
      // Ed_k below them 47 is left above. Halved with integer division, the first corner is (67 +
      // 7, 58 + 23) = (74, 81).
      const int x = 67 + (15 + 97 * col) / 2;
      const int y = 58 + (47 + 61 * row) / 2;
      outlines += DiagramPixel(x, y) == mironea::kBlack;
    }
  }
  EXPECT_EQ(outlines, 132);
  EXPECT_EQ(DiagramPixel(74, 81), mironea::kBlack);
  EXPECT_EQ(DiagramPixel(119, 108), mironea::kBlack);
  EXPECT_EQ(DiagramPixel(90, 95), mironea::kWhite);
  EXPECT_EQ(DiagramPixel(604, 443), mironea::kBlack);
  // The first piece ends before x 120 and the second starts at 67 + (15 + 97) / 2 = 123, so x 121
  // lies between them.
  EXPECT_EQ(DiagramPixel(121, 95), mironea::kWhite) << "gutter";
}

TEST_F(FormsTest, ClickingOutputRoundsTheFieldBeingEdited) {
  Start();
  Type(f1().Ed_s_tate, "55");
  Type(f1().Ed_s_yoko, "91.99");
  ClickOutput();
  // The field was never left with Tab; the click alone caused the rounding from 91.99.
  EXPECT_EQ(f1().Ed_s_yoko->text(), "91.9");
  EXPECT_EQ(DiagramPixel(74, 81), mironea::kBlack);
}

TEST_F(FormsTest, OutputErrorsBlankTheDiagram) {
  struct Case {
    const char* name;
    const char* field;
    const char* text;
    const char* message;  // nullptr: no box, plain white picture
  } cases[] = {
      {"bad bleed", "Ed_d_yoko", "1.2.3",
       "'1.2.3' は浮動小数点数ではありません."},
      {"zero width hides a bad margin", "Ed_s_yoko", "0", nullptr},
      {"too many pieces", nullptr, nullptr, "面付数が多すぎます"},
  };
  Start();
  for (const auto& c : cases) {
    TypeCard();
    // Valid texts replace whatever the previous case left behind, while TypeCard has restored the
    // two product fields.
    for (auto* f : f1().Fields()) {
      if (f != f1().Ed_s_tate && f != f1().Ed_s_yoko) f->setText("1");
    }
    ClickOutput();
    // A real drawing must be there first; otherwise a blank picture afterwards would not show that
    // the error cleared it.
    ASSERT_FALSE(DiagramIsBlank()) << c.name;
    if (c.field) {
      f1().findChild<QLineEdit*>(c.field)->setText(c.text);
      // The margin is unreadable as well, but the zero width ends the command before that is
      // reported, so no box is expected.
      if (std::string(c.name) == "zero width hides a bad margin") {
        f1().Ed_left->setText("x");
      }
    } else {
      // 0.1 x 0.1 on ハトロン判 全紙 with no bleed or margins.
      for (auto* f : f1().Fields()) f->setText("0");
      f1().Ed_s_tate->setText("0.1");
      f1().Ed_s_yoko->setText("0.1");
      // The tiny product on this sheet gives far more pieces than the program accepts, which
      // reaches the limit with otherwise valid numbers.
      f1().CB_ban->setCurrentIndex(4);
    }
    Focus(f1().CB_Hanten);  // leave the fields without rounding anything
    const ErrorBox box = CloseErrorBoxes([&] { ClickOutput(); });
    EXPECT_TRUE(DiagramIsBlank()) << c.name;
    EXPECT_EQ(box.seen, c.message != nullptr) << c.name;
    if (c.message) {
      EXPECT_THAT(box.text.toStdString(), testing::HasSubstr(c.message))
          << c.name;
    }
    // The other cases expect the first sheet size, so the picker goes back before the next round.
    f1().CB_ban->setCurrentIndex(0);
  }
}

// ------------------------------------------------------- settings dialog

TEST_F(FormsTest, OpeningShowsTheLiveSettings) {
  Bytes b(1051, 0);
  b[0] = 1, b[1] = 0, b[2] = 1;
  b[3] = 0xFF, b[4] = 0xC0, b[5] = 0xC0;  // swatch 5's colour
  b[7] = 5;
  b[11 + 8 * 13] = 4;  // Ｂ判 全紙 long side -4
  WriteData(b);
  Start();
  OpenDialog();
  EXPECT_FALSE(f1().isEnabled());
  EXPECT_TRUE(f2().CB_Kami->isChecked());
  EXPECT_FALSE(f2().CB_Dobu->isChecked());
  EXPECT_TRUE(f2().CB_Kuwae->isChecked());
  for (int i = 0; i < 8; ++i) {
    // The stored index decides which swatch is lowered, not the stored colour.
    EXPECT_EQ(f2().Panels[i]->lowered(), i == 5) << "Panel" << i + 1;
  }
  EXPECT_EQ(f2().color_index, 5);
  ASSERT_EQ(f2().ListBox1->count(), 130);
  EXPECT_EQ(f2().ListBox1->item(0)->text(), "四六判　　全紙　　1091×788");
  // The list shows the size with the reduction already taken off: 1085 - 4 = 1081.
  EXPECT_EQ(f2().ListBox1->item(13)->text(), "Ｂ判　　全紙　　1081×765");
  EXPECT_EQ(f2().ListBox1->item(129)->text(), "AB判　　長１２切　　361×220");
  EXPECT_EQ(f2().ListBox1->currentRow(), -1);
  EXPECT_EQ(f2().Ed_disp->text(), "");
  EXPECT_EQ(f2().CB_long->currentIndex(), -1);
  EXPECT_EQ(f2().CB_short->currentIndex(), -1);
  EXPECT_EQ(sel_row, -1);
  // Over the middle of the main window.
  const QRect m = f1().frameGeometry(), d = f2().frameGeometry();
  // The shift halves the difference and rounds down, also for a negative one, where a division by
  // 2 would round towards zero.
  EXPECT_EQ(d.left(), m.left() + ((m.width() - d.width()) >> 1));
  EXPECT_EQ(d.top(), m.top() + ((m.height() - d.height()) >> 1));
}

TEST_F(FormsTest, DialogGeometry) {
  Start();
  EXPECT_EQ(f2().windowTitle(), "設定");
  EXPECT_EQ(f2().size(), QSize(549, 248));
  EXPECT_TRUE(f2().windowFlags() & Qt::WindowStaysOnTopHint);
  struct Geometry {
    const char* name;
    QRect rect;
    const char* text;
  } cases[] = {
      {"GroupBox1", {8, 8, 225, 105}, "寸法表示"},
      {"CB_Kami", {24, 16, 121, 25}, "用紙寸法表示"},
      {"CB_Kuwae", {24, 40, 153, 25}, "クワエ左右余白寸法表示"},
      {"CB_Dobu", {24, 64, 121, 25}, "ドブ寸法表示"},
      {"GroupBox2", {8, 120, 225, 81}, "製品部分の表示色"},
      {"GroupBox3", {240, 8, 297, 193}, "用紙寸法調整"},
      {"Button2", {272, 208, 129, 33}, "設定"},
      {"Button1", {408, 208, 129, 33}, "キャンセル"},
      {"ListBox1", {8, 16, 281, 121}, nullptr},
      {"CB_long", {240, 144, 49, 20}, nullptr},
      {"Ed_short", {176, 168, 65, 20}, nullptr},
      {"Panel1", {32, 24, 33, 17}, nullptr},
      {"Panel8", {152, 48, 33, 17}, nullptr},
  };
  for (const auto& c : cases) {
    auto* w = f2().findChild<QWidget*>(c.name);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->geometry(), c.rect) << c.name;
    // Entries without a text are checked for position and size alone.
    if (!c.text) continue;
    QString text;
    // A group box has a title and buttons have a text; check boxes are abstract buttons too, so
    // these two casts cover the entries that name a text.
    if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    EXPECT_EQ(text, c.text) << c.name;
  }
  // The colours keep red in the low byte and blue in the third, hence the unpacking into QColor
  // below.
  const Color colors[8] = {0x00FFFFFF, 0x00C0C0C0, 0x00C0FFFF, 0x00C0FFC0,
                           0x00FFFFC0, 0x00FFC0C0, 0x00C0C0FF, 0x00FFC0FF};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(f2().Panels[i]->color(), colors[i]) << i;
    const QColor shown = f2().Panels[i]->palette().color(QPalette::Window);
    EXPECT_EQ(shown, QColor(colors[i] & 0xFF, (colors[i] >> 8) & 0xFF,
                            colors[i] >> 16))
        << i;
  }
  // The items run from 0 to -10, so an item's index is the size of the reduction; the adjustment
  // test relies on this.
  EXPECT_EQ(f2().CB_long->count(), 11);
  EXPECT_EQ(f2().CB_long->itemText(0), "0");
  EXPECT_EQ(f2().CB_long->itemText(10), "-10");
}

TEST_F(FormsTest, CancelAndTitleBarCloseChangeNothing) {
  Start();
  TypeCard();
  ClickOutput();
  const mironea::Bitmap diagram = f1().canvas().bitmap();
  // The first round leaves through the cancel button, the second through the window's close. Both
  // must have the same effect.
  for (int way = 0; way < 2; ++way) {
    OpenDialog();
    // The click unticks the box in the dialog alone. Since neither way of closing keeps it, the
    // second round starts ticked again, and so does the last opening.
    f2().CB_Kami->click();
    QTest::mouseClick(f2().Panels[6], Qt::LeftButton);
    EXPECT_TRUE(f2().Panels[6]->lowered());
    EXPECT_FALSE(f2().Panels[0]->lowered());
    if (way == 0) {
      QTest::mouseClick(f2().Button1, Qt::LeftButton);
    } else {
      f2().close();
    }
    EXPECT_FALSE(f2().isVisible()) << way;
    EXPECT_TRUE(f1().isEnabled()) << way;
    EXPECT_EQ(f1().settings, SettingsRecord{}) << way;
    EXPECT_TRUE(f1().canvas().bitmap() == diagram) << way;
    EXPECT_FALSE(fs::exists("data")) << way;
    EXPECT_EQ(sel_row, -1);
    // Cancel already put the lowered swatch back.
    EXPECT_TRUE(f2().Panels[0]->lowered()) << way;
    EXPECT_FALSE(f2().Panels[6]->lowered()) << way;
  }
  OpenDialog();
  EXPECT_TRUE(f2().CB_Kami->isChecked());
}

TEST_F(FormsTest, ApplyWithoutChangesWritesTheDefaults) {
  Start();
  OpenDialog();
  QTest::mouseClick(f2().Button2, Qt::LeftButton);
  // Three flags set, white with its zero fourth byte, and colour index 0. The resize fills the 130
  // pairs of reductions with zeros.
  Bytes want = {1, 1, 1, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
  want.resize(1051, 0);
  EXPECT_EQ(ReadData(), want);
  EXPECT_FALSE(f2().isVisible());
  EXPECT_TRUE(f1().isEnabled());
  EXPECT_TRUE(DiagramIsBlank()) << "出力 is disabled: no redraw";
}

TEST_F(FormsTest, ApplyStoresTheSwatchAndRedrawsWhenOutputIsEnabled) {
  Start();
  TypeCard();
  ClickOutput();
  // The text 1091 stands at (331, 455); the dimension line is at y 460.
  EXPECT_GT(InkIn(331, 455, 360, 460), 5) << "1091 text";
  OpenDialog();
  QTest::mouseClick(f2().Panels[2], Qt::LeftButton);
  f2().CB_Kami->click();  // sheet size annotation off
  QTest::mouseClick(f2().Button2, Qt::LeftButton);
  const Bytes data = ReadData();
  ASSERT_EQ(data.size(), 1051u);
  // The first flag is now 0, the colour 0x00C0FFFF is stored low byte first as FF FF C0 00, and
  // the index of the third swatch is 2.
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 11),
            (Bytes{0, 1, 1, 0xFF, 0xFF, 0xC0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(f1().settings.product_color, 0x00C0FFFFu);
  // Nothing clicked the output button after the dialog, so the new colour proves that applying
  // redrew the diagram itself.
  EXPECT_EQ(DiagramPixel(90, 95), 0x00C0FFFFu) << "piece in the new colour";
  // The sheet ends before y 452, so this strip across the full width lies below it and holds
  // nothing but the size annotation.
  EXPECT_EQ(InkIn(0, 453, 680, 470), 0) << "no size annotation";
}

TEST_F(FormsTest, ApplyWhileOutputIsDisabledSavesButDoesNotRedraw) {
  Start();
  TypeCard();
  ClickOutput();
  const mironea::Bitmap diagram = f1().canvas().bitmap();
  // One empty field is enough to disable the output button, while the diagram drawn before stays
  // on show.
  Type(f1().Ed_k, "");
  ASSERT_FALSE(f1().Button1->isEnabled());
  OpenDialog();
  QTest::mouseClick(f2().Panels[7], Qt::LeftButton);
  QTest::mouseClick(f2().Button2, Qt::LeftButton);
  // at() throws if the file is missing or too short, which fails the test instead of reading out
  // of range.
  EXPECT_EQ(ReadData().at(7), 7);
  EXPECT_TRUE(f1().canvas().bitmap() == diagram);
}

// Chooses an item of a picker as the user does with the mouse: the picker
// takes the item and reports it as activated. (The offscreen platform does
// not deliver clicks inside the drop-down list.)
void ChooseItem(QComboBox* picker, int index) {
  // Setting the index from code does not emit activated, which Qt keeps for choices made by the
  // user. It is emitted by hand so that the dialog's handler runs.
  picker->setCurrentIndex(index);
  emit picker->activated(index);
}

TEST_F(FormsTest, AdjustmentListEditsTheWorkingCopy) {
  Start();
  OpenDialog();
  // A picker change before any line is selected changes nothing.
  ChooseItem(f2().CB_long, 3);
  // With no line selected there is no entry to change, so the working copy must still equal the
  // default table.
  EXPECT_EQ(f2().adjust, mironea::AdjustTable{});
  EXPECT_EQ(f2().ListBox1->item(0)->text(), "四六判　　全紙　　1091×788");

  // Select line 0 with the mouse.
  QListWidget* list = f2().ListBox1;
  // An item view takes mouse events on its viewport, and visualItemRect is in the viewport's
  // coordinates, so the centre fits without conversion.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(sel_row, 0);
  EXPECT_EQ(f2().Ed_disp->text(), "四六判　全紙");
  EXPECT_EQ(f2().Ed_long->text(), "1091");
  EXPECT_EQ(f2().Ed_short->text(), "788");
  EXPECT_EQ(f2().CB_long->currentIndex(), 0);

  ChooseItem(f2().CB_long, 10);
  EXPECT_EQ(f2().adjust[0].adj_long, 10);
  // The line is rewritten at once from the catalogue size and the working copy: 1091 - 10 = 1081.
  EXPECT_EQ(list->item(0)->text(), "四六判　　全紙　　1081×788");
  EXPECT_EQ(list->currentRow(), 0) << "the line stays selected";
  EXPECT_EQ(f2().Ed_long->text(), "1091") << "catalogue value kept";
  // The dialog edits its own table, and the live settings change when Apply is pressed. This is
  // what lets Cancel drop the edits.
  EXPECT_EQ(f1().settings.adjust[0].adj_long, 0) << "not yet applied";

  // Keyboard selection of AB判 角１２切: its first size is the smaller one.
  Focus(list);
  list->setCurrentRow(127);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(sel_row, 128);
  ChooseItem(f2().CB_long, 3);
  ChooseItem(f2().CB_short, 2);
  // The first picker lowers the first size, whichever of the two is larger: 271 - 3 = 268, and the
  // second size loses 2.
  EXPECT_EQ(list->item(128)->text(), "AB判　　角１２切　　268×291");

  // The display-only fields and pickers discard keys.
  Focus(f2().Ed_long);
  // Neither a digit nor Backspace may get through, so the catalogue value 271 stays.
  QTest::keyClicks(f2().Ed_long, "5");
  QTest::keyClick(f2().Ed_long, Qt::Key_Backspace);
  EXPECT_EQ(f2().Ed_long->text(), "271");
  Focus(f2().CB_short);
  QTest::keyClick(f2().CB_short, Qt::Key_Down);
  QTest::keyClick(f2().CB_short, Qt::Key_Up);
  EXPECT_EQ(f2().CB_short->currentIndex(), 2);
  Focus(f2().Ed_disp);
  QTest::keyClick(f2().Ed_disp, Qt::Key_Delete);
  EXPECT_EQ(f2().Ed_disp->text(), "AB判　角１２切");

  QTest::mouseClick(f2().Button2, Qt::LeftButton);
  const Bytes data = ReadData();
  EXPECT_EQ(Bytes(data.begin() + 11, data.begin() + 15), (Bytes{10, 0, 0, 0}));
  EXPECT_EQ(data.at(11 + 8 * 128), 3);
  EXPECT_EQ(data.at(15 + 8 * 128), 2);
  EXPECT_EQ(f1().settings.adjust[0].adj_long, 10);

  // A new opening starts with no line selected and shows the reductions.
  OpenDialog();
  EXPECT_EQ(sel_row, -1);
  EXPECT_EQ(f2().ListBox1->currentRow(), -1);
  EXPECT_EQ(f2().ListBox1->item(0)->text(), "四六判　　全紙　　1081×788");
}

TEST_F(FormsTest, ADamagedColourIndexSelectsNoSwatch) {
  Bytes b(1051, 0);
  b[0] = b[1] = b[2] = 1;
  b[3] = 0x12, b[4] = 0x34, b[5] = 0x56;
  // There are eight swatches, numbered 0 to 7, so 9 names none of them.
  b[7] = 9;
  WriteData(b);
  Start();
  OpenDialog();
  // Only the panel already named as selected (Panel1 at first) is lowered.
  for (int i = 1; i < 8; ++i) EXPECT_FALSE(f2().Panels[i]->lowered()) << i;
  EXPECT_EQ(sel_panel, f2().Panels[0]);
  QTest::mouseClick(f2().Button2, Qt::LeftButton);
  // Applying takes the colour from the panel held in sel_panel, here the white first one, and so
  // replaces the loaded 0x00563412. The index is written back unchanged as 9.
  EXPECT_EQ(f1().settings.product_color, 0x00FFFFFFu);
  EXPECT_EQ(f1().settings.color_index, 9);
  const Bytes data = ReadData();
  EXPECT_EQ(Bytes(data.begin() + 3, data.begin() + 11),
            (Bytes{0xFF, 0xFF, 0xFF, 0, 9, 0, 0, 0}));
}

TEST_F(FormsTest, AnUnwritableDataFileIsReportedAndTheSettingsStillApply) {
  // A directory of that name makes opening the file for writing fail whatever the user's rights
  // are, which removing write permission would not do for root. It also means that the windows
  // start without a readable file.
  fs::create_directory("data");
  Start();
  TypeCard();
  ClickOutput();
  OpenDialog();
  QTest::mouseClick(f2().Panels[3], Qt::LeftButton);
  const ErrorBox box =
      CloseErrorBoxes([&] { QTest::mouseClick(f2().Button2, Qt::LeftButton); });
  EXPECT_TRUE(box.seen);
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  // The message must contain the full path, so the user can tell which file could not be written.
  EXPECT_THAT(box.text.toStdString(),
              testing::HasSubstr((fs::current_path() / "data").string()));
  // The failed write does not undo the change: the settings, the redraw and the closing of the
  // dialog all go ahead.
  EXPECT_EQ(f1().settings.color_index, 3);
  EXPECT_EQ(DiagramPixel(90, 95), 0x00C0FFC0u) << "new colour in use";
  EXPECT_FALSE(f2().isVisible());
  EXPECT_TRUE(f1().isEnabled());
  EXPECT_TRUE(fs::is_directory("data"));
}

TEST_F(FormsTest, TheMainWindowIgnoresInputWhileTheDialogIsOpen) {
  Start();
  TypeCard();
  OpenDialog();
  // The button itself is enabled, as the card has been typed; it is the disabled main window that
  // must swallow the click.
  QTest::mouseClick(f1().Button1, Qt::LeftButton);
  EXPECT_TRUE(DiagramIsBlank()) << "出力 ran while the dialog was open";
  QTest::keyClicks(f1().Ed_k, "9");
  EXPECT_EQ(f1().Ed_k->text(), "15");
  // The close request is refused while the dialog is open, so the dialog cannot be left behind
  // without its main window.
  f1().close();
  EXPECT_TRUE(f1().isVisible()) << "closed while disabled";
  QTest::mouseClick(f2().Button1, Qt::LeftButton);
  // The same click now draws, which shows that the earlier one had no effect because of the open
  // dialog and not for some other reason.
  QTest::mouseClick(f1().Button1, Qt::LeftButton);
  EXPECT_FALSE(DiagramIsBlank());
}

// ------------------------------------- faults found when tried by a user

// The X server delivers the main Delete key with the text "\x7f"; like the
// keypad Delete (no text) it edits and is no typed character.
TEST_F(FormsTest, DeleteKeysEditTheFields) {
  Start();
  // The events are built by hand, because the two keys differ in the modifier and text they carry
  // and the filter sees both.
  struct Case {
    const char* name;
    Qt::KeyboardModifiers mods;
    QString text;
  } deletes[] = {
      {"main Delete", Qt::NoModifier, "\x7f"},
      {"keypad Delete", Qt::KeypadModifier, ""},
  };
  for (const auto& c : deletes) {
    for (QLineEdit* e : f1().Fields()) {
      Focus(e);
      e->setText("123");
      // With the cursor after the 1, Delete removes the 2 and leaves "13".
      e->setCursorPosition(1);
      QKeyEvent one(QEvent::KeyPress, Qt::Key_Delete, c.mods, c.text);
      QApplication::sendEvent(e, &one);
      EXPECT_EQ(e->text(), "13") << c.name << " after the cursor";
      e->setText("12345");
      // Three characters from position 1 select "234", so deleting them leaves "15".
      e->setSelection(1, 3);
      QKeyEvent selection(QEvent::KeyPress, Qt::Key_Delete, c.mods, c.text);
      QApplication::sendEvent(e, &selection);
      EXPECT_EQ(e->text(), "15") << c.name << " on a selection";
    }
  }
  // Backspace still edits, and "\x7f" typed some other way is still no
  // accepted character.
  QLineEdit* e = f1().Ed_k;
  e->setText("12");
  e->setCursorPosition(2);
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->text(), "1");
  // The same text with a different key code is refused, so the exception has to depend on the
  // Delete key and not on the character.
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "\x7f");
  QApplication::sendEvent(e, &typed);
  EXPECT_EQ(e->text(), "1");
}

// The diagram the output command draws for a product size with the other
// fields at their start values and the default settings.
mironea::Bitmap Diagram(const std::string& yoko, const std::string& tate) {
  // The texts go in with the height first, the reverse of this function's parameters. The result
  // of reading them is dereferenced without a check, so callers must pass sizes that can be drawn.
  mironea::FieldTexts fields{tate, yoko, "3", "3", "15", "1", "1", "1"};
  const auto in =
      mironea::ReadLayoutInput(fields, false, 0, 0, mironea::AdjustTable{});
  mironea::RasterCanvas canvas;
  mironea::ClearSheet(canvas);
  mironea::DrawSheet(canvas, *in, mironea::ComputeLayout(*in),
                     mironea::DrawOptions{});
  return canvas.bitmap();
}

// Where the menu bar item 設定 lies, for a mouse click.
QPoint SettingsItemCentre(TForm1& f) {
  // The rectangle is in the menu bar's own coordinates, which is what a click sent to MainMenu1
  // expects.
  return f.MainMenu1->actionGeometry(f.N1).center();
}

// The focused field keeps its unrounded text while the dialog is open and
// gets the focus back afterwards, whichever way the dialog closes; leaving
// it later rounds it.
TEST_F(FormsTest, TheFocusReturnsToItsFieldWhenTheDialogCloses) {
  Start();
  Type(f1().Ed_s_tate, "55");
  // This leaves the height field, so its rounding is done before the loop and the focus is already
  // on Ed_s_yoko.
  Tab();
  struct Way {
    const char* name;
    std::function<void(TForm2&)> close;
  } ways[] = {
      {"apply",
       [](TForm2& f) { QTest::mouseClick(f.Button2, Qt::LeftButton); }},
      {"cancel",
       [](TForm2& f) { QTest::mouseClick(f.Button1, Qt::LeftButton); }},
      {"title bar", [](TForm2& f) { f.close(); }},
  };
  for (const auto& way : ways) {
    // Typed anew in each round, since the test is about the text surviving unrounded from here
    // until the dialog has closed.
    Type(f1().Ed_s_yoko, "12.345");
    // Opened with the mouse: the menu bar takes no focus, the field is not
    // left for another control.
    QTest::mouseClick(f1().MainMenu1, Qt::LeftButton, {},
                      SettingsItemCentre(f1()));
    ASSERT_TRUE(f2().isVisible()) << way.name;
    // Had opening the dialog counted as leaving the field, the text would already be "12.3".
    EXPECT_EQ(f1().Ed_s_yoko->text(), "12.345") << way.name;
    QApplication::setActiveWindow(&f2());
    way.close(f2());
    EXPECT_TRUE(f1().isEnabled()) << way.name;
    // The window manager activates the main window again.
    QApplication::setActiveWindow(&f1());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f1()));
    EXPECT_EQ(QApplication::focusWidget(), f1().Ed_s_yoko) << way.name;
    EXPECT_EQ(f1().Ed_s_yoko->text(), "12.345") << way.name;
    if (std::string(way.name) == "apply") {
      // Apply's run of the output command used the unrounded value.
      EXPECT_EQ(f1().canvas().bitmap(), Diagram("12.345", "55"));
      // The two widths give different pictures, so the comparison above really tells the unrounded
      // value from the rounded one.
      EXPECT_NE(f1().canvas().bitmap(), Diagram("12.3", "55"));
    }
  }
  // Leaving the field now rounds it.
  Tab();
  EXPECT_EQ(f1().Ed_s_yoko->text(), "12.3");
  EXPECT_EQ(QApplication::focusWidget(), f1().Ed_d_tate);
}

// Alt enters the menu bar; that is not leaving the field.
TEST_F(FormsTest, GoingToTheMenuBarDoesNotLeaveTheField) {
  Start();
  // The first text would be rounded if the field were left, and the second would open an error
  // box, so both effects of leaving are covered.
  struct Case {
    const char* text;
  } cases[] = {{"12.345"}, {"1.2.3"}};
  for (const auto& c : cases) {
    Type(f1().Ed_left, c.text);
    const ErrorBox box = CloseErrorBoxes([&] {
      QTest::keyClick(f1().Ed_left, Qt::Key_Alt);
      // Escape goes to the widget that has the focus after Alt, and the focus must then return to
      // the field.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_FALSE(box.seen) << c.text << ": " << box.text.toStdString();
    EXPECT_EQ(f1().Ed_left->text(), c.text);
    EXPECT_EQ(QApplication::focusWidget(), f1().Ed_left) << c.text;
  }
  // Tab still leaves it and rounds.
  f1().Ed_left->setText("12.345");
  // The same field is then left properly, which shows that the rounding still works after the
  // visit to the menu bar.
  Tab();
  EXPECT_EQ(f1().Ed_left->text(), "12.3");
}

// Entering the adjustment list with the keyboard selects no line; a picker
// choice then changes nothing, and the arrow keys select as usual.
TEST_F(FormsTest, TabbingIntoTheListSelectsNoLine) {
  Start();
  OpenDialog();
  Focus(f2().Ed_disp);
  // Shift+Tab enters the list from the field after it in the tab order, so the list gets the focus
  // without a click that would select a line.
  QTest::keyClick(f2().Ed_disp, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), f2().ListBox1);
  EXPECT_EQ(f2().ListBox1->currentRow(), -1);
  EXPECT_EQ(sel_row, -1);
  EXPECT_EQ(f2().Ed_disp->text(), "");
  EXPECT_EQ(f2().CB_long->currentIndex(), -1);
  ChooseItem(f2().CB_long, 4);
  EXPECT_EQ(f2().adjust, mironea::AdjustTable{});

  QTest::keyClick(f2().ListBox1, Qt::Key_Down);
  EXPECT_EQ(sel_row, 0);
  EXPECT_EQ(f2().Ed_disp->text(), "四六判　全紙");
  QTest::keyClick(f2().ListBox1, Qt::Key_Down);
  EXPECT_EQ(sel_row, 1);
  EXPECT_EQ(f2().Ed_long->text(), "788");
}

// The list's lines and the main pickers' drop-down items have the heights
// the form gives them.
TEST_F(FormsTest, ListAndDropDownItemHeights) {
  Start();
  OpenDialog();
  QListWidget* list = f2().ListBox1;
  EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 12);
  // The second line starts exactly 12 pixels lower, so there is no spacing between the lines.
  EXPECT_EQ(list->visualItemRect(list->item(1)).top(),
            list->visualItemRect(list->item(0)).top() + 12);
  // The dialog is closed first, because the main window with the pickers is disabled while it is
  // open.
  QTest::mouseClick(f2().Button1, Qt::LeftButton);
  for (QComboBox* picker : {f1().CB_ban, f1().CB_sai}) {
    QAbstractItemView* view = picker->view();
    // The height the view asks for and the one it lays out are checked separately, since a style
    // could change either.
    EXPECT_EQ(view->sizeHintForRow(0), 16)
        << picker->objectName().toStdString();
    EXPECT_EQ(view->visualRect(picker->model()->index(1, 0)).height(), 16);
  }
}

// At the first opening the focus is on the first control of the dialog's
// tab order, キャンセル: Space then cancels instead of ticking a box. A
// later opening keeps the control that had the focus.
TEST_F(FormsTest, TheDialogFirstFocusesCancel) {
  Start();
  QTest::mouseClick(f1().MainMenu1, Qt::LeftButton, {},
                    SettingsItemCentre(f1()));
  QApplication::setActiveWindow(&f2());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f2()));
  EXPECT_EQ(QApplication::focusWidget(), f2().Button1);
  // Remembered so that a Space landing on the check box, which would toggle it, is noticed even if
  // the dialog closed as well.
  const bool kami = f2().CB_Kami->isChecked();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_FALSE(f2().isVisible()) << "Space pressed キャンセル";
  EXPECT_EQ(f2().CB_Kami->isChecked(), kami);

  OpenDialog();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f2()));
  // The focus is still on キャンセル from the last opening, and two steps along the tab order lead to
  // CB_Dobu.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), f2().CB_Dobu);
  // Closing hides the dialog without destroying it, so the same object can keep its focus widget
  // for the next opening.
  f2().close();  // the title bar's close button
  OpenDialog();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f2()));
  EXPECT_EQ(QApplication::focusWidget(), f2().CB_Dobu);
}

}  // namespace

int main(int argc, char** argv) {
  // GoogleTest takes its own options out of argv first, so Qt is not handed them.
  testing::InitGoogleTest(&argc, argv);
  // Headless unless the caller chose a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    // This has to happen before the QApplication is constructed, because the platform plugin is
    // chosen there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // One application object serves the whole run, as widgets cannot be created without it. It
  // outlives the tests, whose windows are destroyed in TearDown.
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
