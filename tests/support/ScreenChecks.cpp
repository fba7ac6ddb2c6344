/*
 * Measures a window's frame and chosen child widgets in global coordinates against the available
 * area of the window's own screen. PartsToReach gathers the visible buttons and line edits a user
 * must reach and can serve as the parts list for OffTheScreen, which reports each part out of
 * place as one readable line.
 */
#include "support/ScreenChecks.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace ScreenChecks {

namespace {

QString Text(const QRect &r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// A button by its text, as the user reads it; anything else by its name.
QString NameOf(const QWidget *part)
{
    // An unnamed button is reported by its text; any other unnamed widget by its class name.
    if (const auto *button = qobject_cast<const QAbstractButton *>(part); button && part->objectName().isEmpty())
        return button->text();
    return part->objectName().isEmpty() ? QString::fromLatin1(part->metaObject()->className()) : part->objectName();
}

} // namespace

QStringList OffTheScreen(const QWidget *window, const QList<const QWidget *> &parts)
{
    const QRect available = window->screen()->availableGeometry();
    QStringList off;
    auto check = [&](const QString &name, const QRect &at, bool shown) {
        // A hidden window or part is reported even when its rectangle fits, since the user cannot
        // reach it.
        if (!shown || !available.contains(at))
            off << QStringLiteral("%1 %2 at %3 on %4").arg(window->windowTitle(), name, Text(at), Text(available));
    };
    check(QStringLiteral("frame"), window->frameGeometry(), window->isVisible());
    for (const QWidget *part : parts)
        check(NameOf(part), QRect(part->mapToGlobal(QPoint(0, 0)), part->size()), part->isVisible());
    return off;
}

QList<const QWidget *> PartsToReach(const QWidget *window)
{
    QList<const QWidget *> parts;
    // findChildren searches recursively, so buttons and fields nested inside container widgets
    // count too.
    for (const QWidget *widget : window->findChildren<QWidget *>())
        if (widget->isVisible()
            && (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)))
            parts << widget;
    return parts;
}

} // namespace ScreenChecks
