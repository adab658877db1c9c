// The main window driven through real widgets and real key and mouse
// events, under Qt's offscreen platform.
#include <QImageReader>

#include "platform/form_windows.h"
#include "window_test_fixture.h"

namespace window_test {
namespace {

// ---------------------------------------------------------------- start-up

TEST_F(WindowsTest, StartUpState) {
  Start();
  EXPECT_EQ(window().windowTitle(), "ミロネア v0.2");
  ASSERT_EQ(ui().series_picker->count(), 10);
  ASSERT_EQ(ui().cut_picker->count(), 13);
  EXPECT_EQ(ui().series_picker->currentText(), "四六判");
  EXPECT_EQ(ui().cut_picker->currentText(), "全紙");
  EXPECT_EQ(ui().series_picker->itemText(9), "AB判");
  EXPECT_EQ(ui().cut_picker->itemText(12), "長１２切");
  EXPECT_EQ(ui().cut_thumbnail->Picture().pixel(30, 20), qRgb(128, 255, 128));
  EXPECT_EQ(ui().cut_thumbnail->Picture().pixel(0, 0), qRgb(0, 0, 0));
  struct Field {
    QLineEdit* edit;
    const char* text;
  } fields[] = {{ui().product_height, ""},   {ui().product_width, ""},
                {ui().bleed_height, "3"},    {ui().bleed_width, "3"},
                {ui().gripper_margin, "15"}, {ui().tail_margin, "1"},
                {ui().left_margin, "1"},     {ui().right_margin, "1"}};
  for (const auto& f : fields) {
    EXPECT_EQ(f.edit->text(), f.text) << f.edit->objectName().toStdString();
  }
  EXPECT_FALSE(ui().turn_box->isChecked());
  EXPECT_FALSE(ui().output_button->isEnabled());
  EXPECT_TRUE(ui().settings_action->isEnabled());
  EXPECT_FALSE(ui().print_action->isEnabled());
  EXPECT_TRUE(DiagramIsBlank());
  EXPECT_EQ(QApplication::focusWidget(), ui().series_picker);
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_EQ(window().settings(), SettingsRecord{});
  window_.reset();
  EXPECT_FALSE(fs::exists("data")) << "starting and closing wrote data";
}

// The first frame needs no more than the window builds before it: what it
// completes afterwards changes no pixel.
TEST_F(WindowsTest, TheFirstFrameShowsTheWindowAsItStays) {
  window_ = std::make_unique<MainWindow>();
  ASSERT_FALSE(window().controls_complete());
  const QImage first = window().grab().toImage();
  window().CompleteControls();
  ASSERT_TRUE(window().controls_complete());
  EXPECT_EQ(window().grab().toImage(), first);
  window().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  EXPECT_EQ(window().grab().toImage(), first);
}

// Built, the window leaves the toolkit its plugins: image formats other
// than its own, among them.
TEST_F(WindowsTest, TheToolkitsPluginsAreThereOnceTheWindowIsComplete) {
  const QStringList paths = QCoreApplication::libraryPaths();
  Start();
  EXPECT_EQ(QCoreApplication::libraryPaths(), paths);
#ifndef _WIN32
  // The Windows program links its Qt statically, without image plugins.
  EXPECT_TRUE(QImageReader::supportedImageFormats().contains("jpeg"));
#endif
}

// A click or a key that reaches the window before its first frame finds
// its controls complete: the picker's list drops below it.
TEST_F(WindowsTest, InputBeforeTheFirstFrameFindsTheControlsComplete) {
  window_ = std::make_unique<MainWindow>();
  window().show();
  ASSERT_FALSE(window().controls_complete());
  ExpectListDropsBelow(ui().series_picker, 1);
  EXPECT_TRUE(window().controls_complete());
}

TEST_F(WindowsTest, ClosingTheMainWindowEndsWithExitCode0AndWritesNothing) {
  bool closed = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* form = qobject_cast<MainWindow*>(w)) closed = form->close();
    }
  });
  EXPECT_EQ(mironea::RunProgram(), 0);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(fs::exists("data"));
}

