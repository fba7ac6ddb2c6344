#pragma once

#include "platform/TColor.h"
#include "rom/PlannedChanges.h"
#include "rom/RomHeader.h"
#include "rom/RomLayout.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class RomImage;

// What an in-place patch did to the file.
struct InPlacePatch
{
    RomLayout layout = RomLayout::Unknown;
    qint64 sizeBefore = 0; // under the lock, just before the first byte was written
    qint64 sizeAfter = 0;
    std::vector<ByteChange> changes;

    bool Lengthened() const { return sizeAfter > sizeBefore; }
};

// Patches an existing ROM file in place. The file is held under an exclusive lock
// from before it is read until it is closed, so the plan is made from what the file
// holds at that moment and no other patch runs in between. Only the planned bytes
// are written, and they are on the storage device when this returns. If anything
// fails, a file that was lengthened is cut back to its old length. Throws RomError
// with the reason (the system's own where it has one).
InPlacePatch PatchFileInPlace(const QString &path,
                              const std::function<std::vector<ByteChange>(const RomImage &)> &plan);

// Colours 1-3 into slot, and the header checksum too when fixChecksum is set.
InPlacePatch WritePaletteInPlace(const QString &path, const RomSlot &slot, const std::array<TColor, 3> &colors,
                                 bool fixChecksum);

// What a checksum fix found and did: the header as the file held it under the lock,
// with its stored and computed checksums, and the patch (no change when they matched).
struct ChecksumFix
{
    RomHeader header;
    InPlacePatch patch;
};

// The computed header checksum at 0x18E, if it is not there already.
ChecksumFix FixChecksumInPlace(const QString &path);
