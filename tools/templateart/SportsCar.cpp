#include "templateart/DisplayCase.h"
#include "templateart/RunningGear.h"
#include "templateart/Vehicles.h"

// Sprites are drawn a row to a string, and the rows stand one under another.
// clang-format off

namespace Vehicles {

// A low wedge: long sloping bonnet, short glasshouse, rear wing on struts.
void drawSportsCar(PixelCanvas &layer)
{
    constexpr int Left = 4;
    constexpr int Top = 40;
    layer.drawSprite(Left, Top, {
        "WllllllllW...................................",
        "mmmmmmmmmm..........mlllllll.................",
        "..d....d..........mlKgWgggKgl................",
        "..d....d........mlKgWggggKggggl..............",
        "llllllllllllllmlKggggggggKgggggKllll.........",
        "lWWllllllllllllllllllllllllllllllllllllll....",
        "llllllllllllllllllllllllllllllllllllllllllll.",
        "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
        "mmmmmmmmmmmmmmmmmmKKKKKKmmmmmmmmmmmmmmmmmmmmm",
        "mmmmmmmmmmmmmmmmmmKDDDDKmmmmmmmmmmmmmmmmmmmmm",
        "ddddddddddddddddddddddddddddddddddddddddddddd",
        ".ddddddddddddddddddddddddddddddddddddddddddd.",
    });
    const int wheelTop = DisplayCase::GroundRow - 9;
    RunningGear::cutWheelArch(layer, Left + 4, wheelTop, 10);
    RunningGear::cutWheelArch(layer, Left + 32, wheelTop, 10);
    layer.outline(Ink::Black);
}

} // namespace Vehicles
// clang-format on
