#include "widgets/DialogPlacement.h"

#include "widgets/ScreenRoom.h"

#include <QList>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Where a frame of size goes beside area: right of it, left, below, above, each as
// near the area's top or left edge as the screen allows.
QList<QRect> PlacesBeside(const QRect &area, const QSize &size, const QRect &screen)
{
    const int top = std::clamp(area.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    const int left = std::clamp(area.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    return {QRect(QPoint(area.right() + 1, top), size), QRect(QPoint(area.left() - size.width(), top), size),
            QRect(QPoint(left, area.bottom() + 1), size), QRect(QPoint(left, area.top() - size.height()), size)};
}

} // namespace

bool PlaceClearOf(QWidget *dialog, const QWidget *window, const QWidget *picture)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return false;
    const QRect available = screen->availableGeometry();
    const QRect windowFrame = window->frameGeometry();
    const QMargins frame = FrameMargins(window);
    if (!dialog->testAttribute(Qt::WA_Resized))
        dialog->adjustSize();
    const QSize size = dialog->size().grownBy(frame);
    const QRect shown(picture->mapToGlobal(QPoint(0, 0)), picture->size());

    QList<QRect> places = PlacesBeside(windowFrame, size, available);
    places += PlacesBeside(shown, size, available);
    for (const QRect &place : std::as_const(places)) {
        if (available.contains(place) && !place.intersects(shown)) {
            // A window's position is that of its frame.
            dialog->move(place.topLeft());
            return true;
        }
    }
    return false;
}
