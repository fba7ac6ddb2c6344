/*
 * These test helpers set off a dialog's work with a click or the Return key, then record and
 * answer each modal window it opens. Questions take answers from a list, other boxes are accepted.
 * Answering keeps one handler, answer, waiting for the next modal window by handing itself back to
 * ModalDriver::WhenModal each time it runs, until the act returns. The file choosers register
 * their handler before the click that opens the dialog.
 */
#include "support/BoxAnswers.h"

#include "support/ModalDriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace BoxAnswers {

namespace {

// Long enough for the work of the slowest test under the sanitizers.
constexpr int kWaitMs = 120000;

QString Said(QMessageBox *box)
{
    // Any box with a Yes button counts as a question even with a critical icon, so a test reads
    // text such as "question: Replace it?".
    const char *kind = box->button(QMessageBox::Yes) ? "question"
        : box->icon() == QMessageBox::Critical       ? "error"
                                                     : "message";
    return QStringLiteral("%1: %2").arg(QLatin1String(kind), box->text());
}

QStringList Answering(QWidget *dialog, QList<QMessageBox::StandardButton> answers, const std::function<void()> &act)
{
    QStringList said;
    std::function<void(QWidget *)> answer;
    answer = [&](QWidget *modal) {
        // Back at the dialog after a box, or waiting for long work: the next box may follow.
        if (modal == dialog || modal->inherits("WorkProgressDialog")) {
            ModalDriver::WhenModal(answer, kWaitMs, ModalDriver::Expect::Optional);
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            said << ModalDriver::AcceptMessageBox(modal); // names and cancels it
            return;
        }
        said << Said(box);
        // The next wait is set before the click, since the answered box may open the next one
        // before the click returns.
        ModalDriver::WhenModal(answer, kWaitMs, ModalDriver::Expect::Optional);
        if (box->button(QMessageBox::Yes)) {
            // Answers are used in order, and each question after they run out gets No: with [Yes],
            // the first question gets Yes and a second gets No.
            const QMessageBox::StandardButton button = answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        } else {
            ModalDriver::AcceptMessageBox(box);
        }
    };
    // The first wait comes before act, because the first box opens while act's click or key is
    // being handled.
    ModalDriver::WhenModal(answer, kWaitMs, ModalDriver::Expect::Optional);
    act();
    // The handler has run to its end: an answer still waiting is for a box that did not come.
    ModalDriver::DropPendingAnswers();
    return said;
}

} // namespace

QStringList ClickAndAnswer(QAbstractButton *button, QList<QMessageBox::StandardButton> answers)
{
    return Answering(button->window(), std::move(answers), [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

QStringList EnterAndAnswer(QWidget *field, QList<QMessageBox::StandardButton> answers)
{
    return Answering(field->window(), std::move(answers), [field] { QTest::keyClick(field, Qt::Key_Return); });
}

QString ChooseFile(QAbstractButton *button, const QString &path, int filter, QStringList *filters)
{
    QString proposed;
    ModalDriver::WhenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // QVERIFY2 fails the test and leaves the handler when the modal window is not a file
        // dialog.
        QVERIFY2(dialog, "no file dialog opened");
        auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        // When filters is given, it receives every filter's text in the combo's order. proposed is
        // the name the dialog offered before the path is entered.
        if (filters)
            for (int i = 0; i < combo->count(); ++i)
                *filters << combo->itemText(i);
        proposed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        if (filter >= 0)
            ModalDriver::SelectFileFilter(dialog, filter);
        ModalDriver::AnswerFileDialog(dialog, path);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return proposed;
}

void ChooseFileToReplace(QAbstractButton *button, const QString &path)
{
    ModalDriver::WhenModal([&](QWidget *modal) {
        // The replace question opens while the file dialog is being answered, so its handler has
        // to be registered first.
        ModalDriver::WhenModal([](QWidget *replace) {
            auto *box = qobject_cast<QMessageBox *>(replace);
            QVERIFY2(box, "the file dialog did not ask before replacing the file");
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        });
        ModalDriver::AnswerFileDialog(modal, path);
    });
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace BoxAnswers
