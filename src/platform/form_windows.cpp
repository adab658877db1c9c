// Window behaviour that Qt does differently from the form library.
#include "platform/form_windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace mironea {

namespace {

QWidget* TopLevelOf(QObject* object) {
  if (object->isWidgetType()) return static_cast<QWidget*>(object)->window();
  if (object->isWindowType()) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->windowHandle() == object) return w;
    }
  }
  return nullptr;
}

// A window the user can activate and work in: not a popup or tooltip.
bool IsForm(const QWidget* w) {
  const Qt::WindowType type = w->windowType();
  return type == Qt::Window || type == Qt::Dialog;
}

// Input that a disabled window does not take. Leaving events pass, so
// that nothing stays drawn as hovered.
bool IsBlockedInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
      return true;
    default:
      return false;
  }
}

// Watches every event of the application for the disabled windows' sake:
// drops their input and hands their activation back to the window that was
// active.
class FormGuard : public QObject {
 public:
  static FormGuard& Get() {
    static QPointer<FormGuard> guard;
    if (!guard) guard = new FormGuard;
    return *guard;
  }

  void SetBlocked(QWidget* window, bool blocked) {
    blocked_.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); });
    if (blocked) {
      if (!blocked_.contains(window)) blocked_.append(window);
    } else {
      blocked_.removeAll(window);
    }
    // On X this clears the input hint, so the window manager does not give
    // the window the focus, and Qt does not ask for it on a click.
    if (QWindow* handle = window->windowHandle()) {
      handle->setFlag(Qt::WindowDoesNotAcceptFocus, blocked);
    }
  }

  bool IsBlocked(const QWidget* window) const {
    return blocked_.contains(const_cast<QWidget*>(window));
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate) {
      if (!object->isWidgetType()) return false;
      auto* w = static_cast<QWidget*>(object);
      if (!w->isWindow() || !IsForm(w)) return false;
      if (IsBlocked(w)) {
        // Not while Qt is still activating it.
        QTimer::singleShot(0, this, [this] { GiveFocusBack(); });
      } else {
        last_active_ = w;
      }
      return false;
    }
    if (blocked_.isEmpty() || !IsBlockedInput(type)) return false;
    QWidget* window = TopLevelOf(object);
    if (window == nullptr) return false;
    if (IsBlocked(window)) {
      if (type == QEvent::MouseButtonPress && object->isWindowType()) {
        GiveFocusBack();
      }
      event->ignore();
      return true;
    }
    return false;
  }

 private:
  FormGuard() : QObject(qApp) { qApp->installEventFilter(this); }

  // Activates the window that was active before a disabled one, or else
  // any other visible window that may be active.
  void GiveFocusBack() {
    QWidget* target = last_active_;
    if (target == nullptr || !target->isVisible() || IsBlocked(target)) {
      target = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && IsForm(w) && !IsBlocked(w)) target = w;
      }
    }
    if (target == nullptr) return;
    if (target->isMinimized()) target->showNormal();
    target->raise();
    ActivateForm(target);
  }

  QList<QPointer<QWidget>> blocked_;
  QPointer<QWidget> last_active_;
};

// The control that had the focus when its window was disabled.
class KeptFocus : public QObject {
 public:
  explicit KeptFocus(QWidget* window) : QObject(window) {
    setObjectName(kName);
  }
  static constexpr const char* kName = "mironea_kept_focus";
  QPointer<QWidget> control;
};

KeptFocus* KeptFocusOf(QWidget* window) {
  auto* kept = window->findChild<KeptFocus*>(KeptFocus::kName,
                                             Qt::FindDirectChildrenOnly);
  return kept ? kept : new KeptFocus(window);
}

// Ends the keyboard mode of a menu bar that holds the focus (Alt pressed,
// or a command chosen from it): the menu bar hands the focus back to the
// control it took it from.
void EndMenuKeyboardMode(QWidget* window) {
  auto* bar = qobject_cast<QMenuBar*>(window->focusWidget());
  if (bar == nullptr || bar->window() != window) return;
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(bar, &escape);
}

