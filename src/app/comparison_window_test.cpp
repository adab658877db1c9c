// The comparison window: opened from the main window, sorted, chosen from,
// copied and saved, with real key and mouse events under Qt's offscreen
// platform.
#include "comparison_window.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include "comparison_test_fixture.h"
#include "core/test_at_rename.h"
#include "diagram/glyphs.h"
#include "diagram/grain_arrow.h"
#include "diagram/optimum_sheet.h"
#include "diagram_menu.h"
#include "layout_preview.h"
#include "platform/elided_label.h"
#include "platform/form_windows.h"
#include "platform/qt_pictures.h"
#include "platform/scaled_canvas.h"
#include "save_test_support.h"

namespace window_test {
namespace {

// The names in a folder.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> found;
  for (const auto& e : fs::directory_iterator(folder)) {
    found.insert(Q(e.path().filename()).toStdString());
  }
  return found;
}

TEST_F(ComparisonTest, OpensByCtrlTAndByTheMenuItemWhile出力IsEnabled) {
  Start();
  QAction* action = ui().comparison_action;
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), "用紙比較…");
  EXPECT_EQ(action->shortcut(), QKeySequence("Ctrl+T"));
  // The fourth item of the diagram's menu, after a separator.
  const QList<QAction*> items = ui().diagram_menu->menu()->actions();
  ASSERT_GE(items.size(), 2);
  EXPECT_EQ(items.back(), action);
  EXPECT_TRUE(items[items.size() - 2]->isSeparator());

  // Without a product size 出力 is disabled, and so is the comparison.
  EXPECT_FALSE(action->isEnabled());
  CtrlT();
  EXPECT_TRUE(comparison() == nullptr || !comparison()->isVisible());

  TypeCard();
  EXPECT_TRUE(ui().output_button->isEnabled());
  EXPECT_TRUE(action->isEnabled());
  CtrlT();
  ASSERT_NE(comparison(), nullptr);
  EXPECT_TRUE(comparison()->isVisible());
  EXPECT_EQ(comparison()->windowTitle(), "用紙比較");
  // A window of its own, which the main window may come in front of.
  EXPECT_EQ(comparison()->windowType(), Qt::Window);
  EXPECT_EQ(comparison()->parentWidget(), nullptr);
  EXPECT_FALSE(comparison()->testAttribute(Qt::WA_QuitOnClose));
  EXPECT_FALSE(comparison()->isModal());
  // The card fits every sheet both ways.
  EXPECT_EQ(comparison()->shown_rows().size(), 260u);
  // Not blocking: the main window still takes input.
  QApplication::setActiveWindow(&window());
  Type(ui().product_width, "100");
  EXPECT_EQ(ui().product_width->text(), "100");

  // Closed with Escape, opened again from the diagram's menu.
  QApplication::setActiveWindow(comparison());
  QTest::keyClick(comparison_ui().table, Qt::Key_Escape);
  EXPECT_FALSE(comparison()->isVisible());
  ComparisonWindow* first = comparison();
  QWidget* diagram = ui().diagram;
  const QPoint pos(300, 200);
  QContextMenuEvent event(QContextMenuEvent::Mouse, pos,
                          diagram->mapToGlobal(pos));
  QApplication::sendEvent(diagram, &event);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_EQ(popup, ui().diagram_menu->menu());
  QTest::mouseClick(popup, Qt::LeftButton, {},
                    popup->actionGeometry(action).center());
  EXPECT_EQ(comparison(), first) << "one window, shown again";
  EXPECT_TRUE(comparison()->isVisible());
  // Opened from the fields as they are now: the product is 100 wide.
  const int row = RowOf(0, 0, false);
  ASSERT_GE(row, 0);
  EXPECT_EQ(Cell(row, Column::kCount), "120");  // 10 x 12

  // Emptying a field disables it again.
  QApplication::setActiveWindow(&window());
  Type(ui().product_width, "");
  EXPECT_FALSE(action->isEnabled());
  EXPECT_FALSE(ui().print_action->isEnabled());
}

TEST_F(ComparisonTest, DefaultOrderAndSortingByAHeader) {
  Start();
  OpenWithCard();
  FiguresFromTheGrid();
  const auto& rows = comparison()->shown_rows();
  // Without 部数: 用紙使用率 from the most, ties by the larger count.
  EXPECT_EQ(comparison()->sort_order(),
            (mironea::SortOrder{Column::kUsage, false}));
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_GE(*rows[i - 1].usage_percent, *rows[i].usage_percent) << i;
  }
  // The sorted column's header says the order: ▼ descending, ▲ ascending.
  EXPECT_EQ(Header(Column::kUsage), "用紙使用率 ▼");
  EXPECT_EQ(Header(Column::kArea), "用紙面積");
  EXPECT_EQ(Cell(0, Column::kPressSheets), "");

  // With 部数 5000 and 3 %: 用紙面積 from the least, the paper bought.
  Type(comparison_ui().copies, "5000");
  Type(comparison_ui().spare_percent, "3");
  EXPECT_EQ(comparison()->sort_order(),
            (mironea::SortOrder{Column::kArea, true}));
  EXPECT_EQ(Header(Column::kArea), "用紙面積 ▲");
  EXPECT_EQ(Header(Column::kUsage), "用紙使用率");
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_LE(rows[i - 1].paper->area_mm2, rows[i].paper->area_mm2) << i;
  }
  // 36 whole sheets of L判 (1100 x 800) for 144 press sheets of ４切:
  // 31.68 m², less than the 31 sheets of ハトロン判 全紙 (33.48 m²) that
  // are the fewest whole sheets.
  EXPECT_EQ(Cell(0, Column::kSeries), "Ｌ判");
  EXPECT_EQ(Cell(0, Column::kCut), "４切");
  EXPECT_EQ(Cell(0, Column::kOrientation), "90°回転");
  EXPECT_EQ(Cell(0, Column::kCount), "36");
  EXPECT_EQ(Cell(0, Column::kWholeSheets), "36");
  EXPECT_EQ(Cell(0, Column::kArea), "31.68");
  // The card's own sheet: 38 sheets and 2 spares.
  const int card = RowOf(0, 0, false);
  EXPECT_EQ(Cell(card, Column::kPressSheets), "40");

  // A header click sorts by it; a second click turns the order round.
  ClickHeader(Column::kCount);
  EXPECT_EQ(comparison()->sort_order(),
            (mironea::SortOrder{Column::kCount, false}));
  EXPECT_EQ(Header(Column::kCount), "面付数 ▼");
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_GE(rows[i - 1].count(), rows[i].count()) << i;
  }
  ClickHeader(Column::kCount);
  EXPECT_EQ(comparison()->sort_order(),
            (mironea::SortOrder{Column::kCount, true}));
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_LE(rows[i - 1].count(), rows[i].count()) << i;
  }
  EXPECT_EQ(Header(Column::kCount), "面付数 ▲");
  ClickHeader(Column::kSeries);
  EXPECT_EQ(Cell(0, Column::kSeries), "四六判");
  EXPECT_EQ(Cell(259, Column::kSeries), "AB判");
  // The order chosen stays while 部数 changes.
  Type(comparison_ui().copies, "");
  EXPECT_EQ(comparison()->sort_order(),
            (mironea::SortOrder{Column::kSeries, true}));

  // From the keyboard: the 並べ替え picker, next after the table, follows
  // the order and sets it.
  QComboBox* picker = comparison_ui().sort_picker;
  EXPECT_EQ(picker->currentText(), "判 ▲ 昇順");
  Focus(comparison_ui().table);
  Tab();
  ASSERT_EQ(QApplication::focusWidget(), picker);
  picker->setCurrentIndex(0);  // where the keys below start
  struct Step {
    Qt::Key key;
    mironea::SortOrder order;
  } steps[] = {
      {Qt::Key_Down, {Column::kSeries, false}},
      {Qt::Key_Down, {Column::kCut, true}},
      {Qt::Key_End, {Column::kUnitPrice, false}},
  };
  for (const Step& step : steps) {
    QTest::keyClick(picker, step.key);
    EXPECT_EQ(comparison()->sort_order(), step.order)
        << picker->currentText().toStdString();
  }
  EXPECT_EQ(Header(Column::kUnitPrice), "単価 ▼");
  QTest::keyClick(picker, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), comparison_ui().table);
}

// Every column but 構成 is as wide as its longest text, the header's
// included, in the bold face of the marked row: no figure is cut short.
// 構成, the last column, takes the width left and cuts its text with "…"
// where that is too narrow, its whole text in the tooltip.
TEST_F(ComparisonTest, EveryColumnFitsItsLongestText) {
  Start();
  OpenWithCard();
  Type(comparison_ui().copies, "9999999999");
  Type(comparison_ui().spare_sheets, "99999");
  QTableView* table = comparison_ui().table;
  QFont bold = table->font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  QHeaderView* header = table->horizontalHeader();
  const int structure = static_cast<int>(Column::kStructure);
  EXPECT_EQ(header->visualIndex(structure), mironea::kColumnCount - 1);
  for (int c = 0; c < mironea::kColumnCount; ++c) {
    // 目の向き, 用紙重量 and 用紙代 are hidden without their inputs.
    if (header->isSectionHidden(c)) continue;
    const int width = header->sectionSize(c);
    for (int r = 0; r < table->model()->rowCount(); ++r) {
      const QString text = Cell(r, static_cast<Column>(c));
      if (c == structure) {
        EXPECT_TRUE(table->model()
                        ->index(r, c)
                        .data(Qt::ToolTipRole)
                        .toString()
                        .startsWith(text))
            << r;
        continue;
      }
      EXPECT_GE(width, header->sectionSizeHint(c)) << c;
      ASSERT_GT(width, metrics.horizontalAdvance(text))
          << c << " " << text.toStdString();
    }
  }
  // The columns left of 構成 end inside the table: no sideways scrolling.
  EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ComparisonTest, RunFieldsTakeDigitsAndRecomputeAtOnce) {
  Start();
  OpenWithCard();
  FiguresFromTheGrid();
  const int card = RowOf(0, 0, false);
  EXPECT_EQ(Cell(card, Column::kPressSheets), "");
  Type(comparison_ui().copies, "5a0-00");  // only the digits arrive
  EXPECT_EQ(comparison_ui().copies->text(), "5000");
  int row = RowOf(0, 0, false);
  EXPECT_EQ(Cell(row, Column::kPressSheets), "38");
  EXPECT_EQ(Cell(row, Column::kWholeSheets), "38");
  Type(comparison_ui().spare_percent, "3.25");  // one decimal at most
  EXPECT_EQ(comparison_ui().spare_percent->text(), "3.2");
  row = RowOf(0, 0, false);
  EXPECT_EQ(Cell(row, Column::kPressSheets), "40");  // 38 x 3.2 % = 1.2
  Type(comparison_ui().spare_sheets, "10");
  row = RowOf(0, 0, false);
  EXPECT_EQ(Cell(row, Column::kPressSheets), "50");
  // ４切: four to a whole sheet.
  row = RowOf(0, 3, false);
  const int64_t press = comparison()->shown_rows()[row].run->press_sheets;
  EXPECT_EQ(Cell(row, Column::kWholeSheets), QString::number((press + 3) / 4));

  // Too large to count: said below the table, no figures at all.
  Type(comparison_ui().copies, "99999999999999999999");
  EXPECT_EQ(comparison_ui().status->text(),
            "部数が大きすぎて枚数を計算できません.");
  for (const ComparisonRow& r : comparison()->shown_rows()) {
    ASSERT_FALSE(r.run);
  }
  Type(comparison_ui().copies, "5000");
  EXPECT_EQ(comparison_ui().status->text(), "260 通り中 260 通りを表示");
}

// What people paste or type with the IME on: full-width digits and
// thousands separators are taken as plain digits; anything else leaves the
// field as it was, with a note beside it.
TEST_F(ComparisonTest, RunFieldsTakeFullWidthDigitsAndSeparators) {
  Start();
  OpenWithCard();
  FiguresFromTheGrid();
  struct Case {
    const char* name;
    QLineEdit* field;
    QString text;
    QString taken;  // the field's text afterwards
    bool note;
  } cases[] = {
      {"separators", comparison_ui().copies, "1,000", "1000", false},
      {"full-width", comparison_ui().copies, "５０００", "5000", false},
      {"full-width separators", comparison_ui().copies, "１２，０００", "12000",
       false},
      {"full-width point", comparison_ui().spare_percent, "２．５", "2.5",
       false},
      {"a unit", comparison_ui().copies, "5000部", "", true},
      {"a leading space", comparison_ui().copies, " 5000", "", true},
      {"a misplaced separator", comparison_ui().copies, "5,0000", "", true},
      {"two decimals", comparison_ui().spare_percent, "2.55", "", true},
  };
  // Committed by an input method, or pasted with Ctrl+V.
  auto commit = [](QLineEdit* field, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
  };
  auto paste = [](QLineEdit* field, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  };
  for (const Case& c : cases) {
    for (const bool pasted : {false, true}) {
      const std::string name =
          std::string(c.name) + (pasted ? ", pasted" : ", from the IME");
      c.field->clear();
      Focus(c.field);
      (pasted ? paste : commit)(c.field, c.text);
      EXPECT_EQ(c.field->text(), c.taken) << name;
      EXPECT_EQ(!comparison_ui().run_note->text().isEmpty(), c.note) << name;
      if (c.note) {
        const std::string rule = c.field == comparison_ui().spare_percent
                                     ? "数字と小数1桁まで"
                                     : "数字のみ";
        EXPECT_EQ(
            comparison_ui().run_note->text().toStdString(),
            "「" + c.text.toStdString() + "」は入力できません（" + rule + "）")
            << name;
      }
    }
  }
  // The figures follow the plain number.
  comparison_ui().spare_percent->clear();
  Focus(comparison_ui().copies);
  comparison_ui().copies->clear();
  commit(comparison_ui().copies, "５，０００");
  EXPECT_EQ(comparison_ui().copies->text(), "5000");
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kPressSheets), "38");
  EXPECT_EQ(comparison_ui().run_note->text(), "");
}

// The note on a refused text names what was typed, not the field's text
// around it, and goes once the field holds a text it took: at the next
// key it takes, when the focus leaves it, and when the window closes, so
// that it never stands beside a 部数 of 5000 that reads.
TEST_F(ComparisonTest, TheNoteOnARefusedTextGoes) {
  Start();
  OpenWithCard();
  QLabel* note = comparison_ui().run_note;
  auto commit = [](QLineEdit* field, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(field, &event);
  };
  const struct Case {
    const char* name;
    std::function<void()> then;
  } cases[] = {
      {"a key the field takes",
       [this] { QTest::keyClick(comparison_ui().copies, Qt::Key_0); }},
      {"Tab", [] { Tab(); }},
      {"a click on the table", [this] { Focus(comparison_ui().table); }},
      {"closed and opened again",
       [this] {
         QTest::keyClick(comparison_ui().copies, Qt::Key_Escape);
         ASSERT_FALSE(comparison()->isVisible());
         QApplication::setActiveWindow(&window());
         Focus(ui().product_height);
         CtrlT();
         ASSERT_TRUE(comparison()->isVisible());
         QApplication::setActiveWindow(comparison());
       }},
  };
  for (const Case& c : cases) {
    QApplication::setActiveWindow(comparison());
    Type(comparison_ui().copies, "5000");
    commit(comparison_ui().copies, "部");
    ASSERT_EQ(comparison_ui().copies->text(), "5000") << c.name;
    EXPECT_EQ(note->text(), "「部」は入力できません（数字のみ）") << c.name;
    c.then();
    EXPECT_EQ(note->text(), "") << c.name;
  }
  // A refusal in a paper field: named the same, gone as the focus leaves
  // that field.
  Focus(comparison_ui().weight);
  Type(comparison_ui().weight, "90");
  commit(comparison_ui().weight, "kg");
  EXPECT_EQ(note->text(), "「kg」は入力できません（数字と小数1桁まで）");
  Focus(comparison_ui().price_per_kg);
  EXPECT_EQ(note->text(), "");
}

