/*
 * Writes the pieces of a BPS patch into a byte array: the header, the format's variable-length
 * numbers with the actions and offsets built on them, raw target bytes, and the three closing
 * CRC-32s.
 */
#include "rom/BpsEncoding.h"

#include "rom/Crc32.h"

#include <QtEndian>

namespace Bps {

namespace {

void AppendLittleEndian(QByteArray &out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray Header(qint64 sourceSize, qint64 targetSize)
{
    QByteArray out("BPS1");
    AppendNumber(out, static_cast<std::uint64_t>(sourceSize));
    AppendNumber(out, static_cast<std::uint64_t>(targetSize));
    AppendNumber(out, 0); // no metadata
    return out;
}

void AppendNumber(QByteArray &out, std::uint64_t value)
{
    for (;;) {
        const auto low = static_cast<char>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.append(static_cast<char>(low | 0x80));
            return;
        }
        out.append(low);
        // Taking one from the rest keeps every spelling unique: 200 is written 0x48 then 0x80, not
        // 0x48 0x81.
        --value;
    }
}

void AppendAction(QByteArray &out, Command command, qint64 length)
{
    AppendNumber(out, ActionNumber(command, length));
}

void AppendTargetRead(QByteArray &out, const QByteArray &target, qint64 start, qint64 end)
{
    // A reversed range also writes nothing, since an action's length must be at least one.
    if (start >= end)
        return;
    AppendAction(out, TargetRead, end - start);
    out.append(target.constData() + start, static_cast<qsizetype>(end - start));
}

void AppendOffset(QByteArray &out, qint64 delta)
{
    AppendNumber(out, OffsetNumber(delta));
}

void AppendFooter(QByteArray &out, const QByteArray &source, const QByteArray &target)
{
    AppendLittleEndian(out, Crc32(source));
    AppendLittleEndian(out, Crc32(target));
    // This CRC covers the header, the actions and the two CRCs just added, so it goes last.
    AppendLittleEndian(out, Crc32(out));
}

} // namespace Bps
