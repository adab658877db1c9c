#include "platform/events.h"

#include <QApplication>
#include <QKeyEvent>

namespace mironea {

namespace {

class KeyFilter : public QObject {
 public:
  KeyFilter(QWidget* widget, KeyPressHandler on_press, KeyDownHandler on_down)
      : QObject(widget),
        on_press_(std::move(on_press)),
        on_down_(std::move(on_down)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key_event = static_cast<QKeyEvent*>(event);
    auto* widget = static_cast<QWidget*>(watched);
    const int k = key_event->key();
    // Focus navigation belongs to the window, not to the control.
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab) return false;
    if (on_down_) {
      int key = key_event->key();
      on_down_(widget, key);
      if (key == 0) return true;
    }
    if (on_press_) {
      const QString text = key_event->text();
      if (text.isEmpty()) return false;
      const char16_t code = text.at(0).unicode();
      char key = code < 128 ? static_cast<char>(code) : '\x81';
      on_press_(widget, key);
      if (key == 0) return true;
    }
    return false;
  }

 private:
  KeyPressHandler on_press_;
  KeyDownHandler on_down_;
};

}  // namespace

void OnKeyPress(QWidget* widget, KeyPressHandler handler) {
  new KeyFilter(widget, std::move(handler), nullptr);
}

void OnKeyDown(QWidget* widget, KeyDownHandler handler) {
  new KeyFilter(widget, nullptr, std::move(handler));
}

void OnExit(QWidget* widget, std::function<void(QWidget* sender)> handler) {
  QObject::connect(
      qApp, &QApplication::focusChanged, widget,
      [widget, handler = std::move(handler)](QWidget* old, QWidget* now) {
        if (old == widget && now != nullptr &&
            now->window() == widget->window()) {
          handler(widget);
        }
      });
}

}  // namespace mironea