TEST_F(ComparisonTest, ChoosingARowSetsTheMainWindowAndRunsTheOutput) {
  Start();
  OpenWithCard();
  // Enter on 菊判 ４切 turned.
  int row = RowOf(2, 3, true);
  ASSERT_GE(row, 0);
  MakeCurrent(row);
  QTest::keyClick(comparison_ui().table, Qt::Key_Return);
  EXPECT_EQ(ui().series_picker->currentIndex(), 2);
  EXPECT_EQ(ui().cut_picker->currentIndex(), 3);
  EXPECT_TRUE(ui().turn_box->isChecked());
  EXPECT_EQ(ui().cut_thumbnail->Picture(),
            mironea::ToQImage(*mironea::CutThumbnail(3)));
  EXPECT_EQ(window().canvas().bitmap(), CardDiagram(2, 3, true));
  // The window stays open with the focus in the table, on the chosen row,
  // which is now the marked one.
  EXPECT_TRUE(comparison()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), comparison_ui().table);
  row = RowOf(2, 3, true);
  EXPECT_EQ(comparison()->marked_row(), row);
  EXPECT_EQ(comparison_ui().table->currentIndex().row(), row);
  EXPECT_EQ(comparison_ui().table->model()->headerData(row, Qt::Vertical), "▶");

  // Down and Enter: the next row.
  QTest::keyClick(comparison_ui().table, Qt::Key_Down);
  const ComparisonRow next = comparison()->shown_rows()[row + 1];
  QTest::keyClick(comparison_ui().table, Qt::Key_Enter);
  EXPECT_EQ(ui().series_picker->currentIndex(), next.ban);
  EXPECT_EQ(ui().cut_picker->currentIndex(), next.sai);
  EXPECT_EQ(ui().turn_box->isChecked(), next.turned);
  EXPECT_EQ(window().canvas().bitmap(),
            CardDiagram(next.ban, next.sai, next.turned));

  // A double-click on Ｍ判 全紙 as typed.
  row = RowOf(8, 0, false);
  QTableView* table = comparison_ui().table;
  table->scrollTo(table->model()->index(row, 1));
  const QPoint at = table->visualRect(table->model()->index(row, 1)).center();
  // A double-click is a click followed by the double-click event.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(ui().series_picker->currentIndex(), 8);
  EXPECT_EQ(ui().cut_picker->currentIndex(), 0);
  EXPECT_FALSE(ui().turn_box->isChecked());
  EXPECT_EQ(window().canvas().bitmap(), CardDiagram(8, 0, false));
  EXPECT_EQ(ui().cut_thumbnail->Picture(),
            mironea::ToQImage(*mironea::CutThumbnail(0)));
  EXPECT_EQ(comparison()->marked_row(), RowOf(8, 0, false));
}

// The table follows the main window as it changes, with no 出力: a field,
// the pickers, the turn switch and the settings applied (also while 出力 is
// disabled); the line above it names what it was computed for.
TEST_F(ComparisonTest, FollowsTheMainWindowLive) {
  Start();
  OpenWithCard();
  int row = RowOf(0, 0, false);
  EXPECT_EQ(comparison()->marked_row(), row);
  EXPECT_EQ(Cell(row, Column::kCount), "132");
  EXPECT_EQ(RequestLine(),
            "製品 天地 55 × 左右 91 mm　ドブ 天地 3・左右 3 mm　"
            "余白 クワエ 15・クワエ尻 1・左 1・右 1 mm");

  // A new width, typed: the table follows at once.
  QApplication::setActiveWindow(&window());
  Type(ui().product_width, "100");
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kCount), "120");
  EXPECT_THAT(RequestLine().toStdString(), testing::HasSubstr("× 左右 100 mm"));
  // The pickers and the switch move ▶ at once.
  ChooseItem(ui().cut_picker, 3);
  EXPECT_EQ(comparison()->marked_row(), RowOf(0, 3, false));
  QTest::mouseClick(ui().turn_box, Qt::LeftButton);
  EXPECT_EQ(comparison()->marked_row(), RowOf(0, 3, true));
  ChooseItem(ui().series_picker, 2);
  EXPECT_EQ(comparison()->marked_row(), RowOf(2, 3, true));
  ChooseItem(ui().series_picker, 0);
  ChooseItem(ui().cut_picker, 0);
  QTest::mouseClick(ui().turn_box, Qt::LeftButton);

  // Reductions applied in the settings dialog, with 出力 disabled.
  Type(ui().tail_margin, "");
  ASSERT_FALSE(ui().output_button->isEnabled());
  EXPECT_EQ(RequestLine(), "クワエ尻を入力してください");
  OpenDialog();
  QListWidget* list = dialog_ui().sheet_list;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(0)).center());
  ChooseItem(dialog_ui().long_reduction, 10);
  ChooseItem(dialog_ui().short_reduction, 10);
  QTest::mouseClick(dialog_ui().apply_button, Qt::LeftButton);
  EXPECT_TRUE(comparison()->shown_rows().empty());
  QApplication::setActiveWindow(&window());
  Type(ui().tail_margin, "1");
  row = RowOf(0, 0, false);
  EXPECT_EQ(Cell(row, Column::kSize), "1081×778");
  EXPECT_EQ(Cell(row, Column::kCount), "120");
  EXPECT_EQ(Cell(RowOf(0, 0, true), Column::kCount), "119");
  EXPECT_EQ(comparison()->marked_row(), row);
  EXPECT_THAT(RequestLine().toStdString(), testing::EndsWith("寸法調整 1 件"));
}

// A field that cannot be read, or a product side of 0, empties the table
// and the line above it says which field and why; no error box. 出力 still
// shows its error box.
TEST_F(ComparisonTest, AFieldThatCannotBeReadEmptiesTheTableAndSaysWhy) {
  Start();
  TypeCard();
  // Pasted past the key filter.
  ui().bleed_width->setText("1.2.3");
  const ErrorBox from_output = CloseErrorBoxes([&] { ClickOutput(); });
  ASSERT_TRUE(from_output.seen);
  Focus(ui().product_height);
  const ErrorBox from_ctrl_t = CloseErrorBoxes([&] { CtrlT(); });
  EXPECT_FALSE(from_ctrl_t.seen) << from_ctrl_t.text.toStdString();
  ASSERT_NE(comparison(), nullptr);
  EXPECT_TRUE(comparison()->isVisible());
  EXPECT_TRUE(comparison()->shown_rows().empty());
  EXPECT_EQ(comparison_ui().table->model()->rowCount(), 0);
  EXPECT_EQ(RequestLine(), "ドブ 左右: '1.2.3' は浮動小数点数ではありません");

  // Mended, the table fills; a product side of 0 empties it again.
  QApplication::setActiveWindow(&window());
  const ErrorBox typing = CloseErrorBoxes([&] {
    Type(ui().bleed_width, "3");
    EXPECT_FALSE(comparison()->shown_rows().empty());
    Type(ui().product_width, "0");
    Tab();
  });
  EXPECT_FALSE(typing.seen) << typing.text.toStdString();
  EXPECT_TRUE(comparison()->shown_rows().empty());
  EXPECT_EQ(RequestLine(), "製品 左右が 0 以下のため面付できません");
}

// While the settings dialog is open, 用紙比較 takes no input, as the main
// window: a double-click on a row changes nothing and the dialog keeps the
// focus; closed, the window works again.
TEST_F(ComparisonTest, TakesNoInputWhileTheSettingsDialogIsOpen) {
  Start();
  OpenWithCard();
  QApplication::setActiveWindow(&window());
  OpenDialog();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
  QWidget* focus = QApplication::focusWidget();
  const mironea::Bitmap diagram = window().canvas().bitmap();
  const int row = RowOf(8, 0, false);
  QTableView* table = comparison_ui().table;
  table->scrollTo(table->model()->index(row, 1));
  const QPoint at = table->visualRect(table->model()->index(row, 1)).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
  QTest::keyClick(table, Qt::Key_Return);
  EXPECT_EQ(ui().series_picker->currentIndex(), 0);
  EXPECT_EQ(ui().cut_picker->currentIndex(), 0);
  EXPECT_EQ(window().canvas().bitmap(), diagram);
  EXPECT_EQ(QApplication::activeWindow(), &dialog());
  EXPECT_EQ(QApplication::focusWidget(), focus);

  QTest::mouseClick(dialog_ui().cancel_button, Qt::LeftButton);
  QApplication::setActiveWindow(comparison());
  ASSERT_TRUE(QTest::qWaitForWindowActive(comparison()));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(ui().series_picker->currentIndex(), 8);
}

TEST_F(ComparisonTest, SeriesBoxesAndNoFitRows) {
  Start();
  // A4 across on the cuts: it fits on a few sheets only.
  Type(ui().product_height, "297");
  Type(ui().product_width, "210");
  CtrlT();
  ASSERT_NE(comparison(), nullptr);
  EXPECT_FALSE(comparison_ui().show_no_fit->isChecked());
  for (QCheckBox* box : comparison_ui().series_boxes) {
    EXPECT_TRUE(box->isChecked());
  }
  EXPECT_EQ(comparison_ui().series_boxes[2]->text(), "菊判");
  const size_t fitting = comparison()->shown_rows().size();
  EXPECT_LT(fitting, 260u);
  for (const ComparisonRow& r : comparison()->shown_rows()) {
    ASSERT_TRUE(r.fits());
  }
  // Ticked with the space bar, as the keyboard does.
  QTest::keyClick(comparison_ui().show_no_fit, Qt::Key_Space);
  EXPECT_EQ(comparison()->shown_rows().size(), 260u);
  const int no_fit = RowOf(0, 12, false);  // 長１２切, 363 x 197
  EXPECT_EQ(Cell(no_fit, Column::kCount), "面付不可");
  EXPECT_EQ(Cell(no_fit, Column::kGrid), "1×0");
  // Rows without a use come last.
  const auto& rows = comparison()->shown_rows();
  EXPECT_GE(no_fit, static_cast<int>(fitting));
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].fits(), i < fitting) << i;
  }
  // Without 四六判 and Ｂ判.
  for (int b : {0, 1}) {
    QCheckBox* box = comparison_ui().series_boxes[b];
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  }
  EXPECT_EQ(comparison()->shown_rows().size(), 208u);
  for (const ComparisonRow& r : comparison()->shown_rows()) {
    ASSERT_GE(r.ban, 2);
  }
}

TEST_F(ComparisonTest, CtrlCCopiesTheSelectedRowsOrAllShown) {
  Start();
  OpenWithCard();
  Type(comparison_ui().copies, "5000");
  QTableView* table = comparison_ui().table;
  Focus(table);
  table->clearSelection();
  QApplication::clipboard()->clear();
  QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
  const QString all = QApplication::clipboard()->text();
  EXPECT_EQ(all, QString::fromStdString(
                     mironea::TabSeparatedText(comparison()->shown_rows())));
  EXPECT_EQ(all.count('\n'), 261);
  EXPECT_TRUE(all.startsWith(
      "判\t切\t寸法\t目\t向き\t目の向き\t面付数\t列×行\t最適面付数\t構成\t"
      "用紙使用率\t通し数\t全紙枚数\t用紙面積 (m²)\t用紙重量 (kg)\t"
      "用紙代 (円)\t版数\t印刷代 (円)\t合計 (円)\t単価 (円)\n"));

  // Rows 0 and 2 with the mouse, the second with Ctrl.
  auto click = [&](int row, Qt::KeyboardModifiers mods) {
    QTest::mouseClick(
        table->viewport(), Qt::LeftButton, mods,
        table->visualRect(table->model()->index(row, 0)).center());
  };
  click(0, {});
  click(2, Qt::ControlModifier);
  QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
  const auto& rows = comparison()->shown_rows();
  EXPECT_EQ(
      QApplication::clipboard()->text(),
      QString::fromStdString(mironea::TabSeparatedText({rows[0], rows[2]})));
  // Also from a check box of the same window.
  Focus(comparison_ui().show_no_fit);
  QApplication::clipboard()->clear();
  QTest::keyClick(comparison_ui().show_no_fit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text().count('\n'), 3);
}

// 最適面付 in the table: the card's 142 on 四六判 全紙 in both its rows,
// marked, with its blocks; a sheet where mixing does not pay shows its own
// grid unmarked. The check box puts the optimum into the run figures, and
// is remembered.
TEST_F(ComparisonTest, TheOptimumColumnsAndTheirCheckBox) {
  Start();
  OpenWithCard();
  QAbstractItemModel* model = comparison_ui().table->model();
  auto colour = [&](int row, Column c) {
    return model->data(model->index(row, static_cast<int>(c)),
                       Qt::ForegroundRole);
  };
  for (const bool turned : {false, true}) {
    const int r = RowOf(0, 0, turned);
    ASSERT_GE(r, 0);
    EXPECT_EQ(Cell(r, Column::kBestCount), "142");
    EXPECT_EQ(Cell(r, Column::kStructure),
              "90°回転 17×1 / そのまま 5×11 / 90°回転 10×7");
    EXPECT_TRUE(colour(r, Column::kBestCount).isValid());
    EXPECT_FALSE(colour(r, Column::kCount).isValid());
    EXPECT_THAT(
        model
            ->data(model->index(r, static_cast<int>(Column::kBestCount)),
                   Qt::ToolTipRole)
            .toString()
            .toStdString(),
        testing::StartsWith("最適面付: 142面"));
  }
  const auto& rows = comparison()->shown_rows();
  const auto plain = std::find_if(rows.begin(), rows.end(), [](const auto& r) {
    return r.fits() && !r.optimum_pays();
  });
  ASSERT_NE(plain, rows.end());
  const int p = static_cast<int>(plain - rows.begin());
  EXPECT_EQ(Cell(p, Column::kBestCount), Cell(p, Column::kCount));
  EXPECT_EQ(Cell(p, Column::kStructure),
            Cell(p, Column::kOrientation) + " " + Cell(p, Column::kGrid));
  EXPECT_FALSE(colour(p, Column::kBestCount).isValid());
  EXPECT_FALSE(Header(Column::kBestCount).isEmpty());
  EXPECT_FALSE(model
                   ->headerData(static_cast<int>(Column::kBestCount),
                                Qt::Horizontal, Qt::ToolTipRole)
                   .toString()
                   .isEmpty());

  // 5000 copies and 3 %: from 142 pieces 36 + 2 sheets, from the grid's
  // 132 as typed 38 + 2.
  QCheckBox* box = comparison_ui().use_optimum;
  EXPECT_TRUE(box->isChecked());
  Type(comparison_ui().copies, "5000");
  Type(comparison_ui().spare_percent, "3");
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kPressSheets), "38");
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kPressSheets), "40");
  // Kept in mironea.ini, soon after the click.
  const fs::path ini = window().settings_file().parent_path() / "mironea.ini";
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !mironea::LoadPreferences(ini).optimum; }));

  // Sorted by 最適面付数, the most first.
  ClickHeader(Column::kBestCount);
  EXPECT_EQ(comparison()->sort_order(),
            (mironea::SortOrder{Column::kBestCount, false}));
  const auto& sorted = comparison()->shown_rows();
  for (size_t i = 1; i < sorted.size() && sorted[i].best_count() > 0; ++i) {
    ASSERT_GE(sorted[i - 1].best_count(), sorted[i].best_count()) << i;
  }
}

