// The settings dialog driven through real widgets and real key and mouse
// events, under Qt's offscreen platform.
#include <cerrno>
#include <cstring>

#include "platform/form_windows.h"
#include "window_test_fixture.h"

namespace window_test {
namespace {

// ------------------------------------------------------- settings dialog

TEST_F(WindowsTest, OpeningShowsTheLiveSettings) {
  Bytes b(1051, 0);
  b[0] = 1, b[1] = 0, b[2] = 1;
  b[3] = 0xFF, b[4] = 0xC0, b[5] = 0xC0;  // swatch 5's colour
  b[7] = 5;
  b[11 + 8 * 13] = 4;  // Ｂ判 全紙 long side -4
  WriteData(b);
  Start();
  OpenDialog();
  EXPECT_FALSE(mironea::IsFormEnabled(&window()));
  EXPECT_TRUE(dialog_ui().show_sheet_size->isChecked());
  EXPECT_FALSE(dialog_ui().show_bleeds->isChecked());
  EXPECT_TRUE(dialog_ui().show_margins->isChecked());
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(dialog_ui().swatches[i]->lowered(), i == 5) << "Panel" << i + 1;
  }
  EXPECT_EQ(dialog().WorkingCopy().color_index, 5);
  ASSERT_EQ(dialog_ui().sheet_list->count(), 130);
  EXPECT_EQ(dialog_ui().sheet_list->item(0)->text(),
            "四六判　　全紙　　1091×788");
  EXPECT_EQ(dialog_ui().sheet_list->item(13)->text(),
            "Ｂ判　　全紙　　1081×765");
  EXPECT_EQ(dialog_ui().sheet_list->item(129)->text(),
            "AB判　　長１２切　　361×220");
  EXPECT_EQ(dialog_ui().sheet_list->currentRow(), -1);
  EXPECT_EQ(dialog_ui().sheet_name->text(), "");
  EXPECT_EQ(dialog_ui().long_reduction->currentIndex(), -1);
  EXPECT_EQ(dialog_ui().short_reduction->currentIndex(), -1);
  EXPECT_EQ(dialog().selected_row(), -1);
  // Over the middle of the main window.
  const QRect m = window().frameGeometry(), d = dialog().frameGeometry();
  EXPECT_EQ(d.left(), m.left() + ((m.width() - d.width()) >> 1));
  EXPECT_EQ(d.top(), m.top() + ((m.height() - d.height()) >> 1));
}

TEST_F(WindowsTest, DialogGeometry) {
  Start();
  EXPECT_EQ(dialog().windowTitle(), "設定");
  EXPECT_EQ(dialog().size(), QSize(549, 248));
  EXPECT_TRUE(dialog().windowFlags() & Qt::WindowStaysOnTopHint);
  struct Geometry {
    const char* name;
    QRect rect;
    const char* text;
  } cases[] = {
      {"dimension_box", {8, 8, 225, 105}, "寸法表示"},
      {"show_sheet_size", {24, 16, 121, 25}, "用紙寸法表示"},
      {"show_margins", {24, 40, 153, 25}, "クワエ左右余白寸法表示"},
      {"show_bleeds", {24, 64, 121, 25}, "ドブ寸法表示"},
      {"colour_box", {8, 120, 225, 81}, "製品部分の表示色"},
      {"adjust_box", {240, 8, 297, 193}, "用紙寸法調整"},
      {"apply_button", {272, 208, 129, 33}, "設定"},
      {"cancel_button", {408, 208, 129, 33}, "キャンセル"},
      {"sheet_list", {8, 16, 281, 121}, nullptr},
      {"long_reduction", {240, 144, 49, 20}, nullptr},
      {"short_size", {176, 168, 65, 20}, nullptr},
      {"swatch1", {32, 24, 33, 17}, nullptr},
      {"swatch8", {152, 48, 33, 17}, nullptr},
  };
  for (const auto& c : cases) {
    auto* w = dialog().findChild<QWidget*>(c.name);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->geometry(), c.rect) << c.name;
    if (!c.text) continue;
    QString text;
    if (auto* g = qobject_cast<QGroupBox*>(w)) text = g->title();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    EXPECT_EQ(text, c.text) << c.name;
  }
  const Color colors[8] = {0x00FFFFFF, 0x00C0C0C0, 0x00C0FFFF, 0x00C0FFC0,
                           0x00FFFFC0, 0x00FFC0C0, 0x00C0C0FF, 0x00FFC0FF};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(dialog_ui().swatches[i]->color(), colors[i]) << i;
    const QColor shown =
        dialog_ui().swatches[i]->palette().color(QPalette::Window);
    EXPECT_EQ(shown, QColor(colors[i] & 0xFF, (colors[i] >> 8) & 0xFF,
                            colors[i] >> 16))
        << i;
  }
  EXPECT_EQ(dialog_ui().long_reduction->count(), 11);
  EXPECT_EQ(dialog_ui().long_reduction->itemText(0), "0");
  EXPECT_EQ(dialog_ui().long_reduction->itemText(10), "-10");
}

