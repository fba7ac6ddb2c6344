/*
 * Runs the patch command, which writes a palette record of three colours into one slot. By default
 * it changes ROM in place; with --ips or --bps, ROM is only read and the change goes into a
 * separate patch file. RunPatch checks the whole command line, then builds the record's bytes for
 * the report. It then calls WritePalettePatch, or WritePaletteInPlace through RomFile::Run with
 * write access. Each writer returns the layout it found and size information. From these, the
 * report adds notes about SMD or byte-swapped layouts and about lengthening. For patch files it
 * also notes a ROM that already holds the colours. The report is printed only after the write
 * returns.
 */
#include "cli/CliError.h"
#include "cli/ColorArguments.h"
#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/HelpTexts.h"
#include "cli/Output.h"
#include "cli/RomFile.h"
#include "platform/HexText.h"
#include "rom/PalettePatch.h"
#include "rom/PaletteRecord.h"
#include "rom/PatchFiles.h"
#include "rom/RomPatcher.h"

#include <QFileInfo>

namespace {

// --ips OUT or --bps OUT: the patch file to write instead of changing ROM.
struct PatchFileChoice
{
    // Which of the two options was given.
    PatchFormat format;
    // That option's value, the patch file to create.
    QString path;
};

// OptionalValue already refuses each option given twice, so here each format has at most one path.
std::optional<PatchFileChoice> ParsePatchFileChoice(const CommandParser &command, const QCommandLineOption &ips,
                                                    const QCommandLineOption &bps)
{
    const std::optional<QString> ipsPath = command.OptionalValue(ips);
    const std::optional<QString> bpsPath = command.OptionalValue(bps);
    // Refused before any file is opened, like every other usage error in this command.
    if (ipsPath && bpsPath)
        throw UsageError(QStringLiteral("give --ips or --bps, not both"));
    if (!ipsPath && !bpsPath)
        return std::nullopt;
    // Exactly one of the two is set at this point, so the conditional dereferences whichever was
    // given.
    const PatchFileChoice choice{ipsPath ? PatchFormat::Ips : PatchFormat::Bps, ipsPath ? *ipsPath : *bpsPath};
    // Positionals only checks positional words for emptiness. An empty option value, such as --ips
    // "", is caught here instead.
    if (choice.path.isEmpty())
        throw UsageError(QStringLiteral("the patch file name is empty"));
    return choice;
}

// What the user should know about a palette patch beyond its name and size.
QString PatchFileNotes(const PalettePatch &made, const QString &romPath, PatchFormat format)
{
    // Each note is a whole line ending in a newline and follows the patch file's own report line.
    // With a raw layout, colours that differ and no lengthening, the result is empty and adds
    // nothing.
    QString notes;
    if (made.layout == RomLayout::Smd || made.layout == RomLayout::ByteSwapped)
        notes += QStringLiteral("%1 is %2: the patch is in the game's own byte order, as for the raw ROM.\n")
                     .arg(romPath, RomLayouts::Name(made.layout));
    // The wording depends on the format: the IPS note says the record is written anyway, the BPS
    // note that the patch changes nothing and refuses other ROMs.
    if (made.alreadyHeld)
        notes += format == PatchFormat::Ips
            ? QStringLiteral("%1 already holds these colours; the IPS patch writes them all the same.\n").arg(romPath)
            : QStringLiteral("%1 already holds these colours: the BPS patch changes none of them, and it refuses "
                             "every other ROM.\n")
                  .arg(romPath);
    // Both sizes are printed as decimal byte counts taken from the PalettePatch the writer
    // returned.
    if (made.Lengthens())
        notes += QStringLiteral("The palette lies past the end of %1: the patch lengthens the ROM from %2 to %3 "
                                "bytes.\n")
                     .arg(romPath, QString::number(made.gameSizeBefore), QString::number(made.gameSizeAfter));
    return notes;
}

} // namespace

