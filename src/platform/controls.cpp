// Control behaviour that Qt does differently from the form library.
#include "platform/controls.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <limits>

namespace mironea {

namespace {

// Items of one fixed height when height is above 0, drawn by the style.
class FixedHeightDelegate : public QStyledItemDelegate {
 public:
  FixedHeightDelegate(int height, QObject* parent)
      : QStyledItemDelegate(parent), height_(height) {}

  QSize sizeHint(const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (height_ > 0) size.setHeight(height_);
    return size;
  }

 private:
  int height_;
};

// Items drawn as their plain text 2 pixels from the item's left edge,
// highlighted when selected, all of one height when height is above 0.
class PlainItemDelegate : public FixedHeightDelegate {
 public:
  using FixedHeightDelegate::FixedHeightDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled
                                           ? QPalette::Normal
                                           : QPalette::Disabled;
    painter->save();
    painter->fillRect(option.rect,
                      option.palette.brush(group, selected ? QPalette::Highlight
                                                           : QPalette::Base));
    painter->setPen(option.palette.color(
        group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }
};

// The application's style, but a picker's list opens below the picker.
class DropDownStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option,
                const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == QStyle::SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

QStyle* TheDropDownStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = new DropDownStyle;
    style->setParent(qApp);
  }
  return style;
}
}  // namespace

ListBox::ListBox(QWidget* parent, int item_height) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setItemDelegate(new FixedHeightDelegate(item_height, this));
  // Emptied, the list starts again at its first line.
  connect(model(), &QAbstractItemModel::modelReset, this,
          [this] { verticalScrollBar()->setValue(0); });
}

ListBox::~ListBox() {
  // The model empties itself once the scroll bars are gone.
  disconnect(model(), nullptr, this, nullptr);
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

void SetDropDownList(QComboBox* picker, int item_height) {
  picker->setStyle(TheDropDownStyle());
  picker->setItemDelegate(new PlainItemDelegate(item_height, picker));
}

namespace {

class EnterPresses : public QObject {
 public:
  explicit EnterPresses(QPushButton* button) : QObject(button) {
    button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        mods != Qt::NoModifier || key->isAutoRepeat()) {
      return false;
    }
    auto* button = static_cast<QPushButton*>(watched);
    if (button->isEnabled()) button->click();
    return true;
  }
};

}  // namespace

void PressOnEnter(QPushButton* button) {
  button->setAutoDefault(false);
  button->setDefault(false);
  new EnterPresses(button);
}

void RemoveLengthLimit(QLineEdit* edit) {
  edit->setMaxLength(std::numeric_limits<int>::max());
}

void HideMenuShortcuts(QLineEdit* edit) {
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(
      edit, &QWidget::customContextMenuRequested, edit,
      [edit](const QPoint& pos) {
        QMenu* menu = edit->createStandardContextMenu();
        // The toolkit writes the shortcut after a tab in the command's text.
        for (QAction* action : menu->actions()) {
          action->setText(action->text().section(QLatin1Char('\t'), 0, 0));
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(edit->mapToGlobal(pos));
      });
}

void ShowAsWarning(QLabel* label, bool warning) {
  label->setStyleSheet(warning ? QStringLiteral("color: #c00000;") : QString());
}

}  // namespace mironea
