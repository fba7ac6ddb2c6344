/*
 * Reads the palette records in a ROM as the game sees them and describes each one. ReadSlotRecord
 * reads the record's bytes through RomImage::ReadGame, so any layout the image detects is undone
 * before decoding, then sorts the result into PastEnd, NotAColor or Colors. The SlotRecord members
 * then give the words as colours, colour codes, byte text or a reason. ReadAllSlotRecords does
 * this for every slot in AllSlots order.
 */
#include "rom/RomPalettes.h"

#include "model/ConsoleColor.h"
#include "model/ConsoleWords.h"
#include "rom/PaletteRecord.h"
#include "rom/RomImage.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>

namespace {

// The record's length in bytes, taken from PaletteRecord's element count so that the read matches
// that type.
constexpr qint64 kRecordSize = std::tuple_size_v<PaletteRecord>;

} // namespace

std::array<QString, 3> SlotRecord::Codes() const
{
    std::array<QString, 3> codes;
    for (std::size_t k = 0; k < 3; ++k)
        codes[k] = ColorCode(ColorOfWord(words[k]));
    return codes;
}

std::array<TColor, 3> SlotRecord::Colors() const
{
    return {ColorOfWord(words[0]), ColorOfWord(words[1]), ColorOfWord(words[2])};
}

QString SlotRecord::Problem() const
{
    switch (status) {
    case Status::PastEnd:
        return QStringLiteral("past the end of the file");
    case Status::NotAColor:
        return QStringLiteral("not a console colour");
    case Status::Colors:
        break;
    }
    return {};
}

QString SlotRecord::BytesText() const
{
    QStringList bytes;
    for (const std::uint16_t word : words) {
        const QString text = WordText(word);
        // Each word's text is split after its first two characters into two byte pairs, high byte
        // first.
        bytes << text.left(2) << text.mid(2);
    }
    return bytes.join(QLatin1Char(' '));
}

SlotRecord ReadSlotRecord(const RomImage &rom, const RomSlot &slot)
{
    SlotRecord record;
    record.slot = slot;
    const QByteArray bytes = rom.ReadGame(slot.Offset(), kRecordSize);
    // A short read means the file ends inside the record: status is PastEnd and words stay zero.
    if (bytes.size() < kRecordSize) {
        record.status = SlotRecord::Status::PastEnd;
        return record;
    }
    for (std::size_t k = 0; k < 3; ++k)
        record.words[k] = qFromBigEndian<quint16>(bytes.constData() + 2 * k);
    // One word that IsConsoleWord rejects is enough to make the whole record NotAColor.
    const bool allColors = std::all_of(record.words.begin(), record.words.end(), IsConsoleWord);
    record.status = allColors ? SlotRecord::Status::Colors : SlotRecord::Status::NotAColor;
    return record;
}

SlotRecord ReadSlotRecord(const QByteArray &rom, const RomSlot &slot)
{
    // The bytes are wrapped in a RomImage, so an in-memory image gets the same layout detection as
    // a file.
    return ReadSlotRecord(RomImage(rom), slot);
}

std::vector<SlotRecord> ReadAllSlotRecords(const RomImage &rom)
{
    std::vector<SlotRecord> records;
    for (const RomSlot &slot : AllSlots())
        records.push_back(ReadSlotRecord(rom, slot));
    return records;
}
