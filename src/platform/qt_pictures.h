// Conversions between the diagram's colours and pictures and Qt's.
#pragma once

#include <QColor>
#include <QImage>

#include "diagram/canvas.h"

namespace mironea {

// A colour value 0x00BBGGRR as a QColor.
QColor ToQColor(Color c);

// A QImage header over the bitmap's own pixels; nothing is copied, so
// drawing on the image draws on the bitmap.
QImage WrapBitmap(Bitmap& bitmap);

// A copy of the bitmap as a QImage.
QImage ToQImage(const Bitmap& bitmap);

}  // namespace mironea