TEST_F(WindowsTest, StartUpLoadsData) {
  Bytes b(1051, 0);
  b[0] = 1;                               // kami on, dobu and kuwae off
  b[3] = 0xC0, b[4] = 0xFF, b[5] = 0xC0;  // pale green
  b[7] = 3;
  b[11] = 10;  // sheet 0 long side -10
  WriteData(b);
  Start();
  EXPECT_EQ(window().settings().show_sheet_size, 1);
  EXPECT_EQ(window().settings().show_bleeds, 0);
  EXPECT_EQ(window().settings().product_color, 0x00C0FFC0u);
  EXPECT_EQ(window().settings().color_index, 3);
  EXPECT_EQ(window().settings().adjust[0].adj_long, 10);
  // The card on 1081 x 788: first piece 10 mm from the left edge.
  TypeCard();
  ClickOutput();
  EXPECT_EQ(DiagramPixel(90, 95), 0x00C0FFC0u);  // inside the first piece
  EXPECT_EQ(ReadData(), b) << "start-up must not write data";
}

TEST_F(WindowsTest, WindowAndControlGeometry) {
  Start();
  EXPECT_EQ(window().centralWidget()->size(), QSize(861, 524));
  EXPECT_EQ(window().minimumSize(), window().maximumSize())
      << "window is resizable";
  EXPECT_FALSE(window().windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(window().windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(ui().settings_action->text(), "設定");
  EXPECT_EQ(ui().print_action->text(), "印刷");
  struct Geometry {
    const char* name;
    QRect rect;
  } cases[] = {
      {"sheet_box", {8, 8, 161, 129}},     {"series_picker", {34, 16, 89, 22}},
      {"cut_picker", {34, 46, 89, 22}},    {"cut_thumbnail", {42, 72, 69, 49}},
      {"product_box", {8, 144, 161, 153}}, {"product_height", {72, 20, 57, 20}},
      {"product_width", {72, 46, 57, 20}}, {"bleed_height", {72, 72, 57, 20}},
      {"bleed_width", {72, 98, 57, 20}},   {"turn_box", {72, 126, 17, 17}},
      {"margin_box", {8, 304, 161, 129}},  {"gripper_margin", {72, 20, 57, 20}},
      {"tail_margin", {72, 46, 57, 20}},   {"left_margin", {72, 72, 57, 20}},
      {"right_margin", {72, 98, 57, 20}},  {"output_button", {8, 440, 161, 41}},
      {"banner", {8, 490, 167, 25}},       {"diagram", {176, 8, 680, 510}},
  };
  for (const auto& c : cases) {
    auto* w = window().findChild<QWidget*>(c.name);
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
    auto* l = window().findChild<QLabel*>(c.name);
    ASSERT_NE(l, nullptr) << c.name;
    EXPECT_EQ(l->text(), c.text) << c.name;
    EXPECT_EQ(l->pos(), c.at) << c.name;
  }
  // Every label is just as big as its text.
  for (QLabel* l : window().centralWidget()->findChildren<QLabel*>()) {
    EXPECT_EQ(l->size(), l->sizeHint()) << l->objectName().toStdString();
  }
  EXPECT_EQ(ui().output_button->text(), "出力");
}

TEST_F(WindowsTest, TabOrderWalksTheFieldsAndTheButton) {
  Start();
  TypeCard();  // so that 出力 is enabled and takes the focus
  Focus(ui().series_picker);
  const char* want[] = {"cut_picker",    "gripper_margin", "tail_margin",
                        "left_margin",   "right_margin",   "product_height",
                        "product_width", "bleed_height",   "bleed_width",
                        "turn_box",      "output_button",  "series_picker"};
  for (const char* name : want) {
    Tab();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), name);
  }
}

TEST_F(WindowsTest, CutPickerSwitchesOnlyTheThumbnail) {
  Start();
  TypeCard();
  ClickOutput();
  const mironea::Bitmap before = window().canvas().bitmap();
  Focus(ui().cut_picker);
  for (int i = 0; i < 5; ++i) QTest::keyClick(ui().cut_picker, Qt::Key_Down);
  ASSERT_EQ(ui().cut_picker->currentText(), "長３切");
  // Lines at y 16 and 32, none across.
  const QImage& thumb = ui().cut_thumbnail->Picture();
  EXPECT_EQ(thumb.pixel(30, 16), qRgb(0, 0, 0));
  EXPECT_EQ(thumb.pixel(30, 32), qRgb(0, 0, 0));
  EXPECT_EQ(thumb.pixel(34, 10), qRgb(128, 255, 128));
  EXPECT_TRUE(window().canvas().bitmap() == before) << "the diagram changed";

  Focus(ui().series_picker);
  QTest::keyClick(ui().series_picker, Qt::Key_Down);
  EXPECT_EQ(ui().series_picker->currentText(), "Ｂ判");
  EXPECT_EQ(ui().cut_thumbnail->Picture(), thumb);
  EXPECT_TRUE(window().canvas().bitmap() == before);
}

