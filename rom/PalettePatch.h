#pragma once

#include "platform/TColor.h"
#include "rom/PatchFormat.h"
#include "rom/RomSlot.h"

#include <QByteArray>
#include <QString>

#include <array>

// A palette change as a patch file instead of a change in place: the patch holds
// exactly the bytes that patching the ROM in place would write (the record at its
// places in the file's layout, any lengthening, the header checksum when asked), so
// applying it to the ROM gives, byte for byte, the in-place result.

// The patch, in format, that writes colours into slot of rom. Throws RomError when
// the in-place patch would be refused, PatchError when the format cannot say it.
QByteArray PalettePatch(PatchFormat format, const QByteArray &rom, const RomSlot &slot,
                        const std::array<TColor, 3> &colors, bool fixChecksum);

// Reads the ROM at romPath (only for reading) and writes the patch to patchPath.
// Throws Exception naming the path that failed and why.
void WritePalettePatch(const QString &romPath, const QString &patchPath, PatchFormat format, const RomSlot &slot,
                       const std::array<TColor, 3> &colors, bool fixChecksum);
