// The diagram's tooltip, accessible description and context menu, driven
// through the main window with real mouse, key and help events under Qt's
// offscreen platform.
#include "diagram_menu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diagram/sheet.h"
#include "platform/raster_canvas.h"
#include "save_test_support.h"
#include "window_test_fixture.h"

namespace {

namespace fs = std::filesystem;
using mironea::DiagramMenu;
using Bytes = std::vector<uint8_t>;
using window_test::Answer;
using window_test::DialogControls;
using window_test::MainControls;
using window_test::MainWindow;
using window_test::Modals;
using window_test::SettingsDialog;

const QString kCardSummary =
    "132面（11列×12行）\n用紙使用率 76.8%\n90°回転: 136面（17列×8行）"
    "\n最適面付: 142面（そのまま 55 + 90°回転 87）";

QImage Rgb32(const QImage& image) {
  return image.convertToFormat(QImage::Format_RGB32);
}

// The windows in a fresh folder, with a home folder of the test's own that
// has no pictures folder.
class DiagramMenuTest : public window_test::WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    fs::create_directories(dir_ / "home");
    old_home_ = qgetenv("HOME");
    old_config_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", Q(dir_ / "home").toUtf8());
    qputenv("XDG_CONFIG_HOME", Q(dir_ / "home" / ".config").toUtf8());
  }
  void TearDown() override {
    window_.reset();
    qputenv("HOME", old_home_);
    if (old_config_.isNull()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", old_config_);
    }
    WindowsTest::TearDown();
  }

  // A path as Qt gives it, with forward slashes on every system.
  static QString Q(const fs::path& p) {
    return QDir::fromNativeSeparators(QString::fromStdU16String(p.u16string()));
  }

  DiagramMenu& menu() { return *ui().diagram_menu; }
  const QImage& Picture() { return ui().diagram->Picture(); }

  // Types a product (天地, 左右), picks the sheet and presses 出力,
  // closing any error box that leaving a field or the run shows.
  Modals Output(const QString& tate, const QString& yoko, int sai = 0,
                bool turned = false) {
    Modals m;
    // Typed without waiting for the focus: the offscreen platform does not
    // activate the window again after a save dialog.
    auto type = [](QLineEdit* edit, const QString& text) {
      edit->setFocus(Qt::MouseFocusReason);
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Backspace);
      QTest::keyClicks(edit, text);
    };
    Answer(m, [&] {
      type(ui().product_height, tate);
      type(ui().product_width, yoko);
      ui().cut_picker->setCurrentIndex(sai);
      ui().turn_box->setChecked(turned);
      QTest::mouseClick(ui().output_button, Qt::LeftButton);
    });
    return m;
  }

  // Opens the context menu with the right mouse button over the diagram:
  // QTest hands the press to the widget directly, so the context menu
  // event that the window system makes of it is sent here.
  QMenu* RightClick() {
    QWidget* diagram = ui().diagram;
    const QPoint pos(300, 200);
    QTest::mousePress(diagram, Qt::RightButton, {}, pos);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos,
                            diagram->mapToGlobal(pos));
    QApplication::sendEvent(diagram, &event);
    QTest::mouseRelease(diagram, Qt::RightButton, {}, pos);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_EQ(popup, menu().menu());
    return popup;
  }
  // Right-clicks the diagram and clicks one of the menu's commands.
  Modals Choose(QAction* action, const QString& save_as = {}) {
    Modals m;
    m.save_as = save_as;
    QMenu* popup = RightClick();
    if (!popup) return m;
    EXPECT_TRUE(popup->actions().contains(action));
    Answer(m, [&] {
      QTest::mouseClick(popup, Qt::LeftButton, {},
                        popup->actionGeometry(action).center());
    });
    EXPECT_FALSE(popup->isVisible());
    return m;
  }

  // The tooltip that hovering over the diagram shows, or "" for none.
  QString Hover() {
    QToolTip::hideText();
    const QPoint pos(300, 200);
    QHelpEvent help(QEvent::ToolTip, pos, ui().diagram->mapToGlobal(pos));
    QApplication::sendEvent(ui().diagram, &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
  }

  QByteArray old_home_;
  QByteArray old_config_;
};

