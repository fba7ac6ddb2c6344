#include "templateart/IconPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Fine pixels per icon pixel along each side.
constexpr int Fine = 4;
// The design grid the shapes are given on.
constexpr double DesignUnits = 32.0;
} // namespace

IconPainter::IconPainter(int size) : m_size(size), m_fine(size * Fine, size * Fine, Ink::Clear) {}

int IconPainter::snap(double units) const
{
    return static_cast<int>(std::lround(units * m_size / DesignUnits)) * Fine;
}

void IconPainter::fillRect(double left, double top, double right, double bottom, Ink ink)
{
    const int x0 = snap(left);
    const int y0 = snap(top);
    m_fine.fillRect(x0, y0, snap(right) - x0, snap(bottom) - y0, ink);
}

void IconPainter::fillRoundedRect(double left, double top, double right, double bottom, double radius, Ink ink)
{
    const int x0 = snap(left);
    const int y0 = snap(top);
    const int x1 = snap(right);
    const int y1 = snap(bottom);
    // The radius in fine pixels, unsnapped: corners may be any roundness.
    const int r = static_cast<int>(std::lround(radius * m_size / DesignUnits * Fine));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Twice the distance of the pixel's centre past the corner circles' centres.
            const int dx = std::max({0, 2 * (x0 + r) - (2 * x + 1), (2 * x + 1) - 2 * (x1 - r)});
            const int dy = std::max({0, 2 * (y0 + r) - (2 * y + 1), (2 * y + 1) - 2 * (y1 - r)});
            if (dx * dx + dy * dy <= 4 * r * r)
                m_fine.set(x, y, ink);
        }
}

void IconPainter::fillPolygon(std::initializer_list<Point> corners, Ink ink)
{
    std::vector<std::pair<int, int>> points;
    for (const Point &p : corners)
        points.emplace_back(snap(p.x), snap(p.y));
    int top = points.front().second;
    int bottom = top;
    int left = points.front().first;
    int right = left;
    for (const auto &[x, y] : points) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        left = std::min(left, x);
        right = std::max(right, x);
    }
    // Inside when the pixel's centre is on the same side of every edge; doubled
    // coordinates keep the centres whole numbers.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            bool anyNegative = false;
            bool anyPositive = false;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const auto [ax, ay] = points[i];
                const auto [bx, by] = points[(i + 1) % points.size()];
                const long long cross = static_cast<long long>(bx - ax) * (2 * y + 1 - 2 * ay)
                    - static_cast<long long>(by - ay) * (2 * x + 1 - 2 * ax);
                anyNegative = anyNegative || cross < 0;
                anyPositive = anyPositive || cross > 0;
            }
            if (!(anyNegative && anyPositive))
                m_fine.set(x, y, ink);
        }
}

QImage IconPainter::image() const
{
    QImage icon(m_size, m_size, QImage::Format_ARGB32);
    constexpr int Count = Fine * Fine;
    for (int y = 0; y < m_size; ++y)
        for (int x = 0; x < m_size; ++x) {
            // Painted fine pixels count fully, unpainted ones not at all: an edge pixel
            // half covered is the shape's colour at half opacity, with no dark fringe.
            int painted = 0;
            int red = 0;
            int green = 0;
            int blue = 0;
            for (int fy = 0; fy < Fine; ++fy)
                for (int fx = 0; fx < Fine; ++fx) {
                    const Ink ink = m_fine.at(x * Fine + fx, y * Fine + fy);
                    if (ink == Ink::Clear)
                        continue;
                    const QRgb rgb = rgbOf(ink);
                    ++painted;
                    red += qRed(rgb);
                    green += qGreen(rgb);
                    blue += qBlue(rgb);
                }
            if (painted == 0) {
                icon.setPixel(x, y, qRgba(0, 0, 0, 0));
                continue;
            }
            const auto mean = [painted](int sum) { return (sum + painted / 2) / painted; };
            icon.setPixel(x, y, qRgba(mean(red), mean(green), mean(blue), (255 * painted + Count / 2) / Count));
        }
    return icon;
}