// The preview below the table follows the current row: the card's
// optimum on 四六判 全紙 as the diagram draws it, a sheet where mixing does
// not pay and, with 最適面付で計算 off, the card's sheet as 出力 draws them.
TEST_F(ComparisonTest, ThePreviewFollowsTheCurrentRow) {
  Start();
  OpenWithCard();
  const int card = RowOf(0, 0, false);
  ASSERT_GE(card, 0);
  MakeCurrent(card);
  const QImage mixed = comparison()->PreviewPicture();
  ASSERT_FALSE(mixed.isNull());
  {
    const mironea::FieldTexts fields{"55", "91", "3", "3", "15", "1", "1", "1"};
    const auto in =
        mironea::ReadLayoutInput(fields, false, 0, 0, mironea::AdjustTable{});
    mironea::RasterCanvas canvas;
    mironea::ClearSheet(canvas);
    mironea::DrawOptimumSheet(canvas, *in,
                              *comparison()->shown_rows()[card].optimum,
                              mironea::DrawOptions{});
    EXPECT_TRUE(mixed == canvas.image());
  }
  EXPECT_FALSE(mixed == mironea::ToQImage(CardDiagram(0, 0, false)));

  const auto& rows = comparison()->shown_rows();
  const auto plain = std::find_if(rows.begin(), rows.end(), [](const auto& r) {
    return r.fits() && !r.optimum_pays();
  });
  ASSERT_NE(plain, rows.end());
  const int p = static_cast<int>(plain - rows.begin());
  const mironea::Bitmap plain_grid =
      CardDiagram(plain->ban, plain->sai, plain->turned);
  MakeCurrent(p);
  EXPECT_TRUE(comparison()->PreviewPicture() == mironea::ToQImage(plain_grid));

  MakeCurrent(RowOf(0, 0, false));
  QTest::mouseClick(comparison_ui().use_optimum, Qt::LeftButton);
  EXPECT_TRUE(comparison()->PreviewPicture() ==
              mironea::ToQImage(CardDiagram(0, 0, false)));
}

// The preview draws its row at the size it is shown at, as large as its
// height lets it be up to the diagram's 680 x 510 and never below half of
// it on this screen: the diagram's drawing steps at that scale, not the
// 680 x 510 picture shrunk. Beside it, the caption names the row and what
// is drawn, whole.
TEST_F(ComparisonTest, ThePreviewIsDrawnAtItsSizeBesideItsCaption) {
  Start();
  OpenWithCard();
  auto* preview =
      Child<mironea::LayoutPreview, QWidget>(*comparison(), "preview");
  auto* caption = Child<QLabel>(*comparison(), "preview_caption");
  const int card = RowOf(0, 0, false);
  MakeCurrent(card);
  const mironea::FieldTexts fields{"55", "91", "3", "3", "15", "1", "1", "1"};
  const auto in =
      mironea::ReadLayoutInput(fields, false, 0, 0, mironea::AdjustTable{});
  // Drawn again as the preview should draw it, at the scale of its width.
  auto drawn_at = [&](QSize size) {
    mironea::ScaledCanvas canvas(680, 510, size.width() / 680.0);
    mironea::ClearSheet(canvas);
    mironea::DrawOptimumSheet(canvas, *in,
                              *comparison()->shown_rows()[card].optimum,
                              mironea::DrawOptions{});
    return canvas.image().copy();
  };
  const struct Case {
    const char* name;
    int window_height;  // 0: as it opened
  } cases[] = {{"as opened", 0}, {"a lower window", 600}, {"lower still", 480}};
  for (const Case& c : cases) {
    if (c.window_height > 0) {
      comparison()->resize(comparison()->width(), c.window_height);
      QTest::qWait(20);
    }
    const QRect picture = preview->PictureRect();
    EXPECT_GE(picture.width(), 340) << c.name;
    EXPECT_GE(picture.height(), 255) << c.name;
    EXPECT_LE(picture.height(), std::min(510, preview->height())) << c.name;
    EXPECT_EQ(picture.height(), (picture.width() * 3 + 2) / 4) << c.name;
    const QImage shown = preview->shown_picture();
    ASSERT_EQ(shown.size(), picture.size()) << c.name;
    EXPECT_TRUE(shown.convertToFormat(QImage::Format_RGB32) ==
                drawn_at(picture.size()).convertToFormat(QImage::Format_RGB32))
        << c.name;
    // The caption right of the picture.
    EXPECT_GT(caption->mapTo(preview, QPoint(0, 0)).x(), picture.right())
        << c.name;
  }
  EXPECT_EQ(caption->text(),
            "四六判 全紙 そのまま・90°回転 142面\n"
            "構成 90°回転 17×1 / そのまま 5×11 / 90°回転 10×7");
  // A sheet where mixing does not pay: its grid.
  const auto& rows = comparison()->shown_rows();
  const auto plain = std::find_if(rows.begin(), rows.end(), [](const auto& r) {
    return r.fits() && !r.optimum_pays();
  });
  ASSERT_NE(plain, rows.end());
  MakeCurrent(static_cast<int>(plain - rows.begin()));
  EXPECT_EQ(caption->text().toStdString(),
            mironea::PreviewCaption(*plain, false) + "\n列×行 " +
                std::to_string(plain->cols) + "×" +
                std::to_string(plain->rows));
}

// Picks an item of a combo box from the keyboard, as a user would: the
// focus on it, then Up or Down until the item is current.
void Pick(QComboBox* picker, const QString& item) {
  const int want = picker->findText(item);
  ASSERT_GE(want, 0) << item.toStdString();
  picker->setFocus();
  while (picker->currentIndex() != want) {
    QTest::keyClick(picker,
                    picker->currentIndex() < want ? Qt::Key_Down : Qt::Key_Up);
  }
}

// The grain: 目 for every row once the whole sheets' grain is given,
// 目の向き with 順目 or 逆目 once the product's is given too, 逆目 rows in
// the warning colour and hidden on request (but never the main window's
// own), the optimum then kept to 順目 blocks, and the arrow in the preview.
TEST_F(ComparisonTest, TheGrainInputsAndColumns) {
  Start();
  OpenWithCard();
  QTableView* table = comparison_ui().table;
  const int grain_fit = static_cast<int>(Column::kGrainFit);
  EXPECT_TRUE(table->isColumnHidden(grain_fit));
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kGrain), "");
  Pick(comparison_ui().sheet_grain, "T目");
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kGrain), "T目");
  EXPECT_EQ(Cell(RowOf(0, 1, false), Column::kGrain), "Y目");  // ２切
  EXPECT_EQ(Cell(RowOf(4, 11, false), Column::kGrain), "正方形");
  EXPECT_TRUE(table->isColumnHidden(grain_fit));
  // Without the product's grain the optimum still mixes.
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kBestCount), "142");

  Pick(comparison_ui().product_grain, "天地に平行");
  EXPECT_FALSE(table->isColumnHidden(grain_fit));
  const int typed = RowOf(0, 0, false);
  const int turned = RowOf(0, 0, true);
  EXPECT_EQ(Cell(typed, Column::kGrainFit), "逆目");
  EXPECT_EQ(Cell(turned, Column::kGrainFit), "順目");
  // 順目 blocks only: nothing mixes any more.
  EXPECT_EQ(Cell(typed, Column::kBestCount), "132");
  EXPECT_EQ(Cell(turned, Column::kBestCount), "136");
  for (const ComparisonRow& r : comparison()->shown_rows()) {
    ASSERT_FALSE(r.optimum_pays()) << r.order();
  }
  // Every cell of a 逆目 row in the warning colour, none of a 順目 row.
  QAbstractItemModel* model = table->model();
  for (int c = 0; c < mironea::kColumnCount; ++c) {
    EXPECT_EQ(
        model->data(model->index(typed, c), Qt::ForegroundRole).value<QColor>(),
        QColor(192, 0, 0))
        << c;
    EXPECT_FALSE(
        model->data(model->index(turned, c), Qt::ForegroundRole).isValid())
        << c;
  }
  // 逆目を隠す: half the rows go, but not the main window's 四六判 全紙 as
  // typed, 逆目 though it is.
  const size_t all = comparison()->shown_rows().size();
  QTest::mouseClick(comparison_ui().hide_against_grain, Qt::LeftButton);
  EXPECT_EQ(comparison()->shown_rows().size(), all / 2 + 1);
  EXPECT_GE(RowOf(0, 0, false), 0);
  EXPECT_EQ(comparison()->marked_row(), RowOf(0, 0, false));
  EXPECT_LT(RowOf(0, 1, true), 0);  // ２切 turned: 逆目
  for (const ComparisonRow& r : comparison()->shown_rows()) {
    EXPECT_TRUE(r.grain_fit == mironea::GrainFit::kWith || r.order() == 0)
        << r.order();
  }
  // The preview's arrow: the card's 順目 row drawn with the fibres across.
  MakeCurrent(RowOf(0, 0, true));
  {
    const mironea::FieldTexts fields{"55", "91", "3", "3", "15", "1", "1", "1"};
    const auto in =
        mironea::ReadLayoutInput(fields, true, 0, 0, mironea::AdjustTable{});
    mironea::RasterCanvas canvas;
    mironea::ClearSheet(canvas);
    mironea::DrawSheet(canvas, *in, mironea::ComputeLayout(*in),
                       mironea::DrawOptions{});
    const QImage without = canvas.image().copy();
    mironea::DrawGrainArrow(canvas, true);
    EXPECT_TRUE(comparison()->PreviewPicture() == canvas.image());
    EXPECT_FALSE(comparison()->PreviewPicture() == without);
  }
  // Back to 指定なし: no grain, all rows, the optimum mixing again.
  Pick(comparison_ui().sheet_grain, "指定なし");
  EXPECT_TRUE(table->isColumnHidden(grain_fit));
  EXPECT_EQ(comparison()->shown_rows().size(), all);
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kBestCount), "142");
}

// The paper: the weight shown in the other units, the area, weight and
// price of every run, their columns shown once they have figures, the
// table sorted by the area, and figures too large said below the table.
TEST_F(ComparisonTest, ThePaperInputsAndColumns) {
  Start();
  OpenWithCard();
  FiguresFromTheGrid();
  QTableView* table = comparison_ui().table;
  const int weight = static_cast<int>(Column::kWeight);
  const int price = static_cast<int>(Column::kPrice);
  EXPECT_TRUE(table->isColumnHidden(weight));
  EXPECT_TRUE(table->isColumnHidden(price));
  Type(comparison_ui().copies, "5000");
  Type(comparison_ui().spare_percent, "3");
  EXPECT_EQ(comparison()->sort_order(),
            (mironea::SortOrder{Column::kArea, true}));
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kArea), "34.39");
  EXPECT_EQ(Cell(RowOf(4, 0, true), Column::kArea), "33.48");
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kWeight), "");

  Type(comparison_ui().weight, "90");
  Pick(comparison_ui().weight_unit, "四六判 kg");
  EXPECT_EQ(comparison_ui().weight_conversion->text(),
            "＝ 104.7 g/m²・菊判 62.5 kg");
  EXPECT_FALSE(table->isColumnHidden(weight));
  EXPECT_TRUE(table->isColumnHidden(price));
  // 40 whole sheets of 四六判: 40 / 1000 of 90 kg.
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kWeight), "3.6");
  Type(comparison_ui().price_per_kg, "250");
  EXPECT_FALSE(table->isColumnHidden(price));
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kPrice), "900");
  // The same 90 kg as 坪量 104.7: the weight from 104.7 g/m², not 90 kg.
  Type(comparison_ui().weight, "104.7");
  Pick(comparison_ui().weight_unit, "g/m²");
  EXPECT_EQ(comparison_ui().weight_conversion->text(),
            "＝ 四六判 90.0 kg・菊判 62.5 kg");
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kWeight), "3.6");
  // Sorted by the area, and so by weight and price: never more paper above.
  const auto& rows = comparison()->shown_rows();
  for (size_t i = 1; i < rows.size() && rows[i].paper; ++i) {
    ASSERT_LE(rows[i - 1].paper->area_mm2, rows[i].paper->area_mm2) << i;
  }
  // The copied table carries the columns with their figures.
  QApplication::clipboard()->clear();
  Focus(comparison_ui().show_no_fit);
  QTest::keyClick(comparison_ui().show_no_fit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(
      QApplication::clipboard()->text().contains("\t34.39\t3.6\t900\t4\t"))
      << "4 plates of one side of 4 colours after the paper";
  // So many copies that the paper passes 64 bits: said, and the run's own
  // figures stay.
  Type(comparison_ui().copies, "1000000000000000");
  EXPECT_TRUE(comparison_ui().status->text().startsWith(
      "用紙の量が大きすぎて重量・用紙代を計算できません"));
  EXPECT_FALSE(Cell(RowOf(0, 0, false), Column::kPressSheets).isEmpty());
  EXPECT_EQ(Cell(RowOf(0, 0, false), Column::kArea), "");
}

// A number too large to read in one field is said below the table naming
// that field: a run field leaves no figures, a paper field leaves the run's
// figures without paper; the other fields' figures as they were.
TEST_F(ComparisonTest, ANumberTooLargeToReadNamesItsField) {
  Start();
  OpenWithCard();
  FiguresFromTheGrid();
  const QString huge = "1000000000000000000";  // 10^18
  struct Case {
    const char* name;
    QLineEdit* field;
    const char* unit;  // the weight's unit picked first, or none
    const char* message;
    bool run_figures;  // the rows keep their run's figures
  } cases[] = {
      {"部数", comparison_ui().copies, nullptr,
       "部数が大きすぎて枚数を計算できません.", false},
      {"予備 %", comparison_ui().spare_percent, nullptr,
       "予備 %が大きすぎて枚数を計算できません.", false},
      {"予備 枚", comparison_ui().spare_sheets, nullptr,
       "予備 枚が大きすぎて枚数を計算できません.", false},
      {"坪量", comparison_ui().weight, "g/m²",
       "坪量が大きすぎて重量・用紙代を計算できません.", true},
      {"連量", comparison_ui().weight, "菊判 kg",
       "連量が大きすぎて重量・用紙代を計算できません.", true},
      {"キロ単価", comparison_ui().price_per_kg, nullptr,
       "キロ単価が大きすぎて重量・用紙代を計算できません.", true},
  };
  for (const Case& c : cases) {
    Type(comparison_ui().copies, "5000");
    Type(comparison_ui().spare_percent, "3");
    Type(comparison_ui().spare_sheets, "10");
    Type(comparison_ui().weight, "90");
    Pick(comparison_ui().weight_unit, c.unit ? c.unit : "g/m²");
    Type(comparison_ui().price_per_kg, "250");
    ASSERT_EQ(comparison_ui().status->text(), "260 通り中 260 通りを表示")
        << c.name;
    // 10^18 in tenths, 10^19 in whole numbers: past 2^63 - 1.
    const bool whole = c.field == comparison_ui().copies ||
                       c.field == comparison_ui().spare_sheets;
    Type(c.field, whole ? huge + "0" : huge);
    EXPECT_EQ(comparison_ui().status->text(), QString::fromUtf8(c.message))
        << c.name;
    const int row = RowOf(0, 0, false);
    EXPECT_EQ(!Cell(row, Column::kPressSheets).isEmpty(), c.run_figures)
        << c.name;
    EXPECT_EQ(Cell(row, Column::kWeight), "") << c.name;
  }
}

