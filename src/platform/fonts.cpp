// The interface fonts with their fallback faces.
#include "platform/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>
#include <QWidget>

#ifdef MIRONEA_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include <thread>
#endif

namespace mironea {

namespace {

#ifdef MIRONEA_FONTCONFIG
// The thread reading the configuration ahead, until it is waited for.
// Never destroyed: a process that ends before waiting for it (an exit()
// while the toolkit starts) ends it with itself.
std::thread& Reading() {
  static auto* reading = new std::thread;
  return *reading;
}
#endif

// The first installed face of a list, looked up once per list. A font that
// names one installed family loads that face alone; a font that names a
// list makes Qt ask the system for the fallbacks of every face, size and
// script it loads (a full fontconfig sort each), before any glyph needs one.
// With none of them installed, the whole list is kept and Qt chooses.
QStringList FirstInstalled(const QStringList& families) {
  WaitForFontConfiguration();
  // families() is the installed list as it stands; hasFamily() would first
  // run each name through fontconfig's substitution rules.
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : families) {
    if (installed.contains(family)) return {family};
  }
  return families;
}

QFont Make(const QStringList& families, int pixel_height) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pixel_height);
  return font;
}

}  // namespace

FontConfigurationAhead::FontConfigurationAhead() {
#ifdef MIRONEA_FONTCONFIG
  // The library's own first use makes the same configuration; a use of
  // fonts on another thread meanwhile would read it a second time, which
  // costs time but is safe.
  if (!Reading().joinable()) Reading() = std::thread([] { FcInit(); });
#endif
}

FontConfigurationAhead::~FontConfigurationAhead() { WaitForFontConfiguration(); }

void WaitForFontConfiguration() {
#ifdef MIRONEA_FONTCONFIG
  if (Reading().joinable()) Reading().join();
#endif
}

QFont ProportionalGothic(int pixel_height) {
  static const QStringList families = FirstInstalled(
      {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
       QStringLiteral("IPAGothic")});
  return Make(families, pixel_height);
}

QFont FixedGothic(int pixel_height) {
  static const QStringList families = FirstInstalled(
      {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")});
  QFont font = Make(families, pixel_height);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

BuildingInInterfaceFont::BuildingInInterfaceFont()
    : previous_(QApplication::font()) {
  QApplication::setFont(ProportionalGothic(12));
}

BuildingInInterfaceFont::~BuildingInInterfaceFont() {
  QApplication::setFont(previous_);
  // Until the event loop runs, Qt does not tell the widgets of the change:
  // a menu or a list window built meanwhile would keep the interface font.
  QEvent change(QEvent::ApplicationFontChange);
  for (QWidget* widget : QApplication::allWidgets()) {
    QCoreApplication::sendEvent(widget, &change);
  }
}

}  // namespace mironea
