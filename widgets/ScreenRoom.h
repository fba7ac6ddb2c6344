#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

// The room a dialog of owner has on owner's screen (or on its own, without an owner):
// the available area, less an allowance for the window frame, which is not known before
// the dialog is first shown. Empty when there is no screen.
QSize RoomOnScreen(const QWidget *owner);

// Shrinks dialog, not yet shown, to the room on owner's screen where it is larger, so
// that its buttons and fields stay on the screen whatever its size and scale; never
// below its minimum size hint.
void FitToScreen(QWidget *dialog, const QWidget *owner);

// The frame the desktop draws around window, shown: a dialog's is not known before it
// is shown, and the desktop draws it as it draws the window's.
QMargins FrameMargins(const QWidget *window);

// For a dialog of a fixed layout, which FitToScreen cannot shrink (Qt's colour dialog),
// not yet shown: where it is larger than the room on owner's screen, its margins and
// spacings are made narrower, and it is placed over the middle of owner's window as far
// as its screen allows, so that as much of it as can be, its buttons with it, is on the
// screen. Left as it is where it fits.
void TightenToScreen(QWidget *dialog, const QWidget *owner);