// mironea.ini: the inputs and check boxes written soon after a change,
// read back by the next start; any damage means the defaults or values the
// fields take, never a refused start; a file that cannot be written is
// said once, with its path.
TEST_F(ComparisonTest, TheInputsLastInTheIniFile) {
  Start();
  OpenWithCard();
  const fs::path ini = window().settings_file().parent_path() / "mironea.ini";
  Type(comparison_ui().copies, "5,000");
  Type(comparison_ui().spare_sheets, "10");
  Pick(comparison_ui().sheet_grain, "Y目");
  Pick(comparison_ui().product_grain, "左右に平行");
  Type(comparison_ui().weight, "62.5");
  Pick(comparison_ui().weight_unit, "菊判 kg");
  Type(comparison_ui().price_per_kg, "180.5");
  for (QCheckBox* box :
       {comparison_ui().hide_against_grain, comparison_ui().series_boxes[1],
        comparison_ui().show_no_fit}) {
    Focus(box);
    QTest::keyClick(box, Qt::Key_Space);
  }
  mironea::ComparisonPreferences want;
  want.run.copies = "5000";
  want.run.spare_sheets = "10";
  want.sheet_grain = mironea::SheetGrain::kY;
  want.product_grain = mironea::ProductGrain::kWidth;
  want.run.weight = "62.5";
  want.run.weight_unit = mironea::WeightUnit::kKikuKg;
  want.run.price_per_kg = "180.5";
  want.hide_against_grain = true;
  want.show_no_fit = true;
  want.series[1] = false;
  auto without_place = [](mironea::ComparisonPreferences p) {
    p.geometry.clear();
    return p;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return without_place(mironea::LoadPreferences(ini)) == want;
  })) << mironea::PreferencesText(mironea::LoadPreferences(ini));
  EXPECT_FALSE(fs::exists("data")) << "data is not touched";

  // The next start shows them all.
  window_.reset();
  Start();
  OpenWithCard();
  EXPECT_EQ(without_place(comparison()->Preferences()), want);
  EXPECT_EQ(comparison_ui().copies->text(), "5000");
  EXPECT_EQ(comparison_ui().sheet_grain->currentText(), "Y目");
  EXPECT_EQ(comparison_ui().weight_unit->currentText(), "菊判 kg");
  EXPECT_FALSE(comparison_ui().series_boxes[1]->isChecked());
  EXPECT_EQ(Cell(0, Column::kGrainFit), "順目");
}

// A damaged mironea.ini (cut short inside a line, foreign bytes, a run of
// brackets): the window still opens, each input its default or the value
// the file holds whole. (Every length is cut in the reader's own tests.)
TEST_F(ComparisonTest, ADamagedIniFileGivesDefaultsOrItsWholeValues) {
  const fs::path ini = dir_ / "mironea.ini";
  mironea::ComparisonPreferences all;
  all.run.copies = "5000";
  all.run.weight = "62.5";
  all.run.weight_unit = mironea::WeightUnit::kKikuKg;
  all.sheet_grain = mironea::SheetGrain::kY;
  const std::string text = mironea::PreferencesText(all);
  const size_t copies = text.find("copies=5000");
  const size_t weight = text.find("weight=62.5");
  const mironea::ComparisonPreferences defaults;
  struct Case {
    const char* name;
    std::string bytes;
    std::string copies, weight;
  };
  const Case cases[] = {
      {"cut inside 部数", text.substr(0, copies + 9), "50", ""},
      {"cut inside the weight", text.substr(0, weight + 9), "5000", "62"},
      {"foreign bytes first",
       "\xff\xfe[comparison]\x00\ncopies=\xe3\x80\n" + text, "5000", "62.5"},
      {"a run of brackets", std::string(4096, '['), "", ""},
  };
  QWidget owner;
  for (const Case& c : cases) {
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << c.bytes;
    mironea::ComparisonWindow w(
        {.window = &owner,
         .request = [] { return mironea::LayoutRequest{}; },
         .ini_file = Q(ini)});
    const mironea::ComparisonPreferences p = w.Preferences();
    EXPECT_EQ(p.run.copies, c.copies) << c.name;
    EXPECT_EQ(p.run.weight, c.weight) << c.name;
    EXPECT_TRUE(p.sheet_grain == defaults.sheet_grain ||
                p.sheet_grain == all.sheet_grain)
        << c.name;
  }
}

// A mironea.ini this user may read but not write (as an ordinary user,
// whom its permissions bind): its values, and the first failed write is
// said with the path, the next ones not; the file stays as it was.
TEST_F(ComparisonTest, AnIniFileThatCannotBeWrittenIsSaidOnce) {
  const fs::path ini = dir_ / "mironea.ini";
  const std::string kept = "[comparison]\ncopies=2000\n";
  std::ofstream(ini) << kept;
  fs::permissions(ini, fs::perms::owner_read | fs::perms::group_read |
                           fs::perms::others_read);
  {
#ifndef _WIN32
    ASSERT_TRUE(save_test::HandToOrdinaryUser(dir_));
    ASSERT_TRUE(save_test::HandToOrdinaryUser(ini));
    save_test::AsOrdinaryUser user;
    ASSERT_TRUE(user.bound()) << "cannot leave root";
#endif
    Start();
    OpenWithCard();
    EXPECT_EQ(comparison_ui().copies->text(), "2000");
    const ErrorBox first = CloseErrorBoxes([&] {
      Type(comparison_ui().copies, "100");
      QTest::qWait(600);
    });
    EXPECT_TRUE(first.seen);
    EXPECT_THAT(first.text.toStdString(),
                testing::HasSubstr("「" + Q(ini).toStdString() + "」"));
    EXPECT_THAT(first.text.toStdString(),
                testing::HasSubstr("書き込みが許可されていません"));
    const ErrorBox next = CloseErrorBoxes([&] {
      Type(comparison_ui().copies, "200");
      QTest::qWait(600);
      QTest::keyClick(comparison_ui().copies, Qt::Key_Escape);
      window_.reset();
    });
    EXPECT_FALSE(next.seen);
  }
  std::ifstream in(ini);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);
#ifdef _WIN32
  fs::permissions(ini, fs::perms::owner_write, fs::perm_options::add);
#endif
}

// What a path is, and for a file its permissions and bytes, as root sees
// them: what a run must leave as it found.
std::string Shape(const fs::path& path) {
  const fs::file_status status = fs::symlink_status(path);
  switch (status.type()) {
    case fs::file_type::not_found:
      return "none";
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::fifo:
      return "a FIFO";
    case fs::file_type::symlink:
      return "a link to " + fs::read_symlink(path).string();
    case fs::file_type::regular: {
      std::ifstream in(path, std::ios::binary);
      return "a file of mode " +
             std::to_string(static_cast<int>(status.permissions())) + ": " +
             std::string(std::istreambuf_iterator<char>(in), {});
    }
    default:
      return "something else";
  }
}

#ifndef _WIN32
// Lets a start that hangs in the open of a FIFO go on after a few seconds,
// by opening its other end, and remembers having had to.
class FifoRelease {
 public:
  explicit FifoRelease(const fs::path& fifo)
      : thread_([this, fifo] {
          const auto patience =
              std::chrono::steady_clock::now() + std::chrono::seconds(3);
          while (!stop_) {
            if (std::chrono::steady_clock::now() > patience) {
              // Fails unless someone waits to read.
              const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) {
                released_ = true;
                ::close(fd);
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~FifoRelease() {
    stop_ = true;
    thread_.join();
  }
  bool released() const { return released_; }

 private:
  std::atomic<bool> stop_ = false;
  std::atomic<bool> released_ = false;
  std::thread thread_;
};
#endif

// A mironea.ini that is there but cannot be read (as an ordinary user,
// whom its permissions bind), or that is no file: the start neither hangs
// nor fails, 用紙比較 shows the defaults, the file is said once with its
// path and why, and nothing is written over it in that run, neither as
// 用紙比較 is used and closed nor when the program ends.
TEST_F(ComparisonTest, AnIniFileThatCannotBeReadIsSaidOnceAndNeverWritten) {
  const fs::path ini = dir_ / "mironea.ini";
#ifndef _WIN32
  const auto file = [&](fs::perms perms) {
    return [&, perms] {
      std::ofstream(ini) << "[comparison]\ncopies=2000\n";
      fs::permissions(ini, perms);
    };
  };
#endif
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* reason;
    bool as_user;
  };
  const std::vector<Case> cases = {
#ifndef _WIN32
      {"unreadable", file(fs::perms::none), "読み取りが許可されていません",
       true},
      {"write-only", file(fs::perms::owner_write),
       "読み取りが許可されていません", true},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0); },
       "通常のファイルではありません", true},
      {"a link in a loop", [&] { fs::create_symlink("mironea.ini", ini); },
       "シンボリックリンクが循環しています", true},
#endif
      {"a folder", [&] { fs::create_directory(ini); },
       "同じ名前のフォルダがあります", false},
  };
#ifndef _WIN32
  // The folder is the user's, who could replace the file if the program
  // tried.
  ASSERT_TRUE(save_test::HandToOrdinaryUser(dir_));
#endif
  for (const Case& c : cases) {
    fs::remove_all(ini);
    c.make();
#ifndef _WIN32
    ASSERT_TRUE(save_test::HandToOrdinaryUser(ini)) << c.name;
#endif
    const std::string before = Shape(ini);
    Modals m;
    bool hung = false;
    {
#ifndef _WIN32
      std::optional<save_test::AsOrdinaryUser> user;
      if (c.as_user) {
        user.emplace();
        ASSERT_TRUE(user->bound()) << c.name << ": cannot leave root";
      }
      std::optional<FifoRelease> release;
      if (fs::is_fifo(fs::symlink_status(ini))) release.emplace(ini);
#endif
      Answer(m, [&] {
        Start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return m.error_seen; }, 5000))
            << c.name;
        OpenWithCard();
        EXPECT_EQ(comparison_ui().copies->text(), "") << c.name;
        // A change, closed; opened again and left open at the end.
        Type(comparison_ui().copies, "3000");
        QTest::qWait(600);
        QTest::keyClick(comparison_ui().copies, Qt::Key_Escape);
        QApplication::setActiveWindow(&window());
        Focus(ui().output_button);
        CtrlT();
        window_.reset();
      });
#ifndef _WIN32
      hung = release && release->released();
#endif
    }
    EXPECT_FALSE(hung) << c.name << ": the start hung in the open";
    EXPECT_EQ(m.errors_seen, 1) << c.name;
    EXPECT_THAT(m.error_text.toStdString(),
                testing::HasSubstr("「" + Q(ini).toStdString() + "」"))
        << c.name;
    EXPECT_THAT(m.error_text.toStdString(),
                testing::HasSubstr(std::string("（") + c.reason + "）"))
        << c.name;
    EXPECT_EQ(Shape(ini), before) << c.name;
    EXPECT_EQ(Names(dir_), std::set<std::string>{"mironea.ini"}) << c.name;
  }
}

#ifndef _WIN32
// mironea.ini's path can no longer be examined (it became a link in a
// loop, or its folder was closed to this user) when nothing changed since
// the last write: closing 用紙比較 and ending the program go on without a
// word and write nothing.
TEST_F(ComparisonTest,
       AnIniFileWhosePathCannotBeExaminedNeitherAbortsNorIsWritten) {
  const fs::path ini = dir_ / "mironea.ini";
  struct Case {
    const char* name;
    std::function<void()> spoil, mend;
    bool quit;  // the program ends with 用紙比較 open, else 用紙比較 closes
  };
  const auto loop = [&] {
    fs::remove(ini);
    fs::create_symlink("mironea.ini", ini);
  };
  const auto closed = [&] { fs::permissions(dir_, fs::perms::none); };
  const auto open = [&] { fs::permissions(dir_, fs::perms::owner_all); };
  const Case cases[] = {
      {"a link in a loop, then 用紙比較 closes", loop, [] {}, false},
      {"a link in a loop, then the program ends", loop, [] {}, true},
      {"a folder closed to the user, then 用紙比較 closes", closed, open,
       false},
      {"a folder closed to the user, then the program ends", closed, open,
       true},
  };
  ASSERT_TRUE(save_test::HandToOrdinaryUser(dir_));
  for (const Case& c : cases) {
    fs::remove_all(ini);
    std::string before;
    ErrorBox box;
    {
      save_test::AsOrdinaryUser user;
      ASSERT_TRUE(user.bound()) << c.name << ": cannot leave root";
      Start();
      OpenWithCard();
      Type(comparison_ui().copies, "3000");
      ASSERT_TRUE(QTest::qWaitFor([&] {
        return mironea::LoadPreferences(ini).run.copies == "3000";
      })) << c.name;
      // What is there once spoilt, looked at with the folder open.
      c.spoil();
      c.mend();
      before = Shape(ini);
      c.spoil();
      box = CloseErrorBoxes([&] {
        if (c.quit) {
          window_.reset();
        } else {
          QTest::keyClick(comparison_ui().copies, Qt::Key_Escape);
          EXPECT_FALSE(comparison()->isVisible()) << c.name;
        }
      });
      c.mend();
      window_.reset();
    }
    EXPECT_FALSE(box.seen) << c.name << ": " << box.text.toStdString();
    EXPECT_EQ(Shape(ini), before) << c.name;
  }
}
#endif

#if defined(__linux__)
// A write of mironea.ini killed with SIGKILL as it renames its temporary
// file into place leaves that file behind, and the old file (or none) as
// it was: the next start removes it, and 用紙比較 shows the old values. A
// write still going on (stopped at its rename while the next copy starts)
// keeps its temporary file and puts its values in place when it goes on.
TEST_F(ComparisonTest,
       AnIniWriteKilledAtItsRenameLeavesNothingAfterTheNextStart) {
  const fs::path ini = dir_ / "mironea.ini";
  const auto temporary = [&] {
    std::set<std::string> names = Names(dir_);
    names.erase("mironea.ini");
    return names;
  };
  mironea::ComparisonPreferences written;
  written.run.copies = "5000";
  struct Case {
    const char* name;
    std::optional<std::string> old;
    bool killed;
  };
  const Case cases[] = {
      {"the first write, killed", std::nullopt, true},
      {"a write over an older file, killed", "[comparison]\ncopies=2000\n",
       true},
      {"a write stopped while the next copy starts",
       "[comparison]\ncopies=2000\n", false},
  };
  for (const Case& c : cases) {
    // The working folder itself stays: it is the program's.
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e);
    if (c.old) std::ofstream(ini) << *c.old;
    mironea::test::AtRename write(
        [&] { (void)mironea::SavePreferences(written, ini); });
    ASSERT_TRUE(write.stopped()) << c.name << ": no rename";
    ASSERT_EQ(temporary().size(), 1u) << c.name;
    if (c.killed) {
      ASSERT_TRUE(write.Kill()) << c.name;
    }
    Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return comparison() != nullptr; }))
        << c.name;
    if (c.killed) {
      EXPECT_EQ(temporary(), std::set<std::string>{}) << c.name;
      EXPECT_EQ(fs::exists(ini), c.old.has_value()) << c.name;
      if (c.old) {
        std::ifstream in(ini);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), *c.old)
            << c.name;
      }
      OpenWithCard();
      EXPECT_EQ(comparison_ui().copies->text(), c.old ? "2000" : "") << c.name;
    } else {
      EXPECT_EQ(temporary().size(), 1u) << c.name << ": the writer's file";
      EXPECT_EQ(write.Resume(), 0) << c.name;
      EXPECT_EQ(temporary(), std::set<std::string>{}) << c.name;
      EXPECT_EQ(mironea::LoadPreferences(ini), written) << c.name;
    }
    window_.reset();
  }
}
#endif

// A label so small that the comparison cuts the exact search short on the
// large sheets: their rows first show the best of two blocks, marked, and
// the search in the background replaces them with the exact optimum while
// the table stays usable.
TEST_F(ComparisonTest, TheExactOptimumArrivesFromTheBackground) {
  Start();
  OpenWithLabel();
  ASSERT_GT(comparison()->pending_searches(), 0);
  EXPECT_TRUE(comparison_ui().status->text().contains("最適面付を計算中"));
  const int r = RowOf(4, 0, false);  // ハトロン判 全紙
  ASSERT_GE(r, 0);
  EXPECT_TRUE(Cell(r, Column::kStructure).endsWith("（2分割まで）"));
  // Typing goes on meanwhile.
  Type(comparison_ui().copies, "100000");
  EXPECT_FALSE(Cell(RowOf(4, 0, false), Column::kPressSheets).isEmpty());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return comparison()->pending_searches() == 0; }, 120000));
  const int exact = RowOf(4, 0, false);
  EXPECT_EQ(Cell(exact, Column::kBestCount), "3187");
  EXPECT_FALSE(Cell(exact, Column::kStructure).contains("2分割まで"));
  EXPECT_FALSE(comparison_ui().status->text().contains("計算中"));
  for (const auto& row : comparison()->shown_rows()) {
    if (row.optimum) {
      EXPECT_NE(row.optimum->search, mironea::OptimumSearch::kBudgetReached);
    }
  }
}

