// A one-line label whose text never sets the size of its window.
#pragma once

#include <QLabel>
#include <QString>

namespace mironea {

// A label of one line that takes the width its layout gives it, whatever
// its text: it shows as much of the text as that width holds, the rest cut
// off as "…", and again at every change of its width. Line breaks and tabs
// show as spaces. text() is what it shows, full_text() the whole text.
// Its text is plain (never read as rich text).
class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent);

  // The whole text, shown as the width holds it. (A text set through
  // QLabel's own setText or clear is taken as the whole text at the next
  // change of width.)
  void setText(const QString& text);
  void clear() { setText(QString()); }
  const QString& full_text() const { return full_text_; }

  // A line's height and no width of its own.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Shows the whole text as the width holds it.
  void Elide();

  QString full_text_;
  QString shown_;  // what Elide last showed
};

}  // namespace mironea
