#pragma once

#include "templateart/IconSurface.h"
#include "templateart/PixelCanvas.h"

#include <QImage>

// Draws the icon's shapes at any size from one design on a 32-unit grid. Straight
// edges land on whole pixels of the finished icon, so they stay sharp at every size;
// slanted and round edges are painted on a finer grid and averaged down, so they
// come out smooth instead of stepped, against a transparent background. Integer
// arithmetic throughout: the same size gives the same bytes on every machine.
class IconPainter final : public IconSurface
{
public:
    explicit IconPainter(int size);

    void fillRect(double left, double top, double right, double bottom, Ink ink) override;
    void fillRoundedRect(double left, double top, double right, double bottom, double radius, Ink ink) override;
    void fillPolygon(std::initializer_list<Point> corners, Ink ink) override;

    // Every icon pixel the mean of the fine pixels it covers, unpainted ones
    // transparent: Format_ARGB32.
    QImage image() const;

private:
    // A design coordinate on the fine grid, snapped to a whole icon pixel.
    int snap(double units) const;

    int m_size;
    PixelCanvas m_fine;
};