TEST_F(ComparisonTest, SavesTheShownTableAsCsvWithBomAndCrlf) {
  Start();
  OpenWithCard();
  Type(comparison_ui().copies, "5000");
  Type(comparison_ui().spare_percent, "3");
  const fs::path target = dir_ / "比較.csv";
  // An older file of the name is replaced whole.
  std::ofstream(target) << std::string(100000, 'x');
  // Return on the focused button presses it, as Space and a click do.
  Focus(comparison_ui().save_button);
  const ErrorBox box = AnswerSave(Q(target), [&] {
    QTest::keyClick(comparison_ui().save_button, Qt::Key_Return);
  });
  EXPECT_FALSE(box.seen) << box.text.toStdString();
  // Read and closed: Windows replaces no file that is open.
  const std::string bytes = [&] {
    std::ifstream in(target, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  // The job first, one item a line, then an empty line and the table.
  const size_t table_start = bytes.find("\r\n\r\n") + 4;
  ASSERT_NE(table_start, std::string::npos + 4);
  const std::string job = bytes.substr(3, table_start - 3);
  EXPECT_THAT(
      job, testing::StartsWith("製品,天地 55 × 左右 91 mm\r\n"
                               "ドブ,天地 3・左右 3 mm\r\n"
                               "余白,クワエ 15・クワエ尻 1・左 1・右 1 mm\r\n"
                               "部数,5000\r\n予備,3 %\r\n"
                               "最適面付で計算,する\r\n寸法調整,なし\r\n"
                               "作成日時,"));
  const size_t created =
      job.find("作成日時,") + std::string("作成日時,").size();
  EXPECT_TRUE(
      QDateTime::fromString(QString::fromStdString(job.substr(created, 16)),
                            "yyyy-MM-dd HH:mm")
          .isValid())
      << job;
  EXPECT_EQ(job.substr(created + 16), "\r\n\r\n");
  const std::string table = bytes.substr(table_start);
  EXPECT_EQ(table, mironea::CsvText(comparison()->shown_rows()).substr(3));
  EXPECT_EQ(
      table.substr(0, table.find('\n') + 1),
      "判,切,寸法,目,向き,目の向き,面付数,列×行,最適面付数,構成,用紙使用率,"
      "通し数,全紙枚数,用紙面積 (m²),用紙重量 (kg),用紙代 (円),版数,"
      "印刷代 (円),合計 (円),単価 (円)\r\n");
  // Every line ends with CR LF: 9 of the job, 261 of the table.
  size_t lines = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_EQ(bytes[i - 1], '\r') << i;
      ++lines;
    }
  }
  EXPECT_EQ(lines, 9u + 261u);
  EXPECT_EQ(bytes.back(), '\n');
  EXPECT_EQ(QDir::toNativeSeparators(comparison()->last_folder()), Q(dir_));
  // No temporary file is left beside it. The inputs typed above reach
  // mironea.ini once they settle, which on a slow machine may happen
  // before the listing.
  std::set<QString> names;
  for (const auto& e : fs::directory_iterator(dir_)) {
    names.insert(Q(e.path().filename()));
  }
  names.erase("mironea.ini");
  EXPECT_EQ(names, std::set<QString>{Q(target.filename())});

  // With 最適面付で計算 unticked the file says so.
  QTest::mouseClick(comparison_ui().use_optimum, Qt::LeftButton);
  ASSERT_FALSE(comparison_ui().use_optimum->isChecked());
  const ErrorBox second = AnswerSave(Q(target), [&] {
    QTest::mouseClick(comparison_ui().save_button, Qt::LeftButton);
  });
  EXPECT_FALSE(second.seen) << second.text.toStdString();
  std::ifstream again(target, std::ios::binary);
  const std::string unticked(std::istreambuf_iterator<char>(again), {});
  EXPECT_THAT(unticked, testing::HasSubstr("予備,3 %\r\n"
                                           "最適面付で計算,しない\r\n"
                                           "寸法調整,なし\r\n"));
}

// That a saved file is a PDF, and its text as pdftotext reads it; nothing
// on Windows, where the tool is not at hand.
std::optional<std::string> PdfText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-") << file;
#ifdef _WIN32
  return std::nullopt;
#else
  std::string text;
  FILE* pipe =
      popen(("pdftotext -layout '" + file.string() + "' -").c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    text.append(buffer, n);
  }
  pclose(pipe);
  return text;
#endif
}

// The page an action saves into target, its dialogs answered (the job's
// fields as they stand): its text, or nothing on Windows; a failure when
// no file was saved.
std::optional<std::string> SavedPage(const fs::path& target,
                                     const std::function<void()>& action) {
  Modals m;
  m.save_as = Q(target);
  Answer(m, action);
  EXPECT_TRUE(fs::exists(target)) << target;
  if (!fs::exists(target)) return std::string();
  return PdfText(target);
}

// Each of the figures in a page's text, and none of the absent ones.
void ExpectFigures(const std::optional<std::string>& text,
                   std::initializer_list<const char*> present,
                   std::initializer_list<const char*> absent = {}) {
  if (!text) return;
  for (const char* figure : present) {
    EXPECT_NE(text->find(figure), std::string::npos) << figure << "\n" << *text;
  }
  for (const char* figure : absent) {
    EXPECT_EQ(text->find(figure), std::string::npos) << figure << "\n" << *text;
  }
}

// The 面付指示書 of the current row: PDFに保存… (or Ctrl+Shift+S) asks for
// the job's fields, then proposes 面付指示書_品名_判切.pdf; the page holds the
// row's figures. Escape in the job's dialog saves nothing.
TEST_F(ComparisonTest, TheJobSheetOfTheCurrentRowAsPdf) {
  Start();
  OpenWithCard();
  Type(comparison_ui().copies, "5000");
  MakeCurrent(RowOf(0, 0, false));
  auto* pdf = Child<QPushButton>(*comparison(), "pdf_button");
  const fs::path target = dir_ / "指示書.pdf";
  Modals m;
  m.job_product = "名刺";
  m.save_as = Q(target);
  Answer(m, [&] { QTest::mouseClick(pdf, Qt::LeftButton); });
  EXPECT_TRUE(m.job_seen);
  EXPECT_TRUE(m.dialog_seen);
  EXPECT_TRUE(m.proposed.endsWith("/面付指示書_名刺_四六判全紙.pdf"))
      << m.proposed.toStdString();
  ASSERT_TRUE(fs::exists(target));
  if (const auto text = PdfText(target)) {
    for (const char* figure : {"面付指示書", "名刺", "通し数", "142", "36"}) {
      EXPECT_NE(text->find(figure), std::string::npos) << figure << "\n"
                                                       << *text;
    }
  }
  // 印刷… and Ctrl+P: the job's fields, then the print preview of the page,
  // from which the system's print dialog prints; closed, nothing printed.
  for (const bool keys : {false, true}) {
    Modals print;
    print.job_product = "名刺";
    QApplication::setActiveWindow(comparison());
    Focus(comparison_ui().table);
    Answer(print, [&] {
      if (keys) {
        QTest::keyClick(comparison_ui().table, Qt::Key_P, Qt::ControlModifier);
      } else {
        QTest::mouseClick(Child<QPushButton>(*comparison(), "print_button"),
                          Qt::LeftButton);
      }
    });
    EXPECT_TRUE(print.job_seen) << keys;
    EXPECT_TRUE(print.preview_seen) << keys;
    EXPECT_EQ(print.preview_pages, 1) << keys;
    EXPECT_TRUE(print.preview_print_key) << keys;
  }
  // The job's fields come back for the next page of the session.
  Modals again;
  again.cancel_job = true;
  QApplication::setActiveWindow(comparison());
  Focus(comparison_ui().table);
  Answer(again, [&] {
    QTest::keyClick(comparison_ui().table, Qt::Key_S,
                    Qt::ControlModifier | Qt::ShiftModifier);
  });
  EXPECT_TRUE(again.job_seen);
  EXPECT_FALSE(again.dialog_seen) << "Escape cancels the whole save";
  EXPECT_EQ(window().findChild<QObject*>("job_fields_dialog"), nullptr);
}

// 15 x 10 mm labels, 部数 1,000,000 and 予備 2 %: the page saved at once
// after Ctrl+T, while the exact searches still run, carries the row's exact
// figures (2534 on 四六判 全紙, 通し数 403), never the two-block layout the
// table shows meanwhile (2528, 404); the row itself is then exact too. The
// diagram's menu and 面付情報をコピー carry the same.
TEST_F(ComparisonTest, WhatLeavesTheProgramIsTheExactOptimum) {
  std::ofstream(dir_ / "mironea.ini")
      << "[comparison]\ncopies=1000000\nspare_percent=2\n";
  Start();
  OpenWithLabel();
  const int marked = comparison()->marked_row();
  ASSERT_EQ(marked, RowOf(0, 0, false));
  // Nothing highlighted: the page is the main window's row's.
  ASSERT_EQ(comparison()->active_row(), marked);
  ASSERT_EQ(Cell(marked, Column::kBestCount), "2528");
  ASSERT_TRUE(Cell(marked, Column::kStructure).endsWith("（2分割まで）"));
  ExpectFigures(SavedPage(dir_ / "label.pdf",
                          [&] {
                            QTest::keyClick(
                                comparison_ui().table, Qt::Key_S,
                                Qt::ControlModifier | Qt::ShiftModifier);
                          }),
                {"2534", "403", "346.46"}, {"2528", "404", "2分割まで"});
  const int row = RowOf(0, 0, false);
  EXPECT_EQ(Cell(row, Column::kBestCount), "2534");
  EXPECT_EQ(Cell(row, Column::kPressSheets), "403");
  EXPECT_FALSE(Cell(row, Column::kStructure).contains("2分割まで"));

  // Ctrl+C of ハトロン判 全紙's row, still searched: its exact 3187.
  const int hatoron = RowOf(4, 0, false);
  QApplication::setActiveWindow(comparison());
  MakeCurrent(hatoron);
  QApplication::clipboard()->clear();
  QTest::keyClick(comparison_ui().table, Qt::Key_C, Qt::ControlModifier);
  EXPECT_THAT(QApplication::clipboard()->text().toStdString(),
              testing::HasSubstr("\t3187\t"));
  EXPECT_FALSE(QApplication::clipboard()->text().contains("2分割まで"));

  // 出力 on 四六判 全紙, then the diagram's menu: its summary searched with
  // the output's own budget is finished before it is copied.
  QApplication::setActiveWindow(&window());
  ClickOutput();
  ASSERT_TRUE(ui().diagram_menu->summary().has_value());
  QApplication::clipboard()->clear();
  ui().copy_info->trigger();
  const std::string info = QApplication::clipboard()->text().toStdString();
  EXPECT_THAT(info, testing::HasSubstr("2534面"));
  EXPECT_THAT(info, testing::Not(testing::HasSubstr("2分割まで")));
  ExpectFigures(
      SavedPage(
          dir_ / "menu.pdf",
          [&] { window().findChild<QAction*>("job_sheet_action")->trigger(); }),
      {"2534", "403"}, {"2528", "2分割まで"});
}

// With no row highlighted, the preview and the page are those of ▶, the
// main window's sheet and orientation, and follow it live: 90°回転 ticked
// in the main window with 用紙比較 open gives 90°回転's 136-up, 39 sheets.
TEST_F(ComparisonTest, ThePreviewAndThePageFollowTheMainWindowsRow) {
  Start();
  OpenWithCard();
  FiguresFromTheGrid();
  Type(comparison_ui().copies, "5000");
  Type(comparison_ui().spare_percent, "3");
  auto* caption = Child<QLabel>(*comparison(), "preview_caption");
  comparison_ui().table->clearSelection();
  // The row, the grid drawn, and the optimum it leaves out.
  EXPECT_EQ(caption->text(),
            "四六判 全紙 そのまま 132面\n列×行 11×12\n"
            "最適面付 142面 構成 90°回転 17×1 / そのまま 5×11 / 90°回転 10×7");
  EXPECT_TRUE(comparison()->PreviewPicture() ==
              mironea::ToQImage(CardDiagram(0, 0, false)));
  QApplication::setActiveWindow(&window());
  QTest::mouseClick(ui().turn_box, Qt::LeftButton);
  ASSERT_EQ(comparison()->marked_row(), RowOf(0, 0, true));
  EXPECT_EQ(comparison()->active_row(), comparison()->marked_row());
  EXPECT_EQ(caption->text(),
            "四六判 全紙 90°回転 136面\n列×行 17×8\n"
            "最適面付 142面 構成 90°回転 17×1 / そのまま 5×11 / 90°回転 10×7");
  EXPECT_TRUE(comparison()->PreviewPicture() ==
              mironea::ToQImage(CardDiagram(0, 0, true)));
  QApplication::setActiveWindow(comparison());
  ExpectFigures(SavedPage(dir_ / "turned.pdf",
                          [&] {
                            QTest::mouseClick(
                                Child<QPushButton>(*comparison(), "pdf_button"),
                                Qt::LeftButton);
                          }),
                {"90°回転", "136", "39"}, {"132"});
  // A highlighted row goes before ▶, and its caption says so.
  QApplication::setActiveWindow(comparison());
  MakeCurrent(RowOf(1, 0, false));
  EXPECT_EQ(comparison()->active_row(), RowOf(1, 0, false));
  EXPECT_THAT(caption->text().toStdString(), testing::StartsWith("Ｂ判 全紙"));
}

// A sheet's exact optimum from the background changes its two rows alone:
// no reset, every other row where it was, the selection and the scroll as
// the user left them. Sorted by a column the optimum decides, a row that
// gains moves to its place and the table stays in order.
TEST_F(ComparisonTest, ABackgroundResultChangesItsRowsAlone) {
  Start();
  OpenWithLabel();
  ClickHeader(Column::kSeries);
  ASSERT_GT(comparison()->pending_searches(), 0);
  QTableView* table = comparison_ui().table;
  QAbstractItemModel* model = table->model();
  const auto orders = [&] {
    std::vector<int> o;
    for (const auto& r : comparison()->shown_rows()) o.push_back(r.order());
    return o;
  };
  const std::vector<int> before = orders();
  MakeCurrent(40);
  table->verticalScrollBar()->setValue(25);
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
  const int pending = comparison()->pending_searches();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return comparison()->pending_searches() == 0; }, 120000));
  EXPECT_EQ(resets.count(), 0);
  EXPECT_EQ(orders(), before);
  EXPECT_EQ(table->currentIndex().row(), 40);
  EXPECT_THAT(table->selectionModel()->selectedRows().value(0).row(), 40);
  EXPECT_EQ(table->verticalScrollBar()->value(), 25);
  // Each answer, one row at a time, two rows a sheet (those shown).
  std::set<int> changed;
  for (const QList<QVariant>& change : changes) {
    const auto from = change[0].value<QModelIndex>();
    const auto to = change[1].value<QModelIndex>();
    EXPECT_EQ(from.row(), to.row());
    changed.insert(comparison()->shown_rows()[from.row()].order() / 2);
  }
  EXPECT_EQ(static_cast<int>(changed.size()), pending);

  // Again, sorted by 最適面付数: the rows that gain move up, the selected
  // row stays selected, and the order holds.
  QApplication::setActiveWindow(&window());
  Type(ui().bleed_height, "2");
  QApplication::setActiveWindow(comparison());
  ClickHeader(Column::kBestCount);
  ASSERT_GT(comparison()->pending_searches(), 0);
  MakeCurrent(3);
  const int chosen = comparison()->shown_rows()[3].order();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return comparison()->pending_searches() == 0; }, 120000));
  const auto& rows = comparison()->shown_rows();
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    EXPECT_FALSE(
        mironea::SortsBefore(rows[i + 1], rows[i], comparison()->sort_order()))
        << i;
  }
  const int now = table->currentIndex().row();
  ASSERT_GE(now, 0);
  EXPECT_EQ(rows[now].order(), chosen);
  EXPECT_TRUE(table->selectionModel()->isRowSelected(now, {}));
}