// ------------------------------------------------------------ key filter

TEST_F(WindowsTest, KeyFilterPassesOnlyDigitsPointAndBackspace) {
  Start();
  QLineEdit* e = ui().product_height;
  Focus(e);
  QTest::keyClicks(e, "12.5");
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->text(), "12.");
  QTest::keyClicks(e, "..3");
  EXPECT_EQ(e->text(), "12...3") << "points are not limited";

  QGuiApplication::clipboard()->setText("777");
  const NamedKey cancelled[] = {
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
    e->setText("12");
    e->selectAll();
    QKeyEvent press(QEvent::KeyPress, k.key, k.mods, k.text);
    QApplication::sendEvent(e, &press);
    EXPECT_EQ(e->text(), "12") << k.name;
  }
  // Keys that type nothing still work.
  e->setText("123");
  e->setCursorPosition(0);
  QTest::keyClick(e, Qt::Key_Delete);
  QTest::keyClick(e, Qt::Key_End);
  QTest::keyClick(e, Qt::Key_Left);
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->text(), "3");
  // Tab still moves the focus.
  Tab();
  EXPECT_EQ(QApplication::focusWidget(), ui().product_width);
}

// ------------------------------------------------------- enabling rule

TEST_F(WindowsTest, OutputIsEnabledExactlyWhenNoFieldIsEmpty) {
  Start();
  Type(ui().product_height, "5");
  EXPECT_FALSE(ui().output_button->isEnabled());
  Type(ui().product_width, "5");
  EXPECT_TRUE(ui().output_button->isEnabled()) << "second product field typed";
  for (QLineEdit* field : ui().Fields()) {
    const QString keep = field->text();
    Focus(field);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(ui().output_button->isEnabled())
        << field->objectName().toStdString();
    QTest::keyClicks(field, "1.2.3");
    EXPECT_TRUE(ui().output_button->isEnabled())
        << field->objectName().toStdString();
    field->setText(keep);
  }
  // Pickers and the turn switch do not run the rule.
  Focus(ui().cut_picker);
  ui().gripper_margin->setText("");
  ui().output_button->setEnabled(true);
  ui().turn_box->click();
  QTest::keyClick(ui().cut_picker, Qt::Key_Down);
  EXPECT_TRUE(ui().output_button->isEnabled());
}

// ------------------------------------------------------------ round-down

TEST_F(WindowsTest, LeavingAFieldRoundsItDownToOneDecimal) {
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
    QLineEdit* e = ui().left_margin;
    if (c.typed) {
      Type(e, c.text);
    } else {
      Focus(e);
      e->setText(c.text);
    }
    EXPECT_EQ(e->text(), c.text) << "before leaving: " << c.text;
    const ErrorBox box = CloseErrorBoxes([] { Tab(); });
    EXPECT_FALSE(box.seen) << c.text << ": " << box.text.toStdString();
    EXPECT_EQ(e->text(), c.want) << c.text;
  }
  // Leaving an empty field does nothing.
  Type(ui().right_margin, "");
  const ErrorBox box = CloseErrorBoxes([] { Tab(); });
  EXPECT_FALSE(box.seen);
  EXPECT_EQ(ui().right_margin->text(), "");
}

TEST_F(WindowsTest, LeavingABadFieldShowsTheErrorBoxAndKeepsTheText) {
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
    Type(ui().tail_margin, c.text);
    for (int round = 0; round < 2; ++round) {
      Focus(ui().tail_margin);
      const ErrorBox box = CloseErrorBoxes([] { Tab(); });
      EXPECT_TRUE(box.seen) << c.text;
      EXPECT_EQ(box.text.toStdString(), c.message) << c.text;
      EXPECT_EQ(box.title, QCoreApplication::applicationName()) << c.text;
      EXPECT_EQ(box.icon, QMessageBox::Critical) << c.text;
      EXPECT_EQ(ui().tail_margin->text(), c.text) << c.text;
      EXPECT_TRUE(ui().output_button->isEnabled()) << c.text;
    }
  }
}

