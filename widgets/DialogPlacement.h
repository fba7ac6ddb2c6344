#pragma once

class QWidget;

// Moves dialog, not yet shown, to where it leaves picture (a part of window) in view,
// so that what the dialog shows there can be seen while it is open: beside window where
// its screen has room (right of it, then left, below, above), else beside the picture
// alone, over the rest of the window. False, and the dialog left where it was, when no
// place on the screen keeps the picture clear.
bool PlaceClearOf(QWidget *dialog, const QWidget *window, const QWidget *picture);
