#include "templateart/DisplayCase.h"
#include "templateart/RunningGear.h"
#include "templateart/Vehicles.h"

// Sprites are drawn a row to a string, and the rows stand one under another.
// clang-format off

namespace Vehicles {

// An open dune buggy: a short tub with round fenders over big tyres, a steel roll
// cage, the driver's helmet showing, the engine bare at the back.
void drawBuggy(PixelCanvas &layer)
{
    constexpr int Left = 4;
    constexpr int Top = 35;
    // Engine and exhaust behind the cockpit.
    layer.drawSprite(Left, Top + 2, {
        "..g....",
        "..G....",
        ".gGGg..",
        "gGgggG.",
        "GDGDGD.",
    });
    // Roll cage tubes.
    layer.line(Left + 11, Top + 7, Left + 14, Top + 0, Ink::GreyMid);
    layer.line(Left + 14, Top + 0, Left + 26, Top + 0, Ink::GreyMid);
    layer.line(Left + 26, Top + 0, Left + 30, Top + 6, Ink::GreyMid);
    layer.vLine(Left + 20, Top + 1, Top + 6, Ink::GreyMid);
    // Helmet, visor to the front.
    layer.drawSprite(Left + 15, Top + 2, {
        ".ggg.",
        "gWggK",
        "ggggK",
        ".GGG.",
    });
    layer.drawSprite(Left, Top + 6, {
        "...llllllll..............................",
        ".mllllllllllll.............mWl...llllll..",
        "mlllWWlllllllllllllllllllllllllllllllllll",
        "mmllllllllllllllllllllllllllllllllllllllW",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmGG",
        "dmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmGG",
        "dd.............mmmmmmmmmmmmmm.......ddd..",
        "................dddddddddddd.............",
        ".................dddddddddd..............",
    });
    const int ground = DisplayCase::GroundRow;
    RunningGear::cutWheelArch(layer, Left + 1, ground - 12, 13, RunningGear::Tread::Knobbly);
    RunningGear::cutWheelArch(layer, Left + 29, ground - 11, 12, RunningGear::Tread::Knobbly);
    layer.outline(Ink::Black);
}

} // namespace Vehicles
// clang-format on
