#include "platform/first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

namespace mironea {

namespace {

// Watches every paint event of the application until one reaches the
// window or a widget inside it, then queues its work behind that paint
// (the frame goes to the screen in the same pass) and removes itself. The
// work runs in the order it was asked for.
class FirstPaintWatch : public QObject {
 public:
  static constexpr const char* kName = "mironea_first_paint_watch";

  explicit FirstPaintWatch(QWidget* window) : QObject(window), window_(window) {
    setObjectName(kName);
    QCoreApplication::instance()->installEventFilter(this);
  }

  void Add(std::function<void()> then, bool first) {
    work_.insert(first ? work_.begin() : work_.end(), std::move(then));
  }

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::Paint && !fired_ && target->isWidgetType() &&
        static_cast<QWidget*>(target)->window() == window_) {
      fired_ = true;
      setObjectName(QString());  // later work waits for a watch of its own
      QCoreApplication::instance()->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        const std::vector<std::function<void()>> work = std::move(work_);
        work_.clear();
        deleteLater();
        for (const auto& then : work) then();
      });
    }
    return false;
  }

 private:
  QWidget* window_;
  std::vector<std::function<void()>> work_;
  bool fired_ = false;
};

// Queues then behind the window's first paint, before the work already
// asked for when first is set.
void Queue(QWidget* window, std::function<void()> then, bool first) {
  // QObject's own lookup, by name: the watch has no meta-object of its own.
  auto* watch = static_cast<FirstPaintWatch*>(window->findChild<QObject*>(
      FirstPaintWatch::kName, Qt::FindDirectChildrenOnly));
  if (watch == nullptr) watch = new FirstPaintWatch(window);
  watch->Add(std::move(then), first);
}

// Runs work unless it has run already.
void RunOnce(std::function<void()>& work) {
  if (!work) return;
  const std::function<void()> then = std::move(work);
  work = nullptr;
  then();
}

// Watches the application's input until some reaches the window or a
// widget inside it, then runs its work (once) before that input goes on.
class InputWatch : public QObject {
 public:
  InputWatch(QWidget* window, std::shared_ptr<std::function<void()>> work)
      : QObject(window), window_(window), work_(std::move(work)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
        break;
      default:
        return false;
    }
    if (!target->isWidgetType() ||
        static_cast<QWidget*>(target)->window() != window_) {
      return false;
    }
    QCoreApplication::instance()->removeEventFilter(this);
    deleteLater();
    RunOnce(*work_);
    return false;
  }

 private:
  QWidget* window_;
  std::shared_ptr<std::function<void()>> work_;
};

}  // namespace

void BeforeInputOrAfterFirstPaint(QWidget* window,
                                  std::function<void()> then) {
  auto work = std::make_shared<std::function<void()>>(std::move(then));
  QPointer<InputWatch> watch = new InputWatch(window, work);
  Queue(
      window,
      [work, watch] {
        if (watch) {
          QCoreApplication::instance()->removeEventFilter(watch);
          watch->deleteLater();
        }
        RunOnce(*work);
      },
      false);
}

void AfterFirstPaint(QWidget* window, std::function<void()> then) {
  Queue(window, std::move(then), false);
}

void ExitAfterFirstPaintIfAsked(QWidget* window) {
  if (qEnvironmentVariableIsEmpty("MIRONEA_EXIT_AFTER_FIRST_PAINT")) return;
  // Ahead of any other work queued behind the first frame: the time taken
  // is that of the frame alone.
  Queue(
      window,
      [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf(
            "first_paint %lld\n",
            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        std::_Exit(0);
      },
      true);
}

}  // namespace mironea
