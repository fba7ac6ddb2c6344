#include "templateart/DisplayCase.h"

#include <array>
#include <cmath>
#include <deque>
#include <vector>

namespace DisplayCase {
namespace {

// The dome is the upper half of a tall superellipse, fuller in the shoulders than an
// ellipse, like a bell jar. Its top lies just above the case, so the glass fills the
// case right up to its top edge.
constexpr double DomeCentreY = 55.5;
constexpr double DomeRx = 25.5;
constexpr double DomeRy = 58.0;
constexpr double DomeExponent = 2.8;
constexpr int DomeBottomRow = 55;

// The turntable's top face and the height of its side.
constexpr double DiscCentreY = 55.5;
constexpr double DiscRx = 24.5;
constexpr double DiscRy = 7.5;
constexpr int RimHeight = 5;

bool insideDome(int x, int y)
{
    // Below its widest row the dome counts as a straight wall, so the glass shading
    // has no edge along the turntable.
    const double u = std::abs((x + 0.5 - CentreX) / DomeRx);
    const double v = std::abs((std::min(y, DomeBottomRow) + 0.5 - DomeCentreY) / DomeRy);
    return std::pow(u, DomeExponent) + std::pow(v, DomeExponent) <= 1.0;
}

// Distance in 4-connected steps from each dome pixel to the nearest pixel outside
// (1 on the edge), over rows that reach above the case so the clipped top shades
// like the rest of the glass.
class EdgeDistance
{
public:
    static constexpr int Top = -8;

    EdgeDistance() : m_rows(Height - Top + 2), m_distance(static_cast<std::size_t>((Width + 2) * m_rows), 0)
    {
        std::deque<std::pair<int, int>> queue;
        for (int y = Top - 1; y < Height + 1; ++y)
            for (int x = -1; x <= Width; ++x)
                if (!insideDome(x, y))
                    queue.emplace_back(x, y);
        static constexpr std::array<std::pair<int, int>, 4> steps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
        while (!queue.empty()) {
            const auto [x, y] = queue.front();
            queue.pop_front();
            for (const auto &[dx, dy] : steps) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx < -1 || nx > Width || ny < Top - 1 || ny > Height || !insideDome(nx, ny) || at(nx, ny) != 0)
                    continue;
                at(nx, ny) = at(x, y) + 1;
                queue.emplace_back(nx, ny);
            }
        }
    }

    int operator()(int x, int y) const { return m_distance[index(x, y)]; }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>((y - Top + 1) * (Width + 2) + x + 1); }
    int &at(int x, int y) { return m_distance[index(x, y)]; }

    int m_rows;
    std::vector<int> m_distance;
};

// Glass shade by distance from the edge: a thin dark edge, a bright fresnel band
// just inside it, fading to deep blue around the vehicle. The light comes from the
// left, so the bands run wider on the left and narrower on the right.
Ink glassInk(int x, int distance)
{
    if (distance <= 1)
        return Ink::DomeDeep;
    const double u = (x + 0.5 - CentreX) / DomeRx;
    const double d = distance * (1.0 + 0.3 * u);
    if (d <= 3.0)
        return Ink::DomeSoft;
    if (d <= 6.5)
        return Ink::DomeBright;
    if (d <= 9.0)
        return Ink::DomeSoft;
    if (d <= 12.5)
        return Ink::DomeDim;
    return Ink::DomeDeep;
}

// Grid lines read as the glass one step brighter.
Ink brighter(Ink ink)
{
    switch (ink) {
    case Ink::DomeDeep:
        return Ink::DomeDim;
    case Ink::DomeDim:
        return Ink::DomeSoft;
    case Ink::DomeSoft:
        return Ink::DomeBright;
    default:
        return Ink::DomeGlint;
    }
}

double domeHalfWidth(double y)
{
    const double v = std::abs((y - DomeCentreY) / DomeRy);
    return v >= 1.0 ? 0.0 : DomeRx * std::pow(1.0 - std::pow(v, DomeExponent), 1.0 / DomeExponent);
}

int roundToInt(double value)
{
    return static_cast<int>(std::lround(value));
}

// Pixels of the grid: meridians from the top ring down, and three rings seen
// slightly from above, so their front halves sag in the middle.
std::vector<std::pair<int, int>> gridPixels()
{
    std::vector<std::pair<int, int>> pixels;
    constexpr int FirstRing = 9;
    for (double s : {-0.86, -0.5, 0.0, 0.5, 0.86}) {
        int lastX = roundToInt(CentreX - 0.5 + s * domeHalfWidth(FirstRing + 0.5));
        for (int y = FirstRing; y <= DomeBottomRow; ++y) {
            const int x = roundToInt(CentreX - 0.5 + s * domeHalfWidth(y + 0.5));
            // Keep the line unbroken where it runs flat.
            for (int gapX = std::min(lastX, x); gapX <= std::max(lastX, x); ++gapX)
                pixels.emplace_back(gapX, y);
            lastX = x;
        }
    }
    for (int ringY : {FirstRing, 22, 36}) {
        const double halfWidth = domeHalfWidth(ringY + 0.5);
        const double sag = 0.14 * halfWidth;
        int lastY = ringY;
        for (int x = 0; x < Width; ++x) {
            const double u = (x + 0.5 - CentreX) / halfWidth;
            if (std::abs(u) > 1.0)
                continue;
            const int y = ringY + roundToInt(sag * std::sqrt(1.0 - u * u));
            for (int gapY = std::min(lastY, y); gapY <= std::max(lastY, y); ++gapY)
                pixels.emplace_back(x, gapY);
            lastY = y;
        }
    }
    return pixels;
}

