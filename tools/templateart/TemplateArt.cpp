#include "templateart/TemplateArt.h"

#include "templateart/DisplayCase.h"
#include "templateart/Vehicles.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace TemplateArt {
namespace {

// Cells of the 3 x 2 grid at drawing scale: in the picture the cell columns start
// at x 0, 112 and 224, the upper cells at y 0 and the lower cells' drawing at y 148.
// The bottom-right cell stays empty for the colour codes the editor prints there.
struct Showcase
{
    int left;
    int top;
    void (*drawVehicle)(PixelCanvas &);
};

// The editor numbers the colours in the order the picture first shows them, so the
// art is laid out to show them in Ink order: the domes' top rows bring the glass
// blues; the tank, tallest in the top row, brings the body greens (antenna first),
// white and light grey; the buggy's roll cage and tyres the darker greys; the
// turntables their reds, from the top face down the rim.
constexpr std::array<Showcase, 5> Showcases{{
    {0, 0, Vehicles::drawSportsCar},
    {56, 0, Vehicles::drawBuggy},
    {112, 0, Vehicles::drawTank},
    {0, 74, Vehicles::drawTruck},
    {56, 74, Vehicles::drawHoverRacer},
}};

PixelCanvas drawShowcase(void (*drawVehicle)(PixelCanvas &))
{
    PixelCanvas vehicle(DisplayCase::Width, DisplayCase::Height);
    drawVehicle(vehicle);
    // The shadow spans the vehicle's length, a little inside its ends.
    int left = DisplayCase::Width;
    int right = -1;
    for (int y = 0; y < DisplayCase::Height; ++y)
        for (int x = 0; x < DisplayCase::Width; ++x)
            if (vehicle.at(x, y) != Ink::Clear) {
                left = std::min(left, x);
                right = std::max(right, x);
            }

    PixelCanvas cell(DisplayCase::Width, DisplayCase::Height, Ink::Black);
    DisplayCase::drawDome(cell);
    DisplayCase::drawTurntable(cell, left + 2, right - 2);
    cell.stamp(vehicle, 0, 0);
    return cell;
}

// The whole picture at drawing scale, one ink per pixel.
PixelCanvas drawTemplateCanvas()
{
    PixelCanvas canvas(PictureWidth / Scale, PictureHeight / Scale, Ink::Black);
    for (const Showcase &showcase : Showcases)
        canvas.stamp(drawShowcase(showcase.drawVehicle), showcase.left, showcase.top);
    return canvas;
}

} // namespace

QImage drawTemplatePicture()
{
    const PixelCanvas canvas = drawTemplateCanvas();
    QImage picture(PictureWidth, PictureHeight, QImage::Format_BGR888);
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x) {
            const Ink ink = canvas.at(x / Scale, y / Scale);
            if (ink == Ink::Clear)
                throw std::logic_error("template pixel left unpainted");
            picture.setPixel(x, y, rgbOf(ink));
        }
    return picture;
}

QByteArray encodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("PNG encoding failed");
    return bytes;
}

} // namespace TemplateArt
