// Form and control behaviour of the form library that Qt does differently:
// drop-down lists that open below the picker, push buttons that Enter
// presses, list and drop-down item heights, a list that gets no current
// line from the keyboard focus alone and starts at its first line when
// refilled, edit boxes without a length limit, a disabled window that keeps
// its look and its focused control and cannot be activated, windows the
// window manager may not minimise or maximise, and placing a window by its
// outer frame.
#pragma once

#include <QListWidget>
#include <QPoint>
#include <QSize>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace mironea {

// A single-selection list box with a fixed item height. Entering it with
// the keyboard leaves it without a current line until the user selects
// one (Qt would make the first line current); the arrow keys then select
// as usual. Emptied and filled again, it shows its first line at the top
// (Qt would keep the old scroll position).
class ListBox : public QListWidget {
 public:
  ListBox(QWidget* parent, int item_height);
  ~ListBox() override;

 protected:
  void focusInEvent(QFocusEvent* event) override;
};

// Makes a picker a drop-down list of the form library: its list opens
// below the picker (Qt's Fusion style opens it over the picker, the
// current item on top), each item drawn as its plain text 2 pixels from
// the item's left edge, highlighted when selected. An item_height above 0
// gives every item that height.
void SetDropDownList(QComboBox* picker, int item_height = 0);

// Makes a push button press when Enter (on the main keys or the keypad)
// is pressed while it has the focus, as Space already does; it never
// becomes a default button that Enter presses from other controls.
void PressOnEnter(QPushButton* button);

// Takes away Qt's limit of 32,767 characters on an edit box's text; the
// form library's edit boxes take texts of any length.
void RemoveLengthLimit(QLineEdit* edit);

// Enables or disables a whole window as the form library does. A disabled
// window keeps its look (Qt would grey every control), takes no mouse or
// key input, cannot be closed from its title bar and cannot become the
// active window: when the window manager or a click activates it, the
// window that was active before gets the focus back. It keeps the control
// that had the focus (never the menu bar, whose keyboard mode ends here)
// and gives it the focus again once enabled and active.
void SetFormEnabled(QWidget* window, bool enabled);

// Whether SetFormEnabled last enabled the window (true at first).
bool IsFormEnabled(const QWidget* window);

// Asks the window manager to offer the window only moving and closing,
// with every hint the platform has: the window's flags (on X the Motif
// functions and decorations), and transient_for owner when one is given.
// Window managers that ignore them may still minimise or maximise it; the
// window is then restored at once.
void KeepWindowNormal(QWidget* window, QWidget* owner = nullptr);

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
