// Form and control behaviour that Qt does differently from the form library.
#include "platform/forms.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <QWindow>

namespace mironea {

namespace {

// Items of one fixed height, drawn as plain text.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(int height, QObject* parent)
      : QStyledItemDelegate(parent), height_(height) {}

  QSize sizeHint(const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(height_);
    return size;
  }

 private:
  int height_;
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

QMargins FrameMargins(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

}  // namespace

ListBox::ListBox(QWidget* parent, int item_height) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setItemDelegate(new FixedHeightDelegate(item_height, this));
}

void ListBox::focusInEvent(QFocusEvent* event) {
  if (currentIndex().isValid()) {
    QListWidget::focusInEvent(event);
    return;
  }
  // The item view's own focus-in would make the first line current, which
  // reports it as chosen. Only the frame's focus handling runs here.
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void SetDropDownItemHeight(QComboBox* picker, int item_height) {
  picker->setItemDelegate(new FixedHeightDelegate(item_height, picker));
}

void SetFormEnabled(QWidget* window, bool enabled) {
  KeptFocus* kept = KeptFocusOf(window);
  if (!enabled) {
    if (window->isEnabled()) kept->control = window->focusWidget();
    window->setEnabled(false);
    return;
  }
  window->setEnabled(true);
  // On a window that is not active this only names the control that gets
  // the focus when the window is activated, with no focus events now.
  if (QWidget* control = kept->control; control != nullptr &&
                                        control->isEnabled() &&
                                        control->window() == window) {
    control->setFocus(Qt::ActiveWindowFocusReason);
  }
  kept->control = nullptr;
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
    if (real != assumed_) MoveFrame(window_, where_(real));
    return false;
  }

 private:
  QWidget* window_;
  QSize assumed_;
  std::function<QPoint(QSize)> where_;
};

}  // namespace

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

}  // namespace mironea
