/*
 * Runs the extended palette dialog: the up-down moves selectedSlot inside the zero-based slot
 * range and shows it one-based in the edit, and the patch button hands that slot to the action
 * given at construction. The dialog confirms and closes only when that action reports the colours
 * written. Both handlers run inside TApplication::Guard.
 */
#include "ui/Unit2.h"

#include "platform/Messages.h"
#include "rom/PaletteRecord.h"
#include "rom/PatchCommands.h"
#include "widgets/Fonts.h"
#include "widgets/TApplication.h"

#include <QKeyEvent>
#include <QPushButton>

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *Owner, PatchAction patchSlot) : QDialog(Owner), m_patchSlot(std::move(patchSlot))
{
    setupUi(this);
    setFont(FormFont());
    // A fixed dialog frame with only a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(157, 125);
    // Count - 1 keeps the up-down within the zero-based slots.
    UpDown1->Max = ExtendedSlot::Count - 1;
    Edit1->setFocus(); // the number has the focus whenever the dialog first opens
    connect(Button1, &QPushButton::clicked, this, [this] { TApplication::Guard([this] { Button1Click(Button1); }); });
    connect(UpDown1, &TUpDown::Click, this,
            [this](TUDBtnType button) { TApplication::Guard([&] { UpDown1Click(UpDown1, button); }); });
}

void TForm2::ShowModalOver(QWidget *mainWindow)
{
    move(mainWindow->pos());
    exec();
}

void TForm2::UpDown1Click(QObject *, TUDBtnType Button)
{
    // Each bound is checked before stepping. A btNext on the last slot leaves it unchanged, and
    // the edit is rewritten either way.
    if (selectedSlot < ExtendedSlot::Count - 1 && Button == btNext)
        ++selectedSlot;
    if (selectedSlot > 0 && Button == btPrev)
        --selectedSlot;
    Edit1->setText(QString::number(selectedSlot + 1));
}

void TForm2::Button1Click(QObject *)
{
    // With no action, or with a false result, the dialog stays open and shows no message.
    if (!m_patchSlot || !m_patchSlot(selectedSlot))
        return;
    ShowMessage(ExtendedPatchMessage(selectedSlot));
    close();
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