// A PDF that cannot be written is said with the path the user chose and
// the reason, and leaves the folder as it was: any old file (or a link) in
// place, no temporary file beside it.
TEST_F(ComparisonTest, AFailedJobSheetSaveKeepsWhatWasThere) {
  Start();
  OpenWithCard();
  MakeCurrent(RowOf(0, 0, false));
  auto* pdf = Child<QPushButton>(*comparison(), "pdf_button");
  const fs::path read_only = dir_ / "読み取り専用";
  struct Case {
    const char* name;
    fs::path chosen;     // the path typed into the save dialog
    fs::path old;        // a file holding "old" before and after, or none
    const char* reason;  // the system's reason, in words
    bool limited;        // under a file-size limit below the page's size
    bool as_user;        // as an ordinary user, whom permissions bind
  };
  const std::vector<Case> cases = {
#ifdef _WIN32
      {"a missing folder",
       dir_ / "無い" / "指示書.pdf",
       {},
       "フォルダが見つかりません",
       false,
       false},
#else
      {"a missing folder",
       dir_ / "無い" / "指示書.pdf",
       {},
       "ファイルまたはフォルダが見つかりません",
       false,
       false},
      {"a full disk", dir_ / "指示書.pdf", dir_ / "指示書.pdf",
       "ファイルサイズの上限を超えました", true, false},
      {"a read-only folder", read_only / "指示書.pdf", read_only / "指示書.pdf",
       "書き込みが許可されていません", false, true},
      {"a link into a read-only folder", dir_ / "link.pdf",
       read_only / "指示書.pdf", "書き込みが許可されていません", false, true},
      {"a link in a loop",
       dir_ / "loop.pdf",
       {},
       "シンボリックリンクが循環しています",
       false,
       false},
#endif
  };
#ifndef _WIN32
  // The old file may be written by anyone; only its folder is read-only.
  fs::create_directory(read_only);
  std::ofstream(read_only / "指示書.pdf") << "old";
  fs::permissions(read_only / "指示書.pdf",
                  fs::perms::owner_read | fs::perms::owner_write |
                      fs::perms::group_read | fs::perms::group_write |
                      fs::perms::others_read | fs::perms::others_write);
  fs::permissions(read_only, fs::perms::owner_write, fs::perm_options::remove);
  fs::create_symlink(read_only / "指示書.pdf", dir_ / "link.pdf");
  fs::create_symlink("loop.pdf", dir_ / "loop.pdf");
#endif
  const auto names = [](const fs::path& folder) {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) {
      found.insert(Q(e.path().filename()).toStdString());
    }
    return found;
  };
  for (const Case& c : cases) {
    if (!c.old.empty()) std::ofstream(c.old, std::ios::trunc) << "old";
    const auto before = names(dir_);
    const auto before_read_only =
        fs::exists(read_only) ? names(read_only) : std::set<std::string>{};
    Modals m;
    m.job_product = "名刺";
    m.save_as = Q(c.chosen);
    {
#ifndef _WIN32
      std::optional<save_test::FileSizeLimit> limit;
      if (c.limited) limit.emplace(1000);
      std::optional<save_test::AsOrdinaryUser> user;
      if (c.as_user) {
        user.emplace();
        ASSERT_TRUE(user->bound()) << c.name << ": cannot leave root";
      }
#endif
      Answer(m, [&] { QTest::mouseClick(pdf, Qt::LeftButton); });
    }
    EXPECT_EQ(m.errors_seen, 1) << c.name;
    EXPECT_EQ(m.error_text,
              "'" + Q(c.chosen) + "' に保存できません（" + c.reason + "）.")
        << c.name;
    if (!c.old.empty()) {
      std::ifstream in(c.old);
      const std::string kept(std::istreambuf_iterator<char>(in), {});
      EXPECT_TRUE(kept == "old")
          << c.name << ": the old file now holds " << kept.size() << " bytes";
    }
    EXPECT_EQ(names(dir_), before) << c.name;
    if (fs::exists(read_only)) {
      EXPECT_EQ(names(read_only), before_read_only) << c.name;
    }
  }
#ifndef _WIN32
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.pdf"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "loop.pdf"));
  fs::permissions(read_only, fs::perms::owner_write, fs::perm_options::add);
#endif
}

// A name of 254 bytes (83 kanji, a letter and the ending), which the file
// system takes, saves the 面付指示書 as PDF, the diagram as PNG and the
// table as CSV, with nothing else left in the folder.
TEST_F(ComparisonTest, ANameOf254BytesSavesAPdfAPngAndACsv) {
  Start();
  OpenWithCard();
  MakeCurrent(RowOf(0, 0, false));
  QApplication::setActiveWindow(&window());
  ClickOutput();
  struct Case {
    const char* name;
    const char* ending;
    std::string starts;  // the file's first bytes
    std::function<void()> save;
  };
  const Case cases[] = {
      {"a PDF", ".pdf", "%PDF",
       [&] {
         QApplication::setActiveWindow(comparison());
         QTest::mouseClick(Child<QPushButton>(*comparison(), "pdf_button"),
                           Qt::LeftButton);
       }},
      {"a PNG", ".png", "\x89PNG",
       [&] {
         QApplication::setActiveWindow(&window());
         ASSERT_TRUE(ui().save_picture->isEnabled());
         ui().save_picture->trigger();
       }},
      {"a CSV", ".csv", "\xEF\xBB\xBF",
       [&] {
         QApplication::setActiveWindow(comparison());
         QTest::mouseClick(comparison_ui().save_button, Qt::LeftButton);
       }},
  };
  for (const Case& c : cases) {
    std::string name;
    for (int i = 0; i < 83; ++i) name += "面";
    name += std::string("a") + c.ending;
    ASSERT_EQ(name.size(), 254u);
    const fs::path folder = dir_ / c.ending;
    fs::create_directory(folder);
    const fs::path target =
        folder / fs::path(QString::fromStdString(name).toStdU16String());
    Modals m;
    m.job_product = "名刺";
    m.save_as = Q(target);
    Answer(m, c.save);
    EXPECT_EQ(m.errors_seen, 0) << c.name << ": " << m.error_text.toStdString();
    EXPECT_TRUE(Names(folder) == std::set<std::string>{name})
        << c.name << ": " << Names(folder).size() << " files";
    std::ifstream in(target, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    EXPECT_TRUE(bytes.starts_with(c.starts)) << c.name;
  }
}

// The diagram's menu saves the page of the layout drawn last, with
// 用紙比較's run; it is disabled until a run has drawn.
TEST_F(ComparisonTest, TheDiagramMenuSavesTheJobSheet) {
  Start();
  auto* action = window().findChild<QAction*>("job_sheet_action");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), "面付指示書をPDFに保存…");
  EXPECT_TRUE(ui().diagram_menu->menu()->actions().contains(action));
  EXPECT_FALSE(action->isEnabled());
  OpenWithCard();
  Type(comparison_ui().copies, "1000");
  QApplication::setActiveWindow(&window());
  QTest::mouseClick(ui().output_button, Qt::LeftButton);
  ASSERT_TRUE(action->isEnabled());
  const fs::path target = dir_ / "main.pdf";
  Modals m;
  m.save_as = Q(target);
  Answer(m, [&] { action->trigger(); });
  EXPECT_TRUE(m.proposed.endsWith("/面付指示書_四六判全紙.pdf"))
      << m.proposed.toStdString();
  ASSERT_TRUE(fs::exists(target));
  // 1000 copies from the card's 142: 8 press sheets.
  if (const auto text = PdfText(target)) {
    for (const char* figure : {"四六判", "142", "1,000", "通し数"}) {
      EXPECT_NE(text->find(figure), std::string::npos) << figure << "\n"
                                                       << *text;
    }
  }
}

// Before 用紙比較 is first opened, the diagram's menu takes the run that
// 用紙比較 will show: the one kept in mironea.ini.
TEST_F(ComparisonTest, TheDiagramMenuTakesTheKeptRunBeforeTheFirstOpening) {
  std::ofstream(dir_ / "mironea.ini") << "[comparison]\ncopies=2000\n";
  Start();
  TypeCard();
  QTest::mouseClick(ui().output_button, Qt::LeftButton);
  ASSERT_EQ(comparison(), nullptr);
  ExpectFigures(
      SavedPage(
          dir_ / "kept.pdf",
          [&] { window().findChild<QAction*>("job_sheet_action")->trigger(); }),
      {"2,000", "通し数"});
}

TEST_F(ComparisonTest, AFailedSaveIsShownNamingTheFile) {
  Start();
  OpenWithCard();
  auto save = [&](const fs::path& path) {
    return AnswerSave(Q(path), [&] {
      QTest::mouseClick(comparison_ui().save_button, Qt::LeftButton);
    });
  };
  // The write stops midway: the old file stays whole, no temporary file is
  // left, and the box names the file.
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  const fs::path target = out / "比較.csv";
  std::ofstream(target) << "old";
#ifndef _WIN32
  ASSERT_GT(mironea::CsvText(comparison()->shown_rows()).size(), 2000u);
  ErrorBox box;
  {
    save_test::FileSizeLimit limit(1000);
    box = save(target);
  }
  ASSERT_TRUE(box.seen);
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_TRUE(box.text.startsWith("'" + Q(target) + "' に保存できません（"))
      << box.text.toStdString();
  EXPECT_TRUE(box.text.endsWith("（ファイルサイズの上限を超えました）."))
      << box.text.toStdString();
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  EXPECT_EQ(
      std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1)
      << "a temporary file was left behind";
#endif

  // A folder that does not exist.
  const fs::path missing = dir_ / "無い" / "比較.csv";
  const ErrorBox gone = save(missing);
  ASSERT_TRUE(gone.seen);
  EXPECT_TRUE(gone.text.startsWith("'" + Q(missing) + "' に保存できません（"))
      << gone.text.toStdString();
#ifndef _WIN32
  EXPECT_TRUE(gone.text.contains("（ファイルまたはフォルダが見つかりません）"))
      << gone.text.toStdString();
#endif
  EXPECT_FALSE(fs::exists(dir_ / "無い"));

  // Cancelling saves nothing and shows nothing; the same save then works.
  const ErrorBox cancelled = AnswerSave({}, [&] {
    QTest::mouseClick(comparison_ui().save_button, Qt::LeftButton);
  });
  EXPECT_FALSE(cancelled.seen);
  EXPECT_FALSE(save(target).seen);
  std::ifstream again(target, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(again), {});
  // The table after the job's lines.
  EXPECT_TRUE(bytes.ends_with(
      "\r\n\r\n" + mironea::CsvText(comparison()->shown_rows()).substr(3)));
}

// Enter acts on the row the user sees highlighted: every key that moves
// the current row highlights it, Home and End go to the first and the last
// row, and Tab into the table shows the current row highlighted.
TEST_F(ComparisonTest, TheCurrentRowIsTheHighlightedOne) {
  Start();
  OpenWithCard();
  ClickHeader(Column::kSeries);
  QTableView* table = comparison_ui().table;
  auto selected = [&] {
    std::vector<int> rows;
    for (const QModelIndex& i : table->selectionModel()->selectedRows()) {
      rows.push_back(i.row());
    }
    return rows;
  };
  const int last = table->model()->rowCount() - 1;
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int row;  // where the current row ends
  } cases[] = {
      {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, 0},
      {"End", Qt::Key_End, Qt::NoModifier, last},
      {"Home", Qt::Key_Home, Qt::NoModifier, 0},
      {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, last},
      {"Ctrl+Up", Qt::Key_Up, Qt::ControlModifier, last - 1},
  };
  // Row 3 clicked, then each key from there on.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                    table->visualRect(table->model()->index(2, 1)).center());
  for (const Case& c : cases) {
    QTest::keyClick(table, c.key, c.mods);
    EXPECT_EQ(table->currentIndex().row(), c.row) << c.name;
    EXPECT_THAT(selected(), testing::ElementsAre(c.row)) << c.name;
  }
  // Enter chooses that row.
  QTest::keyClick(table, Qt::Key_Home, Qt::ControlModifier);
  const ComparisonRow first = comparison()->shown_rows()[0];
  QTest::keyClick(table, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(ui().series_picker->currentIndex(), first.ban);
  EXPECT_EQ(ui().cut_picker->currentIndex(), first.sai);
  EXPECT_EQ(ui().turn_box->isChecked(), first.turned);

  // Tab into the table: the current row is the marked one, highlighted and
  // in view, far down the default order.
  QApplication::setActiveWindow(&window());
  ChooseItem(ui().series_picker, 9);
  ChooseItem(ui().cut_picker, 12);
  QApplication::setActiveWindow(comparison());
  ClickHeader(Column::kSeries);
  table->clearSelection();
  table->setCurrentIndex({});
  // From 裏, the stop before the table while 刷り方 waits for a back.
  Focus(Child<QComboBox>(*comparison(), "colours_back"));
  Tab();
  ASSERT_EQ(QApplication::focusWidget(), table);
  const int marked = comparison()->marked_row();
  EXPECT_EQ(table->currentIndex().row(), marked);
  EXPECT_THAT(selected(), testing::ElementsAre(marked));
  EXPECT_TRUE(table->viewport()->rect().intersects(
      table->visualRect(table->model()->index(marked, 0))));
}

// Closed and opened again, the table shows its new default order from the
// top, not scrolled to the row chosen last; 部数 0 says why the run's
// columns are empty.
TEST_F(ComparisonTest, ReopenedTheTableStartsAtTheTop) {
  Start();
  OpenWithCard();
  QTableView* table = comparison_ui().table;
  const int last = table->model()->rowCount() - 1;
  MakeCurrent(last);
  QTest::keyClick(table, Qt::Key_Return);
  ASSERT_GT(table->verticalScrollBar()->value(), 0);
  QTest::keyClick(table, Qt::Key_Escape);
  ASSERT_FALSE(comparison()->isVisible());
  QApplication::setActiveWindow(&window());
  Focus(ui().output_button);
  CtrlT();
  ASSERT_TRUE(comparison()->isVisible());
  QApplication::processEvents();
  EXPECT_EQ(table->verticalScrollBar()->value(), 0);

  Type(comparison_ui().copies, "0");
  EXPECT_EQ(Cell(0, Column::kPressSheets), "");
  EXPECT_EQ(comparison_ui().status->text(),
            "部数が 0 のため通し数と全紙枚数は空欄です");
}

// With 用紙比較 the active window and no window manager, a click on
// another field or on 出力 of the main window rounds the field being
// edited before it acts, as a click from any other window does.
TEST_F(ComparisonTest, AClickFromTheComparisonIntoTheMainWindowLeavesTheField) {
  Start();
  struct Case {
    const char* name;
    std::function<QWidget*()> target;
  } cases[] = {
      {"出力", [this] { return ui().output_button; }},
      {"another field", [this] { return ui().bleed_height; }},
  };
  TypeCard();
  CtrlT();
  for (const bool native : {false, true}) {
    for (const auto& c : cases) {
      const std::string name =
          std::string(c.name) + (native ? ", a native control" : "");
      QApplication::setActiveWindow(&window());
      ASSERT_TRUE(BecomesActive(&window())) << name;
      Type(ui().product_width, "91.99");
      QApplication::setActiveWindow(comparison());
      ASSERT_TRUE(BecomesActive(comparison())) << name;
      QWidget* target = c.target();
      if (native) {
        // The X server hands a click on a control with a window of its own
        // to that window, not to the top-level one.
        target->winId();
        QTest::mouseClick(target->windowHandle(), Qt::LeftButton, {},
                          target->rect().center());
      } else {
        ClickThroughWindow(target);
      }
      EXPECT_EQ(ui().product_width->text(), "91.9") << name;
      EXPECT_EQ(QApplication::focusWidget(), target) << name;
    }
  }
}

