/*
 * Reads the three palette words of a slot from a ROM buffer, classifies them, and formats them as
 * colour codes or bytes; PaletteReach tells how much file start covers every slot.
 */
#include "cli/RomPalettes.h"

#include "cli/ConsoleWords.h"
#include "model/ConsoleColor.h"
#include "rom/PaletteRecord.h"

#include <QStringList>

#include <algorithm>

namespace {

// Bytes in one record: the element count of PaletteRecord.
constexpr qint64 kRecordSize = std::tuple_size_v<PaletteRecord>;

} // namespace

std::array<QString, 3> SlotRecord::Codes() const
{
    std::array<QString, 3> codes;
    for (std::size_t k = 0; k < 3; ++k)
        codes[k] = ColorCode(ColorOfWord(words[k]));
    return codes;
}

QString SlotRecord::BytesText() const
{
    QStringList bytes;
    for (const std::uint16_t word : words) {
        // Each word's text is split after two characters into its high and low byte, as in the
        // header's "04 2C".
        const QString text = WordText(word);
        bytes << text.left(2) << text.mid(2);
    }
    return bytes.join(QLatin1Char(' '));
}

SlotRecord ReadSlotRecord(const QByteArray &rom, const RomSlot &slot)
{
    SlotRecord record;
    record.slot = slot;
    const qint64 offset = slot.Offset();
    // A record needs kRecordSize bytes from the offset; a shorter buffer gives PastEnd and leaves
    // the words zero.
    if (rom.size() < offset + kRecordSize) {
        record.status = SlotRecord::Status::PastEnd;
        return record;
    }
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(rom.constData() + offset);
    for (std::size_t k = 0; k < 3; ++k)
        record.words[k] = static_cast<std::uint16_t>((bytes[2 * k] << 8) | bytes[2 * k + 1]);
    const bool allColors = std::all_of(record.words.begin(), record.words.end(), IsConsoleWord);
    record.status = allColors ? SlotRecord::Status::Colors : SlotRecord::Status::NotAColor;
    return record;
}

qint64 PaletteReach(bool withExtended)
{
    qint64 reach = 0;
    for (const RomSlot &slot : StandardSlots())
        reach = std::max(reach, slot.Offset() + kRecordSize);
    if (withExtended)
        for (const RomSlot &slot : ExtendedSlots())
            reach = std::max(reach, slot.Offset() + kRecordSize);
    return reach;
}