QMargins FrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

}  // namespace

void SetFormEnabled(QWidget* window, bool enabled) {
  FormGuard& guard = FormGuard::Get();
  KeptFocus* kept = KeptFocusOf(window);
  if (!enabled) {
    if (!guard.IsBlocked(window)) {
      EndMenuKeyboardMode(window);
      QWidget* control = window->focusWidget();
      kept->control = qobject_cast<QMenuBar*>(control) ? nullptr : control;
    }
    guard.SetBlocked(window, true);
    return;
  }
  guard.SetBlocked(window, false);
  // On a window that is not active this only names the control that gets
  // the focus when the window is activated, with no focus events now.
  if (QWidget* control = kept->control;
      control != nullptr && control->isEnabled() &&
      control->window() == window && window->focusWidget() != control) {
    control->setFocus(Qt::ActiveWindowFocusReason);
  }
  kept->control = nullptr;
}

bool IsFormEnabled(const QWidget* window) {
  return !FormGuard::Get().IsBlocked(window);
}

void ActivateForm(QWidget* window) {
  window->activateWindow();
  if (QGuiApplication::focusWindow() == window->windowHandle()) {
    QApplication::setActiveWindow(window);
  }
}

namespace {

// Restores a window that the window manager minimised or maximised, and
// names the window's owner to the window manager before it is mapped.
class NormalState : public QObject {
 public:
  NormalState(QWidget* window, QWidget* owner)
      : QObject(window), window_(window), owner_(owner) {
    window->installEventFilter(this);
    SetTransientParent();
  }

 protected:
  static constexpr Qt::WindowStates kAbnormal{
      Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen};

  bool eventFilter(QObject*, QEvent* event) override {
    // Sent before the window is mapped.
    if (event->type() == QEvent::Show) SetTransientParent();
    if (event->type() == QEvent::WindowStateChange &&
        (window_->windowState() & kAbnormal) && !restoring_) {
      // Qt hides the controls of a minimised window and moves the focus
      // from one to the next as it does; the control that had it before
      // gets it back.
      restoring_ = true;
      focus_ = window_->focusWidget();
      // After the state change has been dealt with.
      QTimer::singleShot(0, this, [this] { Restore(); });
    }
    return false;
  }

 private:
  void Restore() {
    restoring_ = false;
    QWidget* w = window_;
    if (!(w->windowState() & kAbnormal) || !w->isVisible()) return;
    const bool minimised = w->isMinimized();
    w->setWindowState(w->windowState() & ~kAbnormal);
    w->show();
    if (focus_ != nullptr && focus_->window() == w) {
      focus_->setFocus(Qt::ActiveWindowFocusReason);
    }
    if (minimised) {
      w->raise();
      w->activateWindow();
    }
  }

  void SetTransientParent() {
    if (owner_ == nullptr || window_->windowHandle() == nullptr ||
        owner_->windowHandle() == nullptr) {
      return;
    }
    window_->windowHandle()->setTransientParent(owner_->windowHandle());
  }

  QWidget* window_;
  QPointer<QWidget> owner_;
  QPointer<QWidget> focus_;
  bool restoring_ = false;
};

}  // namespace

void KeepWindowNormal(QWidget* window, QWidget* owner) {
  new NormalState(window, owner);
}

void MoveFrame(QWidget* window, QPoint top_left) {
  if (window->testAttribute(Qt::WA_WState_Created)) {
    window->windowHandle()->setFramePosition(top_left);
    return;
  }
  // A window moved before it exists is created with its position taken as
  // the frame's; its size must be final by now, since a later resize would
  // take the position as the client area's again.
  window->move(top_left);
  window->winId();
}

