#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QAbstractButton;

// A user's answers in the Tools dialogs that write files: clicking a button and
// answering the boxes that follow, and choosing a file in the chooser a button opens.
namespace BoxAnswers {

// Clicks button (or presses Enter in it, for a field) and answers each box that
// follows: a question with the next of answers (No once they run out), any other box
// with OK. Returns what each box said: "question: ...", "message: ...", "error: ...",
// or the class of a dialog that is no box (then cancelled). A progress dialog of long
// work is waited through, not answered.
QStringList ClickAndAnswer(QAbstractButton *button, QList<QMessageBox::StandardButton> answers = {});
QStringList EnterAndAnswer(QWidget *field, QList<QMessageBox::StandardButton> answers = {});

// Chooses path in the file dialog that clicking button opens, with the filter of index
// picked first when it is not negative. Returns the file name the dialog proposed;
// filters, when given, receives the filters it offered.
QString ChooseFile(QAbstractButton *button, const QString &path, int filter = -1, QStringList *filters = nullptr);
// Chooses path, a file that exists, in the file dialog that clicking button opens, and
// answers Yes when the dialog asks before replacing it; fails when it does not ask.
void ChooseFileToReplace(QAbstractButton *button, const QString &path);

} // namespace BoxAnswers