// Beside the main window, never over its controls, where it covers the
// least of the diagram, kept on the screen.
TEST(PlaceBesideTest, CoversTheLeastOfTheDiagram) {
  const QSize outer(650, 600);
  const struct Case {
    const char* name;
    QRect screen;
    QRect main;
    QPoint want;
  } cases[] = {
      // The main window where it first opens; its diagram from x 324.
      {"wide screen: right of the main window",
       {0, 0, 1920, 1080},
       {148, 145, 870, 560},
       {1018, 145}},
      {"1366 wide: pushed in from the right edge, over the diagram rather "
       "than over the controls",
       {0, 0, 1366, 768},
       {148, 145, 870, 560},
       {716, 145}},
      {"1280 wide: the same",
       {0, 0, 1280, 800},
       {148, 145, 870, 560},
       {630, 145}},
      {"room on the left: there, clear of the diagram",
       {0, 0, 1920, 1080},
       {700, 145, 870, 560},
       {50, 145}},
      {"low on the screen: moved up to fit",
       {0, 0, 1366, 768},
       {148, 400, 870, 560},
       {716, 168}},
  };
  for (const Case& c : cases) {
    const QRect diagram(c.main.left() + 176, c.main.top() + 30, 680, 510);
    EXPECT_EQ(mironea::PlaceBeside(c.screen, c.main, diagram, outer), c.want)
        << c.name;
  }
}

// Its size and place are kept in mironea.ini beside data and come back at
// the next run; a damaged file means the place beside the main window.
TEST_F(ComparisonTest, RemembersItsSizeAndPlaceInTheIniFile) {
  Start();
  OpenWithCard();
  const QPoint first_place = comparison()->pos();
  comparison()->setGeometry(QRect(QPoint(30, 40), QSize(700, 420)));
  // As the window took it: its layout may keep it wider than asked (the
  // fonts differ between systems).
  const QRect moved = comparison()->geometry();
  ASSERT_EQ(moved.topLeft(), QPoint(30, 40));
  QTest::keyClick(comparison_ui().table, Qt::Key_Escape);
  ASSERT_FALSE(comparison()->isVisible());
  ASSERT_TRUE(fs::exists("mironea.ini"));
  EXPECT_FALSE(fs::exists("data")) << "data is not touched";

  // The next run.
  window_.reset();
  Start();
  OpenWithCard();
  EXPECT_EQ(comparison()->geometry(), moved);

  // A damaged file is the same as none.
  window_.reset();
  std::ofstream("mironea.ini", std::ios::binary | std::ios::trunc)
      << "[comparison]\ngeometry=@ByteArray(\x01\x02garbage\n\xff\xfe";
  Start();
  OpenWithCard();
  EXPECT_EQ(comparison()->pos(), first_place);
}

// Whether a label shows its text, or as much of it as its width holds
// followed by "…", and all it shows lies within its width.
testing::AssertionResult ShowsWithinItsWidth(const QLabel* label,
                                             const QString& text) {
  const QString shown = label->text();
  const bool whole = shown == text;
  const bool cut = shown.endsWith(QChar(0x2026)) &&
                   text.startsWith(shown.chopped(1)) && shown != text;
  const int width = label->fontMetrics().horizontalAdvance(shown);
  if ((whole || cut) && width <= label->contentsRect().width()) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << label->objectName().toStdString() << " shows \""
         << shown.left(100).toStdString() << "\" (" << shown.size()
         << " characters, " << width << " px in "
         << label->contentsRect().width() << " px) for \""
         << text.left(100).toStdString() << "\"";
}

// A long text never moves the window: a refused paste is named by its
// first 20 characters beside the run fields, a long text of a main-window
// field by its first 20 in the line above the table, and every line shows
// what its room holds (on the offscreen screen the note cannot hold all
// it says of 予備 %); the window keeps its size, opened again and at the
// next start too.
TEST_F(ComparisonTest, ALongTextNeverMovesTheWindow) {
  Start();
  OpenWithCard();
  const QSize size = comparison()->size();
  const QString letters(2000, 'a');
  const QString kanji(2000, QChar(0x90E8));  // 部
  QString lines;
  while (lines.size() < 2000) lines += "ab\n";
  const QString a20(20, 'a');
  const QString kanji20(20, QChar(0x90E8));
  const QString ellipsis(QChar(0x2026));
  auto paste = [this](QLineEdit* field, const QString& text) {
    return [this, field, text] {
      QApplication::setActiveWindow(comparison());
      Focus(field);
      field->clear();
      QApplication::clipboard()->setText(text);
      QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    };
  };
  auto in_main_window = [this](QLineEdit* MainControls::*field,
                               const QString& text) {
    return [this, field, text] {
      QApplication::setActiveWindow(&window());
      // Pasted past the key filter.
      (ui().*field)->setText(text);
    };
  };
  struct Case {
    const char* name;
    std::function<void()> enter;
    QLabel* line;
    QString text;  // what the line says, before its width cuts it
  } cases[] = {
      {"2,000 letters pasted into 部数", paste(comparison_ui().copies, letters),
       comparison_ui().run_note,
       "「" + a20 + ellipsis + "」は入力できません（数字のみ）"},
      {"2,000 kanji pasted into 予備 %",
       paste(comparison_ui().spare_percent, kanji), comparison_ui().run_note,
       "「" + kanji20 + ellipsis + "」は入力できません（数字と小数1桁まで）"},
      {"2,000 characters over lines pasted into キロ単価",
       paste(comparison_ui().price_per_kg, lines), comparison_ui().run_note,
       // Its line breaks as spaces.
       QString("「" + lines.left(20) + ellipsis +
               "」は入力できません（数字と小数1桁まで）")
           .replace('\n', ' ')},
      {"2,000 digits pasted into 部数",
       paste(comparison_ui().copies, QString(2000, '9')),
       comparison_ui().status, "部数が大きすぎて枚数を計算できません."},
      {"2,000 digits in 製品 左右",
       in_main_window(&MainControls::product_width, QString(1998, '0') + "91"),
       comparison_ui().request_line,
       "製品 天地 55 × 左右 " + QString(20, '0') + ellipsis +
           " mm　ドブ 天地 3・左右 3 mm　"
           "余白 クワエ 15・クワエ尻 1・左 1・右 1 mm"},
      {"2,000 letters in ドブ 左右",
       in_main_window(&MainControls::bleed_width, letters),
       comparison_ui().request_line,
       "ドブ 左右: '" + a20 + ellipsis + "' は浮動小数点数ではありません"},
  };
  for (const Case& c : cases) {
    c.enter();
    // As the screen shows it once the window has laid itself out.
    QTest::qWait(50);
    EXPECT_EQ(comparison()->size(), size) << c.name;
    EXPECT_TRUE(ShowsWithinItsWidth(c.line, c.text)) << c.name;
    EXPECT_LE(c.line->width(), comparison()->width()) << c.name;
    // Mended.
    ui().product_width->setText("91");
    ui().bleed_width->setText("3");
    QApplication::setActiveWindow(comparison());
    Type(comparison_ui().copies, "5000");
    for (QLineEdit* e :
         {comparison_ui().spare_percent, comparison_ui().price_per_kg}) {
      e->clear();
    }
    ASSERT_EQ(comparison_ui().run_note->text(), "") << c.name;
    QTest::qWait(50);
    EXPECT_EQ(comparison()->size(), size) << c.name;
    // Each case from the same size.
    comparison()->resize(size);
  }
  // Opened again, and at the next start.
  QTest::keyClick(comparison_ui().table, Qt::Key_Escape);
  ASSERT_FALSE(comparison()->isVisible());
  QApplication::setActiveWindow(&window());
  Focus(ui().product_height);
  CtrlT();
  EXPECT_EQ(comparison()->size(), size);
  QTest::keyClick(comparison_ui().table, Qt::Key_Escape);
  window_.reset();
  Start();
  OpenWithCard();
  EXPECT_EQ(comparison()->size(), size);
}

// A place kept in mironea.ini larger than the screen (a window grown by a
// text, or another screen's) is fitted onto the screen at the next start.
TEST_F(ComparisonTest, AKeptPlaceLargerThanTheScreenIsFittedToIt) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* name;
    QRect kept;
  } cases[] = {
      {"wider", QRect(10, 20, 14831, 500)},
      {"taller", QRect(10, 20, 700, 5000)},
      {"both, at X's limit", QRect(0, 0, 32767, 32767)},
      {"wider, from left of the screen", QRect(-2000, 20, 3000, 500)},
      {"wider, right of the screen", QRect(screen.right() - 50, 20, 3000, 500)},
  };
  for (const Case& c : cases) {
    QWidget grown;
    grown.setGeometry(c.kept);
    mironea::ComparisonPreferences kept;
    kept.geometry = grown.saveGeometry().toBase64().toStdString();
    std::ofstream(dir_ / "mironea.ini", std::ios::binary | std::ios::trunc)
        << mironea::PreferencesText(kept);
    Start();
    OpenWithCard();
    const QRect placed = comparison()->frameGeometry();
    EXPECT_TRUE(screen.contains(placed))
        << c.name << ": " << placed.x() << ", " << placed.y() << " "
        << placed.width() << " x " << placed.height() << " on "
        << screen.width() << " x " << screen.height();
    // As large as the screen lets it be.
    EXPECT_GE(placed.width(), std::min(c.kept.width(), screen.width()) - 16)
        << c.name;
    EXPECT_GE(placed.height(), std::min(c.kept.height(), screen.height()) - 48)
        << c.name;
    window_.reset();
  }
}

// Each label names the key that goes to its field, as Japanese programs
// write it (部数(B)): Alt and the letter, from anywhere in the window, the
// table included; a check box's own key ticks it. 一覧(L) goes to the
// table, showing its current row highlighted.
TEST_F(ComparisonTest, TheLabelsKeysGoToTheirFields) {
  Start();
  OpenWithCard();
  ComparisonControls c = comparison_ui();
  QTableView* table = c.table;
  auto label_of = [this](QWidget* buddy) -> QString {
    for (QLabel* l : comparison()->findChildren<QLabel*>()) {
      if (l->buddy() == buddy) return l->text();
    }
    return QString();
  };
  const struct Case {
    const char* shown;  // the label as written, with its key
    Qt::Key key;
    QWidget* field;
    QAbstractButton* ticked;  // a check box the key ticks
  } cases[] = {
      {"部数(&B)", Qt::Key_B, c.copies, nullptr},
      {"予備(&Y)", Qt::Key_Y, c.spare_percent, nullptr},
      {"最適面付で計算(&O)", Qt::Key_O, c.use_optimum, c.use_optimum},
      {"全紙の目(&Z)", Qt::Key_Z, c.sheet_grain, nullptr},
      {"製品の目(&S)", Qt::Key_S, c.product_grain, nullptr},
      {"逆目を隠す(&G)", Qt::Key_G, c.hide_against_grain, c.hide_against_grain},
      {"坪量・連量(&W)", Qt::Key_W, c.weight, nullptr},
      {"キロ単価(&K)", Qt::Key_K, c.price_per_kg, nullptr},
      {"判(&H)", Qt::Key_H, c.series_boxes[0], nullptr},
      {"面付不可も表示(&M)", Qt::Key_M, c.show_no_fit, c.show_no_fit},
      {"並べ替え(&N)", Qt::Key_N, c.sort_picker, nullptr},
      {"一覧(&L)", Qt::Key_L, table, nullptr},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.ticked ? k.ticked->text() : label_of(k.field), k.shown)
        << k.shown;
    // From the table, and from 部数 (or from the table for 部数).
    for (QWidget* from :
         {static_cast<QWidget*>(table), static_cast<QWidget*>(c.copies)}) {
      if (from == k.field) continue;
      const std::string name =
          std::string(k.shown) + " from " + from->objectName().toStdString();
      Focus(from);
      if (k.ticked) {
        const bool was = k.ticked->isChecked();
        QTest::keyClick(from, k.key, Qt::AltModifier);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return k.ticked->isChecked() != was; }, 2000))
            << name;
      } else {
        QTest::keyClick(from, k.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), k.field) << name;
      }
    }
  }
  // Into the table by its key: the current row shown highlighted.
  Focus(c.copies);
  QTest::keyClick(c.copies, Qt::Key_L, Qt::AltModifier);
  ASSERT_EQ(QApplication::focusWidget(), table);
  EXPECT_TRUE(table->selectionModel()->isRowSelected(
      table->currentIndex().row(), QModelIndex()));
}

// The series boxes are one stop of Tab: Tab comes to the box the arrows
// last went to and goes on to 面付不可も表示; the arrows go from box to box,
// stopping at either end, and Space ticks.
TEST_F(ComparisonTest, TheSeriesBoxesAreOneTabStop) {
  Start();
  OpenWithCard();
  ComparisonControls c = comparison_ui();
  const auto& boxes = c.series_boxes;
  Focus(c.use_optimum);
  Tab();
  ASSERT_EQ(QApplication::focusWidget(), boxes[0]);
  const struct Step {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QWidget* focus;
  } steps[] = {
      {"Left at the first box", Qt::Key_Left, {}, boxes[0]},
      {"Right", Qt::Key_Right, {}, boxes[1]},
      {"Down", Qt::Key_Down, {}, boxes[2]},
      {"Up", Qt::Key_Up, {}, boxes[1]},
      {"Tab past the other boxes", Qt::Key_Tab, {}, c.show_no_fit},
      {"Shift+Tab back to the last box", Qt::Key_Backtab, Qt::ShiftModifier,
       boxes[1]},
      {"End", Qt::Key_End, {}, boxes[mironea::kBanCount - 1]},
      {"Right at the last box",
       Qt::Key_Right,
       {},
       boxes[mironea::kBanCount - 1]},
      {"Home", Qt::Key_Home, {}, boxes[0]},
      {"Shift+Tab to 最適面付で計算", Qt::Key_Backtab, Qt::ShiftModifier,
       c.use_optimum},
  };
  for (const Step& s : steps) {
    QTest::keyClick(QApplication::focusWidget(), s.key, s.mods);
    EXPECT_EQ(QApplication::focusWidget(), s.focus) << s.name;
  }
  // Space ticks the box the arrows are on, and the table follows.
  Focus(boxes[2]);
  const size_t shown = comparison()->shown_rows().size();
  ASSERT_TRUE(boxes[2]->isChecked());
  QTest::keyClick(boxes[2], Qt::Key_Space);
  EXPECT_FALSE(boxes[2]->isChecked());
  EXPECT_LT(comparison()->shown_rows().size(), shown);
  for (int b = 0; b < mironea::kBanCount; ++b) {
    if (b != 2) EXPECT_TRUE(boxes[b]->isChecked()) << b;
  }
}

// Both grain pickers start with 指定なし, so that Down picks the first
// grain: T目, 天地に平行.
TEST_F(ComparisonTest, BothGrainPickersStartWithNone) {
  Start();
  OpenWithCard();
  const struct Case {
    QComboBox* picker;
    std::vector<QString> items;
  } cases[] = {
      {comparison_ui().sheet_grain, {"指定なし", "T目", "Y目"}},
      {comparison_ui().product_grain, {"指定なし", "天地に平行", "左右に平行"}},
  };
  for (const Case& c : cases) {
    const std::string name = c.picker->objectName().toStdString();
    ASSERT_EQ(c.picker->count(), static_cast<int>(c.items.size())) << name;
    for (int i = 0; i < c.picker->count(); ++i) {
      EXPECT_EQ(c.picker->itemText(i), c.items[i]) << name;
    }
    EXPECT_EQ(c.picker->currentIndex(), 0) << name;
    Focus(c.picker);
    QTest::keyClick(c.picker, Qt::Key_Down);
    EXPECT_EQ(c.picker->currentText(), c.items[1]) << name;
  }
}

