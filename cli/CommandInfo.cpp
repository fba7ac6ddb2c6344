/*
 * Runs the info command. It opens a ROM for reading through RomFile::Run and asks RomImage for its
 * layout, size and console header. RunInfo accepts exactly one positional and the shared --json
 * option. Both report builders take the same RomImage and RomHeader. Each stops after the layout
 * and size when the header is absent: the text report says so, and the JSON report sets "header"
 * to null.
 */
#include "cli/CliError.h"
#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/Output.h"
#include "cli/RomFile.h"
#include "model/ConsoleWords.h"
#include "platform/HexText.h"
#include "rom/RomImage.h"
#include "rom/RomSlot.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

QString TextReport(const QString &path, const RomImage &rom, const RomHeader &header)
{
    QString text = QStringLiteral("%1\n").arg(path);
    // The label is left-aligned in 19 characters (negative field width). With the two leading
    // spaces and the separating space, every value starts 22 characters in; e.g. "Layout:" gets
    // twelve spaces of padding.
    const auto line = [&text](const char *label, const QString &value) {
        text += QStringLiteral("  %1 %2\n").arg(QLatin1String(label), -19).arg(value);
    };
    line("Layout:", RomLayouts::Name(rom.Layout()));
    line("Size:", QStringLiteral("%1 bytes").arg(rom.FileSize()));
    if (!header.present) {
        line("Header:", QStringLiteral("none (too short for a console header)"));
        return text;
    }
    // The text report passes the header strings through Printable with Backslashes::Escaped. The
    // JSON report below puts the same strings in as they are.
    line("Console:", Printable(header.consoleName, Backslashes::Escaped));
    line("Domestic title:", Printable(header.domesticTitle, Backslashes::Escaped));
    line("Overseas title:", Printable(header.overseasTitle, Backslashes::Escaped));
    line("ROM end:", HexText(header.romEnd));
    line("Stored checksum:", HexText(header.storedChecksum, 4));
    line("Computed checksum:", HexText(header.computedChecksum, 4));
    // Both checksums are printed as four hex digits before the verdict, so a wrong one shows which
    // value differs.
    line("Checksum:", header.ChecksumMatches() ? QStringLiteral("correct") : QStringLiteral("wrong"));
    return text;
}

QString JsonReport(const QString &path, const RomImage &rom, const RomHeader &header)
{
    QJsonObject report{{QStringLiteral("file"), path},
                       {QStringLiteral("layout"), RomLayouts::Key(rom.Layout())},
                       {QStringLiteral("size"), rom.FileSize()}};
    if (!header.present) {
        // The "header" key is kept, as null, so every report has the same top-level keys.
        report.insert(QStringLiteral("header"), QJsonValue::Null);
    } else {
        // romEnd appears twice, as a number widened to qint64 and as hex text. The checksums
        // appear only as hex text.
        report.insert(QStringLiteral("header"),
                      QJsonObject{{QStringLiteral("console"), header.consoleName},
                                  {QStringLiteral("domesticTitle"), header.domesticTitle},
                                  {QStringLiteral("overseasTitle"), header.overseasTitle},
                                  {QStringLiteral("romEnd"), qint64(header.romEnd)},
                                  {QStringLiteral("romEndHex"), HexText(header.romEnd)},
                                  {QStringLiteral("storedChecksum"), HexText(header.storedChecksum, 4)},
                                  {QStringLiteral("computedChecksum"), HexText(header.computedChecksum, 4)},
                                  {QStringLiteral("checksumMatches"), header.ChecksumMatches()}});
    }
    return QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented));
}

} // namespace

int RunInfo(const QStringList &arguments)
{
    CommandParser command({QStringLiteral("kvz-color info ROM [--json]")},
                          QStringLiteral("Prints what ROM is: its layout (raw, SMD interleaved, byte-swapped,\n"
                                         "or unknown, read as raw), its size, and its console header: the\n"
                                         "titles, the ROM end address, the stored and the computed checksum\n"
                                         "and whether they match. A file too short for a header has none."));
    const QCommandLineOption jsonOption = JsonOption();
    command.parser().addOption(jsonOption);
    const QStringList positionals{QStringLiteral("ROM")};
    // Exactly one positional, the ROM path. The --json flag is read before RomFile::Run so the
    // lambda only captures a bool.
    return command.Run(arguments, positionals, 1, 1, [&](const QStringList &given) {
        const QString path = given.at(0);
        const bool json = command.parser().isSet(jsonOption);

        // The report string is built entirely inside RomFile::Run with read access. PrintOut runs
        // only after it returns, so a failure while reading prints no partial report.
        PrintOut(RomFile::Run(RomFile::Access::Read, path, [&] {
            const RomImage rom = RomImage::Open(path);
            const RomHeader header = rom.Header();
            return json ? JsonReport(path, rom, header) : TextReport(path, rom, header);
        }));
    });
}
