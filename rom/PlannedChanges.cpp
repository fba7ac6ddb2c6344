#include "rom/PlannedChanges.h"

#include "platform/HexText.h"
#include "rom/HeaderChecksum.h"
#include "rom/PaletteRecord.h"
#include "rom/RomImage.h"

#include <QtEndian>

#include <algorithm>
#include <map>

namespace {

constexpr qint64 kRecordSize = std::tuple_size_v<PaletteRecord>;

// New bytes by file position: a patch changes a handful of them.
using BytePlan = std::map<qint64, char>;

bool CanLengthen(RomLayout layout)
{
    return layout == RomLayout::Raw || layout == RomLayout::Unknown;
}

void PlaceGameBytes(BytePlan &plan, const RomImage &rom, qint64 gameOffset, const QByteArray &bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i)
        plan[rom.FilePosition(gameOffset + i)] = bytes.at(i);
}

QByteArray WordBytes(std::uint16_t word)
{
    char bytes[2];
    qToBigEndian<quint16>(word, bytes);
    return QByteArray(bytes, 2);
}

// What the word at gameOffset adds to the checksum now: nothing past the end, its
// high byte alone when the game ends in its middle.
std::uint16_t WordContribution(const RomImage &rom, qint64 gameOffset)
{
    HeaderChecksum::WordSum sum;
    sum.Add(rom.ReadGame(gameOffset, 2));
    return sum.Value();
}

// The checksum of the ROM once the record is in: the record's words replace what
// their places add today. Zero bytes of a lengthening add nothing; records start on
// even offsets past 0x200, so their words are words of the sum.
std::uint16_t ChecksumWithRecord(const RomImage &rom, qint64 offset, const PaletteRecord &record)
{
    std::uint16_t sum = rom.ComputedChecksum();
    for (qint64 k = 0; k < kRecordSize; k += 2) {
        const auto word = qFromBigEndian<quint16>(record.data() + k);
        sum = static_cast<std::uint16_t>(sum - WordContribution(rom, offset + k) + word);
    }
    return sum;
}

// Runs of consecutive positions; in a file too short, zero bytes fill the way from
// its end to the first new byte past it.
std::vector<ByteChange> Runs(const BytePlan &plan, qint64 fileSize)
{
    std::vector<ByteChange> changes;
    qint64 next = -1; // the position just after the last run
    for (const auto &[position, value] : plan) {
        if (position > fileSize && position > next) {
            // Past the end: zeros from where the file or the last run ends.
            const qint64 from = std::max(next, fileSize);
            if (from != next)
                changes.push_back({from, {}});
            changes.back().bytes.append(QByteArray(static_cast<qsizetype>(position - from), '\0'));
            next = position;
        }
        if (position != next)
            changes.push_back({position, {}});
        changes.back().bytes.append(value);
        next = position + 1;
    }
    return changes;
}

} // namespace

bool CannotHold(const RomImage &rom, const RomSlot &slot)
{
    return !CanLengthen(rom.Layout()) && slot.Offset() + kRecordSize > rom.GameSize();
}

std::vector<ByteChange> PlannedPaletteChanges(const RomImage &rom, const RomSlot &slot,
                                              const std::array<TColor, 3> &colors, bool fixChecksum)
{
    const qint64 offset = slot.Offset();
    if (CannotHold(rom, slot))
        throw RomError(QStringLiteral("the palette at %1 lies past the end of this %2 file, which cannot be "
                                      "lengthened")
                           .arg(HexText(offset), RomLayouts::Name(rom.Layout())));
    const PaletteRecord record = MakePaletteRecord(colors[0], colors[1], colors[2]);
    BytePlan plan;
    PlaceGameBytes(plan, rom, offset,
                   QByteArray(reinterpret_cast<const char *>(record.data()), static_cast<qsizetype>(kRecordSize)));
    if (fixChecksum)
        PlaceGameBytes(plan, rom, HeaderChecksum::StoredAt, WordBytes(ChecksumWithRecord(rom, offset, record)));
    return Runs(plan, rom.FileSize());
}

std::vector<ByteChange> PlannedPaletteChanges(const QByteArray &rom, const RomSlot &slot,
                                              const std::array<TColor, 3> &colors, bool fixChecksum)
{
    return PlannedPaletteChanges(RomImage(rom), slot, colors, fixChecksum);
}

std::vector<ByteChange> PlannedChecksumFix(const RomImage &rom, RomHeader *found)
{
    const RomHeader header = rom.Header();
    if (found)
        *found = header;
    if (!header.present)
        throw RomError(QStringLiteral("it is %1 bytes long, too short for a console header (at least %2 bytes)")
                           .arg(QString::number(rom.FileSize()), QString::number(RomHeader::End)));
    if (header.ChecksumMatches())
        return {};
    BytePlan plan;
    PlaceGameBytes(plan, rom, HeaderChecksum::StoredAt, WordBytes(header.computedChecksum));
    return Runs(plan, rom.FileSize());
}

QByteArray WithChanges(QByteArray rom, const std::vector<ByteChange> &changes)
{
    for (const ByteChange &change : changes) {
        const qint64 end = change.position + change.bytes.size();
        if (rom.size() < end)
            rom.resize(static_cast<qsizetype>(end), '\0');
        rom.replace(static_cast<qsizetype>(change.position), change.bytes.size(), change.bytes);
    }
    return rom;
}
