/*
 * Shared base for the patch dialogs: it creates the choosers, reads and writes paths with
 * separators converted, checks for empty fields and for replacing an existing output, and runs the
 * work. RunWork keeps m_working set for the whole of BackgroundWork::Run, and reject does nothing
 * until it is cleared. An error thrown by the work is shown in an error box, while WorkCancelled
 * returns quietly; either way the caller gets false and the dialog stays open.
 */
#include "ui/FileWorkDialog.h"

#include "platform/SameFile.h"
#include "platform/ShownPath.h"
#include "rom/WorkCancelled.h"
#include "widgets/MessageBoxes.h"
#include "widgets/TApplication.h"
#include "widgets/TSaveDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>

FileWorkDialog::FileWorkDialog(QWidget *owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

// While the work runs, Escape and the close button do nothing.
void FileWorkDialog::reject()
{
    if (!m_working)
        QDialog::reject();
}

// Each chooser is made once, with the dialog as its parent, and the caller reuses it on every
// Browse.
TSaveDialog *FileWorkDialog::Chooser(const QString &title, const QString &filter, unsigned options,
                                     const QString &acceptLabel)
{
    auto *chooser = new TSaveDialog(this);
    chooser->Title = title;
    chooser->Filter = filter;
    chooser->Options = options;
    chooser->AcceptLabel = acceptLabel;
    return chooser;
}

TSaveDialog *FileWorkDialog::OpenChooser(const QString &title, const QString &filter)
{
    return Chooser(title, filter, ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofEnableSizing,
                   QStringLiteral("Open"));
}

TSaveDialog *FileWorkDialog::SaveChooser(const QString &title, const QString &filter)
{
    return Chooser(title, filter, ofOverwritePrompt | ofHideReadOnly | ofPathMustExist | ofEnableSizing, QString());
}

QString FileWorkDialog::PathIn(const QLineEdit *field)
{
    // Surrounding spaces are trimmed, so a field holding only spaces counts as empty; Qt's '/' is
    // used inside the program.
    return QDir::fromNativeSeparators(field->text().trimmed());
}

void FileWorkDialog::SetPath(QLineEdit *field, const QString &path)
{
    field->setText(QDir::toNativeSeparators(path));
}

bool FileWorkDialog::Choose(TSaveDialog &chooser, QLineEdit *field, const QString &proposal)
{
    // The chooser starts on the field's path, or on proposal when the field is empty.
    chooser.FileName = PathIn(field).isEmpty() ? proposal : PathIn(field);
    if (!chooser.Execute())
        return false;
    SetPath(field, chooser.FileName);
    return true;
}

bool FileWorkDialog::Filled(QLineEdit *field, const QString &whatToChoose)
{
    if (!PathIn(field).isEmpty())
        return true;
    ShowErrorBox(whatToChoose);
    field->setFocus();
    return false;
}

bool FileWorkDialog::MayReplace(const QString &output, const QString &chosenWithChooser, const QStringList &inputs)
{
    // An output that does not exist, equals the path the chooser confirmed, or is the same file as
    // an input needs no question.
    if (!QFileInfo::exists(output) || output == chosenWithChooser)
        return true;
    for (const QString &input : inputs)
        if (IsSameFile(output, input))
            return true;
    QMessageBox box(QMessageBox::Warning, TApplication::Title(),
                    QStringLiteral("\"%1\" already exists.\n\nDo you want to replace it?").arg(ShownPath(output)),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    // No is the default, so Enter alone never replaces the file.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool FileWorkDialog::RunWork(const BackgroundWork::StageText &stageText, const BackgroundWork::Work &work)
{
    m_working = true;
    // m_working is cleared on every way out, including exceptions that are not std::exception and
    // so pass through.
    const auto done = qScopeGuard([this] { m_working = false; });
    try {
        BackgroundWork::Run(this, windowTitle(), stageText, work);
    } catch (const WorkCancelled &) {
        return false; // nothing written: the dialog stays as it was
    } catch (const std::exception &error) {
        // The message names the file and the reason; the dialog stays open to try again.
        ShowErrorBox(QString::fromStdString(error.what()));
        return false;
    }
    return true;
}

void FileWorkDialog::FocusFirstEmpty(std::initializer_list<QLineEdit *> fields, QWidget *whenAllFilled)
{
    for (QLineEdit *field : fields) {
        if (PathIn(field).isEmpty()) {
            field->setFocus();
            return;
        }
    }
    whenAllFilled->setFocus();
}
