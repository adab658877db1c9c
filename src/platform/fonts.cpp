// The interface fonts with their fallback faces.
#include "platform/fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>
#include <QWidget>

namespace mironea {

namespace {

// The first installed face of a list, looked up once per list. A font that
// names one installed family loads that face alone; a font that names a
// list makes Qt ask the system for the fallbacks of every face, size and
// script it loads (a full fontconfig sort each), before any glyph needs one.
// With none of them installed, the whole list is kept and Qt chooses.
QStringList FirstInstalled(const QStringList& families) {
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
