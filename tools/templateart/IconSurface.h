#pragma once

#include "templateart/Ink.h"

#include <initializer_list>

// What the icon's design is drawn on: the same shapes, on a 32-unit grid, become
// the pixels of one size (IconPainter) or the scalable SVG (SvgIcon).
class IconSurface
{
public:
    struct Point
    {
        double x;
        double y;
    };

    virtual ~IconSurface() = default;

    virtual void fillRect(double left, double top, double right, double bottom, Ink ink) = 0;
    virtual void fillRoundedRect(double left, double top, double right, double bottom, double radius, Ink ink) = 0;
    // A convex polygon, its corners in order around it (either way round).
    virtual void fillPolygon(std::initializer_list<Point> corners, Ink ink) = 0;
};
