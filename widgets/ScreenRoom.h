#pragma once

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
