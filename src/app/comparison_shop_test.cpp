// 用紙比較 with the shop's presses and sheets: real shop.ini and
// mironea.ini files in the test's folder, the press chosen and the sheets
// registered by keys.
#include <QInputMethodEvent>
#include <algorithm>

#include "comparison_test_fixture.h"
#include "core/catalogue.h"
#include "core/mirror.h"
#include "layout_preview.h"
#include "platform/qt_pictures.h"

namespace window_test {
namespace {

using mironea::ban_names;
using mironea::sai_names;

// Two presses: the full-size one first.
constexpr char kTwoPresses[] =
    "[press 菊全4色機]\nmax=939x636\ngripper=12\ntail=5\nleft=5\nright=5\n"
    "\n[press 菊半機]\nmax=636x469\ngripper=10\n";

class ComparisonShopTest : public ComparisonTest {
 protected:
  static void WriteFile(const char* name, std::string_view text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  QComboBox* PressPicker() {
    return Child<QComboBox>(*comparison(), "press_picker");
  }
  // Picks the press of a name from 印刷機 by keys: Alt+P, then the arrows.
  void ChoosePress(const QString& name) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), PressPicker());
    const int wanted = PressPicker()->findText(name);
    ASSERT_GE(wanted, 0) << name.toStdString();
    while (PressPicker()->currentIndex() != wanted) {
      QTest::keyClick(PressPicker(), wanted > PressPicker()->currentIndex()
                                         ? Qt::Key_Down
                                         : Qt::Key_Up);
    }
  }
  // The shown rows of a sheet by its series' and cut's names.
  int RowOfSheet(std::string_view ban, std::string_view sai, bool turned) {
    const int b =
        std::find(ban_names.begin(), ban_names.end(), ban) - ban_names.begin();
    const int s =
        std::find(sai_names.begin(), sai_names.end(), sai) - sai_names.begin();
    return RowOf(b, s, turned);
  }
  // The rows of the shop's sheet of a name.
  std::vector<ComparisonRow> ShopRows(const std::string& name) {
    std::vector<ComparisonRow> found;
    for (const ComparisonRow& r : comparison()->shown_rows()) {
      if (r.from_shop() && r.shop->name == name) found.push_back(r);
    }
    return found;
  }
  QString ShopNote() {
    return static_cast<mironea::ElidedLabel*>(
               Child<QLabel>(*comparison(), "shop_note"))
        ->full_text();
  }
  QString Status() {
    return static_cast<mironea::ElidedLabel*>(comparison_ui().status)
        ->full_text();
  }
};

