#include "templateart/DisplayCase.h"
#include "templateart/Vehicles.h"

// Sprites are drawn a row to a string, and the rows stand one under another.
// clang-format off

namespace Vehicles {

// A hover racer: a dart-shaped hull with a tail fin and a bubble canopy, floating
// above the turntable on two jets, its engine glowing at the back.
void drawHoverRacer(PixelCanvas &layer)
{
    constexpr int Left = 3;
    constexpr int Top = 33;
    layer.drawSprite(Left, Top, {
        ".Wll...........................................",
        ".mlll..........................................",
        ".mmlll.................mllll...................",
        "..mmlll..............mlKggWgll.................",
        "..dmmlll............mlKgWggggKl................",
        "...dmmllllllllllllllmKggggggggKllllll..........",
        "lllllllllllllllllllllllllllllllllllllllllll....",
        "lWWWllllllllllllllllllllllllllllllllllllllllll.",
        "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmWW",
        "mmmmmmKKKKKKKKKKKmmmmmmmmmmmmmmmmmmmmmmmmmmmm..",
        "WgGDmmKDDDDDDDDDKmmmmmmmmmmmmmmmmmmmmmmmmm.....",
        "WgGDdddddddddddddddddddddddddddddddddddd.......",
        "....ddddGGGGGGdddddddddddddddGGGGGGddd.........",
    });
    layer.outline(Ink::Black);
    // Jets under the hover pads, white hot at the pad and fading as they fall,
    // and their glow where they meet the turntable.
    for (int jetX : {Left + 8, Left + 29}) {
        layer.hLine(jetX, jetX + 5, Top + 14, Ink::White);
        layer.hLine(jetX + 1, jetX + 4, Top + 15, Ink::White);
        layer.hLine(jetX + 1, jetX + 4, Top + 16, Ink::GreyLight);
        layer.hLine(jetX + 2, jetX + 3, Top + 17, Ink::GreyLight);
        layer.hLine(jetX + 2, jetX + 3, Top + 18, Ink::GreyMid);
        layer.hLine(jetX + 2, jetX + 3, Top + 19, Ink::GreyDark);
        const int glowRow = DisplayCase::GroundRow - 1;
        layer.hLine(jetX - 1, jetX + 6, glowRow, Ink::GreyMid);
        layer.hLine(jetX + 1, jetX + 4, glowRow, Ink::GreyLight);
        layer.hLine(jetX, jetX + 5, glowRow + 1, Ink::GreyDark);
    }
}

} // namespace Vehicles
// clang-format on
