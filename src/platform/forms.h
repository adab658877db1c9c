// Form and control behaviour of the form library that Qt does differently:
// list and drop-down item heights, a list that gets no current line from
// the keyboard focus alone, a window that keeps its focused control while
// disabled, and placing a window by its outer frame.
#pragma once

#include <QListWidget>
#include <QPoint>
#include <QSize>
#include <functional>

class QComboBox;
class QWidget;

namespace mironea {

// A single-selection list box with a fixed item height. Entering it with
// the keyboard leaves it without a current line until the user selects
// one (Qt would make the first line current); the arrow keys then select
// as usual.
class ListBox : public QListWidget {
 public:
  ListBox(QWidget* parent, int item_height);

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

// Gives the items of a drop-down list's open list a fixed height, each
// drawn as its plain text.
void SetDropDownItemHeight(QComboBox* picker, int item_height);

// Enables or disables a whole window. Qt takes the focus from the controls
// of a disabled window, and on enabling would give it to the first control
// of the tab order; like a form of the form library, the window here keeps
// the control that had the focus and gives it the focus back when it is
// enabled again and active.
void SetFormEnabled(QWidget* window, bool enabled);

// Places a window so that its outer frame's top-left corner lies at
// top_left; the window manager puts the frame there itself, so a window
// about to be shown appears in place without moving. A window that does
// not exist yet is created here, and must have its final size.
void MoveFrame(QWidget* window, QPoint top_left);

// Places a window by its outer frame at where(outer size, frame included).
// Until a window manager has framed the window once, its frame is unknown
// and the frame of like, a window already on the screen, stands in for it;
// should the real frame turn out different when the window is shown, the
// window is placed once more as soon as that frame is known.
void PlaceFrame(QWidget* window, const QWidget* like,
                std::function<QPoint(QSize outer)> where);

}  // namespace mironea