TEST_F(ComparisonShopTest, APressShowsOnlyTheSheetsItTakesWithItsMargins) {
  WriteFile("shop.ini", kTwoPresses);
  Start();
  OpenWithCard();
  ASSERT_EQ(PressPicker()->count(), 3);
  EXPECT_EQ(PressPicker()->itemText(0), "指定なし");
  ChoosePress("菊半機");
  // Its margins in the main window's fields, as if typed; the file gives
  // no クワエ尻, 左 or 右, which keep the main window's start values.
  EXPECT_EQ(ui().gripper_margin->text(), "10");
  EXPECT_EQ(ui().tail_margin->text(), "1");
  EXPECT_EQ(ui().left_margin->text(), "1");
  EXPECT_EQ(ui().right_margin->text(), "1");
  EXPECT_THAT(RequestLine().toStdString(),
              testing::HasSubstr("クワエ 10・クワエ尻 1・左 1・右 1 mm"));
  // Exactly the sheets with long <= 636 and short <= 469.
  int left_out = 0;
  for (int sheet = 0; sheet < mironea::kSheetCount; ++sheet) {
    const auto& e = mironea::size_table[sheet];
    const bool takes = e.long_mm <= 636 && e.short_mm <= 469;
    left_out += !takes;
    for (const bool turned : {false, true}) {
      EXPECT_EQ(RowOf(sheet / mironea::kSaiCount, sheet % mironea::kSaiCount,
                      turned) >= 0,
                takes)
          << ban_names[sheet / mironea::kSaiCount]
          << sai_names[sheet % mironea::kSaiCount];
    }
  }
  EXPECT_GE(RowOfSheet("菊判", "２切", false), 0);  // 636 x 469
  EXPECT_GE(RowOfSheet("Ａ判", "２切", false), 0);  // 625 x 440
  EXPECT_LT(RowOfSheet("菊判", "全紙", false), 0);
  EXPECT_LT(RowOfSheet("Ｋ判", "２切", false), 0);    // 640 x 470
  EXPECT_LT(RowOfSheet("四六判", "２切", false), 0);  // 788 x 545
  EXPECT_THAT(RequestLine().toStdString(),
              testing::StartsWith("印刷機 菊半機（入らない " +
                                  std::to_string(left_out) + " 用紙を除外）"));
  // Chosen, 菊判 ２切 is drawn by 出力 as the table counted it.
  const int row = RowOfSheet("菊判", "２切", false);
  const QString count = Cell(row, Column::kCount);
  MakeCurrent(row);
  QTest::keyClick(comparison_ui().table, Qt::Key_Return);
  ASSERT_EQ(ui().series_picker->currentText(), "菊判");
  ASSERT_EQ(ui().cut_picker->currentText(), "２切");
  const mironea::FieldTexts fields{"55", "91", "3", "3", "10", "1", "1", "1"};
  const auto in = mironea::ReadLayoutInput(fields, false, 2, 1, {});
  ASSERT_TRUE(in);
  const mironea::LayoutResult grid = mironea::ComputeLayout(*in);
  EXPECT_EQ(count.toInt(), grid.cols * grid.rows);
  mironea::RasterCanvas canvas;
  mironea::ClearSheet(canvas);
  mironea::DrawSheet(canvas, *in, grid, mironea::DrawOptions{});
  EXPECT_EQ(window().canvas().bitmap(), canvas.bitmap());

  // 指定なし shows every sheet again and leaves the margins as the last
  // press chosen set them: Up passes 菊全4色機 on its way.
  ChoosePress("指定なし");
  EXPECT_EQ(comparison()->shown_rows().size(), 260u);
  EXPECT_EQ(ui().gripper_margin->text(), "12");
  EXPECT_EQ(ui().tail_margin->text(), "5");
  EXPECT_THAT(RequestLine().toStdString(), testing::StartsWith("製品 "));
}

TEST_F(ComparisonShopTest, ThePressIsKeptForTheNextRunAndSetsItsMargins) {
  WriteFile("shop.ini", kTwoPresses);
  Start();
  OpenWithCard();
  ChoosePress("菊全4色機");
  QTest::keyClick(comparison_ui().table, Qt::Key_Escape);
  std::ifstream in("mironea.ini", std::ios::binary);
  EXPECT_THAT(std::string(std::istreambuf_iterator<char>(in), {}),
              testing::HasSubstr("\npress=菊全4色機\n"));
  // The next run opens with it, its margins in the fields again.
  window_.reset();
  Start();
  OpenWithCard();
  EXPECT_EQ(PressPicker()->currentText(), "菊全4色機");
  EXPECT_EQ(ui().gripper_margin->text(), "12");
  EXPECT_EQ(ui().tail_margin->text(), "5");
  EXPECT_LT(RowOfSheet("ハトロン判", "全紙", false), 0);
  // A press the file no longer has is none.
  window_.reset();
  WriteFile("shop.ini", "[press 菊半機]\nmax=636x469\ngripper=10\n");
  Start();
  OpenWithCard();
  EXPECT_EQ(PressPicker()->currentText(), "指定なし");
  EXPECT_EQ(comparison()->shown_rows().size(), 260u);
}

