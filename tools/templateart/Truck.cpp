#include "templateart/DisplayCase.h"
#include "templateart/RunningGear.h"
#include "templateart/Vehicles.h"

// Sprites are drawn a row to a string, and the rows stand one under another.
// clang-format off

namespace Vehicles {

// A cab-over lorry with a ribbed cargo box and twin rear axles.
void drawTruck(PixelCanvas &layer)
{
    constexpr int Left = 3;
    constexpr int Top = 30;
    layer.drawSprite(Left, Top, {
        "WlllllllllllllllllllllllllllllW.................",
        "lllllllllllllllllllllllllllllll.................",
        "lldllllllldllllllldlllllllldlll.................",
        "lldllllllldllllllldlllllllldlll...mllllllll.....",
        "lldllllllldllllllldlllllllldlll..mlllllllllll...",
        "lldllllllldllllllldlllllllldlll..mlKgggggggKll..",
        "lldllllllldllllllldlllllllldlll..mlKgWgggggKlll.",
        "lldllllllldllllllldlllllllldlll..mlKggggggggKll.",
        "lldllllllldllllllldlllllllldlll..mlKgggggggggKl.",
        "lldllllllldllllllldlllllllldlll..mllllllllllllll",
        "mmdmmmmmmmdmmmmmmmdmmmmmmmmdmmm..mlllKlllllllKKK",
        "mmdmmmmmmmdmmmmmmmdmmmmmmmmdmmm..mlllKlllllllKGW",
        "mmdmmmmmmmdmmmmmmmdmmmmmmmmdmmm..mmmmKmmmmmmmKGW",
        "ddddddddddddddddddddddddddddddd..mmmmKmmmmmmmKGK",
        "GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGmmmmKmmmmmmmmmm",
        ".dddddddddddddddddddddddddGggG...dddddddddddGGGG",
        ".ddd.....ddddddddd.....ddDGGD...ddd......ddd....",
    });
    const int wheelTop = DisplayCase::GroundRow - 10;
    RunningGear::drawWheel(layer, Left + 2, wheelTop, 11);
    RunningGear::drawWheel(layer, Left + 14, wheelTop, 11);
    RunningGear::drawWheel(layer, Left + 33, wheelTop, 11);
    layer.outline(Ink::Black);
}

} // namespace Vehicles
// clang-format on
