/*
 * Turns each shape call into one SVG element line and appends it to `m_shapes` in call order, so
 * later shapes paint over earlier ones. `svg()` wraps the collected lines in a document with a 32
 * by 32 viewBox. The design coordinates are written unscaled.
 */
#include "templateart/SvgIcon.h"

#include <QStringList>

namespace {

// Design units as SVG writes them: no exponent, no trailing zeros.
QString number(double units)
{
    // Uses up to ten significant digits with no padding: 16.0 becomes "16" and 2.5 stays "2.5".
    return QString::number(units, 'g', 10);
}

QString fillOf(Ink ink)
{
    const QRgb rgb = rgbOf(ink);
    // Each channel becomes two zero-padded hex digits, so `qRgb(0, 0, 106)` gives "#00006a".
    return QStringLiteral("#%1%2%3")
        .arg(qRed(rgb), 2, 16, QLatin1Char('0'))
        .arg(qGreen(rgb), 2, 16, QLatin1Char('0'))
        .arg(qBlue(rgb), 2, 16, QLatin1Char('0'));
}

} // namespace

void SvgIcon::fillRect(double left, double top, double right, double bottom, Ink ink)
{
    // SVG rectangles take a width and height, so they are derived from the right and bottom edges.
    m_shapes += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                    .arg(number(left), number(top), number(right - left), number(bottom - top), fillOf(ink));
}

void SvgIcon::fillRoundedRect(double left, double top, double right, double bottom, double radius, Ink ink)
{
    m_shapes += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" fill=\"%6\"/>\n")
                    .arg(number(left), number(top), number(right - left), number(bottom - top), number(radius),
                         fillOf(ink));
}

void SvgIcon::fillPolygon(std::initializer_list<Point> corners, Ink ink)
{
    QStringList points;
    // Corners are written as "x,y" pairs joined by spaces, in the order given.
    for (const Point &p : corners)
        points << number(p.x) + QLatin1Char(',') + number(p.y);
    m_shapes +=
        QStringLiteral("  <polygon points=\"%1\" fill=\"%2\"/>\n").arg(points.join(QLatin1Char(' ')), fillOf(ink));
}

QByteArray SvgIcon::svg() const
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n"
               "%1</svg>\n")
        .arg(m_shapes)
        .toUtf8();
}
