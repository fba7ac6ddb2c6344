#include "templateart/TemplateArt.h"

#include "templateart/PixelCanvas.h"

#include <array>

namespace TemplateArt {
namespace {

// Three colour swatches over the front of a green car: the editor in one picture.
void drawSwatches(PixelCanvas &icon)
{
    const std::array<std::pair<Ink, Ink>, 3> swatches{{
        {Ink::BaseLip, Ink::BaseRim},
        {Ink::BodyLight, Ink::BodyMid},
        {Ink::DomeGlint, Ink::DomeSoft},
    }};
    int left = 2;
    for (const auto &[face, shade] : swatches) {
        icon.fillRect(left, 1, 9, 9, Ink::Black);
        icon.fillRect(left + 1, 2, 7, 7, face);
        // Shaded on the lower right, a glint on the upper left: a little raised tile.
        icon.hLine(left + 1, left + 7, 8, shade);
        icon.vLine(left + 7, 2, 8, shade);
        icon.set(left + 2, 3, Ink::White);
        left += 10;
    }
}

void drawCarFront(PixelCanvas &icon)
{
    PixelCanvas car(IconSize, IconSize);
    car.drawSprite(3, 13, {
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
    car.outline(Ink::Black);
    icon.stamp(car, 0, 0);
}

} // namespace

QImage drawAppIcon()
{
    PixelCanvas canvas(IconSize, IconSize, Ink::Black);
    drawSwatches(canvas);
    drawCarFront(canvas);
    QImage icon(IconSize, IconSize, QImage::Format_RGB888);
    for (int y = 0; y < IconSize; ++y)
        for (int x = 0; x < IconSize; ++x)
            icon.setPixel(x, y, rgbOf(canvas.at(x, y)));
    return icon;
}

} // namespace TemplateArt