std::vector<QAction*> Commands(const MainControls& ui) {
  return {ui.copy_picture, ui.save_picture, ui.copy_info};
}

TEST_F(DiagramMenuTest, MenuHoldsTheThreeCommandsDisabledBeforeTheFirstRun) {
  Start();
  EXPECT_EQ(Hover(), "");
  EXPECT_EQ(ui().diagram->accessibleDescription(), "");
  QMenu* popup = RightClick();
  ASSERT_NE(popup, nullptr);
  QStringList texts;
  for (QAction* a : popup->actions()) {
    if (!a->isSeparator()) texts << a->text();
  }
  // Then the 面付指示書 printed or as PDF, enabled once a run has drawn, and
  // the sheet
  // comparison, enabled with 出力.
  EXPECT_THAT(
      texts, testing::ElementsAre("図をコピー", "図を保存…", "面付情報をコピー",
                                  "面付指示書を印刷…", "面付指示書をPDFに保存…",
                                  "用紙比較…"));
  EXPECT_FALSE(popup->actions()[3]->isEnabled());
  EXPECT_FALSE(popup->actions()[4]->isEnabled());
  EXPECT_FALSE(popup->actions().back()->isEnabled());
  for (QAction* a : Commands(ui())) {
    EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
  }
  // Clicking a disabled command does nothing: no dialog, nothing copied.
  QApplication::clipboard()->setText("before");
  for (QAction* a : {ui().save_picture, ui().copy_info}) {
    Modals m;
    Answer(m, [&] {
      QTest::mouseClick(popup, Qt::LeftButton, {},
                        popup->actionGeometry(a).center());
    });
    EXPECT_FALSE(m.dialog_seen);
  }
  QTest::keyClick(popup, Qt::Key_Escape);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
}

// The tooltip and the accessible description follow every run; a run that
// stops early takes them and the commands away.
TEST_F(DiagramMenuTest, TooltipShowsTheSummaryOfTheLastDrawnRun) {
  Start();
  struct Run {
    const char* name;
    QString tate, yoko;
    int sai;
    bool turned;
    bool specks;      // no margins and a bleed only down, for tiny pieces
    QString summary;  // "" for none
    bool error;
  } runs[] = {
      {"card", "55", "91", 0, false, false, kCardSummary, false},
      {"card turned", "55", "91", 0, true, false,
       "136面（17列×8行）\n用紙使用率 79.2%\n回転なし: 132面（11列×12行）\n"
       "最適面付: 142面（そのまま 55 + 90°回転 87）",
       false},
      {"width 0", "55", "0", 0, false, false, "", false},
      {"no fit, turned fits", "300", "200", 4, false, false,
       "面付不可\n90°回転: 1面（1列×1行）", false},
      {"bad text", "1.2.3", "91", 0, false, false, "", true},
      {"no fit either way", "300", "300", 4, false, false,
       "面付不可\n90°回転: 面付不可", false},
      // Accepted as entered, beyond the piece-count bound turned.
      {"turned refused", "0.1", "0.3", 0, false, true,
       "9551772面（3636列×2627行）\n用紙使用率 33.3%\n"
       "90°回転: 面付数が多すぎます（1000万面まで）",
       false},
      {"refused", "0.1", "0.3", 0, true, true, "", true},
  };
  for (const Run& r : runs) {
    if (r.specks) {
      Type(ui().bleed_height, "0.1");
      Type(ui().bleed_width, "0");
      for (QLineEdit* e : {ui().gripper_margin, ui().tail_margin,
                           ui().left_margin, ui().right_margin})
        Type(e, "0");
    }
    const Modals m = Output(r.tate, r.yoko, r.sai, r.turned);
    EXPECT_EQ(m.error_seen, r.error) << r.name;
    EXPECT_EQ(Hover(), r.summary) << r.name;
    EXPECT_EQ(ui().diagram->toolTip(), r.summary) << r.name;
    EXPECT_EQ(ui().diagram->accessibleDescription(), r.summary) << r.name;
    for (QAction* a : Commands(ui())) {
      EXPECT_EQ(a->isEnabled(), !r.summary.isEmpty())
          << r.name << " " << a->text().toStdString();
    }
  }
}

