/*
 * Makes palette patch files by carrying out the in-place palette plan on a copy of the ROM,
 * reading the ROM before and after in the game's byte order, and diffing the two as BPS or IPS.
 * ReadAndMakePalettePatch first refuses a patch path that is the ROM and a ROM that cannot hold
 * the slot, then puts the patch's name in front of any error thrown. WritePalettePatch writes the
 * bytes only after they are made.
 */
#include "rom/PalettePatch.h"

#include "platform/Exception.h"
#include "platform/HexText.h"
#include "platform/SameFile.h"
#include "platform/ShownPath.h"
#include "platform/WholeFile.h"
#include "rom/GameOrder.h"
#include "rom/HeaderChecksum.h"
#include "rom/IpsPatch.h"
#include "rom/PaletteRecord.h"
#include "rom/PatchFiles.h"
#include "rom/PlannedChanges.h"
#include "rom/RomImage.h"

PalettePatch MakePalettePatch(PatchFormat format, const QByteArray &rom, const RomSlot &slot,
                              const std::array<TColor, 3> &colors, bool fixChecksum)
{
    PalettePatch made;
    made.layout = RomImage(rom).Layout();
    // The same plan the in-place writer carries out, applied to a copy, both then read
    // in the game's order.
    const QByteArray patched = WithChanges(rom, PlannedPaletteChanges(rom, slot, colors, fixChecksum));
    const QByteArray before = GameOrder::FromFile(rom, made.layout);
    const QByteArray after = GameOrder::FromFile(patched, made.layout);
    made.gameSizeBefore = before.size();
    made.gameSizeAfter = after.size();

    const PaletteRecord record = MakePaletteRecord(colors[0], colors[1], colors[2]);
    const qint64 offset = slot.Offset();
    // When the record lies wholly or partly past the old game bytes, mid returns fewer bytes, so
    // the comparison is false.
    made.alreadyHeld = before.mid(offset, static_cast<qsizetype>(record.size()))
        == QByteArray(reinterpret_cast<const char *>(record.data()), static_cast<qsizetype>(record.size()));

    // BPS diffs the whole game bytes before and after, so it holds only what changes.
    if (format == PatchFormat::Bps) {
        made.bytes = MakePatch(format, before, after);
        return made;
    }
    // IPS is forced to carry the whole record, and both checksum bytes at StoredAt when the
    // checksum is fixed, even where before already holds them.
    std::vector<Ips::Span> whole{{offset, offset + static_cast<qint64>(record.size())}};
    if (fixChecksum)
        whole.push_back({HeaderChecksum::StoredAt, HeaderChecksum::StoredAt + 2});
    made.bytes = Ips::Make(before, after, whole);
    return made;
}

PalettePatch ReadAndMakePalettePatch(const QString &romPath, const QString &patchPath, PatchFormat format,
                                     const RomSlot &slot, const std::array<TColor, 3> &colors, bool fixChecksum)
{
    // Checked before the ROM is read, so the patch path can never name the ROM.
    RefuseOutputThatIs(patchPath, romPath, QStringLiteral("Cannot write patch \"%1\"").arg(ShownPath(patchPath)),
                       QStringLiteral("It is the ROM itself"));
    const QByteArray rom = PatchFiles::Read(romPath);
    // Where the in-place patch would refuse this ROM, so does its patch file.
    const RomImage image(rom);
    // The same refusal the in-place patch makes for a ROM whose layout cannot be lengthened to
    // reach the slot.
    if (CannotHold(image, slot))
        throw Exception(QStringLiteral("Cannot write patch \"%1\"").arg(ShownPath(patchPath)),
                        QStringLiteral("The palette at %1 lies past the end of \"%2\", which is %3 and cannot be "
                                       "lengthened: make the patch from the modified ROM that holds it, or from a "
                                       "raw copy of this one")
                            .arg(HexText(slot.Offset()), ShownPath(romPath), RomLayouts::Name(image.Layout())));
    try {
        return MakePalettePatch(format, rom, slot, colors, fixChecksum);
    } catch (Exception &error) {
        // A RomError or PatchError stays one, the patch's name in front.
        error.PutInFront(QStringLiteral("Cannot write patch \"%1\"").arg(ShownPath(patchPath)));
        throw;
    }
}

PalettePatch WritePalettePatch(const QString &romPath, const QString &patchPath, PatchFormat format,
                               const RomSlot &slot, const std::array<TColor, 3> &colors, bool fixChecksum)
{
    PalettePatch made = ReadAndMakePalettePatch(romPath, patchPath, format, slot, colors, fixChecksum);
    // Reached only when the patch was made without a throw, so a refused patch writes no file.
    WriteWholeFile(patchPath, made.bytes);
    return made;
}