TEST_F(WindowsTest, CancelAndTitleBarCloseChangeNothing) {
  Start();
  TypeCard();
  ClickOutput();
  const mironea::Bitmap diagram = window().canvas().bitmap();
  for (int way = 0; way < 2; ++way) {
    OpenDialog();
    dialog_ui().show_sheet_size->click();
    QTest::mouseClick(dialog_ui().swatches[6], Qt::LeftButton);
    EXPECT_TRUE(dialog_ui().swatches[6]->lowered());
    EXPECT_FALSE(dialog_ui().swatches[0]->lowered());
    if (way == 0) {
      QTest::mouseClick(dialog_ui().cancel_button, Qt::LeftButton);
    } else {
      dialog().close();
    }
    EXPECT_FALSE(dialog().isVisible()) << way;
    EXPECT_TRUE(window().isEnabled()) << way;
    EXPECT_EQ(window().settings(), SettingsRecord{}) << way;
    EXPECT_TRUE(window().canvas().bitmap() == diagram) << way;
    EXPECT_FALSE(fs::exists("data")) << way;
    EXPECT_EQ(dialog().selected_row(), -1);
    // Cancel already put the lowered swatch back.
    EXPECT_TRUE(dialog_ui().swatches[0]->lowered()) << way;
    EXPECT_FALSE(dialog_ui().swatches[6]->lowered()) << way;
  }
  OpenDialog();
  EXPECT_TRUE(dialog_ui().show_sheet_size->isChecked());
}

TEST_F(WindowsTest, ApplyWithoutChangesWritesTheDefaults) {
  Start();
  OpenDialog();
  QTest::mouseClick(dialog_ui().apply_button, Qt::LeftButton);
  Bytes want = {1, 1, 1, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0};
  want.resize(1051, 0);
  EXPECT_EQ(ReadData(), want);
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_TRUE(window().isEnabled());
  EXPECT_TRUE(DiagramIsBlank()) << "出力 is disabled: no redraw";
}

