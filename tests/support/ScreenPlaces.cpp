/*
 * Collects named rectangles in global coordinates: the frame of each window added, plus its
 * visible buttons and line edits. OffScreen then reports, on a single line, those that do not lie
 * wholly inside a given area.
 */
#include "support/ScreenPlaces.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

namespace {
QString Text(const QRect &r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}
} // namespace

void ScreenPlaces::AddWindow(const QString &name, const QWidget *window)
{
    m_places << std::pair{name, window->frameGeometry()};
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        // A button is named by its text, or by its object name when the text is empty, giving
        // names such as "Palette's OK".
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            Add(name + QStringLiteral("'s ") + (button->text().isEmpty() ? widget->objectName() : button->text()),
                widget);
        else if (qobject_cast<const QLineEdit *>(widget))
            Add(name + QStringLiteral("'s ") + widget->objectName(), widget);
    }
}

void ScreenPlaces::Add(const QString &name, const QWidget *widget)
{
    m_places << std::pair{name, QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size())};
}

QString ScreenPlaces::OffScreen(const QRect &available) const
{
    QStringList off;
    for (const auto &[name, rect] : m_places)
        if (!available.contains(rect))
            off << name + QStringLiteral(" at ") + Text(rect);
    // Empty when all fit. Otherwise, for example, "Palette at 200x100+900+10 on 1024x768+0+0",
    // with the area stated once at the end.
    return off.isEmpty() ? QString() : off.join(QStringLiteral(", ")) + QStringLiteral(" on ") + Text(available);
}