TEST_F(DiagramMenuTest, CopyPicturePutsTheDiagramOnTheClipboard) {
  Start();
  Output("55", "91");
  QApplication::clipboard()->clear();
  Choose(ui().copy_picture);
  const QImage copied = QApplication::clipboard()->image();
  ASSERT_EQ(copied.size(), QSize(680, 510));
  EXPECT_EQ(Rgb32(copied), Rgb32(Picture()));
  // The copy is a snapshot: the next run does not change it.
  Output("297", "210", 0);
  EXPECT_NE(Rgb32(QApplication::clipboard()->image()), Rgb32(Picture()));
  EXPECT_EQ(Rgb32(QApplication::clipboard()->image()), Rgb32(copied));
}

TEST_F(DiagramMenuTest, CopyInfoPutsTheSummaryAndTheInputsAsText) {
  Start();
  Type(ui().bleed_height, "2");
  Type(ui().left_margin, "4.5");
  Output("55", "91", 0, true);
  QApplication::clipboard()->clear();
  Choose(ui().copy_info);
  EXPECT_EQ(QApplication::clipboard()->text(),
            "136面（17列×8行）\n"
            "用紙使用率 79.2%\n"
            "回転なし: 143面（11列×13行）\n"
            "最適面付: 144面（そのまま 104 + 90°回転 40）\n"
            "用紙: 四六判 全紙（1091×788mm）\n"
            "製品: 天地 55mm × 左右 91mm（90°回転）\n"
            "ドブ: 天地 2mm、左右 3mm\n"
            "クワエ: 15mm\n"
            "クワエ尻: 1mm\n"
            "左余白: 4.5mm\n"
            "右余白: 1mm");
}

TEST_F(DiagramMenuTest, SaveWritesThePngInTheLastFolderUsed) {
  Start();
  Output("55", "91");
  [[maybe_unused]] const fs::path home = dir_ / "home";
  const fs::path out = dir_ / "out";
  fs::create_directories(out);

  // The first save proposes the pictures folder, else the home folder (the
  // test's home has no pictures folder).
  Modals first = Choose(ui().save_picture, Q(out / u8"四六判全紙_55x91.png"));
  ASSERT_TRUE(first.dialog_seen);
#ifndef _WIN32
  EXPECT_EQ(first.proposed, Q(home / u8"四六判全紙_55x91.png"));
#else
  // Every Windows user has a pictures folder of the system's own.
  EXPECT_EQ(QFileInfo(first.proposed).fileName(), "四六判全紙_55x91.png");
#endif
  EXPECT_FALSE(first.error_seen) << first.error_text.toStdString();
  QImage saved(Q(out / u8"四六判全紙_55x91.png"), "PNG");
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(Rgb32(saved), Rgb32(Picture()));

  // The next one proposes the folder just used and a name for the new run;
  // a name typed without the suffix gets it.
  Output("297", "210", 0);
  Modals second = Choose(ui().save_picture, Q(out / "a4"));
  EXPECT_EQ(second.proposed, Q(out / u8"四六判全紙_297x210.png"));
  QImage a4(Q(out / "a4.png"), "PNG");
  ASSERT_FALSE(a4.isNull());
  EXPECT_EQ(Rgb32(a4), Rgb32(Picture()));

  // Cancelling writes nothing and keeps the folder.
  Modals cancelled = Choose(ui().save_picture);
  EXPECT_TRUE(cancelled.dialog_seen);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(out)) {
    names.push_back(Q(e.path().filename()).toStdString());
  }
  EXPECT_THAT(names,
              testing::UnorderedElementsAre("四六判全紙_55x91.png", "a4.png"));
  EXPECT_EQ(menu().last_folder(), Q(out));
}

