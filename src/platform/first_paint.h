// Work to do once a window has painted for the first time.
#pragma once

#include <functional>

class QWidget;

namespace mironea {

// Runs then from the event loop once window (or one of its children) has
// painted for the first time and that frame has gone to the screen; work
// asked for the same window runs in the order asked. For what the first
// frame does not need.
void AfterFirstPaint(QWidget* window, std::function<void()> then);

// Runs then once: behind the window's first frame as AfterFirstPaint does,
// or sooner, at once, when a key, a mouse button, the wheel or a context
// menu request reaches the window or a widget inside it first (then before
// that input is delivered). For what the first frame does not show but
// input typed or clicked at once needs.
void BeforeInputOrAfterFirstPaint(QWidget* window, std::function<void()> then);

// For the start-up benchmark: when the environment names
// MIRONEA_EXIT_AFTER_FIRST_PAINT, prints "first_paint <ns>" (the realtime
// clock in nanoseconds) once window has painted and ends the process at
// once, before any other work queued behind that frame. Otherwise does
// nothing.
void ExitAfterFirstPaintIfAsked(QWidget* window);

}  // namespace mironea
