#include "rom/PalettePatch.h"

#include "platform/WholeFile.h"
#include "platform/Exception.h"
#include "rom/PatchFiles.h"
#include "rom/PlannedChanges.h"
#include "rom/RomImage.h"

#include <QDir>
#include <QFileInfo>

QByteArray PalettePatch(PatchFormat format, const QByteArray &rom, const RomSlot &slot,
                        const std::array<TColor, 3> &colors, bool fixChecksum)
{
    // The same plan the in-place writer carries out, applied to a copy.
    const QByteArray patched = WithChanges(rom, PlannedPaletteChanges(rom, slot, colors, fixChecksum));
    return MakePatch(format, rom, patched);
}

void WritePalettePatch(const QString &romPath, const QString &patchPath, PatchFormat format, const RomSlot &slot,
                       const std::array<TColor, 3> &colors, bool fixChecksum)
{
    const QString shownPatch = QDir::toNativeSeparators(QFileInfo(patchPath).absoluteFilePath());
    if (PatchFiles::SameFile(patchPath, romPath))
        throw Exception(QStringLiteral("Cannot write patch \"%1\". It is the ROM itself").arg(shownPatch));
    const QByteArray rom = PatchFiles::Read(romPath);
    QByteArray patch;
    try {
        patch = PalettePatch(format, rom, slot, colors, fixChecksum);
    } catch (const RomError &error) {
        // Where the in-place patch would refuse this ROM, so does its patch file.
        throw Exception(QStringLiteral("Cannot patch \"%1\". %2")
                            .arg(QDir::toNativeSeparators(QFileInfo(romPath).absoluteFilePath()), error.Message()));
    } catch (const Exception &error) {
        throw Exception(QStringLiteral("Cannot write patch \"%1\". %2").arg(shownPatch, error.Message()));
    }
    WriteWholeFile(patchPath, patch);
}
