#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

namespace ModalDriver {

namespace {
// Bumped between tests: an answer still waiting from an earlier test gives up.
int g_generation = 0;

// previous is guarded: a dialog that is gone must not be mistaken for a new one
// that happens to be built at the same address.
void Poll(std::function<void(QWidget *)> action, QPointer<QWidget> previous, bool hadPrevious, QDeadlineTimer deadline,
          Expect expect, int generation)
{
    if (generation != g_generation)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    const bool isPrevious = hadPrevious && previous && modal == previous.data();
    if (modal && !isPrevious && modal->isVisible()) {
        action(modal);
        return;
    }
    if (deadline.hasExpired()) {
        if (expect == Expect::Required)
            qWarning("ModalDriver: no modal dialog appeared");
        return;
    }
    QTimer::singleShot(10, [=, action = std::move(action)]() mutable {
        Poll(std::move(action), previous, hadPrevious, deadline, expect, generation);
    });
}
} // namespace

void WhenModal(std::function<void(QWidget *)> action, int timeoutMs, Expect expect)
{
    // A dialog already open when the call is queued is not the one awaited.
    QPointer<QWidget> previous = QApplication::activeModalWidget();
    const bool hadPrevious = !previous.isNull();
    const int generation = g_generation;
    QTimer::singleShot(0, [=, action = std::move(action)]() mutable {
        Poll(std::move(action), previous, hadPrevious, QDeadlineTimer(timeoutMs), expect, generation);
    });
}

QString AcceptMessageBox(QWidget *modal)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box) {
        // Some other dialog opened where a message was awaited: cancel it rather
        // than leave the test waiting on it, and say what it was.
        const QString found =
            QStringLiteral("<not a message box: %1>").arg(QLatin1String(modal->metaObject()->className()));
        CancelDialog(modal);
        return found;
    }
    // What the box shows: a box with links holds its text as HTML.
    const QString text = box->textFormat() == Qt::RichText ? QTextDocumentFragment::fromHtml(box->text()).toPlainText()
                                                           : box->text();
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    if (ok)
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        box->accept();
    return text;
}

void SelectFileFilter(QWidget *fileDialog, int index)
{
    // Stepped with the arrow keys, as a user would: the dialog follows the filter
    // box's activation, not a change made behind its back.
    auto *filters = fileDialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    while (filters->currentIndex() < index)
        QTest::keyClick(filters, Qt::Key_Down);
    while (filters->currentIndex() > index)
        QTest::keyClick(filters, Qt::Key_Up);
}

bool AnswerFileDialog(QWidget *modal, const QString &path)
{
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    if (!dialog) {
        qWarning("ModalDriver: expected a file dialog, found %s", modal->metaObject()->className());
        return false;
    }
    // Pasted rather than typed key by key: the field completes names as they are
    // typed, and its guesses would end up in the path.
    auto *nameField = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // The field has the focus as it would under a user's hands: only then does the
    // dialog drop the file selected in its list in favour of the name typed.
    QApplication::setActiveWindow(dialog);
    nameField->setFocus();
    nameField->selectAll();
    nameField->insert(path);
    QAbstractButton *accept = nullptr;
    if (auto *box = dialog->findChild<QDialogButtonBox *>())
        for (QAbstractButton *button : box->buttons())
            if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
                accept = button;
    // The dialog refuses a name it cannot take (a missing file, one its filter hides):
    // give up with Cancel rather than leave the test waiting on an open dialog.
    if (!accept || !QTest::qWaitFor([accept] { return accept->isEnabled(); }, 2000)) {
        qWarning("ModalDriver: the file dialog does not accept %s", qPrintable(path));
        CancelDialog(modal);
        return false;
    }
    QTest::mouseClick(accept, Qt::LeftButton);
    return true;
}

QColor AnswerColorDialog(QWidget *modal, const QString &html)
{
    auto *dialog = qobject_cast<QColorDialog *>(modal);
    QLineEdit *htmlField = nullptr;
    if (dialog)
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
            if (edit->text().startsWith(u'#'))
                htmlField = edit;
    if (!htmlField) {
        qWarning("ModalDriver: expected a colour dialog, found %s", modal->metaObject()->className());
        CancelDialog(modal);
        return {};
    }
    const QColor openedOn = dialog->currentColor();
    htmlField->selectAll();
    QTest::keyClicks(htmlField, html);
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    return openedOn;
}

void CancelDialog(QWidget *modal)
{
    if (auto *box = modal->findChild<QDialogButtonBox *>()) {
        if (QAbstractButton *cancel = box->button(QDialogButtonBox::Cancel)) {
            QTest::mouseClick(cancel, Qt::LeftButton);
            return;
        }
    }
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
}

void DropPendingAnswers()
{
    ++g_generation;
}

void CloseStrayWindows()
{
    DropPendingAnswers();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal())
            widget->close();
    }
}

} // namespace ModalDriver