// -------------------------------------------------------- output command

TEST_F(WindowsTest, OutputDrawsTheCard) {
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
  EXPECT_EQ(DiagramPixel(121, 95), mironea::kWhite) << "gutter";
}

TEST_F(WindowsTest, ClickingOutputRoundsTheFieldBeingEdited) {
  Start();
  Type(ui().product_height, "55");
  Type(ui().product_width, "91.99");
  ClickOutput();
  EXPECT_EQ(ui().product_width->text(), "91.9");
  EXPECT_EQ(DiagramPixel(74, 81), mironea::kBlack);
}

TEST_F(WindowsTest, OutputErrorsBlankTheDiagram) {
  struct Case {
    const char* name;
    const char* field;
    const char* text;
    const char* message;  // nullptr: no box, plain white picture
  } cases[] = {
      {"bad bleed", "bleed_width", "1.2.3",
       "'1.2.3' は浮動小数点数ではありません."},
      {"zero width hides a bad margin", "product_width", "0", nullptr},
      {"too many pieces", nullptr, nullptr, "面付数が多すぎます"},
  };
  Start();
  for (const auto& c : cases) {
    TypeCard();
    for (auto* f : ui().Fields()) {
      if (f != ui().product_height && f != ui().product_width) f->setText("1");
    }
    ClickOutput();
    ASSERT_FALSE(DiagramIsBlank()) << c.name;
    if (c.field) {
      window().findChild<QLineEdit*>(c.field)->setText(c.text);
      if (std::string(c.name) == "zero width hides a bad margin") {
        ui().left_margin->setText("x");
      }
    } else {
      // 0.1 x 0.1 on ハトロン判 全紙 with no bleed or margins.
      for (auto* f : ui().Fields()) f->setText("0");
      ui().product_height->setText("0.1");
      ui().product_width->setText("0.1");
      ui().series_picker->setCurrentIndex(4);
    }
    Focus(ui().turn_box);  // leave the fields without rounding anything
    const ErrorBox box = CloseErrorBoxes([&] { ClickOutput(); });
    EXPECT_TRUE(DiagramIsBlank()) << c.name;
    EXPECT_EQ(box.seen, c.message != nullptr) << c.name;
    if (c.message) {
      EXPECT_THAT(box.text.toStdString(), testing::HasSubstr(c.message))
          << c.name;
    }
    ui().series_picker->setCurrentIndex(0);
  }
}

TEST_F(WindowsTest, TheMainWindowIgnoresInputWhileTheDialogIsOpen) {
  Start();
  TypeCard();
  OpenDialog();
  QTest::mouseClick(ui().output_button, Qt::LeftButton);
  EXPECT_TRUE(DiagramIsBlank()) << "出力 ran while the dialog was open";
  QTest::keyClicks(ui().gripper_margin, "9");
  EXPECT_EQ(ui().gripper_margin->text(), "15");
  window().close();
  EXPECT_TRUE(window().isVisible()) << "closed while disabled";
  QTest::mouseClick(dialog_ui().cancel_button, Qt::LeftButton);
  QTest::mouseClick(ui().output_button, Qt::LeftButton);
  EXPECT_FALSE(DiagramIsBlank());
}

// ------------------------------------- faults found when tried by a user

