// The program's icon, drawn pixel by pixel at 32 x 32 and scaled from there.
#include "program_icon.h"

#include <QColor>
#include <QPainter>

QImage ProgramIconImage() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.fillRect(1, 5, 30, 22, Qt::white);
  p.setPen(Qt::black);
  p.drawRect(1, 5, 29, 21);
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 2; ++r) {
      p.fillRect(4 + c * 9, 8 + r * 9, 7, 7, QColor(128, 255, 128));
      p.drawRect(4 + c * 9, 8 + r * 9, 6, 6);
    }
  }
  return image;
}

QImage ProgramIconImage(int size) {
  const QImage base = ProgramIconImage();
  if (size == base.width()) return base;
  // Blow the pixels up to the first whole multiple that reaches the size, so
  // that edges stay sharp, and only then smooth down what is left.
  const int factor = (size + base.width() - 1) / base.width();
  QImage image = base.scaled(base.width() * factor, base.height() * factor,
                             Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (image.width() != size) {
    image = image.scaled(size, size, Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
  }
  return image;
}
