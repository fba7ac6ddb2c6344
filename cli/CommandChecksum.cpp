#include "cli/CliError.h"
#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/ConsoleWords.h"
#include "cli/HelpTexts.h"
#include "cli/HeaderChecksum.h"
#include "cli/Output.h"
#include "cli/RomFile.h"
#include "cli/RomSlot.h"

namespace {

QString WordHex(std::uint16_t word)
{
    return QStringLiteral("0x") + WordText(word);
}

} // namespace

int RunChecksum(const QStringList &arguments)
{
    CommandParser command({QStringLiteral("kvz-color checksum ROM [--fix]")},
                          QStringLiteral("Prints the checksum stored in the console header of ROM (the word at\n"
                                         "0x18E) and the one computed from the file: the sum, modulo 65536, of\n"
                                         "the big-endian words from 0x200 to the end."),
                          HelpTexts::ExitStatus());
    const QCommandLineOption fixOption(
        QStringLiteral("fix"), QStringLiteral("Write the computed checksum at 0x18E (those two bytes only)."));
    command.parser().addOption(fixOption);
    if (!command.Parse(arguments.mid(1)))
        return static_cast<int>(ExitCode::Success);
    const QString path = command.Positionals({QStringLiteral("ROM")}, 1, 1).at(0);
    const bool fix = command.parser().isSet(fixOption);

    const RomFile::Contents rom = RomFile::Read(path);
    if (rom.size < HeaderChecksum::SummedFrom)
        throw FileError(QStringLiteral("cannot check \"%1\": it is %2 bytes long, too short for a console header "
                                       "(at least %3 bytes)")
                            .arg(path)
                            .arg(rom.size)
                            .arg(HeaderChecksum::SummedFrom));
    const std::uint16_t stored = HeaderChecksum::Stored(rom.bytes);
    const std::uint16_t computed = HeaderChecksum::Computed(rom.bytes);

    QString report =
        QStringLiteral("Stored checksum:   %1\nComputed checksum: %2\n").arg(WordHex(stored), WordHex(computed));
    if (stored == computed) {
        report += QStringLiteral("The checksum is correct.\n");
    } else if (!fix) {
        report += QStringLiteral("The checksum is wrong; --fix writes the computed one.\n");
    } else {
        const char bytes[] = {static_cast<char>(computed >> 8), static_cast<char>(computed & 0xFF)};
        RomFile::WriteAt(path, HeaderChecksum::StoredAt, QByteArray(bytes, 2));
        report += QStringLiteral("Wrote %1 at %2.\n").arg(WordHex(computed), OffsetText(HeaderChecksum::StoredAt));
    }
    PrintOut(report);
    return static_cast<int>(ExitCode::Success);
}
