#pragma once

#include "platform/TColor.h"

#include <QLatin1String>
#include <QString>

#include <array>

class FileDialog;

// One of the eight items of "Apply new color to ROM" that write a standard palette.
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

// A standard patch command: asks for the ROM file in romDialog, writes colours 1-3 at
// the slot and confirms with the slot's message. Cancel writes and shows nothing.
// fixChecksum: also rewrite the header checksum, in the same write.
// True when the palette was written; a failed write has told the user itself.
bool RunStandardPatchCommand(FileDialog &romDialog, const std::array<TColor, 3> &colors, int slot,
                             bool fixChecksum = false);

// Writes colours 1-3 at the extended slot of the file romDialog last chose, without
// opening the dialog. The caller confirms success with ExtendedPatchMessage.
bool PatchExtendedPalette(const FileDialog &romDialog, const std::array<TColor, 3> &colors, int slot,
                          bool fixChecksum = false);

// "Hack by Qe_ palette N patched!", N being the slot as the user counts it (1-24).
QString ExtendedPatchMessage(int slot);
