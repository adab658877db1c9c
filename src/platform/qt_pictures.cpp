// Conversions between the diagram's colours and pictures and Qt's.
#include "platform/qt_pictures.h"

namespace mironea {

// Reorders 0x00BBGGRR values into the red, green, blue that QColor takes, and lays
// four-byte-per-pixel QImage headers over bitmap memory, either shared or copied.
QColor ToQColor(Color c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

QImage WrapBitmap(Bitmap& bitmap) {
  return QImage(reinterpret_cast<uchar*>(bitmap.data()), bitmap.width(),
                bitmap.height(), static_cast<qsizetype>(bitmap.width()) * 4,
                QImage::Format_RGB32);
}

QImage ToQImage(const Bitmap& bitmap) {
  // The inner image only borrows the pixels; copy() lets the result outlive the bitmap.
  return QImage(reinterpret_cast<const uchar*>(bitmap.data()), bitmap.width(),
                bitmap.height(), static_cast<qsizetype>(bitmap.width()) * 4,
                QImage::Format_RGB32)
      .copy();
}

}  // namespace mironea
