// The interface fonts with their fallback faces.
#include "platform/fonts.h"

#include <QStringList>

namespace mironea {

namespace {
QFont Make(const QStringList& families, int pixel_height) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pixel_height);
  return font;
}
}  // namespace

QFont ProportionalGothic(int pixel_height) {
  return Make({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"),
               QStringLiteral("IPAGothic")},
              pixel_height);
}

QFont FixedGothic(int pixel_height) {
  QFont font =
      Make({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic")},
           pixel_height);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

}  // namespace mironea
