// The interface fonts and the font in which windows are built.
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>

namespace mironea {
namespace {

// One installed face each, so that Qt loads that face alone instead of
// asking the system for fallbacks of a whole list at every size.
TEST(InterfaceFontsTest, EachNamesOneInstalledFace) {
  const QStringList installed = QFontDatabase::families();
  for (const QFont& font : {ProportionalGothic(12), FixedGothic(12)}) {
    ASSERT_EQ(font.families().size(), 1) << font.families().join(',').toStdString();
    EXPECT_TRUE(installed.contains(font.families().front()));
    EXPECT_EQ(QFontInfo(font).family(), font.families().front());
    EXPECT_EQ(font.pixelSize(), 12);
  }
}

// Menus and message boxes keep the application's own font: the interface
// font is the application's only while windows are built.
TEST(InterfaceFontsTest, BuildingScopeRestoresTheApplicationFont) {
  const QFont before = QApplication::font();
  ASSERT_NE(before.family(), ProportionalGothic(12).family());
  QMenu* menu = nullptr;
  {
    BuildingInInterfaceFont building;
    EXPECT_EQ(QApplication::font().family(), ProportionalGothic(12).family());
    EXPECT_EQ(QApplication::font().pixelSize(), 12);
    menu = new QMenu;
  }
  EXPECT_EQ(QApplication::font(), before);
  const QMenu outside;
  EXPECT_EQ(menu->font(), outside.font());
  EXPECT_NE(menu->font().family(), ProportionalGothic(12).family());
  delete menu;
}

// Read ahead or not, waited for or not, the configuration gives the same
// fonts.
TEST(FontConfigurationAheadTest, TheFontsAreTheSameReadAhead) {
  { const FontConfigurationAhead ending; }
  const FontConfigurationAhead ahead;
  const FontConfigurationAhead again;  // while one reads: nothing more
  const QFont font = ProportionalGothic(12);
  EXPECT_EQ(QFontInfo(font).family(), font.families().front());
  WaitForFontConfiguration();
  WaitForFontConfiguration();
}

}  // namespace
}  // namespace mironea
