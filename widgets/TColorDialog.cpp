/*
 * Shows Qt's widget colour dialog over the owner, starting on the colour held in Color. On OK it
 * writes the dialog's chosen colour back into Color and returns true; on cancel Color is left as
 * it was.
 */
#include "widgets/TColorDialog.h"

#include "widgets/ScreenRoom.h"

#include <QColorDialog>
#include <QWidget>

TColorDialog::TColorDialog(QWidget *owner) : QObject(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("ColorDialog"));
}

bool TColorDialog::Execute()
{
    // Color is split into its red, green and blue parts by RedOf, GreenOf and BlueOf to seed the
    // dialog.
    QColorDialog dialog(QColor(RedOf(Color), GreenOf(Color), BlueOf(Color)), m_owner);
    // Qt's own widget dialog on every desktop: the same dialog the tests drive.
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (!TitleSuffix.isEmpty())
        dialog.setWindowTitle(dialog.windowTitle() + TitleSuffix);
    TightenToScreen(&dialog, m_owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QColor chosen = dialog.selectedColor();
    // QColor components run from 0 to 255, so each one fits the byte it is cast to.
    Color = RgbToColor(static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                       static_cast<std::uint8_t>(chosen.blue()));
    return true;
}
