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
    const QCommandLineOption fixOption(
        QStringLiteral("fix"), QStringLiteral("Write the computed checksum at 0x18E (those two bytes only)."));
    command.parser().addOption(fixOption);
    const QStringList positionals{QStringLiteral("ROM")};
    return command.Run(arguments, positionals, 1, 1, [&](const QStringList &given) {
        const QString path = given.at(0);
        const bool fix = command.parser().isSet(fixOption);

        const RomHeader header = RomFile::Run(RomFile::Access::Read, path,
                                              [&] { return RomImage::Open(path).Header(); });
        if (!header.present)
            throw FileError(QStringLiteral("cannot check \"%1\": it is too short for a console header (at least %2 "
                                           "bytes of game)")
                                .arg(path)
                                .arg(RomHeader::End));
        const std::uint16_t stored = header.storedChecksum;
        const std::uint16_t computed = header.computedChecksum;

        QString report = QStringLiteral("Stored checksum:   %1\nComputed checksum: %2\n")
                             .arg(HexText(stored, 4), HexText(computed, 4));
        if (stored == computed) {
            report += QStringLiteral("The checksum is correct.\n");
        } else if (!fix) {
            report += QStringLiteral("The checksum is wrong; --fix writes the computed one.\n");
        } else {
            // Worked out again under the file's lock, in the file's own layout.
            RomFile::Run(RomFile::Access::Write, path, [&] { return FixChecksumInPlace(path); });
            report += QStringLiteral("Wrote %1 at %2.\n").arg(HexText(computed, 4), HexText(HeaderChecksum::StoredAt));
            PrintOutAfterWriting(path, report);
            return;
        }
        PrintOut(report);
    });
}
