/*
 * Runs the diff command: OUT's extension picks IPS or BPS, the --linear and --delta flags pick the
 * BPS method, and PatchFiles::Diff writes the patch and reports each input's layout. Every
 * command-line check is made before Diff is called, so a usage error is thrown before Diff runs
 * and OUT is not written. The report gives OUT's size as read back from disk and adds a line for
 * each input stored as SMD or byte-swapped.
 */
#include "cli/CliError.h"
#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "rom/PatchFiles.h"

#include <QFileInfo>

int RunDiff(const QStringList &arguments)
{
    CommandParser command({QStringLiteral("kvz-color diff ORIGINAL MODIFIED OUT.ips"),
                           QStringLiteral("kvz-color diff ORIGINAL MODIFIED OUT.bps [--linear | --delta]")},
                          QStringLiteral("Writes a patch that turns ORIGINAL into MODIFIED, in the format OUT's\n"
                                         "extension names: IPS (.ips) or BPS (.bps, which also carries the CRC-32s\n"
                                         "of both files, so it refuses any other original). The files may differ\n"
                                         "in length. Only OUT is written; an existing OUT is replaced.\n"
                                         "SMD interleaved and byte-swapped files are compared in the game's own\n"
                                         "byte order, so the patch is the one for the raw ROMs.\n"
                                         "\n"
                                         "A BPS patch is written one of two ways. The linear way compares the\n"
                                         "bytes at the same positions: fast, and as small as any for bytes\n"
                                         "changed in place. The delta way copies from anywhere in ORIGINAL, or\n"
                                         "from new bytes already written, so data inserted, removed or moved\n"
                                         "costs only what is new; it takes longer (about a quarter of a second\n"
                                         "for 4 MiB). Unless told, diff writes the linear patch, and the delta\n"
                                         "one instead when the files differ in length or the linear patch is\n"
                                         "larger than 1/256 of MODIFIED, keeping the smaller of the two."));
    const QCommandLineOption linearOption(QStringLiteral("linear"),
                                          QStringLiteral("BPS: always write the linear patch."));
    const QCommandLineOption deltaOption(QStringLiteral("delta"), QStringLiteral("BPS: always write the delta patch."));
    command.parser().addOptions({linearOption, deltaOption});
    const QStringList positionals{QStringLiteral("ORIGINAL"), QStringLiteral("MODIFIED"), QStringLiteral("OUT")};
    return command.Run(arguments, positionals, 3, 3, [&](const QStringList &given) {
        const QString &out = given.at(2);
        // The format is judged from OUT's name alone; nullopt stops the command with a usage
        // error.
        const std::optional<PatchFormat> format = PatchFormatOfName(out);
        if (!format)
            throw UsageError(QStringLiteral("\"%1\" names no patch format: end it in .ips or .bps").arg(out));
        const bool linear = command.parser().isSet(linearOption);
        const bool delta = command.parser().isSet(deltaOption);
        // The two flags exclude each other: giving both is an error, not a case where the last one
        // wins.
        if (linear && delta)
            throw UsageError(QStringLiteral("give --linear or --delta, not both"));
        // Either flag with an IPS name is refused rather than ignored; for example, "diff a b
        // out.ips --delta" fails with "--delta is for BPS patches".
        if ((linear || delta) && *format != PatchFormat::Bps)
            throw UsageError(QStringLiteral("--%1 is for BPS patches: \"%2\" names an IPS one")
                                 .arg(linear ? QStringLiteral("linear") : QStringLiteral("delta"), out));
        // Chosen is the value when neither flag is set, and for an IPS name the method is always
        // Chosen, since both flags were refused above. For a 4 MiB MODIFIED, the 1/256 limit in
        // the help text is 16 KiB.
        const BpsMethod method = linear ? BpsMethod::Linear : delta ? BpsMethod::Delta : BpsMethod::Chosen;
        PatchFiles::DiffReport layouts;
        // Diff writes OUT and also returns the layouts it found for ORIGINAL and for MODIFIED.
        layouts = PatchFiles::Diff(given.at(0), given.at(1), out, method);
        QString report = QStringLiteral("%1: %2 bytes\n").arg(out, QString::number(QFileInfo(out).size()));
        // Each input is checked on its own, so the report carries zero, one or two layout lines;
        // raw and unknown inputs add none.
        for (const auto &[name, layout] :
             {std::pair{given.at(0), layouts.original}, std::pair{given.at(1), layouts.modified}})
            if (layout == RomLayout::Smd || layout == RomLayout::ByteSwapped)
                report += QStringLiteral("%1 is %2: compared in the game's own byte order, as the raw ROM.\n")
                              .arg(name, RomLayouts::Name(layout));
        PrintOutAfterWriting(out, report);
    });
}
