#include "templateart/IconPainter.h"
#include "templateart/PixelCanvas.h"
#include "templateart/SvgIcon.h"
#include "templateart/TemplateArt.h"

#include <array>
#include <utility>

// Sprites are drawn a row to a string, and the rows stand one under another.
// clang-format off

namespace TemplateArt {
namespace {

// Three colour swatches over the front of a green car: the editor in one picture.
// Each swatch: its face and the shade of its lower right edge.
constexpr std::array<std::pair<Ink, Ink>, 3> Swatches{{
    {Ink::BaseLip, Ink::BaseRim},
    {Ink::BodyLight, Ink::BodyMid},
    {Ink::DomeGlint, Ink::DomeSoft},
}};

void drawSwatches(PixelCanvas &icon)
{
    int left = 2;
    for (const auto &[face, shade] : Swatches) {
        icon.fillRect(left, 1, 8, 8, face);
        // Shaded on the lower right, a glint on the upper left: a little raised tile
        // with its corners rounded off, as the larger sizes draw it.
        icon.hLine(left, left + 7, 8, shade);
        icon.vLine(left + 7, 1, 8, shade);
        for (const auto &[x, y] : {std::pair{left, 1}, {left + 7, 1}, {left, 8}, {left + 7, 8}})
            icon.set(x, y, Ink::Clear);
        icon.set(left + 1, 2, Ink::White);
        icon.set(left + 2, 2, Ink::White);
        icon.set(left + 1, 3, Ink::White);
        left += 10;
    }
}

void drawCarFront(PixelCanvas &icon)
{
    icon.drawSprite(3, 13, {
        ".....llllllllllllllll.....",
        "....lggggggggggggggggm....",
        "...lgWgggggggggggggggGm...",
        "...lgWWggggggggggggggGm...",
        "..llllllllllllllllllllmm..",
        ".llllllllllllllllllllllmm.",
        "lWWWWllllllllllllllWWWWlmm",
        "lWWWWllDGDGDGDGDGDlWWWWlmm",
        "lllllllDDDDDDDDDDDlllllmmm",
        "mmmmmmmmmmmmmmmmmmmmmmmmmd",
        "GGGGGGGGGGGGGGGGGGGGGGGGGG",
        "dddddddddddddddddddddddddd",
        "DDDD..................DDDD",
        "DDDD..................DDDD",
        "DGDD..................DGDD",
    });
}

// The same picture drawn from shapes for the other sizes and the scalable icon, on
// the 32-unit grid of the pixel drawing above, with what a bigger icon has room for:
// rounded tiles, a bevel, streaks of light on the windscreen, slats in the grille, treads.
void drawLargeSwatches(IconSurface &icon)
{
    double left = 2.5;
    for (const auto &[face, shade] : Swatches) {
        icon.fillRoundedRect(left, 1.5, left + 8, 9.5, 1.5, shade);
        icon.fillRoundedRect(left, 1.5, left + 7.25, 8.75, 1.25, face);
        icon.fillPolygon({{left + 1.25, 2.5}, {left + 3.25, 2.5}, {left + 1.25, 4.5}}, Ink::White);
        left += 10;
    }
}

void drawLargeCarFront(IconSurface &icon)
{
    // Wheels first: the body hides their tops.
    for (const double left : {3.0, 24.0}) {
        icon.fillRoundedRect(left, 23, left + 5, 29, 1, Ink::GreyDark);
        for (const double y : {25.5, 27.0})
            icon.fillRect(left + 0.5, y, left + 4.5, y + 0.5, Ink::GreyMid);
    }
    // The body, its right side in shade.
    icon.fillPolygon({{8, 12.5}, {24, 12.5}, {29, 18.5}, {29, 23}, {3, 23}, {3, 18.5}}, Ink::BodyMid);
    icon.fillPolygon({{8, 12.5}, {23.25, 12.5}, {27.5, 18.5}, {27.5, 22}, {3, 22}, {3, 18.5}}, Ink::BodyLight);
    // The windscreen, darker towards the shaded side, with two streaks of light.
    icon.fillPolygon({{9, 13.75}, {23, 13.75}, {25, 16.5}, {7, 16.5}}, Ink::GreyMid);
    icon.fillPolygon({{9, 13.75}, {22, 13.75}, {23.75, 16.5}, {7, 16.5}}, Ink::GreyLight);
    icon.fillPolygon({{10.5, 13.75}, {12.5, 13.75}, {10, 16.5}, {8, 16.5}}, Ink::White);
    icon.fillPolygon({{13.5, 13.75}, {14.5, 13.75}, {12, 16.5}, {11, 16.5}}, Ink::White);
    // Headlights and the grille between them.
    for (const double left : {4.0, 22.5}) {
        icon.fillRoundedRect(left, 18.5, left + 5, 21, 0.5, Ink::GreyLight);
        icon.fillRoundedRect(left, 18.5, left + 5, 20.5, 0.5, Ink::White);
    }
    icon.fillRoundedRect(10.5, 19, 21.5, 22, 0.5, Ink::GreyDark);
    for (double x = 11.5; x < 21; x += 1.5)
        icon.fillRect(x, 19.5, x + 0.5, 21.5, Ink::GreyMid);
    // The bumper, and the shadow under the car.
    icon.fillRoundedRect(2.5, 22.5, 29.5, 24, 0.75, Ink::GreyMid);
    icon.fillRect(3.5, 22.5, 28.5, 23, Ink::GreyLight);
    icon.fillRect(4, 24, 28, 25, Ink::BodyDark);
}

} // namespace

QImage drawAppIcon(int size)
{
    if (size != IconSize) {
        IconPainter icon(size);
        drawLargeSwatches(icon);
        drawLargeCarFront(icon);
        return icon.image();
    }
    PixelCanvas canvas(IconSize, IconSize);
    drawSwatches(canvas);
    drawCarFront(canvas);
    QImage icon(IconSize, IconSize, QImage::Format_ARGB32);
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < IconSize; ++x) {
            const Ink ink = canvas.at(x, y);
            icon.setPixel(x, y, ink == Ink::Clear ? qRgba(0, 0, 0, 0) : rgbOf(ink));
        }
    return icon;
}

QByteArray drawAppIconSvg()
{
    SvgIcon icon;
    drawLargeSwatches(icon);
    drawLargeCarFront(icon);
    return icon.svg();
}

} // namespace TemplateArt
// clang-format on
