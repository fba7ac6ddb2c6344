#pragma once

#include "templateart/PixelCanvas.h"

#include <QImage>

#include <initializer_list>

// Draws the icon's shapes at any size from one design on a 32-unit grid. Straight
// edges land on whole pixels of the finished icon, so they stay sharp at every size;
// slanted and round edges are painted on a finer grid and averaged down, so they
// come out smooth instead of stepped. Integer arithmetic throughout: the same size
// gives the same bytes on every machine.
class IconPainter
{
public:
    struct Point
    {
        double x;
        double y;
    };

    explicit IconPainter(int size, Ink background = Ink::Black);

    void fillRect(double left, double top, double right, double bottom, Ink ink);
    void fillRoundedRect(double left, double top, double right, double bottom, double radius, Ink ink);
    // A convex polygon, its corners in order around it (either way round).
    void fillPolygon(std::initializer_list<Point> corners, Ink ink);

    // Every icon pixel the mean of the fine pixels it covers.
    QImage image() const;

private:
    // A design coordinate on the fine grid, snapped to a whole icon pixel.
    int snap(double units) const;

    int m_size;
    PixelCanvas m_fine;
};