TEST_F(WindowsTest, ApplyStoresTheSwatchAndRedrawsWhenOutputIsEnabled) {
  Start();
  TypeCard();
  ClickOutput();
  // The text 1091 stands at (331, 455); the dimension line is at y 460.
  EXPECT_GT(InkIn(331, 455, 360, 460), 5) << "1091 text";
  OpenDialog();
  QTest::mouseClick(dialog_ui().swatches[2], Qt::LeftButton);
  dialog_ui().show_sheet_size->click();  // sheet size annotation off
  QTest::mouseClick(dialog_ui().apply_button, Qt::LeftButton);
  const Bytes data = ReadData();
  ASSERT_EQ(data.size(), 1051u);
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 11),
            (Bytes{0, 1, 1, 0xFF, 0xFF, 0xC0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(window().settings().product_color, 0x00C0FFFFu);
  EXPECT_EQ(DiagramPixel(90, 95), 0x00C0FFFFu) << "piece in the new colour";
  EXPECT_EQ(InkIn(0, 453, 680, 470), 0) << "no size annotation";
}

TEST_F(WindowsTest, ApplyWhileOutputIsDisabledSavesButDoesNotRedraw) {
  Start();
  TypeCard();
  ClickOutput();
  const mironea::Bitmap diagram = window().canvas().bitmap();
  Type(ui().gripper_margin, "");
  ASSERT_FALSE(ui().output_button->isEnabled());
  OpenDialog();
  QTest::mouseClick(dialog_ui().swatches[7], Qt::LeftButton);
  QTest::mouseClick(dialog_ui().apply_button, Qt::LeftButton);
  EXPECT_EQ(ReadData().at(7), 7);
  EXPECT_TRUE(window().canvas().bitmap() == diagram);
}

TEST_F(WindowsTest, AdjustmentListEditsTheWorkingCopy) {
  Start();
  OpenDialog();
  // A picker change before any line is selected changes nothing.
  ChooseItem(dialog_ui().long_reduction, 3);
  EXPECT_EQ(dialog().WorkingCopy().adjust, mironea::AdjustTable{});
  EXPECT_EQ(dialog_ui().sheet_list->item(0)->text(),
            "四六判　　全紙　　1091×788");

  // Select line 0 with the mouse.
  QListWidget* list = dialog_ui().sheet_list;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(dialog().selected_row(), 0);
  EXPECT_EQ(dialog_ui().sheet_name->text(), "四六判　全紙");
  EXPECT_EQ(dialog_ui().long_size->text(), "1091");
  EXPECT_EQ(dialog_ui().short_size->text(), "788");
  EXPECT_EQ(dialog_ui().long_reduction->currentIndex(), 0);

  ChooseItem(dialog_ui().long_reduction, 10);
  EXPECT_EQ(dialog().WorkingCopy().adjust[0].adj_long, 10);
  EXPECT_EQ(list->item(0)->text(), "四六判　　全紙　　1081×788");
  EXPECT_EQ(list->currentRow(), 0) << "the line stays selected";
  EXPECT_EQ(dialog_ui().long_size->text(), "1091") << "catalogue value kept";
  EXPECT_EQ(window().settings().adjust[0].adj_long, 0) << "not yet applied";

  // Keyboard selection of AB判 角１２切: its first size is the smaller one.
  Focus(list);
  list->setCurrentRow(127);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(dialog().selected_row(), 128);
  ChooseItem(dialog_ui().long_reduction, 3);
  ChooseItem(dialog_ui().short_reduction, 2);
  EXPECT_EQ(list->item(128)->text(), "AB判　　角１２切　　268×291");

  // The display-only fields and pickers discard keys.
  Focus(dialog_ui().long_size);
  QTest::keyClicks(dialog_ui().long_size, "5");
  QTest::keyClick(dialog_ui().long_size, Qt::Key_Backspace);
  EXPECT_EQ(dialog_ui().long_size->text(), "271");
  Focus(dialog_ui().short_reduction);
  QTest::keyClick(dialog_ui().short_reduction, Qt::Key_Down);
  QTest::keyClick(dialog_ui().short_reduction, Qt::Key_Up);
  EXPECT_EQ(dialog_ui().short_reduction->currentIndex(), 2);
  Focus(dialog_ui().sheet_name);
  QTest::keyClick(dialog_ui().sheet_name, Qt::Key_Delete);
  EXPECT_EQ(dialog_ui().sheet_name->text(), "AB判　角１２切");

  QTest::mouseClick(dialog_ui().apply_button, Qt::LeftButton);
  const Bytes data = ReadData();
  EXPECT_EQ(Bytes(data.begin() + 11, data.begin() + 15), (Bytes{10, 0, 0, 0}));
  EXPECT_EQ(data.at(11 + 8 * 128), 3);
  EXPECT_EQ(data.at(15 + 8 * 128), 2);
  EXPECT_EQ(window().settings().adjust[0].adj_long, 10);

  // A new opening starts with no line selected and shows the reductions.
  OpenDialog();
  EXPECT_EQ(dialog().selected_row(), -1);
  EXPECT_EQ(dialog_ui().sheet_list->currentRow(), -1);
  EXPECT_EQ(dialog_ui().sheet_list->item(0)->text(),
            "四六判　　全紙　　1081×788");
}

TEST_F(WindowsTest, ADamagedColourIndexSelectsNoSwatch) {
  Bytes b(1051, 0);
  b[0] = b[1] = b[2] = 1;
  b[3] = 0x12, b[4] = 0x34, b[5] = 0x56;
  b[7] = 9;
  WriteData(b);
  Start();
  OpenDialog();
  // Only the panel already named as selected (Panel1 at first) is lowered.
  for (int i = 1; i < 8; ++i)
    EXPECT_FALSE(dialog_ui().swatches[i]->lowered()) << i;
  EXPECT_EQ(dialog().selected_swatch(), dialog_ui().swatches[0]);
  QTest::mouseClick(dialog_ui().apply_button, Qt::LeftButton);
  EXPECT_EQ(window().settings().product_color, 0x00FFFFFFu);
  EXPECT_EQ(window().settings().color_index, 9);
  const Bytes data = ReadData();
  EXPECT_EQ(Bytes(data.begin() + 3, data.begin() + 11),
            (Bytes{0xFF, 0xFF, 0xFF, 0, 9, 0, 0, 0}));
}

// A "data" that is there but cannot be read is said once, when the window
// is on the screen, and the program goes on with the defaults.
TEST_F(WindowsTest, AnUnreadableDataFileIsReportedOnceAtStart) {
  fs::create_directory("data");
  Modals m;
  Answer(m, [&] {
    Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.error_seen; }, 5000));
    QTest::qWait(100);
  });
  EXPECT_EQ(m.errors_seen, 1);
  EXPECT_EQ(m.error_icon, QMessageBox::Critical);
  EXPECT_THAT(m.error_text.toStdString(),
              testing::StartsWith("設定ファイル「" +
                                  (fs::current_path() / "data").string() +
                                  "」を読み込めませんでした（"));
  EXPECT_THAT(m.error_text.toStdString(),
              testing::HasSubstr("（同じ名前のフォルダがあります）"));
  EXPECT_EQ(window().settings(), mironea::SettingsRecord{});
  EXPECT_TRUE(fs::is_directory("data"));
}