// Keys into the modal window of a name once it has the focus, as a user
// waits for it; false when it never came. A modal window that never takes
// the focus is closed after five seconds, so that nothing waits for good.
bool InModal(const char* name, const std::function<void()>& keys,
             const std::function<void()>& action) {
  bool done = false;
  int waited = 0;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* focus = QApplication::focusWidget();
    if (done || modal == nullptr) return;
    if (modal->objectName() != name || focus == nullptr ||
        focus->window() != modal) {
      if (++waited > 250) {
        ADD_FAILURE() << modal->objectName().toStdString()
                      << " never took the focus";
        modal->close();
      }
      return;
    }
    done = true;
    keys();
    // Whatever the keys left open closes, so that nothing waits for good.
    if (modal->isVisible()) static_cast<QDialog*>(modal)->reject();
  });
  timer.start();
  action();
  timer.stop();
  return done;
}

void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
  QTest::keyClick(QApplication::focusWidget(), key, mods);
}
// As an input method hands a composed text over.
void Compose(const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QApplication::sendEvent(QApplication::focusWidget(), &event);
}

TEST_F(ComparisonShopTest, ASheetTypedInTheDialogHasItsOwnRowsAfterARestart) {
  Start();
  OpenWithCard();
  Type(comparison_ui().copies, "5000");
  Focus(comparison_ui().copies);
  ASSERT_TRUE(InModal(
      "shop_dialog",
      [] {
        Key(Qt::Key_S, Qt::AltModifier);
        Key(Qt::Key_A, Qt::AltModifier);
        QTest::qWait(150);  // the button shows itself pressed, then clicks
        Compose("四六半才");
        Key(Qt::Key_Z, Qt::AltModifier);
        Compose("788x546");
        Key(Qt::Key_H, Qt::AltModifier);
        Compose("1091x788");
        Key(Qt::Key_U, Qt::AltModifier);
        Compose("2");
        Key(Qt::Key_B, Qt::AltModifier);
        Key(Qt::Key_Down);
        Key(Qt::Key_E, Qt::AltModifier);
        Key(Qt::Key_Down);  // T目
        Key(Qt::Key_Return);
      },
      [] {
        Key(Qt::Key_R, Qt::AltModifier);
        QTest::qWait(150);
      }));
  ASSERT_TRUE(fs::exists("shop.ini"));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "as registered" : "after a restart");
    if (run == 1) {
      window_.reset();
      Start();
      OpenWithCard();
    }
    const std::vector<ComparisonRow> rows = ShopRows("四六半才");
    ASSERT_EQ(rows.size(), 2u);
    for (const ComparisonRow& r : rows) {
      const int at = comparison()->shown_rows().end() -
                     std::find_if(comparison()->shown_rows().begin(),
                                  comparison()->shown_rows().end(),
                                  [&](const ComparisonRow& s) {
                                    return s.order() == r.order();
                                  });
      const int row = static_cast<int>(comparison()->shown_rows().size()) - at;
      EXPECT_EQ(Cell(row, Column::kSeries), "四六半才");
      EXPECT_EQ(Cell(row, Column::kCut), "特寸");
      EXPECT_EQ(Cell(row, Column::kSize), "788×546");
      // Halved across its long side, a T目 bought sheet gives Y目.
      EXPECT_EQ(Cell(row, Column::kGrain), "Y目");
      // Two press sheets from each bought sheet.
      const int press_sheets = Cell(row, Column::kPressSheets).toInt();
      ASSERT_GT(press_sheets, 0);
      EXPECT_EQ(Cell(row, Column::kWholeSheets).toInt(),
                (press_sheets + 1) / 2);
    }
  }
}

