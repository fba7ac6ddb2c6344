#pragma once

#include <QLatin1String>

#include <array>

// One of the eight items of "Apply new color to ROM" that write a standard palette.
// Data only, apart from the commands that run them, so that the slots take their
// names from here without depending on the writer.
struct StandardPatchCommand
{
    QLatin1String caption; // the menu text
    int slot;              // the StandardSlot it writes
    QLatin1String message; // shown once the palette is written
};

// In menu order; an item's slot is its position in the menu.
inline constexpr std::array<StandardPatchCommand, 8> StandardPatchCommands{{
    {QLatin1String("Black palette"), 0, QLatin1String("Black palette patched!")},
    {QLatin1String("Blue palette"), 1, QLatin1String("Blue palette patched!")},
    {QLatin1String("Red palette"), 2, QLatin1String("Red palette patched!")},
    {QLatin1String("Green palette"), 3, QLatin1String("Green palette patched!")},
    {QLatin1String("Yellow palette"), 4, QLatin1String("Yellow palette patched!")},
    {QLatin1String("Opponent 1 palette"), 5, QLatin1String("Opponent 1 palette patched!")},
    {QLatin1String("Opponent 2 palette"), 6, QLatin1String("Opponent 2 palette patched!")},
    {QLatin1String("Opponent 3 palette"), 7, QLatin1String("Opponent 3 palette patched!")},
}};
