// The typed-character and exit event adapters.
#include "platform/events.h"

#include <QApplication>
#include <QFocusEvent>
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
      // The X server gives Delete the text "\x7f", yet Delete edits and
      // types no character, on the main keys as on the keypad.
      if (text.isEmpty() || k == Qt::Key_Delete) return false;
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

namespace {

// Remembers why the widget last lost the focus, which focusChanged does not
// tell.
class FocusOutReason : public QObject {
 public:
  explicit FocusOutReason(QWidget* widget) : QObject(widget) {
    widget->installEventFilter(this);
  }
  Qt::FocusReason last() const { return last_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      last_ = static_cast<QFocusEvent*>(event)->reason();
    }
    return false;
  }

 private:
  Qt::FocusReason last_ = Qt::OtherFocusReason;
};

// The window itself losing the focus, a popup opening and the keyboard
// entering the menu bar take the focus without leaving the control for
// another one.
bool IsExitReason(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason &&
         reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason;
}

}  // namespace

void OnExit(QWidget* widget, std::function<void(QWidget* sender)> handler) {
  auto* reason = new FocusOutReason(widget);
  QObject::connect(qApp, &QApplication::focusChanged, widget,
                   [widget, reason, handler = std::move(handler)](
                       QWidget* old, QWidget* now) {
                     if (old == widget && now != nullptr &&
                         now->window() == widget->window() &&
                         IsExitReason(reason->last())) {
                       handler(widget);
                     }
                   });
}

}  // namespace mironea
