#include "templateart/DisplayCase.h"
#include "templateart/RunningGear.h"
#include "templateart/Vehicles.h"

// Sprites are drawn a row to a string, and the rows stand one under another.
// clang-format off

namespace Vehicles {

// A battle tank: turret with cupola and a long gun, hull on two tracks, whip antenna.
void drawTank(PixelCanvas &layer)
{
    constexpr int Left = 4;
    constexpr int Top = 32;
    layer.drawSprite(Left, Top, {
        "..............mllll..........................",
        ".............mllWllgg........................",
        "............dmmmmmmmmd.......................",
        ".........llllllllllllllllllll................",
        ".......mlllllllWWWlllllllllllll.....ggg..gggg",
        "......mllllllllllllllllllllllllmmgggggggggggg",
        "......mmllllldllllllllllllllllmmmGGGGGGGGGGGG",
        "......mmmmmmmdmmmmmmmmmmmmmmmmmm....GGG..GGGG",
        ".......ddddddddddddddddddddddddd.............",
        "...lllllllllllllllllllllllllllllllllllllll...",
        "..mlllllllllllllllllllllllllllllllllllllllll.",
        "..mllKKKKKKllllldlllllllllldlllllllllllllllWW",
        "..mmmDDDDDDmmmmmdmmmmmmmmmmdmmmmmmmmmmmmmmmmm",
        "..mmmmmmmmmmmmmmdmmmmmmmmmmdmmmmmmmmmmmmmmmmm",
        ".dddddddddddddddddddddddddddddddddddddddddddd",
    });
    RunningGear::drawTrack(layer, Left + 1, Left + 43, Top + 15, DisplayCase::GroundRow);
    layer.outline(Ink::Black);
    // The antenna stays one pixel thin, without an outline.
    layer.vLine(Left + 10, Top - 11, Top + 1, Ink::BodyDark);
}

} // namespace Vehicles
// clang-format on