// Enter in any field or picker goes to the table's first row, the best of
// its order, highlighted; it chooses nothing.
TEST_F(ComparisonTest, EnterInAFieldGoesToTheTablesBestRow) {
  Start();
  OpenWithCard();
  Type(comparison_ui().copies, "5000");
  ComparisonControls c = comparison_ui();
  QTableView* table = c.table;
  for (QWidget* from : std::vector<QWidget*>{
           c.copies, c.spare_percent, c.use_optimum, c.sheet_grain, c.weight,
           c.weight_unit, c.price_per_kg, c.series_boxes[3], c.show_no_fit,
           c.sort_picker}) {
    const std::string name = from->objectName().toStdString();
    MakeCurrent(5);
    Focus(from);
    QTest::keyClick(from, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), table) << name;
    EXPECT_EQ(table->currentIndex().row(), 0) << name;
    EXPECT_EQ(comparison()->active_row(), 0) << name;
    // The main window's sheet stays.
    EXPECT_EQ(ui().series_picker->currentIndex(), 0) << name;
    EXPECT_EQ(ui().cut_picker->currentIndex(), 0) << name;
  }
}

// After any dialog of 用紙比較 closes, saved, cancelled or failed, the
// focus is back on the control that opened it, in 用紙比較, the active
// window: without a window manager nobody else gives it back.
TEST_F(ComparisonTest, TheFocusComesBackToWhatOpenedADialog) {
  Start();
  OpenWithCard();
  Type(comparison_ui().copies, "5000");
  QTableView* table = comparison_ui().table;
  MakeCurrent(RowOf(0, 0, false));
  auto* save = comparison_ui().save_button;
  auto* pdf = Child<QPushButton>(*comparison(), "pdf_button");
  auto* print = Child<QPushButton>(*comparison(), "print_button");
  auto click = [](QPushButton* b) {
    return [b] { QTest::keyClick(b, Qt::Key_Space); };
  };
  auto keys = [](QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods) {
    return [w, key, mods] { QTest::keyClick(w, key, mods); };
  };
  const QString csv = Q(dir_ / "表.csv");
  const QString page = Q(dir_ / "指示書.pdf");
  const QString nowhere = Q(dir_ / "no folder" / "表.csv");
  const struct Case {
    const char* name;
    QWidget* opener;
    std::function<void()> open;
    QString save_as;  // empty: the save dialog cancelled
    bool cancel_job;
  } cases[] = {
      {"表を保存…, saved", save, click(save), csv, false},
      {"表を保存…, cancelled", save, click(save), "", false},
      {"表を保存…, failed", save, click(save), nowhere, false},
      {"Ctrl+S in the table", table,
       keys(table, Qt::Key_S, Qt::ControlModifier), csv, false},
      {"PDFに保存…, saved", pdf, click(pdf), page, false},
      {"PDFに保存…, the job's fields cancelled", pdf, click(pdf), "", true},
      {"Ctrl+Shift+S in 部数", comparison_ui().copies,
       keys(comparison_ui().copies, Qt::Key_S,
            Qt::ControlModifier | Qt::ShiftModifier),
       page, false},
      {"印刷…, the preview closed", print, click(print), "", false},
      {"Ctrl+P in the table", table,
       keys(table, Qt::Key_P, Qt::ControlModifier), "", false},
  };
  for (const Case& c : cases) {
    QApplication::setActiveWindow(comparison());
    ASSERT_TRUE(BecomesActive(comparison())) << c.name;
    Focus(c.opener);
    // Away from the window while the dialog is up, as the dialog takes it.
    Modals m;
    m.save_as = c.save_as;
    m.job_product = "名刺";
    m.cancel_job = c.cancel_job;
    Answer(m, c.open);
    EXPECT_TRUE(m.dialog_seen || m.job_seen || m.preview_seen) << c.name;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::activeWindow() == comparison(); }, 3000))
        << c.name;
    EXPECT_EQ(QApplication::focusWidget(), c.opener) << c.name;
  }
}

// Closed with Escape or its close button, 用紙比較 hands the focus to the
// main window's control that had it: without a window manager the focus
// would be in no window, and a key typed next would be lost.
TEST_F(ComparisonTest, ClosedItHandsTheFocusToTheMainWindow) {
  Start();
  const struct Case {
    const char* name;
    std::function<void()> close;
  } cases[] = {
      {"Escape",
       [this] { QTest::keyClick(comparison_ui().table, Qt::Key_Escape); }},
      {"the close button", [this] { comparison()->close(); }},
  };
  TypeCard();
  for (const Case& c : cases) {
    QApplication::setActiveWindow(&window());
    Focus(ui().bleed_width);
    CtrlT();
    QApplication::setActiveWindow(comparison());
    ASSERT_TRUE(BecomesActive(comparison())) << c.name;
    c.close();
    ASSERT_FALSE(comparison()->isVisible()) << c.name;
    EXPECT_TRUE(BecomesActive(&window())) << c.name;
    EXPECT_EQ(QApplication::focusWidget(), ui().bleed_width) << c.name;
  }
}

// Each save says in the status line what it saved where; a cancelled save
// says nothing, and the note goes once the inputs change.
TEST_F(ComparisonTest, ASaveSaysWhatItSavedWhere) {
  Start();
  OpenWithCard();
  Type(comparison_ui().copies, "5000");
  MakeCurrent(RowOf(0, 0, false));
  QLabel* status = comparison_ui().status;
  const QString counts = "260 通り中 260 通りを表示";
  ASSERT_EQ(status->text(), counts);
  const fs::path csv = dir_ / "表.csv";
  const fs::path page = dir_ / "指示書.pdf";
  const struct Case {
    const char* name;
    Qt::KeyboardModifiers mods;  // with S
    fs::path save_as;            // empty: cancelled
    QString said;
  } cases[] = {
      {"表を保存…", Qt::ControlModifier, csv, "表を保存しました: " + Q(csv)},
      {"表を保存…, cancelled", Qt::ControlModifier, {}, ""},
      {"PDFに保存…", Qt::ControlModifier | Qt::ShiftModifier, page,
       "面付指示書を保存しました: " + Q(page)},
      {"PDFに保存…, cancelled",
       Qt::ControlModifier | Qt::ShiftModifier,
       {},
       ""},
  };
  for (const Case& c : cases) {
    QApplication::setActiveWindow(comparison());
    Focus(comparison_ui().table);
    Modals m;
    m.save_as = c.save_as.empty() ? QString() : Q(c.save_as);
    m.job_product = "名刺";
    Answer(m,
           [&] { QTest::keyClick(comparison_ui().table, Qt::Key_S, c.mods); });
    ASSERT_TRUE(m.dialog_seen) << c.name;
    const QString want = c.said.isEmpty() ? counts : c.said + "　" + counts;
    EXPECT_EQ(static_cast<mironea::ElidedLabel*>(status)->full_text(), want)
        << c.name;
    if (!c.save_as.empty()) EXPECT_TRUE(fs::exists(c.save_as)) << c.name;
    // A change of the inputs ends the note.
    QApplication::setActiveWindow(comparison());
    Type(comparison_ui().spare_percent, "3");
    EXPECT_EQ(static_cast<mironea::ElidedLabel*>(status)->full_text(), counts)
        << c.name;
    comparison_ui().spare_percent->clear();
  }
}

// The quote by keyboard alone, every key counted (a character typed is a
// key, a key with Ctrl, Shift or Alt one key): the card typed in the main
// window, Ctrl+T, 部数 5000, 予備 3 %, 全紙の目 T目, 製品の目 天地に平行,
// 坪量・連量 90 in 四六判 kg, キロ単価 250, the best row chosen with Enter,
// and its 面付指示書 saved as PDF with Ctrl+Shift+S, Enter in the job's
// fields and Enter in the save dialog, which proposes its file in the
// documents folder. 34 keys.
TEST_F(ComparisonTest, TheQuoteByKeyboardTakes34Keys) {
  // A home folder of the test's own, its documents folder there.
  const fs::path home = dir_ / "home";
  fs::create_directories(home / "Documents");
  const QByteArray old_home = qgetenv("HOME");
  const QByteArray old_config = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QDir::fromNativeSeparators(Q(home)).toUtf8());
  qputenv("XDG_CONFIG_HOME",
          QDir::fromNativeSeparators(Q(home / ".config")).toUtf8());
  Start();
  int keys = 0;
  // A key pressed in the control that has the focus.
  auto key = [&keys](Qt::Key k, Qt::KeyboardModifiers mods = {}) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no focus for key " << k;
    QTest::keyClick(focus, k, mods);
    ++keys;
  };
  auto type = [&keys](const char* text) {
    for (const char* c = text; *c; ++c) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      QTest::keyClick(focus, *c);
      ++keys;
    }
  };
  // The card in the main window: the focus starts in the series picker.
  for (int i = 0; i < 6; ++i) key(Qt::Key_Tab);
  type("55");
  key(Qt::Key_Tab);
  type("91");
  key(Qt::Key_T, Qt::ControlModifier);
  ASSERT_NE(comparison(), nullptr);
  ASSERT_TRUE(BecomesActive(comparison()));
  ASSERT_EQ(QApplication::focusWidget(), comparison_ui().copies);
  type("5000");
  key(Qt::Key_Y, Qt::AltModifier);
  type("3");
  key(Qt::Key_Z, Qt::AltModifier);
  key(Qt::Key_Down);
  key(Qt::Key_Tab);
  key(Qt::Key_Down);
  key(Qt::Key_W, Qt::AltModifier);
  type("90");
  key(Qt::Key_K, Qt::AltModifier);
  type("250");
  EXPECT_EQ(comparison_ui().spare_percent->text(), "3");
  EXPECT_EQ(comparison_ui().sheet_grain->currentText(), "T目");
  EXPECT_EQ(comparison_ui().product_grain->currentText(), "天地に平行");
  EXPECT_EQ(comparison_ui().weight->text(), "90");
  EXPECT_EQ(comparison_ui().weight_unit->currentText(), "四六判 kg");
  EXPECT_EQ(comparison_ui().price_per_kg->text(), "250");
  // Enter: the table's first row, the least paper and the lowest price,
  // then Enter chooses it.
  key(Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), comparison_ui().table);
  const ComparisonRow best = comparison()->shown_rows().front();
  for (const ComparisonRow& r : comparison()->shown_rows()) {
    if (r.paper && r.paper->price_yen) {
      ASSERT_GE(*r.paper->price_yen, *best.paper->price_yen) << r.order();
    }
  }
  key(Qt::Key_Return);
  EXPECT_EQ(ui().series_picker->currentIndex(), best.ban);
  EXPECT_EQ(ui().cut_picker->currentIndex(), best.sai);
  EXPECT_EQ(ui().turn_box->isChecked(), best.turned);
  // Ctrl+Shift+S, then Enter in each of its dialogs as it comes up.
  int dialogs = 0;
  int unfocused = 0;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    // Once the dialog has the focus, as a user waits for it; a dialog that
    // never takes it fails the test, closed so that nothing waits on.
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != modal) {
      if (++unfocused > 250) {
        ADD_FAILURE() << modal->objectName().toStdString()
                      << " never took the focus";
        modal->close();
      }
      return;
    }
    unfocused = 0;
    const bool job = modal->objectName() == "job_fields_dialog";
    const bool file = qobject_cast<QFileDialog*>(modal) != nullptr;
    if ((dialogs == 0 && job) || (dialogs == 1 && file)) {
      ++dialogs;
      key(Qt::Key_Return);
    }
  });
  timer.start();
  key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  timer.stop();
  EXPECT_EQ(dialogs, 2);
  // Saved where the status line says.
  const QString said =
      static_cast<mironea::ElidedLabel*>(comparison_ui().status)->full_text();
  const QString prefix = "面付指示書を保存しました: ";
  ASSERT_TRUE(said.startsWith(prefix)) << said.toStdString();
  const QString saved = said.mid(prefix.size()).section(QChar(0x3000), 0, 0);
#ifdef _WIN32
  // The system's own documents folder, which no variable moves.
  EXPECT_TRUE(QFileInfo(saved).size() > 0) << saved.toStdString();
  QFile::remove(saved);
#else
  EXPECT_TRUE(saved.startsWith(QDir::toNativeSeparators(Q(home / "Documents"))))
      << saved.toStdString();
  EXPECT_TRUE(QFileInfo(saved).size() > 0) << saved.toStdString();
#endif
  std::cout << "the quote took " << keys << " keys\n";
  EXPECT_LE(keys, 35);
  EXPECT_EQ(keys, 34);
  window_.reset();
  qputenv("HOME", old_home);
  if (old_config.isNull()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", old_config);
  }
}

TEST_F(ComparisonTest, KeyboardOnly) {
  Start();
  OpenWithCard();
  // Tab runs top to bottom; the series boxes are one stop.
  std::vector<QWidget*> expected = {
      comparison_ui().copies,         comparison_ui().spare_percent,
      comparison_ui().spare_sheets,   comparison_ui().sheet_grain,
      comparison_ui().product_grain,  comparison_ui().hide_against_grain,
      comparison_ui().weight,         comparison_ui().weight_unit,
      comparison_ui().price_per_kg,   comparison_ui().use_optimum,
      comparison_ui().series_boxes[0]};
  expected.push_back(comparison_ui().show_no_fit);
  // 印刷機 and 登録… before the table, on the line above it.
  expected.push_back(Child<QComboBox>(*comparison(), "press_picker"));
  expected.push_back(Child<QPushButton>(*comparison(), "shop_button"));
  // 色数 表 and 裏; 刷り方 is no stop without a back.
  expected.push_back(Child<QComboBox>(*comparison(), "colours_front"));
  expected.push_back(Child<QComboBox>(*comparison(), "colours_back"));
  expected.push_back(comparison_ui().table);
  expected.push_back(comparison_ui().sort_picker);
  expected.push_back(Child<QPushButton>(*comparison(), "print_button"));
  expected.push_back(Child<QPushButton>(*comparison(), "pdf_button"));
  expected.push_back(comparison_ui().save_button);
  EXPECT_EQ(QApplication::focusWidget(), comparison_ui().copies)
      << "the first opening starts in 部数";
  for (size_t i = 1; i < expected.size(); ++i) {
    Tab();
    ASSERT_EQ(QApplication::focusWidget(), expected[i])
        << i << " " << QApplication::focusWidget()->objectName().toStdString();
  }
  // In the table the arrows move from the marked row, and Enter chooses.
  Focus(comparison_ui().table);
  const int marked = comparison()->marked_row();
  EXPECT_EQ(comparison_ui().table->currentIndex().row(), marked);
  QTest::keyClick(comparison_ui().table, Qt::Key_Down);
  QTest::keyClick(comparison_ui().table, Qt::Key_Down);
  const ComparisonRow target = comparison()->shown_rows()[marked + 2];
  QTest::keyClick(comparison_ui().table, Qt::Key_Return);
  EXPECT_EQ(ui().series_picker->currentIndex(), target.ban);
  EXPECT_EQ(ui().cut_picker->currentIndex(), target.sai);
  EXPECT_EQ(ui().turn_box->isChecked(), target.turned);
  // Escape closes; Ctrl+T in the main window opens it again.
  QTest::keyClick(comparison_ui().table, Qt::Key_Escape);
  EXPECT_FALSE(comparison()->isVisible());
  QApplication::setActiveWindow(&window());
  Focus(ui().output_button);
  CtrlT();
  EXPECT_TRUE(comparison()->isVisible());
}

}  // namespace
}  // namespace window_test