int RunPatch(const QStringList &arguments)
{
    CommandParser command({QStringLiteral("kvz-color patch ROM SLOT COLOR1 COLOR2 COLOR3"),
                           QStringLiteral("kvz-color patch ROM SLOT --preset NAME")},
                          QStringLiteral("Writes three colours into a palette slot of ROM, in place, with the\n"
                                         "editor's own writer: the six bytes of the record change and nothing\n"
                                         "else (a raw file too short for the record is lengthened with zero\n"
                                         "bytes, as the editor does). SMD interleaved and byte-swapped files get\n"
                                         "the bytes where their layout keeps them. Prints the offset and the\n"
                                         "bytes written.\n"
                                         "With --ips or --bps, ROM is only read: the same change is written as a\n"
                                         "patch file instead, which applied to ROM gives exactly the patched ROM.\n"
                                         "The patch is in the game's own byte order, as for the raw ROM, whatever\n"
                                         "ROM's layout. An IPS patch holds the whole record (and checksum), so it\n"
                                         "sets these colours on any ROM; a BPS patch refuses every ROM but ROM.\n"
                                         "A ROM of no known layout is patched as raw, with a warning."),
                          {HelpTexts::Colors(), HelpTexts::Slots(), HelpTexts::Presets()});
    const QCommandLineOption presetOption = PresetOption();
    const QCommandLineOption ipsOption(QStringLiteral("ips"),
                                       QStringLiteral("Leave ROM as it is; write the change as an IPS patch <file>."),
                                       QStringLiteral("file"));
    const QCommandLineOption bpsOption(QStringLiteral("bps"),
                                       QStringLiteral("Leave ROM as it is; write the change as a BPS patch <file>, "
                                                      "which refuses any other ROM."),
                                       QStringLiteral("file"));
    const QCommandLineOption fixChecksumOption(QStringLiteral("fix-checksum"),
                                               QStringLiteral(
                                                   "Also write the header checksum of the patched ROM at 0x18E."));
    command.parser().addOptions({presetOption, ipsOption, bpsOption, fixChecksumOption});
    const QStringList positionals{QStringLiteral("ROM"), QStringLiteral("SLOT"), QStringLiteral("colours")};
    // Two to five positionals: ROM and SLOT are required, then up to three colour words. Those
    // words and the --preset value go together to ParsePaletteChoice.
    return command.Run(arguments, positionals, 2, 5, [&](const QStringList &given) {
        // The whole command line is checked before the file is touched.
        const QString path = given.at(0);
        const RomSlot slot = ParseSlot(given.at(1));
        const PaletteChoice choice = ParsePaletteChoice(given.mid(2), command.OptionalValue(presetOption));
        const std::optional<PatchFileChoice> patchFile = ParsePatchFileChoice(command, ipsOption, bpsOption);
        // The --fix-checksum flag is passed to whichever writer runs, patch file or in place.
        const bool fixChecksum = command.parser().isSet(fixChecksumOption);

        // These bytes are used only for the report line. The writers below receive choice.colors,
        // not this record.
        const PaletteRecord record = MakePaletteRecord(choice.colors[0], choice.colors[1], choice.colors[2]);
        const QByteArray bytes(reinterpret_cast<const char *>(record.data()), static_cast<qsizetype>(record.size()));
        // The bytes appear as upper-case hex pairs separated by spaces; e.g. bytes 0x0a, 0xbc
        // print as "0A BC".
        QString report = QStringLiteral("%1 (%2) at %3: %4\n")
                             .arg(slot.Name(), slot.Key(), HexText(slot.Offset()),
                                  QString::fromLatin1(bytes.toHex(' ').toUpper()));

        if (patchFile) {
            PalettePatch made;
            made = WritePalettePatch(path, patchFile->path, patchFile->format, slot, choice.colors, fixChecksum);
            // The layout warning can only follow the write, since the layout is known only from
            // what WritePalettePatch returns.
            RomFile::WarnOfUnknownLayout(made.layout, path);
            // The size is read from disk after writing, so it is the patch file's actual length.
            report += QStringLiteral("%1: %2 patch, %3 bytes; %4 is unchanged.\n")
                          .arg(patchFile->path, PatchExtension(patchFile->format).toUpper(),
                               QString::number(QFileInfo(patchFile->path).size()), path);
            PrintOutAfterWriting(patchFile->path, report + PatchFileNotes(made, path, patchFile->format));
            return;
        }

        // The in-place write runs inside RomFile::Run with write access. Its InPlacePatch result
        // supplies the layout and sizes for the report.
        const InPlacePatch patch = RomFile::Run(RomFile::Access::Write, path, [&] {
            return WritePaletteInPlace(path, slot, choice.colors, fixChecksum);
        });
        RomFile::WarnOfUnknownLayout(patch.layout, path);
        // Raw and unknown layouts get no note here; an unknown layout was already warned about
        // above.
        if (patch.layout == RomLayout::Smd || patch.layout == RomLayout::ByteSwapped)
            report += QStringLiteral("%1 is %2: the bytes went where that layout keeps them.\n")
                          .arg(path, RomLayouts::Name(patch.layout));
        // Only this patch's own lengthening: another program may append to the file too.
        if (patch.Lengthened())
            report += QStringLiteral("%1 was %2 bytes long; it now ends after the record, at %3 bytes.\n")
                          .arg(path, QString::number(patch.sizeBefore), QString::number(patch.sizeAfter));
        // The report is printed only after the write has returned; any exception before this point
        // leaves standard output untouched.
        PrintOutAfterWriting(path, report);
    });
}
