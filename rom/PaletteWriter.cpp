#include "rom/PaletteWriter.h"

#include "platform/Messages.h"
#include "platform/FileSync.h"
#include "rom/PaletteRecord.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>

namespace {

// Where a slot outside its table points: nowhere, so the write fails.
constexpr qint64 kNoOffset = -1;
constexpr qint64 kRecordSize = std::tuple_size_v<PaletteRecord>;
constexpr qint64 kZeroChunk = 64 * 1024;

bool WriteAll(QFile &file, const char *data, qint64 size)
{
    // A short count is a failure too: the disk filled up or a size limit was hit.
    return file.write(data, size) == size;
}

// Lengthens the file with zero bytes up to offset. Written out rather than left to a
// seek past the end, whose gap Qt leaves undefined.
bool ZeroFillUpTo(QFile &file, qint64 offset)
{
    qint64 end = file.size();
    if (end >= offset)
        return true;
    if (!file.seek(end))
        return false;
    const QByteArray zeros(static_cast<qsizetype>(std::min(offset - end, kZeroChunk)), '\0');
    while (end < offset) {
        const qint64 count = std::min(offset - end, static_cast<qint64>(zeros.size()));
        if (!WriteAll(file, zeros.constData(), count))
            return false;
        end += count;
    }
    return true;
}

bool PlaceRecord(const QString &fileName, qint64 offset, const PaletteRecord &record)
{
    if (offset < 0)
        return false;
    // A ROM is patched, never made: ExistingOnly refuses a missing file, and without
    // Truncate every other byte stays. Unbuffered, so a failing write fails right here.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return false;
    // A device or pipe has no offsets to patch at (Qt would refuse the seek anyway).
    if (file.isSequential())
        return false;
    const bool written = ZeroFillUpTo(file, offset) && file.seek(offset)
        && WriteAll(file, reinterpret_cast<const char *>(record.data()), kRecordSize) && SyncToStorage(file);
    file.close();
    // close() reports its own failure only through error().
    return written && file.error() == QFileDevice::NoError;
}

// The one implementation behind both writers; they differ only in the offset.
bool WriteRecord(const QString &fileName, qint64 offset, const PaletteRecord &record)
{
    bool written = false;
    try {
        written = PlaceRecord(fileName, offset, record);
    } catch (...) {
        // Out of memory for the zero fill, say: the patch failed like any other.
        written = false;
    }
    if (!written)
        ShowMessage(QStringLiteral("Unable to save changes"));
    return written;
}

} // namespace

bool WriteStandardPalette(const QString &fileName, int slot, TColor color1, TColor color2, TColor color3)
{
    const qint64 offset = StandardSlot::IsValid(slot) ? StandardSlot::Offset(slot) : kNoOffset;
    return WriteRecord(fileName, offset, MakePaletteRecord(color1, color2, color3));
}

bool WriteExtendedPalette(const QString &fileName, int slot, TColor color1, TColor color2, TColor color3)
{
    const qint64 offset = ExtendedSlot::IsValid(slot) ? ExtendedSlot::Offset(slot) : kNoOffset;
    return WriteRecord(fileName, offset, MakePaletteRecord(color1, color2, color3));
}
