// The error box and the guard every handler runs in.
#include "platform/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTranslator>
#include <exception>

#include "core/errors.h"
#include "platform/utf8.h"

namespace mironea {

bool InstallJapaneseTexts() {
  // A failed attempt leaves this false, so a later call tries again. qApp must already exist,
  // since it becomes the translator's parent.
  static bool installed = false;
  if (installed) return true;
  auto* translator = new QTranslator(qApp);
  installed = translator->load(QStringLiteral(":/translations/qtbase_ja.qm")) &&
              QCoreApplication::installTranslator(translator);
  // An installed translator must outlive this call and is freed with qApp.
  if (!installed) delete translator;
  return installed;
}

namespace {

// How many PluginsSetAside are alive, and the library paths before the first.
int plugins_set_aside = 0;
QStringList& PathsSetAside() {
  static QStringList paths;
  return paths;
}

}  // namespace

PluginsSetAside::PluginsSetAside() {
  if (plugins_set_aside++ > 0) return;
  QApplication::style();
  QStringList paths = QCoreApplication::libraryPaths();
  PathsSetAside() = paths;
  paths.removeAll(QLibraryInfo::path(QLibraryInfo::PluginsPath));
  QCoreApplication::setLibraryPaths(paths);
}

PluginsSetAside::~PluginsSetAside() { Restore(); }

void PluginsSetAside::Restore() {
  if (restored_) return;
  restored_ = true;
  if (--plugins_set_aside == 0) {
    // The toolkit's loaders look again and find the plugins left out.
    QCoreApplication::setLibraryPaths(PathsSetAside());
  }
}

QString ApplicationTitle() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString ErrorBoxText(std::string_view message) {
  QString text = FromUtf8(message);
  // Compares code units: "Failed" becomes "Failed.", but "Stop!" stays, as "!" (0x21) sorts before
  // "." (0x2E). back() needs a non-empty string.
  if (!text.isEmpty() && text.back() > QChar('.')) text += '.';
  return text;
}

void ShowError(std::string_view message) {
  // Owned by the active window, which gets the focus back afterwards.
  QPointer<QWidget> owner = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(),
                  ErrorBoxText(message), QMessageBox::Ok, owner);
  box.exec();
  // exec() runs a nested event loop; the QPointer reads null if the owner was destroyed meanwhile,
  // or if no window was active.
  if (owner) {
    QApplication::setActiveWindow(owner);
    owner->activateWindow();
  }
}

void Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Exception& e) {
    ShowError(e.what());
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

}  // namespace mironea
