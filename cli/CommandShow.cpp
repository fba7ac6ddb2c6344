/*
 * Runs the show command. It opens ROM for reading through RomFile::Run and reads one SlotRecord
 * per slot with ReadSlotRecord. The results are printed as text or as JSON. The standard slots
 * come from StandardSlots and, with --extended, the extended slots from ExtendedSlots. Both report
 * builders take the same record vectors, so the two formats list the same slots in the same order.
 * Each record has a status, and a slot that is past the end or holds no colour is reported as such
 * instead of stopping the run.
 */
#include "cli/CliError.h"
#include "cli/CommandParser.h"
#include "cli/Commands.h"
#include "cli/HelpTexts.h"
#include "cli/Output.h"
#include "cli/RomFile.h"
#include "platform/HexText.h"
#include "rom/RomImage.h"
#include "rom/RomPalettes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Colors gives the three codes separated by spaces. PastEnd gives only the problem text, since
// there are no bytes to show. NotAColor gives the problem followed by the record's bytes in
// parentheses.
QString StatusText(const SlotRecord &record)
{
    switch (record.status) {
    case SlotRecord::Status::Colors:
        return record.Codes()[0] + QLatin1Char(' ') + record.Codes()[1] + QLatin1Char(' ') + record.Codes()[2];
    case SlotRecord::Status::PastEnd:
        return record.Problem();
    case SlotRecord::Status::NotAColor:
        return QStringLiteral("%1 (%2)").arg(record.Problem(), record.BytesText());
    }
    // Reached only for a status value outside the three enumerators; it yields an empty string.
    return {};
}

// Fixed keys for the JSON "status" field, kept apart from the human wording that StatusText
// builds.
QString StatusKey(SlotRecord::Status status)
{
    switch (status) {
    case SlotRecord::Status::Colors:
        return QStringLiteral("ok");
    case SlotRecord::Status::PastEnd:
        return QStringLiteral("past-end");
    case SlotRecord::Status::NotAColor:
        return QStringLiteral("not-a-colour");
    }
    return {};
}

QJsonObject SlotJson(const SlotRecord &record)
{
    QJsonObject object{
        {QStringLiteral("slot"), record.slot.Key()},
        {QStringLiteral("name"), record.slot.Name()},
        {QStringLiteral("offset"), record.slot.Offset()},
        {QStringLiteral("offsetHex"), HexText(record.slot.Offset())},
        {QStringLiteral("status"), StatusKey(record.status)},
    };
    // Extended slots also get a number that starts at 1, as in the text report: index 0 becomes 1.
    if (record.slot.kind == RomSlot::Kind::Extended)
        object.insert(QStringLiteral("number"), record.slot.index + 1);
    // PastEnd records have no bytes, so the key is left out rather than given an empty value.
    if (record.status != SlotRecord::Status::PastEnd)
        object.insert(QStringLiteral("bytes"), record.BytesText());
    // The "codes" array appears only for the Colors status; the other statuses have no valid
    // codes.
    if (record.status == SlotRecord::Status::Colors) {
        const auto codes = record.Codes();
        object.insert(QStringLiteral("codes"), QJsonArray{codes[0], codes[1], codes[2]});
    }
    return object;
}

// One ReadSlotRecord call per slot, in the given order, so the reports keep the order of
// StandardSlots and ExtendedSlots.
std::vector<SlotRecord> ReadAll(const RomImage &rom, const std::vector<RomSlot> &wanted)
{
    std::vector<SlotRecord> records;
    for (const RomSlot &slot : wanted)
        records.push_back(ReadSlotRecord(rom, slot));
    return records;
}

QString TextReport(const QString &path, const RomImage &rom, const std::vector<SlotRecord> &standard,
                   const std::vector<SlotRecord> &extended, bool withExtended)
{
    // The first line gives the path, the size in decimal bytes and the layout name; the slot lines
    // follow.
    QString text = QStringLiteral("%1: %2 bytes (layout: %3)\nStandard palettes:\n")
                       .arg(path, QString::number(rom.FileSize()), RomLayouts::Name(rom.Layout()));
    for (const SlotRecord &record : standard)
        text += QStringLiteral("  %1 %2  %3\n")
                    .arg(record.slot.Name(), -19)
                    .arg(HexText(record.slot.Offset()), -6)
                    .arg(StatusText(record));
    if (withExtended) {
        text += QStringLiteral("Extended palettes:\n");
        for (const SlotRecord &record : extended)
            text += QStringLiteral("  %1  %2  %3\n")
                        .arg(record.slot.index + 1, 2)
                        .arg(HexText(record.slot.Offset()))
                        .arg(StatusText(record));
    }
    return text;
}

QString JsonReport(const QString &path, const RomImage &rom, const std::vector<SlotRecord> &standard,
                   const std::vector<SlotRecord> &extended, bool withExtended)
{
    QJsonArray standardArray;
    for (const SlotRecord &record : standard)
        standardArray.append(SlotJson(record));
    QJsonObject report{{QStringLiteral("file"), path},
                       {QStringLiteral("size"), rom.FileSize()},
                       {QStringLiteral("layout"), RomLayouts::Key(rom.Layout())},
                       {QStringLiteral("standard"), standardArray}};
    // The "extended" key is present only with --extended; without it, the JSON has no such key
    // rather than an empty array.
    if (withExtended) {
        QJsonArray extendedArray;
        for (const SlotRecord &record : extended)
            extendedArray.append(SlotJson(record));
        report.insert(QStringLiteral("extended"), extendedArray);
    }
    return QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented));
}

} // namespace

int RunShow(const QStringList &arguments)
{
    CommandParser command({QStringLiteral("kvz-color show ROM [--extended] [--json]")},
                          QStringLiteral("Prints the car palettes stored in ROM: the eight of the game in the\n"
                                         "order of the editor's patch menu, with their offsets and colour codes.\n"
                                         "Raw, SMD interleaved and byte-swapped files are read alike; offsets\n"
                                         "are the game's.\n"
                                         "A slot past the end of the file, or holding a word that is no console\n"
                                         "colour, says so; the others still print."),
                          {HelpTexts::Slots()});
    const QCommandLineOption extendedOption(QStringLiteral("extended"),
                                            QStringLiteral("Also print the 24 extended palettes, numbered 1 to 24."));
    const QCommandLineOption jsonOption = JsonOption();
    command.parser().addOption(extendedOption);
    command.parser().addOption(jsonOption);
    const QStringList positionals{QStringLiteral("ROM")};
    // Exactly one positional, the ROM path. Both flags are read before RomFile::Run, so its lambda
    // only captures bools.
    return command.Run(arguments, positionals, 1, 1, [&](const QStringList &given) {
        const QString path = given.at(0);
        const bool withExtended = command.parser().isSet(extendedOption);

        // Only the few bytes of each record are read, however large the file.
        const bool json = command.parser().isSet(jsonOption);
        PrintOut(RomFile::Run(RomFile::Access::Read, path, [&] {
            const RomImage rom = RomImage::Open(path);
            const auto standard = ReadAll(rom, StandardSlots());
            // Extended records are read only when asked for. Otherwise an empty vector is passed,
            // and the builders ignore it because withExtended is false.
            const auto extended = withExtended ? ReadAll(rom, ExtendedSlots()) : std::vector<SlotRecord>{};
            return json ? JsonReport(path, rom, standard, extended, withExtended)
                        : TextReport(path, rom, standard, extended, withExtended);
        }));
    });
}
