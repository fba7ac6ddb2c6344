#include "cli/CliError.h"
#include "cli/ColorArguments.h"
#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/HelpTexts.h"
#include "cli/Output.h"
#include "cli/RomFile.h"
#include "rom/PaletteRecord.h"
#include "rom/RomPatcher.h"

int RunPatch(const QStringList &arguments)
{
    CommandParser command({QStringLiteral("kvz-color patch ROM SLOT COLOR1 COLOR2 COLOR3"),
                           QStringLiteral("kvz-color patch ROM SLOT --preset NAME")},
                          QStringLiteral("Writes three colours into a palette slot of ROM, in place, with the\n"
                                         "editor's own writer: the six bytes of the record change and nothing\n"
                                         "else (a raw file too short for the record is lengthened with zero\n"
                                         "bytes, as the editor does). SMD interleaved and byte-swapped files get\n"
                                         "the bytes where their layout keeps them. Prints the offset and the\n"
                                         "bytes written."),
                          HelpTexts::Join({HelpTexts::Colors(), HelpTexts::Slots(), HelpTexts::Presets(),
                                           HelpTexts::ExitStatus()}));
    const QCommandLineOption presetOption = PresetOption();
    command.parser().addOption(presetOption);
    if (!command.Parse(arguments.mid(1)))
        return static_cast<int>(ExitCode::Success);

    // The whole command line is checked before the file is touched.
    const QStringList given = command.Positionals(
        {QStringLiteral("ROM"), QStringLiteral("SLOT"), QStringLiteral("colours")}, 2, 5);
    const QString path = given.at(0);
    const RomSlot slot = ParseSlot(given.at(1));
    const PaletteChoice choice = ParsePaletteChoice(given.mid(2), command.OptionalValue(presetOption));

    const InPlacePatch patch =
        RomFile::Writing(path, [&] { return WritePaletteInPlace(path, slot, choice.colors, false); });

    const PaletteRecord record = MakePaletteRecord(choice.colors[0], choice.colors[1], choice.colors[2]);
    const QByteArray bytes(reinterpret_cast<const char *>(record.data()), static_cast<qsizetype>(record.size()));
    QString report = QStringLiteral("%1 (%2) at %3: %4\n")
                         .arg(slot.Name(), slot.Key(), OffsetText(slot.Offset()),
                              QString::fromLatin1(bytes.toHex(' ').toUpper()));
    if (patch.layout == RomLayout::Smd || patch.layout == RomLayout::ByteSwapped)
        report += QStringLiteral("%1 is %2: the bytes went where that layout keeps them.\n")
                      .arg(path, RomLayouts::Name(patch.layout));
    // Only this patch's own lengthening: another program may append to the file too.
    if (patch.Lengthened())
        report += QStringLiteral("%1 was %2 bytes long; it now ends after the record, at %3 bytes.\n")
                      .arg(path)
                      .arg(patch.sizeBefore)
                      .arg(patch.sizeAfter);
    PrintOut(report);
    return static_cast<int>(ExitCode::Success);
}
