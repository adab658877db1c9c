// 印刷機・用紙の登録 driven by keys, with real shop.ini files.
#include "shop_dialog.h"

#include <QInputMethodEvent>
#include <QTabWidget>

#include "window_test_fixture.h"

namespace window_test {
namespace {

using mironea::ReadShop;
using mironea::Shop;
using mironea::ShopDialog;

// Drives the dialog as a user would: keys go to the control that has the focus, and the results
// are read from the labels, the list and the file itself. Each test gets an empty folder of its
// own, then calls Open, which hands file_ to the dialog; a test that wants another path must set
// file_ before that. Keys work only once the window is active, since the focused control is looked
// up at every keystroke. What OK wrote is parsed back with ReadShop, so the tests don't depend on
// the file's exact layout.
class ShopDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("mironea-shop-" + std::to_string(::getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown may have left a folder of the same process id and test
    // name; an old shop.ini in it would upset the checks that nothing was written.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Only the path is set here. The file doesn't exist until OK writes it, so its existence tells
    // whether anything was saved.
    file_ = dir_ / "shop.ini";
  }
  void TearDown() override {
    dialog_.reset();
    fs::remove_all(dir_);
  }
  void Open(const Shop& shop) {
    dialog_ = std::make_unique<ShopDialog>(nullptr, shop, file_);
    dialog_->show();
    QApplication::setActiveWindow(dialog_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
  }
  // Keys into the control that has the focus.
  static void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, mods);
  }
  // A button's key: it clicks as it shows itself pressed, a moment later.
  static void Press(Qt::Key key) {
    Key(key, Qt::AltModifier);
    // Qt clicks a button about 100 ms after its shortcut; the wait runs the event loop past that,
    // so the entry is there when the next line types into it.
    QTest::qWait(150);
  }
  // Typed as an input method hands a composed text over, as Japanese is.
  static void Type(const QString& text) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QInputMethodEvent event;
    // A line edit replaces its selected text with the committed string, or inserts it at the
    // cursor when nothing is selected.
    event.setCommitString(text);
    QApplication::sendEvent(focus, &event);
  }
  // Why a press's field is refused.
  QLabel* Note(const char* key) const {
    // Searched within the press page, as the sheets' tab has a field called name too.
    return Child<QLabel>(*Child<QWidget>(*dialog_, "press_page"),
                         (std::string(key) + "_note").c_str());
  }
  std::string FileText() const {
    std::ifstream in(file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  fs::path file_;
  std::unique_ptr<ShopDialog> dialog_;
};

TEST_F(ShopDialogTest, ASheetTypedByKeysIsWrittenToTheFile) {
  Open({});
  Key(Qt::Key_S, Qt::AltModifier);  // the sheets' tab
  Press(Qt::Key_A);                 // 追加: its name chosen
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "name");
  Type("四六半才");
  Key(Qt::Key_Z, Qt::AltModifier);
  Type("788x546");
  Key(Qt::Key_H, Qt::AltModifier);
  Type("1091x788");
  Key(Qt::Key_U, Qt::AltModifier);
  Type("2");
  Key(Qt::Key_B, Qt::AltModifier);
  // Down moves one item from the picker's current one, so this and the next Down depend on the
  // order of the items.
  Key(Qt::Key_Down);  // 四六判
  Key(Qt::Key_E, Qt::AltModifier);
  Key(Qt::Key_Down);  // T目
  Key(Qt::Key_Return);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  const mironea::ShopReading back = ReadShop(FileText());
  EXPECT_TRUE(back.problems.empty());
  const Shop expected{{},
                      {{"四六半才",
                        {788, 546},
                        {1091, 788},
                        2,
                        mironea::Basis::kShiroku,
                        mironea::SheetGrain::kT}}};
  EXPECT_EQ(back.shop, expected);
  EXPECT_EQ(dialog_->written(), expected);
}

TEST_F(ShopDialogTest, ARefusedFieldIsSaidAsTypedAndOkWaitsForIt) {
  Open({});
  Press(Qt::Key_A);
  Type("菊半機");
  Key(Qt::Key_X, Qt::AltModifier);
  Type("636");
  EXPECT_TRUE(Note("max")->isVisible());
  EXPECT_EQ(Note("max")->text(),
            "長辺x短辺を 1〜3000 mm の整数で入れてください");
  EXPECT_EQ(Note("gripper")->text(), "入れてください");
  // OK names the first refused field and gives it the focus.
  Key(Qt::Key_Return);
  EXPECT_TRUE(dialog_->isVisible());
  auto* status = Child<QLabel>(*dialog_, "shop_status");
  EXPECT_TRUE(status->isVisible());
  EXPECT_EQ(status->text(),
            "印刷機「菊半機」の最大の用紙: 長辺x短辺を 1〜3000 mm "
            "の整数で入れてください");
  EXPECT_EQ(QApplication::focusWidget()->objectName(), "max");
  EXPECT_FALSE(fs::exists(file_));
  // End drops any selection and puts the cursor behind 636, so the next text is appended and gives
  // 636x469 instead of replacing what was there.
  Key(Qt::Key_End);
  Type("x469");
  EXPECT_FALSE(Note("max")->isVisible());
  Key(Qt::Key_G, Qt::AltModifier);
  Type("10");
  EXPECT_FALSE(status->isVisible());
  Key(Qt::Key_Return);
  EXPECT_FALSE(dialog_->isVisible());
  ASSERT_EQ(ReadShop(FileText()).shop.presses.size(), 1u);
  const mironea::Press press = ReadShop(FileText()).shop.presses[0];
  EXPECT_EQ(press.name, "菊半機");
  EXPECT_EQ(press.max, (mironea::SheetSize{636, 469}));
  // The field takes millimetres and the press keeps tenths: 10 typed is 100 here.
  EXPECT_EQ(press.gripper_tenths, 100);
}

TEST_F(ShopDialogTest, TwoEntriesOfOneNameAreBothMarked) {
  Open({});
  Press(Qt::Key_A);
  Type("菊全機");
  Press(Qt::Key_A);
  Type("菊全機");
  EXPECT_EQ(Note("name")->text(), "「菊全機」という名前はもうあります");
  auto* list = Child<QListWidget>(*dialog_, "press_list");
  ASSERT_EQ(list->count(), 2);
  // The first entry was fine when it was typed; the second one's name must mark it as well, though
  // it is no longer the chosen one.
  EXPECT_EQ(list->item(0)->text(), "菊全機");
  EXPECT_EQ(list->item(0)->foreground().color(), QColor(0xc0, 0, 0));
}

TEST_F(ShopDialogTest, AFileThatCannotBeWrittenIsSaidAndTheEntriesStay) {
  // The file's folder is a file: nothing can be written there.
  std::ofstream(dir_ / "blocker") << "x";
  file_ = dir_ / "blocker" / "shop.ini";
  Shop shop;
  shop.presses.push_back(
      {"菊全機", {939, 636}, std::nullopt, 100, 50, 50, 50, 4, false});
  Open(shop);
  // The error box is modal and holds up the keystroke until it is closed, so the helper's timer
  // answers it from inside the action.
  const ErrorBox box = CloseErrorBoxes([] { Key(Qt::Key_Return); });
  ASSERT_TRUE(box.seen);
  EXPECT_THAT(box.text.toStdString(),
              testing::HasSubstr((dir_ / "blocker" / "shop.ini").string()));
  EXPECT_THAT(box.text.toStdString(),
              testing::HasSubstr("印刷機と用紙を保存できませんでした"));
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(Child<QListWidget>(*dialog_, "press_list")->count(), 1);
  // Once the folder is there, OK writes what the dialog kept.
  fs::remove(dir_ / "blocker");
  fs::create_directory(dir_ / "blocker");
  EXPECT_FALSE(CloseErrorBoxes([] { Key(Qt::Key_Return); }).seen);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(ReadShop(FileText()).shop, shop);
}

TEST_F(ShopDialogTest, DeleteRemovesAnEntryAndCancelWritesNothing) {
  Shop shop;
  shop.presses = {
      {"菊全機", {939, 636}, std::nullopt, 100, 10, 10, 10, 4, false},
      {"菊半機", {636, 469}, std::nullopt, 100, 10, 10, 10, 2, true}};
  Open(shop);
  auto* list = Child<QListWidget>(*dialog_, "press_list");
  ASSERT_EQ(QApplication::focusWidget(), list);
  EXPECT_EQ(Child<QLineEdit>(*dialog_, "max")->text(), "939x636");
  Key(Qt::Key_Down);
  EXPECT_EQ(Child<QLineEdit>(*dialog_, "max")->text(), "636x469");
  EXPECT_TRUE(Child<QCheckBox>(*dialog_, "perfector")->isChecked());
  Key(Qt::Key_Delete);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "菊全機");
  // With the last row removed, the choice falls to the entry before it and the fields follow.
  EXPECT_EQ(Child<QLineEdit>(*dialog_, "max")->text(), "939x636");
  Key(Qt::Key_Delete);
  EXPECT_EQ(list->count(), 0);
  EXPECT_FALSE(Child<QLineEdit>(*dialog_, "max")->isEnabled());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_FALSE(fs::exists(file_));
  // Until OK has written something, written() is the shop the dialog was opened with, whatever was
  // removed from the list.
  EXPECT_EQ(dialog_->written(), shop);
}

}  // namespace
}  // namespace window_test