namespace {

// Places a window again once its real frame is known, if the frame
// assumed for it was not the real one.
class FramePlacer : public QObject {
 public:
  static constexpr const char* kName = "mironea_frame_placer";
  FramePlacer(QWidget* window, QSize assumed,
              std::function<QPoint(QSize)> where)
      : QObject(window),
        window_(window),
        assumed_(assumed),
        where_(std::move(where)) {
    setObjectName(kName);
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t != QEvent::Move && t != QEvent::Resize && t != QEvent::Show) {
      return false;
    }
    const QMargins frame = FrameMargins(window_);
    if (!window_->isVisible() || frame.isNull()) return false;
    const QSize real = window_->size().grownBy(frame);
    window_->removeEventFilter(this);
    deleteLater();
    if (real != assumed_) {
      MoveFrame(window_, where_(real));
      // A frame larger than assumed (a resizable window's grip) may take
      // the window past the free area, over a taskbar.
      FitOnScreen(window_, window_);
    }
    return false;
  }

 private:
  QWidget* window_;
  QSize assumed_;
  std::function<QPoint(QSize)> where_;
};

}  // namespace

QMargins ExpectedFrameMargins(const QWidget* window, const QWidget* like) {
  const QMargins frame = FrameMargins(window);
  return frame.isNull() && like != nullptr ? FrameMargins(like) : frame;
}

void PlaceFrame(QWidget* window, const QWidget* like,
                std::function<QPoint(QSize outer)> where) {
  delete window->findChild<FramePlacer*>(FramePlacer::kName,
                                         Qt::FindDirectChildrenOnly);
  QMargins frame = FrameMargins(window);
  if (frame.isNull()) frame = FrameMargins(like);
  const QSize outer = window->size().grownBy(frame);
  MoveFrame(window, where(outer));
  if (!window->isVisible()) new FramePlacer(window, outer, std::move(where));
}

void FitOnScreen(QWidget* window, const QWidget* like) {
  // The size the window will have once shown: no smaller than its layout
  // lets it be.
  window->ensurePolished();
  if (QLayout* layout = window->layout()) layout->activate();
  QMargins frame = FrameMargins(window);
  if (frame.isNull()) frame = FrameMargins(like);
  const QRect outer(
      window->geometry().topLeft() - QPoint(frame.left(), frame.top()),
      window->size().grownBy(frame));
  // The screen holding most of it.
  const QScreen* screen = like->screen();
  qint64 most = 0;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect common = s->geometry().intersected(outer);
    const qint64 area = qint64{common.width()} * common.height();
    if (!common.isEmpty() && area > most) {
      most = area;
      screen = s;
    }
  }
  const QRect room = screen->availableGeometry();
  if (room.contains(outer)) return;
  window->resize(window->size().boundedTo(room.size().shrunkBy(frame)));
  const QPoint was = outer.topLeft();
  PlaceFrame(window, like, [room, was](QSize fitted) {
    return QPoint(
        std::clamp(was.x(), room.left(),
                   std::max(room.left(), room.right() + 1 - fitted.width())),
        std::clamp(was.y(), room.top(),
                   std::max(room.top(), room.bottom() + 1 - fitted.height())));
  });
}

QPoint PlaceBeside(const QRect& screen, const QRect& owner_frame,
                   const QRect& keep_clear, QSize outer) {
  const int top =
      std::clamp(owner_frame.top(), screen.top(),
                 std::max(screen.top(), screen.bottom() + 1 - outer.height()));
  auto on_screen = [&](int x) {
    return std::clamp(
        x, screen.left(),
        std::max(screen.left(), screen.right() + 1 - outer.width()));
  };
  // The owner's controls, left of the part to keep clear, are never
  // covered; of the two sides left, the one covering less of that part.
  const QRect controls(owner_frame.left(), owner_frame.top(),
                       keep_clear.left() - owner_frame.left(),
                       owner_frame.height());
  auto covered = [&](QPoint at) {
    const QRect r = QRect(at, outer).intersected(keep_clear);
    return r.isEmpty() ? 0 : qint64{r.width()} * r.height();
  };
  const QPoint right(on_screen(owner_frame.right() + 1), top);
  const QPoint left(on_screen(owner_frame.left() - outer.width()), top);
  if (QRect(left, outer).intersects(controls)) return right;
  if (QRect(right, outer).intersects(controls)) return left;
  return covered(left) < covered(right) ? left : right;
}

}  // namespace mironea