// mironea.ini may say where shop.ini and the quotes' database are: the
// shop is read from there, and both places stay in the file the window
// writes.
TEST_F(ComparisonShopTest, ThePlacesMironeaIniNamesAreReadAndKept) {
  fs::create_directory("shared");
  WriteFile("shared/presses.ini", kTwoPresses);
  WriteFile("mironea.ini",
            "[shop]\nfile=shared/presses.ini\n[quotes]\ndatabase=q.sqlite\n");
  Start();
  OpenWithCard();
  EXPECT_EQ(PressPicker()->count(), 3);
  Type(comparison_ui().copies, "5000");
  QTest::keyClick(comparison_ui().table, Qt::Key_Escape);
  std::ifstream in("mironea.ini", std::ios::binary);
  const std::string ini(std::istreambuf_iterator<char>(in), {});
  EXPECT_THAT(ini, testing::HasSubstr("\ncopies=5000\n"));
  EXPECT_THAT(ini, testing::HasSubstr("\nfile=shared/presses.ini\n"));
  EXPECT_THAT(ini, testing::HasSubstr("\ndatabase=q.sqlite\n"));
}

TEST_F(ComparisonShopTest, EnterOnAShopSheetMakesItThePagesRow) {
  WriteFile("shop.ini",
            "[sheet 四六半才]\nsize=788x546\nwhole=1091x788\nper_whole=2\n");
  Start();
  OpenWithCard();
  const std::vector<ComparisonRow> rows = ShopRows("四六半才");
  ASSERT_EQ(rows.size(), 2u);
  int row = -1;
  for (size_t i = 0; i < comparison()->shown_rows().size(); ++i) {
    if (comparison()->shown_rows()[i].order() == rows[0].order()) row = i;
  }
  ASSERT_GE(row, 0);
  MakeCurrent(row);
  QTest::keyClick(comparison_ui().table, Qt::Key_Return);
  // The main window keeps its catalogue sheet, and the status line says so.
  EXPECT_EQ(ui().series_picker->currentText(), "四六判");
  EXPECT_EQ(ui().cut_picker->currentText(), "全紙");
  EXPECT_THAT(Status().toStdString(),
              testing::HasSubstr("「四六半才」は本体の用紙にないため"));
  // The preview and the page are the row's.
  EXPECT_EQ(comparison()->active_row(), row);
  const QString caption =
      Child<QLabel>(*comparison(), "preview_caption")->text();
  EXPECT_TRUE(caption.startsWith("四六半才 特寸 ")) << caption.toStdString();
  const auto page = comparison()->ActiveJobSheet();
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->row.from_shop());
  EXPECT_EQ(page->row.shop->name, "四六半才");
  EXPECT_EQ(page->row.order(), rows[0].order());
}

TEST_F(ComparisonShopTest, ADamagedShopFileIsNamedAndTheRestIsUsed) {
  WriteFile("shop.ini",
            "[press 菊半機]\nmax=636x469\ngripper=10\n"
            "[press 壊れた]\nmax=huge\ngripper=10\n"
            "[sheet 四六半才]\nsize=788x546\ncolour=blue\n");
  Start();
  OpenWithCard();
  EXPECT_EQ(PressPicker()->count(), 2);
  EXPECT_EQ(ShopRows("四六半才").size(), 2u);
  const std::string note = ShopNote().toStdString();
  EXPECT_THAT(note, testing::HasSubstr("shop.ini"));
  EXPECT_THAT(note, testing::HasSubstr("5 行目: max「huge」"));
  EXPECT_THAT(note, testing::HasSubstr("9 行目: 「colour」"));
  EXPECT_TRUE(Child<QLabel>(*comparison(), "shop_note")->isVisible());
}