TEST_F(WindowsTest, AnUnwritableDataFileIsReportedAndTheSettingsStillApply) {
  fs::create_directory("data");
  Start();
  TypeCard();
  ClickOutput();
  OpenDialog();
  QTest::mouseClick(dialog_ui().swatches[3], Qt::LeftButton);
  const ErrorBox box = CloseErrorBoxes(
      [&] { QTest::mouseClick(dialog_ui().apply_button, Qt::LeftButton); });
  EXPECT_TRUE(box.seen);
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_THAT(box.text.toStdString(),
              testing::HasSubstr((fs::current_path() / "data").string()));
  // The step that failed and the system's reason.
  EXPECT_THAT(
      box.text.toStdString(),
      testing::HasSubstr(
          "（" + mironea::SaveStepText(mironea::SaveStep::kOpen) + ": "));
#ifndef _WIN32
  EXPECT_THAT(box.text.toStdString(),
              testing::HasSubstr("同じ名前のフォルダがあります）"));
#endif
  EXPECT_EQ(window().settings().color_index, 3);
  EXPECT_EQ(DiagramPixel(90, 95), 0x00C0FFC0u) << "new colour in use";
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_TRUE(window().isEnabled());
  EXPECT_TRUE(fs::is_directory("data"));
}

#ifndef _WIN32
// The path of "data" is taken at start-up: with the working folder deleted
// since, the message names the file that was tried, and nothing appears.
TEST_F(WindowsTest, AWorkingFolderDeletedSinceStartUpIsNamedInTheMessage) {
  Start();
  const fs::path data = fs::current_path() / "data";
  fs::remove_all(dir_);
  OpenDialog();
  QTest::mouseClick(dialog_ui().swatches[3], Qt::LeftButton);
  const ErrorBox box = CloseErrorBoxes(
      [&] { QTest::mouseClick(dialog_ui().apply_button, Qt::LeftButton); });
  EXPECT_TRUE(box.seen);
  EXPECT_THAT(box.text.toStdString(),
              testing::HasSubstr("設定ファイル「" + data.string() + "」"));
  EXPECT_THAT(box.text.toStdString(),
              testing::HasSubstr("ファイルまたはフォルダが見つかりません）"));
  EXPECT_EQ(window().settings().color_index, 3);
  EXPECT_FALSE(fs::exists(dir_));
}
#endif

// Entering the adjustment list with the keyboard selects no line; a picker
// choice then changes nothing, and the arrow keys select as usual.
TEST_F(WindowsTest, TabbingIntoTheListSelectsNoLine) {
  Start();
  OpenDialog();
  Focus(dialog_ui().sheet_name);
  QTest::keyClick(dialog_ui().sheet_name, Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), dialog_ui().sheet_list);
  EXPECT_EQ(dialog_ui().sheet_list->currentRow(), -1);
  EXPECT_EQ(dialog().selected_row(), -1);
  EXPECT_EQ(dialog_ui().sheet_name->text(), "");
  EXPECT_EQ(dialog_ui().long_reduction->currentIndex(), -1);
  ChooseItem(dialog_ui().long_reduction, 4);
  EXPECT_EQ(dialog().WorkingCopy().adjust, mironea::AdjustTable{});

  QTest::keyClick(dialog_ui().sheet_list, Qt::Key_Down);
  EXPECT_EQ(dialog().selected_row(), 0);
  EXPECT_EQ(dialog_ui().sheet_name->text(), "四六判　全紙");
  QTest::keyClick(dialog_ui().sheet_list, Qt::Key_Down);
  EXPECT_EQ(dialog().selected_row(), 1);
  EXPECT_EQ(dialog_ui().long_size->text(), "788");
}

