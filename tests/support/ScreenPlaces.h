#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

// Where the parts of a window a user must reach lie on the screen: the window's frame,
// its fields, its buttons. For the tests that a dialog fits a small screen.
class ScreenPlaces
{
public:
    // The window's frame, and every visible field and button in it, named.
    void AddWindow(const QString &name, const QWidget *window);
    void Add(const QString &name, const QWidget *widget);

    // Each part that does not lie whole inside available, with where it lies; empty when all do.
    QString OffScreen(const QRect &available) const;
    bool IsEmpty() const { return m_places.isEmpty(); }

private:
    QList<std::pair<QString, QRect>> m_places;
};