TEST_F(ComparisonShopTest, AShopFileThatCannotBeReadOrWrittenIsSaid) {
  // A folder of the name: nothing to read, nothing can be written there.
  fs::create_directory("shop.ini");
  Start();
  OpenWithCard();
  EXPECT_THAT(ShopNote().toStdString(), testing::HasSubstr("を読めません"));
  EXPECT_EQ(PressPicker()->count(), 1);
  EXPECT_EQ(comparison()->shown_rows().size(), 260u);
  // 登録… takes a press, and its OK says it could not write the file.
  ErrorBox box;
  Focus(comparison_ui().copies);
  ASSERT_TRUE(InModal(
      "shop_dialog",
      [&box] {
        Key(Qt::Key_A, Qt::AltModifier);
        QTest::qWait(150);
        Key(Qt::Key_X, Qt::AltModifier);
        Compose("636x469");
        Key(Qt::Key_G, Qt::AltModifier);
        Compose("10");
        box = CloseErrorBoxes([] { Key(Qt::Key_Return); });
        // The dialog stays with what was typed.
        EXPECT_TRUE(QApplication::activeModalWidget() != nullptr &&
                    QApplication::activeModalWidget()->objectName() ==
                        "shop_dialog");
      },
      [] {
        Key(Qt::Key_R, Qt::AltModifier);
        QTest::qWait(150);
      }));
  ASSERT_TRUE(box.seen);
  EXPECT_THAT(box.text.toStdString(),
              testing::HasSubstr("印刷機と用紙を保存できませんでした"));
  EXPECT_THAT(box.text.toStdString(), testing::HasSubstr("shop.ini"));
  EXPECT_EQ(PressPicker()->count(), 1);
}

}  // namespace
}  // namespace window_test

namespace window_test {
namespace {

// A press of four colours with the shop's rates.
constexpr char kPressWithRates[] =
    "[press 菊全4色機]\nmax=939x636\ngripper=10\n"
    "plate=3000\nsetup=5000\nsetup_sheets=1000\nper_thousand=1200\n";

class ComparisonPrintingTest : public ComparisonShopTest {
 protected:
  // Picks an item of one of the printing pickers by keys, as a user would:
  // its label's key, then the arrows.
  static void PickByKeys(QComboBox* picker, const QString& text) {
    Focus(picker);
    const int wanted = picker->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    while (picker->currentIndex() != wanted) {
      QTest::keyClick(
          picker, wanted > picker->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
    }
  }
  QComboBox* Picker(const char* name) {
    return Child<QComboBox>(*comparison(), name);
  }
  static void Focus(QWidget* w) {
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::OtherFocusReason);
  }
};

TEST_F(ComparisonPrintingTest, BothSidesOnAPressWithRatesArePricedAndSorted) {
  WriteFile("shop.ini", kPressWithRates);
  Start();
  OpenWithCard();
  ChoosePress("菊全4色機");
  Type(comparison_ui().copies, "5000");
  // One side of four colours to start: no way of printing a back offered.
  EXPECT_EQ(Picker("colours_front")->currentText(), "4");
  EXPECT_EQ(Picker("colours_back")->currentText(), "0");
  EXPECT_FALSE(Picker("print_method")->isEnabled());
  PickByKeys(Picker("colours_back"), "4");
  ASSERT_TRUE(Picker("print_method")->isEnabled());
  EXPECT_EQ(Picker("print_method")->currentText(), "表裏別版");
  // 両面機 only on a perfector.
  EXPECT_EQ(Picker("print_method")->findText("両面機"), -1);
  EXPECT_THAT(RequestLine().toStdString(),
              testing::StartsWith("色数 4/4・表裏別版　印刷機 菊全4色機"));
  // With a run and the press's rates the table starts sorted by 合計,
  // least first.
  EXPECT_EQ(comparison()->sort_order(),
            (mironea::SortOrder{Column::kTotal, true}));
  const auto& rows = comparison()->shown_rows();
  ASSERT_FALSE(rows.empty());
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].fits()) continue;
    // 表裏別版 4/4: 8 plates, two sets of four colours, each through the
    // press once a sheet: 5,000 yen a colour for the first 1,000 sheets
    // and 1,200 a colour for each further 1,000 begun.
    EXPECT_EQ(Cell(i, Column::kPlates), "8") << i;
    const int64_t sheets = Cell(i, Column::kPressSheets).toLongLong();
    const int64_t thousands = std::max<int64_t>(0, sheets - 1000 + 999) / 1000;
    const int64_t printing = 2 * 4 * (5000 + 1200 * thousands);
    EXPECT_EQ(Cell(i, Column::kPrinting).remove(','), QString::number(printing))
        << i;
    // No paper price given: 合計 is plates and printing.
    EXPECT_EQ(Cell(i, Column::kTotal).remove(','),
              QString::number(8 * 3000 + printing))
        << i;
    // 印刷代's tooltip: the passes, the plates' and the cutting's price.
    EXPECT_EQ(
        comparison_ui()
            .table->model()
            ->index(static_cast<int>(i), static_cast<int>(Column::kPrinting))
            .data(Qt::ToolTipRole)
            .toString(),
        "通し回数 2・刷版代 24,000 円・断裁代 0 円")
        << i;
    if (i > 0 && rows[i - 1].prices && rows[i].prices) {
      EXPECT_LE(rows[i - 1].prices->total_yen, rows[i].prices->total_yen) << i;
    }
  }
  // Kept for the next run.
  QTest::keyClick(comparison_ui().table, Qt::Key_Escape);
  std::ifstream in("mironea.ini", std::ios::binary);
  const std::string ini(std::istreambuf_iterator<char>(in), {});
  EXPECT_THAT(ini, testing::HasSubstr("\ncolours_front=4\n"));
  EXPECT_THAT(ini, testing::HasSubstr("\ncolours_back=4\n"));
  EXPECT_THAT(ini, testing::HasSubstr("\nmethod=sheetwise\n"));
}

