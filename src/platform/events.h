// Event adapters for widgets: a typed-character event that may cancel the
// character, and an exit event for focus moving to another control.
#pragma once

#include <QObject>
#include <QWidget>
#include <functional>

namespace mironea {

// Called with the typed character as one byte: codes below 128 as they are,
// any other character as a byte from 128 up (so it compares as negative).
// Setting it to 0 cancels the character.
using KeyPressHandler = std::function<void(char& key)>;

// Calls the handler for every typed character that reaches the widget.
// Keys that type nothing (arrows, Delete on the main keys and the keypad,
// Home, End) and the navigation keys Tab and Backtab are not typed
// characters and pass untouched. Ctrl+Backspace types the character 127;
// keys held with Alt (without Ctrl) type nothing at all.
void OnKeyPress(QWidget* widget, KeyPressHandler handler);

// Called with the key code of every key pressed in the widget but Tab and
// Backtab, which move the focus; setting it to 0 discards the key. For a
// drop-down list this covers its open list too, where Return and Enter no
// longer choose the item under the mouse, nor Escape, F4 or Alt+Down close
// the list, unless the handler lets them through; a click then closes it.
using KeyDownHandler = std::function<void(int& key)>;
void OnKeyDown(QWidget* widget, KeyDownHandler handler);

// Calls the handler when the focus moves from the widget to another widget
// of the same window: not when the window itself loses the focus, a popup
// opens, the keyboard enters the menu bar or another window (a dialog, a
// message box) takes it. A click into the window while it is not active
// (with no window manager to activate it first) activates it before the
// click is delivered, so a click that moves the focus is an exit too.
void OnExit(QWidget* widget, std::function<void()> handler);

}  // namespace mironea
