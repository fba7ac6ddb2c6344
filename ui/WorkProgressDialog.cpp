/*
 * Drives the progress dialog with two flags. m_cancelAsked is set by the first reject while Cancel
 * is enabled, and from then on Show changes nothing. m_ended is set only by WorkEnded, and it lets
 * reject really close the dialog.
 */
#include "ui/WorkProgressDialog.h"

#include "widgets/Fonts.h"

#include <QCloseEvent>
#include <QPushButton>

namespace {
// The bar's steps: work of any size is shown in thousandths.
constexpr int kBarSteps = 1000;
} // namespace

WorkProgressDialog::WorkProgressDialog(QWidget *owner, const QString &title) : QDialog(owner)
{
    setupUi(this);
    setFont(FormFont());
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // A 0..0 range shows a busy bar until Show reports a total.
    ProgressBar->setRange(0, 0);
    connect(ButtonBox, &QDialogButtonBox::rejected, this, &WorkProgressDialog::reject);
}

void WorkProgressDialog::Show(WorkProgress::Stage stage, qint64 done, qint64 total, const QString &text)
{
    // Later reports would overwrite "Stopping..." and re-enable Cancel.
    if (m_cancelAsked)
        return;
    StageLabel->setText(text);
    if (total > 0) {
        ProgressBar->setRange(0, kBarSteps);
        // The product is taken in qint64 before dividing. For example, 3 of 7 gives 428, and done
        // past total is clamped to 1000.
        ProgressBar->setValue(static_cast<int>(std::min(done, total) * kBarSteps / total));
    } else {
        ProgressBar->setRange(0, 0);
    }
    // Once the output is being written the work finishes it: there is nothing left to cancel.
    ButtonBox->button(QDialogButtonBox::Cancel)->setEnabled(stage != WorkProgress::Stage::Writing);
}

void WorkProgressDialog::reject()
{
    if (m_ended) {
        QDialog::reject();
        return;
    }
    // Repeated requests, and requests while writing, leave the dialog open.
    if (m_cancelAsked || !ButtonBox->button(QDialogButtonBox::Cancel)->isEnabled())
        return;
    m_cancelAsked = true;
    StageLabel->setText(tr("Stopping..."));
    ButtonBox->button(QDialogButtonBox::Cancel)->setEnabled(false);
}

void WorkProgressDialog::WorkEnded()
{
    m_ended = true;
    // This calls the base class directly, so the checks in the override are skipped.
    QDialog::reject();
}
