#include "templateart/RunningGear.h"

#include <algorithm>
#include <cmath>

namespace RunningGear {
namespace {

double angleDegrees(double dx, double dy)
{
    return std::atan2(-dy, dx) * 180.0 / 3.14159265358979323846;
}

// Paints the disc of the given diameter whose bounding square starts at left, top:
// each pixel inside it gets the ink that shade picks from its distance to the centre
// and its angle (degrees, counter-clockwise from the right; up is 90).
template <class Shade>
void paintDisc(PixelCanvas &layer, int left, int top, int diameter, Shade shade)
{
    const double radius = diameter / 2.0;
    const double cx = left + radius;
    const double cy = top + radius;
    for (int y = top; y < top + diameter; ++y)
        for (int x = left; x < left + diameter; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r <= radius)
                layer.set(x, y, shade(r, angleDegrees(dx, dy), radius));
        }
}

} // namespace

void drawWheel(PixelCanvas &layer, int left, int top, int diameter, Tread tread)
{
    paintDisc(layer, left, top, diameter, [tread](double r, double angle, double radius) {
        const double treadDepth = std::max(1.5, radius * 0.3);
        // Off-road tyres: every other block of the outer tread is cut away.
        const bool notch = tread == Tread::Knobbly && r > radius - 1.0
            && static_cast<int>(std::floor((angle + 180.0) / 20.0)) % 2 == 1;
        if (notch)
            return Ink::Black;
        if (r > radius - treadDepth)
            // Tread, catching a little light on its upper left.
            return (angle > 100.0 && angle < 160.0) ? Ink::GreyMid : Ink::GreyDark;
        if (r > radius - treadDepth - 0.8)
            return Ink::Black;
        if (r > 1.2)
            return (angle > 90.0 && angle < 180.0) ? Ink::GreyLight : Ink::GreyMid;
        return Ink::GreyDark;
    });
    // A glint on the rim.
    const int glint = static_cast<int>(std::floor(diameter / 2.0 - 2.0));
    layer.set(left + glint, top + glint - 1, Ink::White);
}

void cutWheelArch(PixelCanvas &layer, int left, int top, int diameter, Tread tread)
{
    const double radius = diameter / 2.0 + 1.5;
    const double cx = left + diameter / 2.0;
    const double cy = top + diameter / 2.0;
    for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y)
        for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= radius * radius && layer.at(x, y) != Ink::Clear)
                layer.set(x, y, Ink::Black);
        }
    drawWheel(layer, left, top, diameter, tread);
}

void drawRoadWheel(PixelCanvas &layer, int left, int top, int diameter)
{
    paintDisc(layer, left, top, diameter, [](double r, double angle, double radius) {
        if (r > radius - 1.0 || r < 1.0)
            return Ink::GreyDark;
        if (r > 1.5 && angle > 80.0 && angle < 200.0)
            return Ink::GreyLight;
        return Ink::GreyMid;
    });
}

void drawTrack(PixelCanvas &layer, int left, int right, int top, int bottom)
{
    const double radius = (bottom - top + 1) / 2.0;
    const double cy = top + radius;
    const double leftCx = left + radius;
    const double rightCx = right + 1 - radius;
    auto inside = [&](int x, int y, double shrink) {
        const double px = x + 0.5;
        const double py = y + 0.5;
        const double cx = px < leftCx ? leftCx : (px > rightCx ? rightCx : px);
        const double dx = px - cx;
        const double dy = py - cy;
        return std::sqrt(dx * dx + dy * dy) <= radius - shrink;
    };
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            if (!inside(x, y, 0.0))
                continue;
            if (!inside(x, y, 1.0))
                // Track links: every other one shows its lit face.
                layer.set(x, y, ((x + y) % 2 == 0) ? Ink::GreyMid : Ink::GreyDark);
            else
                layer.set(x, y, Ink::Black);
        }
    // Road wheels along the run, a size smaller than the track is high.
    const int wheelSize = bottom - top - 3;
    const int span = right - left - 3 - wheelSize;
    const int count = std::max(2, span / (wheelSize + 1) + 1);
    for (int i = 0; i < count; ++i) {
        const int x = left + 2 + (span * i) / (count - 1);
        drawRoadWheel(layer, x, top + 2, wheelSize);
    }
}

} // namespace RunningGear
