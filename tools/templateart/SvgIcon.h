#pragma once

#include "templateart/IconSurface.h"

#include <QByteArray>
#include <QString>

// The icon's design written as a scalable SVG file on its own 32-unit grid, for the
// desktop's hicolor/scalable folder: the same shapes the larger PNGs are painted from.
class SvgIcon final : public IconSurface
{
public:
    void fillRect(double left, double top, double right, double bottom, Ink ink) override;
    void fillRoundedRect(double left, double top, double right, double bottom, double radius, Ink ink) override;
    void fillPolygon(std::initializer_list<Point> corners, Ink ink) override;

    // The whole file, UTF-8.
    QByteArray svg() const;

private:
    QString m_shapes;
};
