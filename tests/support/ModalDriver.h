#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Modal dialogs run their own event loop, so a test answers them from a queued
// call: WhenModal waits (inside that loop) for the next modal widget to appear
// and hands it to the action, which clicks or types as a user would.
namespace ModalDriver {

void WhenModal(std::function<void(QWidget *)> action, int timeoutMs = 5000);

// The text of a message box and a click on its OK button.
QString AcceptMessageBox(QWidget *modal);

// Every top-level window is closed between tests, so a stray dialog cannot
// answer for the next test.
void CloseStrayWindows();

} // namespace ModalDriver