// The X server delivers the main Delete key with the text "\x7f"; like the
// keypad Delete (no text) it edits and is no typed character.
TEST_F(WindowsTest, DeleteKeysEditTheFields) {
  Start();
  struct Case {
    const char* name;
    Qt::KeyboardModifiers mods;
    QString text;
  } deletes[] = {
      {"main Delete", Qt::NoModifier, "\x7f"},
      {"keypad Delete", Qt::KeypadModifier, ""},
  };
  for (const auto& c : deletes) {
    for (QLineEdit* e : ui().Fields()) {
      Focus(e);
      e->setText("123");
      e->setCursorPosition(1);
      QKeyEvent one(QEvent::KeyPress, Qt::Key_Delete, c.mods, c.text);
      QApplication::sendEvent(e, &one);
      EXPECT_EQ(e->text(), "13") << c.name << " after the cursor";
      e->setText("12345");
      e->setSelection(1, 3);
      QKeyEvent selection(QEvent::KeyPress, Qt::Key_Delete, c.mods, c.text);
      QApplication::sendEvent(e, &selection);
      EXPECT_EQ(e->text(), "15") << c.name << " on a selection";
    }
  }
  // Backspace still edits, and "\x7f" typed some other way is still no
  // accepted character.
  QLineEdit* e = ui().gripper_margin;
  e->setText("12");
  e->setCursorPosition(2);
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->text(), "1");
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "\x7f");
  QApplication::sendEvent(e, &typed);
  EXPECT_EQ(e->text(), "1");
}

// The focused field keeps its unrounded text while the dialog is open and
// gets the focus back afterwards, whichever way the dialog closes; leaving
// it later rounds it.
TEST_F(WindowsTest, TheFocusReturnsToItsFieldWhenTheDialogCloses) {
  Start();
  Type(ui().product_height, "55");
  Tab();
  for (const auto& way : DialogCloseWays()) {
    Type(ui().product_width, "12.345");
    // Opened with the mouse: the menu bar takes no focus, the field is not
    // left for another control.
    QTest::mouseClick(ui().menu_bar, Qt::LeftButton, {},
                      SettingsItemCentre(window()));
    ASSERT_TRUE(dialog().isVisible()) << way.name;
    EXPECT_EQ(ui().product_width->text(), "12.345") << way.name;
    QApplication::setActiveWindow(&dialog());
    way.close(dialog());
    EXPECT_TRUE(window().isEnabled()) << way.name;
    // The window manager activates the main window again.
    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    EXPECT_EQ(QApplication::focusWidget(), ui().product_width) << way.name;
    EXPECT_EQ(ui().product_width->text(), "12.345") << way.name;
    if (std::string(way.name) == "apply") {
      // Apply's run of the output command used the unrounded value.
      EXPECT_EQ(window().canvas().bitmap(), Diagram("12.345", "55"));
      EXPECT_NE(window().canvas().bitmap(), Diagram("12.3", "55"));
    }
  }
  // Leaving the field now rounds it.
  Tab();
  EXPECT_EQ(ui().product_width->text(), "12.3");
  EXPECT_EQ(QApplication::focusWidget(), ui().bleed_height);
}

// A window manager may hand the focus to no window just after the dialog
// closed, as openbox now and then does: the main window asks for it
// again, and the field has it.
TEST_F(WindowsTest, TheFocusComesBackWhenTheWindowManagerDropsIt) {
  Start();
  Type(ui().product_width, "12.345");
  for (const auto& way : DialogCloseWays()) {
    QTest::mouseClick(ui().menu_bar, Qt::LeftButton, {},
                      SettingsItemCentre(window()));
    ASSERT_TRUE(dialog().isVisible()) << way.name;
    QApplication::setActiveWindow(&dialog());
    way.close(dialog());
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::activeWindow() == &window(); }, 5000))
        << way.name;
    EXPECT_EQ(QApplication::focusWidget(), ui().product_width) << way.name;
  }
}

