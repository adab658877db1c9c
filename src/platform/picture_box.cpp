// The picture control.
#include "platform/picture_box.h"

#include <QPainter>

namespace mironea {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureBox::SetPicture(const QImage& image) {
  own_ = image.copy();
  live_ = nullptr;
  update();
}

void PictureBox::ShowLive(const QImage* image) {
  live_ = image;
  update();
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Picture());
}

}  // namespace mironea
