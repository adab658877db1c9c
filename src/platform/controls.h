// Control behaviour of the form library that Qt does differently.
#pragma once

#include <QListWidget>

class QComboBox;
class QLabel;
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

// Gives an edit box the toolkit's own context menu without the shortcut
// keys beside its commands, for a box whose key filter takes those keys
// away (Ctrl+V would type nothing there).
void HideMenuShortcuts(QLineEdit* edit);

// Shows a label's text in the warning colour, or in the usual one.
void ShowAsWarning(QLabel* label, bool warning);

}  // namespace mironea
