// A control that shows a picture at its natural size from its top-left
// corner, like the form library's image control.
#pragma once

#include <QImage>
#include <QWidget>

namespace mironea {

class PictureBox : public QWidget {
 public:
  explicit PictureBox(QWidget* parent = nullptr);

  // Shows a copy of the image.
  void SetPicture(const QImage& image);
  // Shows an image owned elsewhere that changes in place (the diagram);
  // call update() after drawing into it.
  void ShowLive(const QImage* image);
  // The picture shown now.
  const QImage& Picture() const { return live_ ? *live_ : own_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage own_;
  const QImage* live_ = nullptr;
};

}  // namespace mironea
