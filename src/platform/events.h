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
using KeyPressHandler = std::function<void(QWidget* sender, char& key)>;

// Calls the handler for every typed character that reaches the widget.
// Keys that type nothing (arrows, Delete on the main keys and the keypad,
// Home, End) and the navigation keys Tab and Backtab are not typed
// characters and pass untouched.
void OnKeyPress(QWidget* widget, KeyPressHandler handler);

// Called with the key code of every key pressed in the widget but Tab and
// Backtab, which move the focus; setting it to 0 discards the key.
using KeyDownHandler = std::function<void(QWidget* sender, int& key)>;
void OnKeyDown(QWidget* widget, KeyDownHandler handler);

// Calls the handler when the focus moves from the widget to another widget
// of the same window: not when the window itself loses the focus, a popup
// opens, the keyboard enters the menu bar or another window (a dialog, a
// message box) takes it.
void OnExit(QWidget* widget, std::function<void(QWidget* sender)> handler);

}  // namespace mironea
