/*
 * Runs the checksum command: it reads ROM's header through RomFile::Run with read access and
 * reports the stored and computed checksums. With --fix and a mismatch, the checksum is recomputed
 * and written through RomFile::Run with write access, and that result replaces the header first
 * read. The closing line says either what was written or whether the checksum is correct.
 */
#include "cli/CliError.h"
#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/RomFile.h"
#include "model/ConsoleWords.h"
#include "platform/HexText.h"
#include "rom/HeaderChecksum.h"
#include "rom/RomImage.h"
#include "rom/RomPatcher.h"
#include "rom/RomSlot.h"

int RunChecksum(const QStringList &arguments)
{
    CommandParser command({QStringLiteral("kvz-color checksum ROM [--fix]")},
                          QStringLiteral("Prints the checksum stored in the console header of ROM (the word at\n"
                                         "0x18E) and the one computed from the file: the sum, modulo 65536, of\n"
                                         "the big-endian words from 0x200 to the end. Raw, SMD interleaved and\n"
                                         "byte-swapped files alike; the file is read in pieces."));
    const QCommandLineOption fixOption(QStringLiteral("fix"),
                                       QStringLiteral("Write the computed checksum at 0x18E (those two bytes only)."));
    command.parser().addOption(fixOption);
    const QStringList positionals{QStringLiteral("ROM")};
    return command.Run(arguments, positionals, 1, 1, [&](const QStringList &given) {
        const QString path = given.at(0);
        const bool fix = command.parser().isSet(fixOption);

        // Only the header leaves the lambda; the RomImage opened to get it is a temporary inside
        // it.
        RomHeader header = RomFile::Run(RomFile::Access::Read, path, [&] { return RomImage::Open(path).Header(); });
        // A file too short for a header can be neither checked nor fixed, so this is a file error
        // (exit code 1), not a usage one.
        if (!header.present)
            throw FileError(QStringLiteral("cannot check \"%1\": it is too short for a console header (at least %2 "
                                           "bytes of game)")
                                .arg(path, QString::number(RomHeader::End)));
        bool written = false;
        // With --fix on a file whose checksum already matches, nothing is written and the report
        // below reads as a plain check.
        if (fix && !header.ChecksumMatches()) {
            // Worked out again under the file's lock, in the file's own layout: what is
            // reported is what the file held then, and what was written.
            const ChecksumFix fixed = RomFile::Run(RomFile::Access::Write, path,
                                                   [&] { return FixChecksumInPlace(path); });
            header = fixed.header;
            // written follows the patch's changes, not --fix: an empty change list means the file
            // needed nothing when it was read again for the write.
            written = !fixed.patch.changes.empty();
        }

        QString report = QStringLiteral("Stored checksum:   %1\nComputed checksum: %2\n")
                             .arg(HexText(header.storedChecksum, 4), HexText(header.computedChecksum, 4));
        // After a write the report goes out through PrintOutAfterWriting with the path, and the
        // return skips the correct-or-wrong verdict.
        if (written) {
            report += QStringLiteral("Wrote %1 at %2.\n")
                          .arg(HexText(header.computedChecksum, 4), HexText(HeaderChecksum::StoredAt));
            PrintOutAfterWriting(path, report);
            return;
        }
        // Reached without --fix, or when --fix found nothing to write.
        report += header.ChecksumMatches() ? QStringLiteral("The checksum is correct.\n")
                                           : QStringLiteral("The checksum is wrong; --fix writes the computed one.\n");
        PrintOut(report);
    });
}
