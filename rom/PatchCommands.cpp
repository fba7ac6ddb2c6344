/*
 * Runs the palette patch commands. A standard command asks for a ROM file, writes through
 * WritePalette and confirms with its menu item's message. The extended path only writes to the
 * file already chosen and leaves the confirmation to the caller.
 */
#include "rom/PatchCommands.h"

#include "platform/Dialogs.h"
#include "platform/Messages.h"
#include "rom/PaletteRecord.h"
#include "rom/PaletteWriter.h"

static_assert(StandardPatchCommands.size() == StandardSlot::Count);
// Checked at compile time: entry i of the menu table names slot i, so indexing the table by slot
// below finds that slot's message.
static_assert(
    [] {
        for (std::size_t i = 0; i < StandardPatchCommands.size(); ++i)
            if (StandardPatchCommands[i].slot != static_cast<int>(i))
                return false;
        return true;
    }(),
    "a menu item writes the slot of its position");

bool RunStandardPatchCommand(FileDialog &romDialog, const std::array<TColor, 3> &colors, int slot, bool fixChecksum)
{
    if (!romDialog.Execute())
        return false;
    if (!WritePalette(romDialog.FileName, {RomSlot::Kind::Standard, slot}, colors, fixChecksum))
        return false;
    // WritePalette has already refused any slot outside 0-7, so at() here always finds an entry.
    ShowMessage(StandardPatchCommands.at(static_cast<std::size_t>(slot)).message);
    return true;
}

bool PatchExtendedPalette(const FileDialog &romDialog, const std::array<TColor, 3> &colors, int slot, bool fixChecksum)
{
    return WritePalette(romDialog.FileName, {RomSlot::Kind::Extended, slot}, colors, fixChecksum);
}

QString ExtendedPatchMessage(int slot)
{
    // Slot 0 is shown as palette 1, slot 23 as palette 24.
    return QStringLiteral("Hack by Qe_ palette %1 patched!").arg(slot + 1);
}