// At the first opening the focus is on the first control of the dialog's
// tab order, キャンセル: Space then cancels instead of ticking a box. A
// later opening keeps the control that had the focus.
TEST_F(WindowsTest, TheDialogFirstFocusesCancel) {
  Start();
  QTest::mouseClick(ui().menu_bar, Qt::LeftButton, {},
                    SettingsItemCentre(window()));
  QApplication::setActiveWindow(&dialog());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
  EXPECT_EQ(QApplication::focusWidget(), dialog_ui().cancel_button);
  const bool kami = dialog_ui().show_sheet_size->isChecked();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_FALSE(dialog().isVisible()) << "Space pressed キャンセル";
  EXPECT_EQ(dialog_ui().show_sheet_size->isChecked(), kami);

  OpenDialog();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), dialog_ui().show_bleeds);
  dialog().close();  // the title bar's close button
  OpenDialog();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
  EXPECT_EQ(QApplication::focusWidget(), dialog_ui().show_bleeds);
}

// The program builds the dialog after the main window's first frame, or at
// the first opening if that comes sooner: opened then, it stands in the
// same place beside its window and takes the same first focus as one built
// with the window.
TEST_F(WindowsTest, ADialogBuiltAtTheFirstOpeningOpensLikeOneBuiltBefore) {
  Start();
  OpenDialog();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
  EXPECT_EQ(QApplication::focusWidget(), dialog_ui().cancel_button);
  const QPoint offset =
      dialog().frameGeometry().topLeft() - window().frameGeometry().topLeft();
  dialog().close();

  MainWindow later;
  later.show();
  QApplication::setActiveWindow(&later);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&later));
  ASSERT_EQ(later.settings_dialog(), nullptr);
  MainControls(later).settings_action->trigger();
  SettingsDialog* built = later.settings_dialog();
  ASSERT_NE(built, nullptr);
  EXPECT_TRUE(built->isVisible());
  QApplication::setActiveWindow(built);
  ASSERT_TRUE(QTest::qWaitForWindowActive(built));
  EXPECT_EQ(QApplication::focusWidget(), DialogControls(*built).cancel_button);
  EXPECT_EQ(built->frameGeometry().topLeft() - later.frameGeometry().topLeft(),
            offset);
  EXPECT_EQ(DialogControls(*built).sheet_list->count(),
            dialog_ui().sheet_list->count());
  EXPECT_EQ(later.EnsureSettingsDialog(), built) << "built once";
  built->close();
}

// Enter on a focused dialog button presses it, on the main keys or the
// keypad; neither button is a default that Enter presses from a check box
// or the list.
TEST_F(WindowsTest, EnterPressesTheFocusedDialogButton) {
  Start();
  struct Case {
    const char* name;
    std::function<QWidget*(SettingsDialog&)> control;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    bool closes;
    bool saves;
  } cases[] = {
      {"設定, Return",
       [](SettingsDialog& f) -> QWidget* {
         return DialogControls(f).apply_button;
       },
       Qt::Key_Return, Qt::NoModifier, true, true},
      {"キャンセル, keypad Enter",
       [](SettingsDialog& f) -> QWidget* {
         return DialogControls(f).cancel_button;
       },
       Qt::Key_Enter, Qt::KeypadModifier, true, false},
      {"設定, keypad Enter",
       [](SettingsDialog& f) -> QWidget* {
         return DialogControls(f).apply_button;
       },
       Qt::Key_Enter, Qt::KeypadModifier, true, true},
      {"check box, Return",
       [](SettingsDialog& f) -> QWidget* {
         return DialogControls(f).show_bleeds;
       },
       Qt::Key_Return, Qt::NoModifier, false, false},
      {"list, Return",
       [](SettingsDialog& f) -> QWidget* {
         return DialogControls(f).sheet_list;
       },
       Qt::Key_Return, Qt::NoModifier, false, false},
  };
  for (const auto& c : cases) {
    fs::remove("data");
    OpenDialog();
    QWidget* control = c.control(dialog());
    Focus(control);
    QTest::keyClick(control, c.key, c.mods);
    EXPECT_EQ(dialog().isVisible(), !c.closes) << c.name;
    EXPECT_EQ(fs::exists("data"), c.saves) << c.name;
    EXPECT_TRUE(dialog_ui().show_bleeds->isChecked()) << c.name;
    if (dialog().isVisible()) dialog().close();
  }
}