// A page's text as pdftotext reads it; nothing on Windows, which has no
// poppler.
std::optional<std::string> PdfText(const fs::path& file) {
#ifdef _WIN32
  (void)file;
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

// A 品名 longer than the page holds is said before the page goes on, saved
// or printed: the warning names it, このまま続ける goes on, and the page ends
// the text in "…" with a line saying so. A short text or one that wraps is
// not warned of. 戻って直す goes back to the fields, the text kept.
TEST_F(DiagramMenuTest, AJobTextLongerThanThePageHoldsIsWarnedOf) {
  Start();
  Output("55", "91");
  auto* save = window().findChild<QAction*>("job_sheet_action");
  auto* print = window().findChild<QAction*>("job_sheet_print_action");
  ASSERT_NE(save, nullptr);
  ASSERT_NE(print, nullptr);
  auto kanji = [](qsizetype n) {
    const QString pattern = "製本加工用紙寸法印刷色校正版下表紙本文";
    QString text;
    while (text.size() < n) text += pattern;
    return text.left(n);
  };
  const QString too_long = kanji(10000);
  struct Case {
    const char* name;
    QString product;
    bool warned;
  };
  const Case cases[] = {{"short", "名刺", false},
                        {"wrapped", kanji(300), false},
                        {"too long", too_long, true}};
  const fs::path target = dir_ / "page.pdf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(target);
    Modals saved;
    saved.job_product = c.product;
    saved.save_as = Q(target);
    Answer(saved, [&] { save->trigger(); });
    EXPECT_TRUE(saved.job_seen);
    EXPECT_EQ(saved.errors_seen, c.warned ? 1 : 0)
        << saved.error_text.toStdString();
    if (c.warned) {
      EXPECT_EQ(saved.error_title, QStringLiteral("面付指示書"));
      EXPECT_EQ(saved.error_icon, QMessageBox::Warning);
      EXPECT_THAT(saved.error_text.toStdString(),
                  testing::HasSubstr("品名の文章が長すぎて、面付指示書に全文が"
                                     "入りません。"));
    }
    EXPECT_TRUE(saved.dialog_seen);
    ASSERT_TRUE(fs::exists(target));
    if (const auto text = PdfText(target)) {
      EXPECT_EQ(text->find("全文が入りません") != std::string::npos, c.warned)
          << *text;
    }
    Modals printed;
    printed.job_product = c.product;
    Answer(printed, [&] { print->trigger(); });
    EXPECT_TRUE(printed.job_seen);
    EXPECT_EQ(printed.errors_seen, c.warned ? 1 : 0);
    EXPECT_TRUE(printed.preview_seen);
    EXPECT_EQ(printed.preview_pages, 1);
  }

  // 戻って直す, then a shorter 品名: the file dialog proposes its name.
  int warnings = 0;
  QString kept;
  QString proposed;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      ++warnings;
      QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    } else if (modal != nullptr && modal->objectName() == "job_fields_dialog") {
      auto* product = modal->findChild<QLineEdit*>("product");
      if (warnings == 0) {
        product->setText(too_long);
      } else {
        kept = product->text();
        product->setText("名刺");
      }
      QTest::keyClick(product, Qt::Key_Return);
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      proposed = files->selectedFiles().value(0);
      files->reject();
    }
  });
  timer.start();
  save->trigger();
  timer.stop();
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(kept == too_long) << "kept " << kept.size() << " characters";
  EXPECT_TRUE(proposed.endsWith("/面付指示書_名刺_四六判全紙.pdf"))
      << proposed.toStdString();
}

