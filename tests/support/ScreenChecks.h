#pragma once

#include <QList>
#include <QStringList>

class QWidget;

// What the tests check of a window that must fit its screen.
namespace ScreenChecks {

// What of window (its frame) and of parts (shown in it: buttons, fields) lies outside the
// available area of window's screen, each as "title part at WxH+X+Y on WxH+X+Y". A part
// that is hidden counts as outside. Empty when all is on the screen.
QStringList OffTheScreen(const QWidget *window, const QList<const QWidget *> &parts = {});

// The parts of window a user must reach: every visible button and field in it.
QList<const QWidget *> PartsToReach(const QWidget *window);

} // namespace ScreenChecks