TEST_F(ComparisonPrintingTest, TurnedSheetsAreLaidOutAsTheirOwnMirrorImage) {
  Start();
  OpenWithCard();
  PickByKeys(Picker("colours_back"), "4");
  PickByKeys(Picker("print_method"), "打ち返し");
  EXPECT_THAT(RequestLine().toStdString(),
              testing::StartsWith("色数 4/4・打ち返し　"));
  // Every row that fits has an even count and one set of four plates.
  for (size_t i = 0; i < comparison()->shown_rows().size(); ++i) {
    const ComparisonRow& r = comparison()->shown_rows()[i];
    if (!r.fits()) continue;
    EXPECT_EQ(r.count() % 2, 0) << i;
    EXPECT_EQ(Cell(i, Column::kPlates), "4") << i;
  }
  // The card on 四六判 全紙 as typed, in the preview as the method prints
  // it: both side margins alike.
  const int card = RowOf(0, 0, false);
  ASSERT_GE(card, 0);
  MakeCurrent(card);
  const mironea::FieldTexts fields{"55", "91", "3", "3", "15", "1", "1", "1"};
  const auto in = mironea::ReadLayoutInput(fields, false, 0, 0, {});
  ASSERT_TRUE(in);
  const mironea::SideColours colours{4, 4};
  const mironea::LayoutResult mirrored =
      mironea::ComputeMirroredLayout(*in, mironea::PrintMethod::kTurn, colours);
  EXPECT_EQ(mirrored.cols % 2, 0);
  EXPECT_EQ(mirrored.left_final, mirrored.right_final);
  EXPECT_EQ(comparison()->shown_rows()[card].count(),
            mirrored.cols * mirrored.rows);
  mironea::RasterCanvas canvas;
  mironea::ClearSheet(canvas);
  mironea::DrawSheet(
      canvas, mironea::MirroredInput(*in, mironea::PrintMethod::kTurn, colours),
      mirrored, mironea::DrawOptions{});
  EXPECT_TRUE(comparison()->PreviewPicture() ==
              mironea::ToQImage(canvas.bitmap()));
  // And the page the same.
  const auto page = comparison()->ActiveJobSheet();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->method, mironea::PrintMethod::kTurn);
  EXPECT_EQ(page->colours, colours);
}

}  // namespace
}  // namespace window_test