// Alt enters the menu bar; that is not leaving the field.
TEST_F(WindowsTest, GoingToTheMenuBarDoesNotLeaveTheField) {
  Start();
  struct Case {
    const char* text;
  } cases[] = {{"12.345"}, {"1.2.3"}};
  for (const auto& c : cases) {
    Type(ui().left_margin, c.text);
    const ErrorBox box = CloseErrorBoxes([&] {
      QTest::keyClick(ui().left_margin, Qt::Key_Alt);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_FALSE(box.seen) << c.text << ": " << box.text.toStdString();
    EXPECT_EQ(ui().left_margin->text(), c.text);
    EXPECT_EQ(QApplication::focusWidget(), ui().left_margin) << c.text;
  }
  // Tab still leaves it and rounds.
  ui().left_margin->setText("12.345");
  Tab();
  EXPECT_EQ(ui().left_margin->text(), "12.3");
}

// The list's lines and the main pickers' drop-down items have the heights
// the form gives them.
TEST_F(WindowsTest, ListAndDropDownItemHeights) {
  Start();
  OpenDialog();
  QListWidget* list = dialog_ui().sheet_list;
  EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 12);
  EXPECT_EQ(list->visualItemRect(list->item(1)).top(),
            list->visualItemRect(list->item(0)).top() + 12);
  QTest::mouseClick(dialog_ui().cancel_button, Qt::LeftButton);
  for (QComboBox* picker : {ui().series_picker, ui().cut_picker}) {
    QAbstractItemView* view = picker->view();
    EXPECT_EQ(view->sizeHintForRow(0), 16)
        << picker->objectName().toStdString();
    EXPECT_EQ(view->visualRect(picker->model()->index(1, 0)).height(), 16);
  }
}

// At the first opening the focus is on the first control of the dialog's
// tab order, キャンセル: Space then cancels instead of ticking a box. A
// later opening keeps the control that had the focus.

// ----------------------------------- keyboard habits and the disabled window

// 設定 chosen from the keyboard (Alt, then Return) or with Alt and a click:
// once the dialog closes, the field that had the focus has it again, not
// the menu bar, so typing reaches it and leaving it rounds it.
TEST_F(WindowsTest, SettingsChosenAfterAltGiveTheFieldItsFocusBack) {
  Start();
  struct Way {
    const char* name;
    std::function<void(MainWindow&)> choose;
  } ways[] = {
      {"Alt, Return",
       [](MainWindow&) {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
       }},
      {"Alt, click",
       [](MainWindow& f) {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
         QTest::mouseClick(MainControls(f).menu_bar, Qt::LeftButton, {},
                           SettingsItemCentre(f));
       }},
  };
  for (const auto& way : ways) {
    Type(ui().product_height, "12.345");
    way.choose(window());
    ASSERT_TRUE(dialog().isVisible()) << way.name;
    QApplication::setActiveWindow(&dialog());
    ASSERT_EQ(QApplication::focusWidget(), dialog_ui().cancel_button)
        << way.name;
    QTest::keyClick(dialog_ui().cancel_button, Qt::Key_Space);
    ASSERT_FALSE(dialog().isVisible()) << way.name;
    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(BecomesActive(&window())) << way.name;
    EXPECT_EQ(QApplication::focusWidget(), ui().product_height) << way.name;
    QTest::keyClicks(QApplication::focusWidget(), "8");
    EXPECT_EQ(ui().product_height->text(), "12.3458") << way.name;
    QTest::mouseClick(ui().product_width, Qt::LeftButton);
    EXPECT_EQ(ui().product_height->text(), "12.3") << way.name;
  }
}

// Enter on the focused 出力 draws, as Space does; Enter elsewhere does
// nothing.
TEST_F(WindowsTest, EnterOnTheFocusedOutputButtonPressesIt) {
  Start();
  TypeCard();
  for (int i = 0; i < 4; ++i) Tab();
  ASSERT_EQ(QApplication::focusWidget(), ui().output_button);
  const NamedKey keys[] = {
      {"Return", Qt::Key_Return, Qt::NoModifier},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
      {"Space", Qt::Key_Space, Qt::NoModifier},
  };
  for (const auto& k : keys) {
    mironea::ClearSheet(window().canvas());
    QTest::keyClick(ui().output_button, k.key, k.mods);
    EXPECT_EQ(window().canvas().bitmap(), Diagram("91", "55")) << k.name;
  }
  // Enter in the turn switch neither draws nor ticks it.
  mironea::ClearSheet(window().canvas());
  Focus(ui().turn_box);
  QTest::keyClick(ui().turn_box, Qt::Key_Return);
  QTest::keyClick(ui().turn_box, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(DiagramIsBlank());
  EXPECT_FALSE(ui().turn_box->isChecked());
}

// While the dialog is open the main window cannot become the active
// window: activated by the window manager, or clicked, it hands the focus
// straight back to the dialog, and the click does nothing.
TEST_F(WindowsTest, TheMainWindowCannotTakeTheFocusFromTheDialog) {
  Start();
  TypeCard();
  OpenDialog();
  // The platform has made the dialog its focus window.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QGuiApplication::focusWindow() == dialog().windowHandle(); },
      10000));
  ASSERT_EQ(QApplication::activeWindow(), &dialog());
  // The window manager activates the main window.
  QApplication::setActiveWindow(&window());
  EXPECT_TRUE(BecomesActive(&dialog()));
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->window(), &dialog());
  // A click on 出力 through the window system.
  ClickThroughWindow(ui().output_button);
  EXPECT_TRUE(BecomesActive(&dialog()));
  EXPECT_TRUE(DiagramIsBlank()) << "出力 ran while the dialog was open";
  // Keys still go to the dialog: Space presses its キャンセル.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_TRUE(mironea::IsFormEnabled(&window()));
}

