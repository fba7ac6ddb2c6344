#pragma once

#include <QApplication>
#include <QColor>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>

// Modal dialogs run their own event loop, so a test answers them from a queued
// call: WhenModal waits (inside that loop) for the next modal widget to appear
// and hands it to the action, which clicks or types as a user would.
namespace ModalDriver {

// Required: a warning when none appears in time. Optional: a box that may or may
// not come (a test that checks that nothing is shown waits with this).
enum class Expect { Required, Optional };
void WhenModal(std::function<void(QWidget *)> action, int timeoutMs = 5000, Expect expect = Expect::Required);

// The text of a message box as shown (without markup) and a click on its OK button. Any other dialog is
// cancelled, and its class named in the text returned.
QString AcceptMessageBox(QWidget *modal);

// Picks a file dialog's filter with the keyboard.
void SelectFileFilter(QWidget *fileDialog, int index);

// Puts path into a file dialog's name field and presses its accept button, as a
// user pasting a path would. False, and the dialog cancelled, when the dialog does
// not take the name.
bool AnswerFileDialog(QWidget *modal, const QString &path);

// Types html ("#rrggbb") into a colour dialog's HTML field and presses OK. Returns
// the colour the dialog had opened on, or an invalid colour when modal is not a
// colour dialog (which is then cancelled).
QColor AnswerColorDialog(QWidget *modal, const QString &html);

// Presses a dialog's Cancel button.
void CancelDialog(QWidget *modal);

// Drops every answer still waiting for a dialog. Handlers run to their end before
// the click or trigger that started them returns, so once it has returned, answers
// still waiting were for dialogs that did not come.
void DropPendingAnswers();

// Opens a dialog of class Dialog with `open` (a menu item triggered, files dropped: the
// window may open it from a queued call), makes it the active window, as under the
// user's hands, so that keys go where its focus is, and runs steps on it. The dialog is
// closed if steps leave it open; any other modal window that comes instead is cancelled.
// True when the dialog came.
template <class Dialog>
bool InDialog(const std::function<void(Dialog &)> &steps, const std::function<void()> &open)
{
    bool came = false;
    WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<Dialog *>(modal);
        if (!dialog) {
            CancelDialog(modal);
            return;
        }
        came = true;
        QApplication::setActiveWindow(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        steps(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    const bool cameInTime = QTest::qWaitFor([&] { return came; });
    DropPendingAnswers();
    return cameInTime;
}

// Between tests: drops the answers still waiting and closes every modal window
// left open, so that neither can act in the next test.
void CloseStrayWindows();

} // namespace ModalDriver
