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

// The layouts of the two files a patch was made from.
struct DiffLayouts
{
    RomLayout original = RomLayout::Unknown;
    RomLayout modified = RomLayout::Unknown;
};

// Writes to patchPath a patch, in the format its extension names, turning the game's
// bytes of the file at originalPath into those of the one at modifiedPath, a BPS one
// written the way bps says. Neither of those may be patchPath.
DiffLayouts Diff(const QString &originalPath, const QString &modifiedPath, const QString &patchPath,
                 BpsMethod bps = BpsMethod::Chosen);

// Writes to outPath the file at romPath with the patch at patchPath applied to its
// game's bytes, laid out as the ROM is; returns that layout. The ROM is only read;
// outPath naming the ROM or the patch itself is refused.
RomLayout Apply(const QString &romPath, const QString &patchPath, const QString &outPath);

} // namespace PatchFiles