// While the dialog is open the main window looks as it does when another
// window is active: nothing greys; 印刷 is greyed as always.
TEST_F(WindowsTest, TheMainWindowKeepsItsLookWhileTheDialogIsOpen) {
  Start();
  TypeCard();
  QWidget other;
  other.resize(100, 100);
  other.show();
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(BecomesActive(&other));
  const QImage before = window().grab().toImage();
  OpenDialog();
  ASSERT_TRUE(dialog().isVisible());
  const QImage during = window().grab().toImage();
  ASSERT_EQ(before.size(), during.size());
  int differences = 0;
  for (int y = 0; y < before.height(); ++y) {
    for (int x = 0; x < before.width(); ++x) {
      differences += before.pixel(x, y) != during.pixel(x, y);
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_TRUE(ui().output_button->isEnabled());
  EXPECT_TRUE(ui().product_height->isEnabled());
  EXPECT_TRUE(ui().menu_bar->isEnabled());
  EXPECT_TRUE(ui().settings_action->isEnabled());
  EXPECT_FALSE(ui().print_action->isEnabled());
  EXPECT_FALSE(mironea::IsFormEnabled(&window()));
}

// Ctrl+Backspace (code 8 on X) and Alt with a digit type nothing; plain
// Backspace, Delete and the selection keys still edit.
TEST_F(WindowsTest, CtrlBackspaceAndAltDigitsTypeNothing) {
  Start();
  QLineEdit* e = ui().gripper_margin;
  Focus(e);
  const NamedKey keys[] = {
      {"Ctrl+Backspace", Qt::Key_Backspace, Qt::ControlModifier, "\b"},
      {"Ctrl+Shift+Backspace", Qt::Key_Backspace,
       Qt::ControlModifier | Qt::ShiftModifier, "\b"},
      {"Alt+1", Qt::Key_1, Qt::AltModifier, "1"},
      {"Alt+keypad 7", Qt::Key_7, Qt::AltModifier | Qt::KeypadModifier, "7"},
      {"Alt+point", Qt::Key_Period, Qt::AltModifier, "."},
  };
  for (const auto& k : keys) {
    e->setText("12.5");
    e->setCursorPosition(4);
    QKeyEvent press(QEvent::KeyPress, k.key, k.mods, k.text);
    QApplication::sendEvent(e, &press);
    EXPECT_EQ(e->text(), "12.5") << k.name;
  }
  // The editing keys stay: Shift+Home selects, Backspace deletes the
  // selection, typing and Delete work as before.
  e->setText("12.5");
  e->setCursorPosition(4);
  QTest::keyClick(e, Qt::Key_Left, Qt::ShiftModifier);
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->text(), "12.");
  QTest::keyClick(e, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClick(e, Qt::Key_Delete);
  EXPECT_EQ(e->text(), "");
  QTest::keyClicks(e, "7.5");
  QTest::keyClick(e, Qt::Key_Backspace);
  EXPECT_EQ(e->text(), "7.");
}

// A field takes a pasted text of any length: 40,000 digits stay whole and
// leaving the field reports the whole text as no number.
TEST_F(WindowsTest, FieldsTakeTextsOfAnyLength) {
  Start();
  QLineEdit* e = ui().tail_margin;
  Focus(e);
  e->selectAll();
  const QString digits(40000, QChar('9'));
  QGuiApplication::clipboard()->setText(digits);
  // Paste from the field's context menu, opened with the right button.
  QStringList menu_texts;
  // The command's text as the toolkit gives it, in whatever language the
  // program runs in.
  const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&menu_texts, &paste] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Chosen once the menu is up and has the focus, as the user sees it. A
    // menu closed before the platform has activated it is activated late,
    // after it is gone, and no window is active for the Tab below.
    if (!menu || QGuiApplication::focusWindow() != menu->windowHandle()) return;
    for (QAction* action : menu->actions()) {
      if (!action->isSeparator()) menu_texts << action->text();
    }
    for (QAction* action : menu->actions()) {
      if (action->text() == paste) {
        action->trigger();
        menu->close();
      }
    }
  });
  timer.start();
  ClickThroughWindow(e, Qt::RightButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return e->text() == digits; }, 10000))
      << "the field holds " << e->text().size() << " characters";
  timer.stop();
  // The menu gone, the window active again with the caret in the field.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return QApplication::activeWindow() == &window() &&
               QApplication::focusWidget() == e;
      },
      10000));
  // The menu shows no shortcut: the key filter takes Ctrl+V and the others
  // away in these fields.
  EXPECT_TRUE(menu_texts.contains(paste))
      << menu_texts.join(", ").toStdString();
  for (const QString& text : menu_texts) {
    EXPECT_FALSE(text.contains('\t')) << text.toStdString();
  }
  const ErrorBox box = CloseErrorBoxes([] { Tab(); });
  EXPECT_TRUE(box.seen);
  EXPECT_EQ(box.text, "'" + digits + "' は浮動小数点数ではありません.");
  EXPECT_EQ(e->text(), digits);
}

