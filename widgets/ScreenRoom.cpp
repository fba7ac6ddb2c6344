#include "widgets/ScreenRoom.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// Room left around a dialog for its window frame: a title bar and borders.
constexpr QSize kFrameAllowance(16, 48);

} // namespace

QSize RoomOnScreen(const QWidget *owner)
{
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return screen->availableGeometry().size() - kFrameAllowance;
}

void FitToScreen(QWidget *dialog, const QWidget *owner)
{
    const QSize room = RoomOnScreen(owner);
    if (room.isEmpty())
        return;
    // As Qt sizes a window on its first showing, when nothing has sized it before.
    if (!dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    const QSize fitted = dialog->size().boundedTo(room).expandedTo(dialog->minimumSizeHint());
    if (fitted != dialog->size())
        dialog->resize(fitted);
}
