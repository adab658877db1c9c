// Work queued behind a window's first frame.
#include "platform/first_paint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <vector>

namespace mironea {
namespace {

TEST(AfterFirstPaintTest, RunsOnceAfterTheWindowPaintsInTheOrderAsked) {
  QWidget window;
  auto* label = new QLabel(QStringLiteral("label"), &window);
  QWidget other;  // another window's paints do not count
  std::vector<int> done;
  AfterFirstPaint(&window, [&] { done.push_back(1); });
  AfterFirstPaint(&window, [&] { done.push_back(2); });
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  QApplication::processEvents();
  EXPECT_TRUE(done.empty()) << "nothing before the window has painted";

  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done.size() == 2; }));
  EXPECT_EQ(done, (std::vector<int>{1, 2}));

  // Later paints run nothing again; work asked for now waits for the next.
  label->repaint();
  QApplication::processEvents();
  EXPECT_EQ(done.size(), 2u);
  AfterFirstPaint(&window, [&] { done.push_back(3); });
  window.update();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done.size() == 3; }));
}

TEST(BeforeInputOrAfterFirstPaintTest, RunsOnceBehindTheFirstFrame) {
  QWidget window;
  int done = 0;
  BeforeInputOrAfterFirstPaint(&window, [&] { ++done; });
  window.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return done == 1; }));
  // Neither a later frame nor input runs it again.
  window.update();
  QTest::keyClick(&window, Qt::Key_A);
  QApplication::processEvents();
  EXPECT_EQ(done, 1);
}

TEST(BeforeInputOrAfterFirstPaintTest, RunsBeforeInputThatComesFirst) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  QWidget other;
  QString seen;
  int done = 0;
  BeforeInputOrAfterFirstPaint(&window, [&] {
    ++done;
    seen = edit->text();
  });
  // Input to another window does not count.
  QTest::keyClick(&other, Qt::Key_B);
  EXPECT_EQ(done, 0);
  // A key typed before the window has painted finds the work done, and
  // still arrives.
  QTest::keyClick(edit, Qt::Key_7);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(seen, "");
  EXPECT_EQ(edit->text(), "7");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace mironea