// A streak along the upper left of the glass, where the light falls. It starts
// below the dome's top rows, which must show only the darker glass first.
bool onReflection(int x, int y, int distance)
{
    if (distance < 3 || distance > 5)
        return false;
    const double u = (x + 0.5 - CentreX) / DomeRx;
    const double v = (y + 0.5 - DomeCentreY) / DomeRy;
    if (u >= 0.0)
        return false;
    const double angle = std::atan2(-v, -u) * 180.0 / 3.14159265358979323846;
    return angle > 22.0 && angle < 50.0;
}

bool insideDisc(int x, int y)
{
    return PixelCanvas::insideEllipse(x, y, CentreX, DiscCentreY, DiscRx, DiscRy);
}

bool onRim(int x, int y)
{
    if (insideDisc(x, y) || y + 0.5 < DiscCentreY)
        return false;
    for (int k = 1; k <= RimHeight; ++k)
        if (insideDisc(x, y - k))
            return true;
    return false;
}

// The side of the disc, lit from the left: a bright streak near the left end,
// darkening to the right, with a dark bottom edge.
Ink rimInk(int x, int y)
{
    if (!onRim(x, y + 1))
        return Ink::BaseShadow;
    const double t = (x + 0.5 - (CentreX - DiscRx)) / (2.0 * DiscRx);
    if (t > 0.06 && t < 0.13)
        return Ink::BaseGlint;
    if (t < 0.5)
        return Ink::BaseRim;
    if (t < 0.85)
        return Ink::BaseRimDark;
    return Ink::BaseShadow;
}

// The top face: its front-left edge catches the light.
Ink discInk(int x, int y)
{
    const bool edge = !insideDisc(x - 1, y) || !insideDisc(x + 1, y) || !insideDisc(x, y - 1) || !insideDisc(x, y + 1);
    if (edge && x + 0.5 < CentreX && y + 2.5 >= DiscCentreY) {
        const double t = (x + 0.5 - (CentreX - DiscRx)) / (2.0 * DiscRx);
        return (t > 0.03 && t < 0.1 && y + 0.5 > DiscCentreY) ? Ink::BaseGlint : Ink::BaseLip;
    }
    // The groove of the turning plate.
    const bool inGroove = PixelCanvas::insideEllipse(x, y, CentreX, DiscCentreY, 19.5, 5.5)
        && !PixelCanvas::insideEllipse(x, y, CentreX, DiscCentreY, 18.5, 4.6);
    return inGroove ? Ink::BaseGroove : Ink::BaseTop;
}

} // namespace

void drawDome(PixelCanvas &cell)
{
    const EdgeDistance distance;
    for (int y = 0; y <= DomeBottomRow; ++y)
        for (int x = 0; x < Width; ++x)
            if (insideDome(x, y))
                cell.set(x, y, glassInk(x, distance(x, y)));
    for (const auto &[x, y] : gridPixels())
        if (y >= 0 && insideDome(x, y) && distance(x, y) > 1)
            cell.set(x, y, brighter(glassInk(x, distance(x, y))));
    for (int y = 0; y <= DomeBottomRow; ++y)
        for (int x = 0; x < Width; ++x)
            if (insideDome(x, y) && onReflection(x, y, distance(x, y)))
                cell.set(x, y, Ink::DomeGlint);
}

void drawTurntable(PixelCanvas &cell, int shadowLeft, int shadowRight)
{
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            if (insideDisc(x, y))
                cell.set(x, y, discInk(x, y));
            else if (onRim(x, y))
                cell.set(x, y, rimInk(x, y));
        }
    // The vehicle's shadow: a flat ellipse under it on the top face.
    const double centre = (shadowLeft + shadowRight + 1) / 2.0;
    const double halfWidth = (shadowRight - shadowLeft + 1) / 2.0;
    for (int y = GroundRow - 3; y <= GroundRow + 2; ++y)
        for (int x = shadowLeft; x <= shadowRight; ++x)
            if (insideDisc(x, y) && PixelCanvas::insideEllipse(x, y, centre, GroundRow + 0.5, halfWidth, 2.0))
                cell.set(x, y, Ink::BaseGroove);
}

} // namespace DisplayCase
