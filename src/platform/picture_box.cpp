// The picture control.
#include "platform/picture_box.h"

#include <QPainter>

#include "platform/qt_pictures.h"
#include "platform/scaled_canvas.h"

namespace mironea {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

PictureBox::~PictureBox() = default;

void PictureBox::SetPicture(const QImage& image) {
  own_ = image.copy();
  live_ = nullptr;
  blank_ = QColor();
  SetDrawing(nullptr);
}

void PictureBox::SetPixelArt(const Bitmap& bitmap) {
  own_ = ToQImage(bitmap);
  live_ = nullptr;
  blank_ = QColor();
  // Copied whole, the way the diagram copies a glyph.
  SetDrawing([bitmap](Canvas& canvas) {
    const Rect all{0, 0, bitmap.width(), bitmap.height()};
    canvas.CopyGlyph(all, bitmap, all);
  });
}

void PictureBox::ShowLive(const QImage* image) {
  live_ = image;
  blank_ = QColor();
  update();
}

void PictureBox::ShowBlank(QColor color) {
  own_ = QImage();
  live_ = nullptr;
  blank_ = color;
  update();
}

void PictureBox::SetDrawing(Drawing drawing) {
  drawing_ = std::move(drawing);
  scaled_.reset();
  update();
}

const QImage& PictureBox::PictureAt(double scale) {
  const QImage& natural = Picture();
  if (scale == 1 || !drawing_) return natural;
  if (!scaled_ || scaled_->scale() != scale ||
      scaled_->Width() != natural.width() ||
      scaled_->Height() != natural.height()) {
    scaled_ = std::make_unique<ScaledCanvas>(natural.width(), natural.height(),
                                             scale);
    drawing_(*scaled_);
  }
  return scaled_->image();
}

void PictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (blank_.isValid()) {
    painter.fillRect(rect(), blank_);
    return;
  }
  // An image whose device pixel ratio is the screen's is drawn one image
  // pixel to one device pixel; the natural picture is stretched.
  painter.drawImage(QPointF(0, 0), PictureAt(devicePixelRatioF()));
}

}  // namespace mironea