// The reduction pickers drop their list below themselves, each item
// written 2 pixels from its left edge.
TEST_F(WindowsTest, ReductionPickersDropTheirListBelow) {
  Start();
  OpenDialog();
  for (QComboBox* picker :
       {dialog_ui().long_reduction, dialog_ui().short_reduction})
    ExpectListDropsBelow(picker, 1);
}

// In the reduction pickers no key chooses an item, not even Return on an
// item of the open list under the mouse; Escape still closes the list.
TEST_F(WindowsTest, KeysChooseNoReductionInTheOpenList) {
  Start();
  OpenDialog();
  QListWidget* list = dialog_ui().sheet_list;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  ASSERT_EQ(dialog().selected_row(), 0);
  QComboBox* picker = dialog_ui().long_reduction;
  ASSERT_EQ(picker->currentIndex(), 0);
  const NamedKey keys[] = {
      {"Return", Qt::Key_Return, Qt::NoModifier},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
      {"Down", Qt::Key_Down, Qt::NoModifier},
      {"End", Qt::Key_End, Qt::NoModifier},
      {"Space", Qt::Key_Space, Qt::NoModifier},
      {"Escape", Qt::Key_Escape, Qt::NoModifier},
      {"F4", Qt::Key_F4, Qt::NoModifier},
      {"Alt+Down", Qt::Key_Down, Qt::AltModifier},
      {"Alt+Up", Qt::Key_Up, Qt::AltModifier},
  };
  for (const auto& k : keys) {
    QTest::mouseClick(picker, Qt::LeftButton);
    QAbstractItemView* view = picker->view();
    QWidget* popup = view->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 10000))
        << k.name;
    // The mouse comes to rest on item "-3".
    for (int row : {1, 3}) {
      QTest::mouseMove(
          popup->windowHandle(),
          view->viewport()->mapTo(
              popup,
              view->visualRect(picker->model()->index(row, 0)).center()));
    }
    ASSERT_EQ(view->currentIndex().row(), 3) << k.name;
    // Every key is discarded: the list stays open and nothing is chosen.
    QTest::keyClick(popup->windowHandle(), k.key, k.mods);
    QTest::keyClick(popup->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(popup->isVisible()) << k.name;
    EXPECT_EQ(view->currentIndex().row(), 3) << k.name;
    EXPECT_EQ(dialog().WorkingCopy().adjust[0].adj_long, 0) << k.name;
    EXPECT_EQ(list->item(0)->text(), "四六判　　全紙　　1091×788") << k.name;
    // A click outside the list closes it without choosing.
    picker->hidePopup();
    EXPECT_FALSE(popup->isVisible()) << k.name;
    EXPECT_EQ(dialog().WorkingCopy().adjust[0].adj_long, 0) << k.name;
  }
}

// Every opening shows the adjustment list from its first line, wherever
// the user scrolled it before.
TEST_F(WindowsTest, TheAdjustmentListOpensAtLineZero) {
  Start();
  for (const auto& way : DialogCloseWays()) {
    OpenDialog();
    QListWidget* list = dialog_ui().sheet_list;
    QApplication::processEvents();
    // Scroll down with the mouse wheel.
    const QPoint at = list->viewport()->rect().center();
    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(),
                      QPoint(0, -120 * 10), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &wheel);
    ASSERT_GT(list->verticalScrollBar()->value(), 0) << way.name;
    way.close(dialog());
    OpenDialog();
    QApplication::processEvents();
    EXPECT_EQ(list->verticalScrollBar()->value(), 0) << way.name;
    EXPECT_EQ(list->indexAt(QPoint(2, 2)).row(), 0) << way.name;
    dialog().close();
  }
}

}  // namespace
}  // namespace window_test
