// A control that shows a picture at its natural size from its top-left
// corner, like the form library's image control. On a screen scaled to
// other than 100 % it can draw the picture afresh at the screen's own
// scale instead of stretching its pixels.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "diagram/canvas.h"

namespace mironea {

class ScaledCanvas;

class PictureBox : public QWidget {
 public:
  // The steps that draw the picture onto a canvas of its natural size.
  using Drawing = std::function<void(Canvas&)>;

  explicit PictureBox(QWidget* parent = nullptr);
  ~PictureBox() override;

  // Shows a copy of the image; a scaled screen stretches it.
  void SetPicture(const QImage& image);
  // Shows a copy of a black-on-one-colour picture (a cut thumbnail); a
  // scaled screen shows it drawn by DrawPixelArt.
  void SetPixelArt(const Bitmap& bitmap);
  // Shows an image owned elsewhere that changes in place (the diagram);
  // call update() after drawing into it.
  void ShowLive(const QImage* image);
  // Until a picture is set or shown, fills the whole control with the
  // colour, the same pixels on the screen as a picture of the control's
  // size all of that colour: a blank picture without its memory.
  void ShowBlank(QColor color);
  // The steps that drew the picture shown now: a scaled screen shows them
  // drawn on a ScaledCanvas at its scale. Without them (the default, and
  // after SetPicture) the picture is stretched.
  void SetDrawing(Drawing drawing);
  // The picture shown now, at its natural size: what is copied and saved.
  const QImage& Picture() const { return live_ ? *live_ : own_; }
  // What a screen of that scale shows: the picture itself at 1 or without
  // drawing steps, else the steps drawn at that scale (its device pixel
  // ratio set to the scale). Kept until the drawing or the scale changes.
  const QImage& PictureAt(double scale);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage own_;
  const QImage* live_ = nullptr;
  QColor blank_;
  Drawing drawing_;
  std::unique_ptr<ScaledCanvas> scaled_;
};

}  // namespace mironea