// Alt puts the keyboard into the menu bar for a moment; a click on 出力 or
// on another field then still leaves the field, which rounds first.
TEST_F(WindowsTest, AltThenAClickStillLeavesTheField) {
  Start();
  struct Case {
    const char* name;
    std::function<QWidget*()> target;
  } cases[] = {
      {"出力", [this] { return ui().output_button; }},
      {"another field", [this] { return ui().bleed_height; }},
  };
  for (const auto& c : cases) {
    Type(ui().product_width, "91");
    Type(ui().product_height, "55.99");
    QTest::keyClick(ui().product_height, Qt::Key_Alt);
    ASSERT_NE(qobject_cast<QMenuBar*>(QApplication::focusWidget()), nullptr)
        << c.name << ": Alt entered the menu bar";
    ClickThroughWindow(c.target());
    EXPECT_EQ(ui().product_height->text(), "55.9") << c.name;
    EXPECT_EQ(QApplication::focusWidget(), c.target()) << c.name;
    if (c.target() == ui().output_button) {
      EXPECT_EQ(window().canvas().bitmap(), Diagram("91", "55.9")) << c.name;
    }
  }
}

// Without a window manager a click reaches a window before the window is
// activated; the field being edited still rounds before the click acts.
TEST_F(WindowsTest, AClickIntoTheInactiveWindowLeavesTheField) {
  Start();
  struct Case {
    const char* name;
    std::function<QWidget*(MainWindow&)> target;
  } cases[] = {
      {"出力",
       [](MainWindow& f) -> QWidget* { return MainControls(f).output_button; }},
      {"another field",
       [](MainWindow& f) -> QWidget* { return MainControls(f).bleed_height; }},
  };
  for (const auto& c : cases) {
    Type(ui().product_height, "55");
    Type(ui().product_width, "91.99");
    mironea::ClearSheet(window().canvas());
    // Another program holds the keyboard focus.
    QWidget other;
    other.resize(100, 100);
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(BecomesActive(&other)) << c.name;
    ClickThroughWindow(c.target(window()));
    EXPECT_EQ(ui().product_width->text(), "91.9") << c.name;
    EXPECT_EQ(QApplication::focusWidget(), c.target(window())) << c.name;
    if (c.target(window()) == ui().output_button) {
      EXPECT_EQ(window().canvas().bitmap(), Diagram("91.9", "55")) << c.name;
    }
  }
}

// The series and cut pickers drop their list below themselves, each item
// written 2 pixels from its left edge.
TEST_F(WindowsTest, MainPickersDropTheirListBelow) {
  Start();
  for (QComboBox* picker : {ui().series_picker, ui().cut_picker}) {
    ExpectListDropsBelow(picker, 1);
  }
}

}  // namespace
}  // namespace window_test
