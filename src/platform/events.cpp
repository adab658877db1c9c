// The typed-character and exit event adapters.
#include "platform/events.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>
#include <memory>

#include "platform/form_windows.h"

namespace mironea {

namespace {

class KeyFilter : public QObject {
 public:
  KeyFilter(QWidget* widget, KeyPressHandler on_press, KeyDownHandler on_down)
      : QObject(widget),
        on_press_(std::move(on_press)),
        on_down_(std::move(on_down)) {
    if (auto* picker = qobject_cast<QComboBox*>(widget); picker && on_down_) {
      // The open list belongs to the picker: its keys are the picker's.
      // Asking for the view first creates the list's own key handling, so
      // this filter, installed later, sees each key before it.
      list_ = picker->view();
      list_->installEventFilter(this);
    }
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // Null unless the event is a key event; only key events use it.
    auto* key_event = dynamic_cast<QKeyEvent*>(event);
    const bool in_list = watched == list_;
    if (in_list && type == QEvent::ShortcutOverride) {
      // The open list chooses its item with Return or Enter, and closes on
      // F4 and Alt+Down, on the shortcut check before the key press; taking
      // that check over makes them plain key presses, which the handler
      // sees like any other.
      const int k = key_event->key();
      if (k == Qt::Key_Tab || k == Qt::Key_Backtab) return false;
      event->accept();
      return true;
    }
    if (type != QEvent::KeyPress) return false;
    const int k = key_event->key();
    // Focus navigation belongs to the window, not to the control.
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab) return false;
    if (on_down_) {
      int key = key_event->key();
      on_down_(key);
      if (key == 0) return true;
    }
    if (on_press_) {
      QString text = key_event->text();
      const Qt::KeyboardModifiers mods = key_event->modifiers();
      // Ctrl+Backspace types the character 127, as on the platform the
      // form library comes from, where it does not delete a word.
      if (k == Qt::Key_Backspace && (mods & Qt::ControlModifier)) {
        text = QString(QChar(0x7f));
      }
      // The X server gives Delete the text "\x7f", yet Delete edits and
      // types no character, on the main keys as on the keypad.
      if (text.isEmpty() || k == Qt::Key_Delete) return false;
      // A key held with Alt (and not Ctrl, which with Alt stands for AltGr)
      // belongs to the menu and types nothing.
      if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier)) {
        return true;
      }
      const char16_t code = text.at(0).unicode();
      char key = code < 128 ? static_cast<char>(code) : '\x81';
      on_press_(key);
      if (key == 0) return true;
    }
    return false;
  }

 private:
  QPointer<QWidget> list_;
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

// Without a window manager a click reaches an inactive window before the
// window is activated, so the focus moves inside it without any focus
// events and the control that had it never sees its exit. A window manager
// activates the window first; this does the same when none did.
class ClickActivates : public QObject {
 public:
  static void Install() {
    static QPointer<ClickActivates> installed;
    if (!installed) installed = new ClickActivates;
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress || !event->spontaneous() ||
        !object->isWindowType()) {
      return false;
    }
    // The press may come to a control's own native window; what counts is
    // the top-level window it lies in.
    auto* handle = static_cast<QWindow*>(object);
    while (handle->parent() != nullptr) handle = handle->parent();
    if (handle->flags() & Qt::WindowDoesNotAcceptFocus) return false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->windowHandle() != handle) continue;
      const Qt::WindowType type = window->windowType();
      if ((type == Qt::Window || type == Qt::Dialog) &&
          QApplication::activeWindow() != window &&
          QApplication::activePopupWidget() == nullptr &&
          IsFormEnabled(window)) {
        QApplication::setActiveWindow(window);
        window->activateWindow();
      }
      break;
    }
    return false;
  }

 private:
  ClickActivates() : QObject(qApp) { qApp->installEventFilter(this); }
};

}  // namespace

void OnExit(QWidget* widget, std::function<void()> handler) {
  ClickActivates::Install();
  auto* reason = new FocusOutReason(widget);
  // The keyboard entering the menu bar (Alt) leaves the control only for a
  // moment; when the focus goes on from the menu bar to another control of
  // the window (a click on it), the control is left after all.
  auto via_menu_bar = std::make_shared<bool>(false);
  QObject::connect(qApp, &QApplication::focusChanged, widget,
                   [widget, reason, via_menu_bar, handler = std::move(handler)](
                       QWidget* old, QWidget* now) {
                     const bool same_window =
                         now != nullptr && now->window() == widget->window();
                     if (old == widget) {
                       *via_menu_bar = qobject_cast<QMenuBar*>(now) != nullptr;
                       if (same_window && IsExitReason(reason->last()))
                         handler();
                       return;
                     }
                     if (*via_menu_bar &&
                         qobject_cast<QMenuBar*>(old) != nullptr &&
                         now != widget) {
                       *via_menu_bar = false;
                       if (same_window) handler();
                       return;
                     }
                     if (now == widget) *via_menu_bar = false;
                   });
}

}  // namespace mironea
