// The program's Japanese texts for the toolkit's own dialogs and menus.
#include "platform/application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QString>
#include <algorithm>

namespace mironea {
namespace {

TEST(JapaneseTextsTest, TheToolkitsMenusAndDialogsSpeakJapanese) {
  ASSERT_TRUE(InstallJapaneseTexts());
  EXPECT_TRUE(InstallJapaneseTexts()) << "a second call changes nothing";
  const struct {
    const char* context;
    const char* text;
  } cases[] = {
      {"QLineEdit", "&Paste"},      {"QLineEdit", "&Undo"},
      {"QFileDialog", "Look in:"},  {"QFileDialog", "File &name:"},
      {"QPlatformTheme", "Cancel"},
  };
  for (const auto& c : cases) {
    const QString text = QCoreApplication::translate(c.context, c.text);
    EXPECT_NE(text, QString::fromLatin1(c.text)) << c.context << " " << c.text;
    // Japanese: some character beyond the Latin ones.
    EXPECT_TRUE(std::any_of(text.begin(), text.end(),
                            [](QChar ch) { return ch.unicode() >= 0x3000; }))
        << c.text << " -> " << text.toStdString();
  }
}

// Set aside, the toolkit's plugin folder is out of the library paths; the
// paths come back whole when the last one is restored or ends.
TEST(PluginsSetAsideTest, LeavesThePluginFolderOutUntilRestored) {
  const QStringList before = QCoreApplication::libraryPaths();
  const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
  {
    PluginsSetAside outer;
    EXPECT_FALSE(QCoreApplication::libraryPaths().contains(plugins));
    {
      PluginsSetAside inner;
      EXPECT_FALSE(QCoreApplication::libraryPaths().contains(plugins));
      outer.Restore();
      EXPECT_FALSE(QCoreApplication::libraryPaths().contains(plugins))
          << "the inner one still keeps them out";
      inner.Restore();
      EXPECT_EQ(QCoreApplication::libraryPaths(), before);
    }
    EXPECT_EQ(QCoreApplication::libraryPaths(), before);
  }
  EXPECT_EQ(QCoreApplication::libraryPaths(), before);
  {
    PluginsSetAside ending;
  }
  EXPECT_EQ(QCoreApplication::libraryPaths(), before);
}

}  // namespace
}  // namespace mironea
