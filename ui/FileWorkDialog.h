#pragma once

#include "ui/BackgroundWork.h"

#include <QDialog>

class QLineEdit;
class TSaveDialog;

// What the patch dialogs share: fields that name files, each with a Browse... button
// whose chooser opens on the field's file; a question before an existing file is
// replaced; and the work itself run off the GUI thread with its progress (see
// BackgroundWork), the dialog staying open to try again after a failure or Cancel.
class FileWorkDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FileWorkDialog(QWidget *owner);

    // Not while the work runs: it ends first, and its progress dialog has the Cancel.
    void reject() override;

protected:
    // A chooser of files that must exist (filter as TSaveDialog's), or of a file to write.
    TSaveDialog *OpenChooser(const QString &title, const QString &filter);
    TSaveDialog *SaveChooser(const QString &title, const QString &filter);
    // Runs chooser on field's file (proposal while it is empty) and puts the file chosen
    // into field. False on Cancel, the field left as it was.
    bool Choose(TSaveDialog &chooser, QLineEdit *field, const QString &proposal = {});
    // The file a field names, as typed, with the system's separators or Qt's.
    static QString PathIn(const QLineEdit *field);
    static void SetPath(QLineEdit *field, const QString &path);
    // An empty field: says what to choose in an error box and puts the focus there.
    bool Filled(QLineEdit *field, const QString &whatToChoose);
    // Whether output may be written: it does not exist, or it was chosen with its
    // chooser (which has asked), or the user says Yes to replacing it. An output that
    // is one of inputs is left for the work to refuse with its reason.
    bool MayReplace(const QString &output, const QString &chosenWithChooser, const QStringList &inputs);
    // Runs work with its progress. True when it ended well; an error it threw is shown
    // in an error box, a Cancel ends quietly, and the dialog stays open either way.
    bool RunWork(const BackgroundWork::StageText &stageText, const BackgroundWork::Work &work);
    // Where the focus goes when the dialog opens: the first empty field of fields, else OK.
    void FocusFirstEmpty(std::initializer_list<QLineEdit *> fields, QWidget *whenAllFilled);

private:
    TSaveDialog *Chooser(const QString &title, const QString &filter, unsigned options, const QString &acceptLabel);

    bool m_working = false;
};
