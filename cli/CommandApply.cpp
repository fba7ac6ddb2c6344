/*
 * Runs the apply command: it takes exactly the three positionals ROM, PATCH and OUT and has
 * PatchFiles::Apply write OUT, which hands back ROM's layout. That layout drives both the
 * unknown-layout warning and an extra report line for SMD or byte-swapped ROMs.
 */
#include "cli/CliError.h"
#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/RomFile.h"
#include "rom/PatchFiles.h"

#include <QFileInfo>

int RunApply(const QStringList &arguments)
{
    CommandParser command({QStringLiteral("kvz-color apply ROM PATCH OUT")},
                          QStringLiteral("Applies an IPS or BPS patch (told apart by its first bytes) to ROM and\n"
                                         "writes the result to OUT. ROM is only read; OUT may not be ROM itself.\n"
                                         "A BPS patch made for another file is refused. An existing OUT is\n"
                                         "replaced only once the whole result is on disk.\n"
                                         "Patches are for the raw ROM: to an SMD interleaved or byte-swapped ROM\n"
                                         "the patch is applied in the game's own byte order, and OUT is written\n"
                                         "in ROM's layout. A ROM of no known layout is taken as raw, with a\n"
                                         "warning."));
    const QStringList positionals{QStringLiteral("ROM"), QStringLiteral("PATCH"), QStringLiteral("OUT")};
    return command.Run(arguments, positionals, 3, 3, [&](const QStringList &given) {
        const QString &out = given.at(2);
        // An empty name is refused before any file is read, as a usage error (exit code 2) rather
        // than a file error.
        if (out.isEmpty())
            throw UsageError(QStringLiteral("the output file name is empty"));
        RomLayout layout = RomLayout::Unknown;
        layout = PatchFiles::Apply(given.at(0), given.at(1), out).layout;
        RomFile::WarnOfUnknownLayout(layout, given.at(0));
        // The size is read from OUT after Apply has returned, so it is what is on disk.
        QString report = QStringLiteral("%1: %2 bytes\n").arg(out, QString::number(QFileInfo(out).size()));
        // Raw and unknown layouts add no line here; Unknown has already been warned about above.
        if (layout == RomLayout::Smd || layout == RomLayout::ByteSwapped)
            report += QStringLiteral("%1 is %2: the patch went to the game's bytes, and %3 is %2 too.\n")
                          .arg(given.at(0), RomLayouts::Name(layout), out);
        PrintOutAfterWriting(out, report);
    });
}