#ifndef _WIN32  // file-size limits and fork are POSIX
TEST_F(DiagramMenuTest, AFailedSaveNamesTheFileAndLeavesNothingHalfWritten) {
  Start();
  Output("55", "91");
  const fs::path out = dir_ / "out";
  fs::create_directories(out);
  const fs::path target = out / "card.png";
  std::ofstream(target) << "old";

  // The card's PNG is larger than the limit, so the write fails midway.
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Picture().save(&buffer, "PNG"));
  }
  ASSERT_GT(png.size(), 2000);
  Modals m;
  {
    save_test::FileSizeLimit limit(1000);
    m = Choose(ui().save_picture, Q(target));
  }
  ASSERT_TRUE(m.error_seen);
  EXPECT_THAT(
      m.error_text.toStdString(),
      testing::StartsWith("'" + target.string() + "' に保存できません（"));
  EXPECT_TRUE(m.error_text.endsWith("（ファイルサイズの上限を超えました）."))
      << m.error_text.toStdString();
  EXPECT_EQ(
      m.error_title,
      QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  EXPECT_EQ(
      std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1)
      << "a temporary file was left behind";

  // A folder that does not exist.
  const fs::path missing = dir_ / "missing" / "card.png";
  Modals gone = Choose(ui().save_picture, Q(missing));
  ASSERT_TRUE(gone.error_seen);
  EXPECT_TRUE(
      gone.error_text.startsWith("'" + Q(missing) + "' に保存できません"));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));

  // The program carries on: the same save works without the limit.
  Modals again = Choose(ui().save_picture, Q(target));
  EXPECT_FALSE(again.error_seen);
  EXPECT_EQ(Rgb32(QImage(Q(target), "PNG")), Rgb32(Picture()));
}

// The variable that makes this test program the limited child below; it
// holds the folder the child works in.
constexpr char kLimitedChild[] = "MIRONEA_LIMITED_CHILD";

// The program under a file-size limit of 500 bytes, with the signal that
// such a limit raises at its default action (which ends the process), as a
// shell's `ulimit -f` leaves it. The run happens in a child process: this
// test program started again, running only the LimitedChild test.
TEST_F(DiagramMenuTest, AFileSizeLimitGivesTheErrorBoxAndKeepsTheOldFiles) {
  Bytes old_data(1300);
  for (size_t i = 0; i < old_data.size(); ++i) {
    old_data[i] = static_cast<uint8_t>(i % 7 == 0 ? 1 : i);
  }
  {
    std::ofstream out("data", std::ios::binary);
    out.write(reinterpret_cast<const char*>(old_data.data()),
              static_cast<std::streamsize>(old_data.size()));
  }
  std::ofstream(dir_ / "card.png") << "old";

  // Everything the child needs is made before the fork.
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  env_text.push_back(std::string(kLimitedChild) + "=" + dir_.string());
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{500, 500};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
    // The child's report goes through a pipe, which the limit leaves alone.
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::execve(self, argv, envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status))
      << "the child ended by signal " << WTERMSIG(status) << "\n"
      << report;
  EXPECT_EQ(WEXITSTATUS(status), 0) << report;
  EXPECT_THAT(report, testing::HasSubstr("[  PASSED  ] 1 test"));

  std::ifstream in_data("data", std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in_data), {}), old_data);
  std::ifstream in_png(dir_ / "card.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in_png), {}), "old");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) {
    names.push_back(Q(e.path().filename()).toStdString());
  }
  EXPECT_THAT(names, testing::UnorderedElementsAre("data", "card.png", "home"))
      << "a temporary file was left behind";
}

