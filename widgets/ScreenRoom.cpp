#include "widgets/ScreenRoom.h"

#include <QGuiApplication>
#include <QLayout>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Room left around a dialog for its window frame: a title bar and borders.
constexpr QSize kFrameAllowance(16, 48);
// What a tightened layout keeps around and between its items.
constexpr int kTightMargin = 4;
constexpr int kTightSpacing = 3;

void Tighten(QLayout *layout)
{
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(std::min(margins.left(), kTightMargin), std::min(margins.top(), kTightMargin),
                               std::min(margins.right(), kTightMargin), std::min(margins.bottom(), kTightMargin));
    // -1: the style's spacing, or a grid's two that differ.
    if (layout->spacing() < 0 || layout->spacing() > kTightSpacing)
        layout->setSpacing(kTightSpacing);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->layout())
            Tighten(item->layout());
        else if (item->widget() && item->widget()->layout())
            Tighten(item->widget()->layout());
    }
}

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

QMargins FrameMargins(const QWidget *window)
{
    const QRect inner = window->geometry();
    const QRect frame = window->frameGeometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

void TightenToScreen(QWidget *dialog, const QWidget *owner)
{
    const QSize room = RoomOnScreen(owner);
    if (room.isEmpty() || !dialog->layout())
        return;
    const QSize wanted = dialog->sizeHint();
    if (wanted.width() <= room.width() && wanted.height() <= room.height())
        return;
    Tighten(dialog->layout());
    dialog->layout()->activate();
    dialog->adjustSize();
    // Qt's own placement counts on a frame larger than most desktops draw, and so puts a
    // dialog this large partly below the screen.
    const QWidget *window = owner ? owner->window() : nullptr;
    const QScreen *screen = window ? window->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    const QMargins frame = window ? FrameMargins(window) : QMargins();
    QRect place = QRect(QPoint(0, 0), dialog->size()).marginsAdded(frame);
    place.moveCenter(window ? window->frameGeometry().center() : available.center());
    place.moveLeft(
        std::clamp(place.left(), available.left(), std::max(available.left(), available.right() + 1 - place.width())));
    place.moveTop(
        std::clamp(place.top(), available.top(), std::max(available.top(), available.bottom() + 1 - place.height())));
    // Desktops differ in whether a position given before the first showing is that of the
    // frame or of the window inside it: the title bar stays on the screen either way.
    place.moveTop(std::max(place.top(), available.top() + frame.top()));
    dialog->move(place.topLeft());
}
