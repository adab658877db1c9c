// A one-line label cut to its width.
#include "platform/elided_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

namespace mironea {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
}

void ElidedLabel::setText(const QString& text) {
  full_text_ = text;
  Elide();
}

QSize ElidedLabel::minimumSizeHint() const {
  const QMargins m = contentsMargins();
  // Only the margins count toward the width, never the text: a margin() of 2 without contents
  // margins gives 4.
  return {m.left() + m.right() + 2 * margin(),
          m.top() + m.bottom() + 2 * margin() + fontMetrics().height()};
}

QSize ElidedLabel::sizeHint() const { return minimumSizeHint(); }

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // Either change can alter the text's measured width without a resize, so the cut is worked out
  // again.
  if (event->type() == QEvent::FontChange ||
      event->type() == QEvent::StyleChange) {
    Elide();
  }
}

void ElidedLabel::Elide() {
  // A text set past this class's setText.
  if (QLabel::text() != shown_) full_text_ = QLabel::text();
  // The replacements go into a copy, so full_text() keeps its line breaks.
  QString line = full_text_;
  for (QChar& c : line) {
    if (c == '\n' || c == '\r' || c == '\t' || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator) {
      c = ' ';
    }
  }
  const int room = contentsRect().width() - 2 * margin();
  // Margins wider than the label make room negative; it then counts as 0.
  shown_ = fontMetrics().elidedText(line, Qt::ElideRight, std::max(room, 0));
  // Afterwards text() equals shown_, which the next call's first test relies on.
  if (QLabel::text() != shown_) QLabel::setText(shown_);
}

}  // namespace mironea
