#pragma once

#include "platform/TBitmap.h"
#include "platform/TColor.h"

#include <QtGlobal>

#include <array>
#include <vector>

// What the tests know of the editor from the outside, written once for every suite:
// the start colours as the window shows them, the eight standard palette slots as the
// patch menu lists them, and where the shipped template's marker greens lie.
namespace EditorFacts {

// The start colours as the editor holds them, snapped to the console: 042C 000A 0008.
inline constexpr std::array<TColor, 3> kStartColours{0x4924DB, 0x0000B6, 0x000092};

struct SlotRow
{
    const char *caption; // the menu item's text, and the slot's name in messages
    const char *action;  // the menu item's object name
    const char *key;     // the slot's name on the command line
    qint64 offset;       // where the record starts in the raw ROM
};

// The patch menu, top to bottom.
inline constexpr std::array<SlotRow, 8> kStandardSlots{{
    {"Black palette", "Blackpalette1", "black", 0x67B8},
    {"Blue palette", "BluePalette1", "blue", 0x6778},
    {"Red palette", "RedPalette1", "red", 0x67F8},
    {"Green palette", "GreenPAlette1", "green", 0x6818},
    {"Yellow palette", "Yellowpalete1", "yellow", 0x67D8},
    {"Opponent 1 palette", "Opponent1palette1", "opponent1", 0x6878},
    {"Opponent 2 palette", "Opponent2palette1", "opponent2", 0x6858},
    {"Opponent 3 palette", "Oponent3palette1", "opponent3", 0x6798},
}};

// For each pixel of picture, row by row: the number - 1 of the colour whose marker
// green it holds (0x00BD00, 0x006A00, 0x002000), or -1.
std::vector<int> MarkerMap(const TBitmap &picture);

} // namespace EditorFacts
