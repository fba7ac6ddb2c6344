#pragma once

#include "rom/PatchFormat.h"
#include "rom/RomLayout.h"

#include <QByteArray>
#include <QString>

// Patches as files. Every failure throws Exception with one line naming the path
// and the reason, and leaves nothing written: results go through WriteWholeFile,
// which replaces a file only once every byte is on disk.
namespace PatchFiles {

// The whole of an existing regular file; it is only opened for reading.
//   Cannot read file "<path>". No such file or directory
QByteArray Read(const QString &path);

// The format patchPath's extension names; any other name is refused.
PatchFormat FormatOf(const QString &patchPath);

// Patches are made and applied in the game's own byte order (see GameOrder), so
// they are the same for a ROM in any layout.

// What Diff made, for its report: the layouts of the two files the patch was made
// from, and sizes counted in bytes.
struct DiffReport
{
    RomLayout original = RomLayout::Unknown;
    RomLayout modified = RomLayout::Unknown;
    qint64 originalSize = 0; // the game's bytes of each file
    qint64 modifiedSize = 0;
    qint64 differing = 0; // of the game's bytes, as DifferingBytes counts them
    qint64 patchSize = 0;
};

// What Apply made: the ROM's layout, which the result keeps, and sizes in bytes.
struct ApplyReport
{
    RomLayout layout = RomLayout::Unknown;
    qint64 resultSize = 0;     // the file written
    qint64 changed = 0;        // of the game's bytes, as DifferingBytes counts them
    qint64 gameSizeBefore = 0; // the game's bytes of the ROM, and of the result
    qint64 gameSizeAfter = 0;
};

// Both tell progress how far they have come, and stop with WorkCancelled, leaving
// nothing written, when it says so (see WorkProgress).

// Writes to patchPath a patch, in the format its extension names, turning the game's
// bytes of the file at originalPath into those of the one at modifiedPath, a BPS one
// written the way bps says. Neither of those may be patchPath.
DiffReport Diff(const QString &originalPath, const QString &modifiedPath, const QString &patchPath,
                BpsMethod bps = BpsMethod::Chosen, const WorkProgress &progress = {});

// Writes to outPath the file at romPath with the patch at patchPath applied to its
// game's bytes, laid out as the ROM is. The ROM is only read; outPath naming the ROM
// or the patch itself is refused.
ApplyReport Apply(const QString &romPath, const QString &patchPath, const QString &outPath,
                  const WorkProgress &progress = {});

} // namespace PatchFiles
