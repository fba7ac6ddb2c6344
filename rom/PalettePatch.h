#pragma once

#include "platform/TColor.h"
#include "rom/PatchFormat.h"
#include "rom/RomLayout.h"
#include "rom/RomSlot.h"

#include <QByteArray>
#include <QString>

#include <array>

// A palette change as a patch file instead of a change in place. The patch is made
// in the game's own byte order, as patches are shared for raw ROMs: from an SMD or
// byte-swapped ROM it describes the same bytes as from the raw one. Applied in that
// order to the ROM it was made from, it gives exactly what patching the ROM in place
// gives (the record, any lengthening, the header checksum when asked).
//
// An IPS patch carries the whole record, and both checksum bytes when the checksum is
// fixed, even where the ROM already holds them: it has no check of the ROM it is
// applied to, and must set the colours on any. A BPS patch holds only what changes,
// and refuses every ROM but this one.

struct PalettePatch
{
    QByteArray bytes;                      // the patch file's contents
    RomLayout layout = RomLayout::Unknown; // of the ROM it was made from
    bool alreadyHeld = false;              // the ROM's record already held these colours
    qint64 gameSizeBefore = 0;             // the ROM's game bytes, and after the patch:
    qint64 gameSizeAfter = 0;              // more when the record lies past its end

    bool Lengthens() const { return gameSizeAfter > gameSizeBefore; }
};

// The patch, in format, that writes colours into slot of rom (a whole ROM file).
// Throws RomError when the in-place patch would be refused, PatchError when the
// format cannot say it.
PalettePatch MakePalettePatch(PatchFormat format, const QByteArray &rom, const RomSlot &slot,
                              const std::array<TColor, 3> &colors, bool fixChecksum);

// Reads the ROM at romPath (only for reading) and makes the patch that is to go to
// patchPath, which may not be the ROM. Throws Exception naming the path that failed
// and why.
PalettePatch ReadAndMakePalettePatch(const QString &romPath, const QString &patchPath, PatchFormat format,
                                     const RomSlot &slot, const std::array<TColor, 3> &colors, bool fixChecksum);

// The same, and the patch written to patchPath.
PalettePatch WritePalettePatch(const QString &romPath, const QString &patchPath, PatchFormat format,
                               const RomSlot &slot, const std::array<TColor, 3> &colors, bool fixChecksum);
