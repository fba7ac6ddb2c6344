#pragma once

#include "rom/WorkProgress.h"

#include "ui_WorkProgressDialog.h"

#include <QDialog>

// The progress of long work: what it is doing, a bar of how far it has come (moving
// to and fro while that is not known), and Cancel. Cancel, Escape and the close
// button ask the work to stop and keep the dialog open until it has: only the work's
// end closes it. Cancel is disabled once the work writes its output, which it then
// finishes.
class WorkProgressDialog : public QDialog, public Ui::WorkProgressDialog
{
    Q_OBJECT
public:
    WorkProgressDialog(QWidget *owner, const QString &title);

    // Shows where the work stands, in words from the stage's text.
    void Show(WorkProgress::Stage stage, qint64 done, qint64 total, const QString &text);
    // Whether the user has asked the work to stop.
    bool CancelAsked() const { return m_cancelAsked; }
    // Closes the dialog once the work has ended.
    void WorkEnded();

    void reject() override;

private:
    bool m_cancelAsked = false;
    bool m_ended = false;
};
