// Window behaviour of the form library that Qt does differently.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

namespace mironea {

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

// Asks for the window's activation. When the platform still counts it as
// the focus window, no activation comes back from the platform, and the
// window is made the active one here.
void ActivateForm(QWidget* window);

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

// The frame a window has on the screen: its own once a window manager has
// framed it, like's until then (none without a window manager).
QMargins ExpectedFrameMargins(const QWidget* window, const QWidget* like);

// Places a window by its outer frame at where(outer size, frame included).
// Until a window manager has framed the window once, its frame is unknown
// and the frame of like, a window already on the screen, stands in for it;
// should the real frame turn out different when the window is shown, the
// window is placed once more as soon as that frame is known, and fitted
// onto the free area of its screen should it no longer lie on it whole.
void PlaceFrame(QWidget* window, const QWidget* like,
                std::function<QPoint(QSize outer)> where);

// Fits a window, placed but not yet shown, onto the free area of the
// screen it mostly lies on (like's when none), frame included: one larger
// than that area is made no larger, and one that does not lie on it whole
// is moved as little as it takes to. A window on the area whole stays as
// placed. Until a window manager has framed the window once, like's frame
// stands in for its own, as in PlaceFrame.
void FitOnScreen(QWidget* window, const QWidget* like);

// Where a window of the outer size goes beside its owner's frame on the
// screen: left or right of the owner, at the owner's top, kept on the
// screen; never over the owner's controls left of keep_clear, and else on
// the side that covers less of keep_clear (the right one when both cover
// as much).
QPoint PlaceBeside(const QRect& screen, const QRect& owner_frame,
                   const QRect& keep_clear, QSize outer);

}  // namespace mironea
