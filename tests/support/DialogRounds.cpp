/*
 * Runs one named round of the editor's dialogs. Run queues ModalDriver handlers for each dialog
 * the menu action should open, triggers the action and counts the dialogs that arrived with the
 * right class. For nested rounds, the second handler is queued inside the first before the first
 * dialog is driven, so it is already waiting when the inner dialog opens. Afterwards, pending
 * answers are dropped and deferred deletions are flushed, so the next round starts with nothing
 * left over.
 */
#include "support/DialogRounds.h"

#include "support/ModalDriver.h"
#include "ui/ConsoleColorsDialog.h"
#include "ui/RomPalettesDialog.h"
#include "ui/SavePatchDialog.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

namespace {

// Lets the dialog paint itself, as it does in front of a user, before it is answered.
void Seen(QWidget *modal)
{
    // Only a warning: the round goes on and the dialog is still answered.
    if (!QTest::qWaitForWindowExposed(modal))
        qWarning("DialogRounds: %s was never shown", modal->metaObject()->className());
    QCoreApplication::processEvents();
}

void PressOk(QWidget *modal)
{
    auto *box = modal->findChild<QDialogButtonBox *>();
    // A dialog with no OK button is cancelled instead, so its modal loop still ends.
    QAbstractButton *ok = box ? box->button(QDialogButtonBox::Ok) : nullptr;
    if (ok)
        QTest::mouseClick(ok, Qt::LeftButton);
    else
        ModalDriver::CancelDialog(modal);
}

} // namespace

QStringList DialogRounds::Names()
{
    return {QStringLiteral("loads"), QStringLiteral("console"), QStringLiteral("patch"), QStringLiteral("browse"),
            QStringLiteral("hack")};
}

bool DialogRounds::Run(const QString &name)
{
    int expected = 1;
    int came = 0;
    // expect(check) builds a handler that waits for the dialog to paint and counts it when check
    // accepts its class; expected is how many such dialogs the round needs.
    auto expect = [&came](auto isRight) {
        return [&came, isRight](QWidget *modal) {
            Seen(modal);
            came += isRight(modal) ? 1 : 0;
        };
    };
    if (name == QLatin1String("loads")) {
        expected = 2;
        ModalDriver::WhenModal([&](QWidget *chooser) {
            expect([](QWidget *m) { return qobject_cast<QFileDialog *>(m); })(chooser);
            // Queued while the chooser is still the active modal, so the chooser is recorded as
            // the one to skip and only the palette dialog that follows the choice is answered.
            ModalDriver::WhenModal([&](QWidget *modal) {
                expect([](QWidget *m) { return qobject_cast<RomPalettesDialog *>(m); })(modal);
                PressOk(modal);
            });
            ModalDriver::AnswerFileDialog(chooser, m_romPath);
        });
        m_form.LoadcoloursfromROM1->trigger();
    } else if (name == QLatin1String("console")) {
        ModalDriver::WhenModal([&](QWidget *modal) {
            expect([](QWidget *m) { return qobject_cast<ConsoleColorsDialog *>(m); })(modal);
            if (auto *dialog = qobject_cast<ConsoleColorsDialog *>(modal))
                QTest::keyClick(dialog->Grid, Qt::Key_Right);
            PressOk(modal);
        });
        m_form.Consolecolors1->trigger();
    } else if (name == QLatin1String("patch")) {
        ModalDriver::WhenModal([&](QWidget *modal) {
            expect([](QWidget *m) { return qobject_cast<SavePatchDialog *>(m); })(modal);
            ModalDriver::CancelDialog(modal);
        });
        m_form.Savecoloursaspatch1->trigger();
    } else if (name == QLatin1String("browse")) {
        expected = 2;
        ModalDriver::WhenModal([&](QWidget *modal) {
            expect([](QWidget *m) { return qobject_cast<SavePatchDialog *>(m); })(modal);
            auto *dialog = qobject_cast<SavePatchDialog *>(modal);
            if (dialog) {
                ModalDriver::WhenModal([&](QWidget *chooser) {
                    expect([](QWidget *m) { return qobject_cast<QFileDialog *>(m); })(chooser);
                    ModalDriver::CancelDialog(chooser);
                });
                dialog->RomBrowseButton->click();
            }
            ModalDriver::CancelDialog(modal);
        });
        m_form.Savecoloursaspatch1->trigger();
    } else if (name == QLatin1String("hack")) {
        ModalDriver::WhenModal([&](QWidget *modal) {
            expect([](QWidget *m) { return qobject_cast<TForm2 *>(m); })(modal);
            modal->close();
        });
        m_form.HackbyQe1->trigger();
    } else {
        return false;
    }
    // Handlers still polling for a dialog that never came give up, rather than answering a later
    // round's dialog.
    ModalDriver::DropPendingAnswers();
    // What the closed dialogs left for deletion goes now, not at some later turn of the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // A dialog of the wrong class is not counted, so the round fails just as when a dialog never
    // came.
    return came == expected;
}