// The child of the test above: the whole program, driven from inside its
// event loop. Both saves fail midway and show their error box.
TEST(LimitedChild, BothSavesShowTheirErrorBox) {
  const fs::path dir = qgetenv(kLimitedChild).toStdString();
  ASSERT_FALSE(dir.empty());
  fs::current_path(dir);
  Modals apply;
  Modals save;
  save.save_as = QString::fromStdString(dir / "card.png");
  QTimer::singleShot(0, [&] {
    MainWindow* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* main = qobject_cast<MainWindow*>(w)) window = main;
    }
    ASSERT_NE(window, nullptr);
    const MainControls ui(*window);
    for (auto [edit, text] : {std::pair{ui.product_height, "55"},
                              std::pair{ui.product_width, "91"}}) {
      edit->setFocus(Qt::MouseFocusReason);
      QTest::keyClicks(edit, text);
    }
    QTest::mouseClick(ui.output_button, Qt::LeftButton);
    ui.settings_action->trigger();
    SettingsDialog* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = dynamic_cast<SettingsDialog*>(w);
      if (d && d->isVisible()) dialog = d;
    }
    ASSERT_NE(dialog, nullptr);
    const DialogControls dialog_ui(*dialog);
    QTest::mouseClick(dialog_ui.swatches[3], Qt::LeftButton);
    Answer(apply,
           [&] { QTest::mouseClick(dialog_ui.apply_button, Qt::LeftButton); });
    Answer(save, [&] { ui.save_picture->trigger(); });
    window->close();
  });
  EXPECT_EQ(mironea::RunProgram(), 0);
  EXPECT_TRUE(apply.error_seen);
  EXPECT_THAT(apply.error_text.toStdString(),
              testing::HasSubstr("設定ファイル「" + (dir / "data").string() +
                                 "」に書き込めませんでした"));
  EXPECT_THAT(apply.error_text.toStdString(),
              testing::HasSubstr(": ファイルサイズの上限を超えました）"));
  EXPECT_TRUE(save.dialog_seen);
  EXPECT_TRUE(save.error_seen);
  EXPECT_THAT(save.error_text.toStdString(),
              testing::StartsWith("'" + (dir / "card.png").string() +
                                  "' に保存できません（"));
  EXPECT_THAT(save.error_text.toStdString(),
              testing::HasSubstr("（ファイルサイズの上限を超えました）"));
}

#endif  // _WIN32

// The menu, the tooltip and the commands leave every pixel of the window
// and of the diagram as they were, and the diagram as the drawing makes it.
TEST_F(DiagramMenuTest, PicturesAndFocusAreUnchanged) {
  Start();
  Output("55", "91");
  mironea::RasterCanvas direct;
  const auto run = mironea::RunOutput(
      mironea::FieldTexts{"55", "91", "3", "3", "15", "1", "1", "1"}, false, 0,
      0, mironea::AdjustTable{});
  ASSERT_TRUE(run);
  mironea::ClearSheet(direct);
  mironea::DrawSheet(direct, run->input, run->result,
                     {true, true, true, 0x00FFFFFF});
  EXPECT_EQ(Rgb32(Picture()), Rgb32(direct.image()));

  // The window's own focus child (the offscreen platform does not give the
  // activation back after a modal dialog, as a window manager does).
  QWidget* focus = window().focusWidget();
  ASSERT_NE(focus, nullptr);
  const QImage before = window().grab().toImage();
  Hover();
  Choose(ui().copy_picture);
  Choose(ui().copy_info);
  Choose(ui().save_picture);  // cancelled
  QMenu* popup = RightClick();
  ASSERT_NE(popup, nullptr);
  QTest::keyClick(popup, Qt::Key_Escape);
  EXPECT_EQ(window().grab().toImage(), before);
  EXPECT_EQ(window().focusWidget(), focus);
  EXPECT_EQ(ui().diagram->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(ui().print_action->isEnabled());
}

}  // namespace

int main(int argc, char** argv) {
  // Headless unless the caller chose a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  // The limited child's test runs only in the child its parent starts.
#ifndef _WIN32
  std::string filter = GTEST_FLAG_GET(filter);
  if (qEnvironmentVariableIsSet(kLimitedChild)) {
    filter = "LimitedChild.*";
  } else {
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    filter += "LimitedChild.*";
  }
  GTEST_FLAG_SET(filter, filter);
#endif
  return RUN_ALL_TESTS();
}
