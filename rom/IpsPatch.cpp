/*
 * Writes and reads IPS patches. Make scans the modified file for bytes that differ from the
 * original, lie past its end or lie in alwaysWritten, joins changes with short gaps between them
 * into one stretch, and hands each stretch to Writer. Writer splits a stretch into literal records
 * and RLE records for long runs, each at most MaxRecordSize bytes, and never starts a record at
 * EofOffset. Apply walks the records through Reader, which throws PatchError when a field runs
 * past the patch's end; it grows the result with zeros where a record reaches past it and cuts it
 * to the length after "EOF" when one is given.
 */
#include "rom/IpsPatch.h"

#include "platform/HexText.h"
#include "rom/ByteRuns.h"
#include "rom/PatchError.h"

#include <algorithm>

namespace Ips {

namespace {

const QByteArray kSignature("PATCH");
const QByteArray kEndMarker("EOF");
// An RLE record costs 8 bytes and splits the record around it: shorter runs are
// cheaper written out.
constexpr qint64 kRunWorthARecord = 16;
// Unchanged bytes cheaper to copy along than to start a new 5-byte record header after.
constexpr qint64 kGapWorthARecord = 5;

std::uint8_t At(const QByteArray &bytes, qint64 at)
{
    return static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(at)]);
}

// IPS numbers are big-endian and two or three bytes long; <QtEndian> has no three-byte type.
void AppendBigEndian(QByteArray &out, qint64 value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

class Writer
{
public:
    explicit Writer(const QByteArray &target) : m_target(target) { m_out = kSignature; }

    // Records writing target's bytes [start, end) as they are.
    void Literal(qint64 start, qint64 end)
    {
        while (start < end) {
            // Moving back one byte writes the target's own byte there, so the result is unchanged;
            // the record is one byte longer.
            if (start == EofOffset)
                --start; // a record there would read as the end marker: take the byte before along
            // Long stretches split into records of at most MaxRecordSize: 70000 bytes go as 65535
            // then 4465. A later chunk landing on EofOffset is moved back by the check above.
            const qint64 size = std::min(end - start, MaxRecordSize);
            AppendBigEndian(m_out, start, 3);
            AppendBigEndian(m_out, size, 2);
            m_out.append(m_target.constData() + start, static_cast<qsizetype>(size));
            start += size;
        }
    }

    // Records writing count copies of target's byte at start.
    void Run(qint64 start, qint64 count)
    {
        const char byte = m_target[static_cast<qsizetype>(start)];
        const qint64 end = start + count;
        while (start < end) {
            if (start == EofOffset) {
                // Literal moves this back to EofOffset - 1 and writes two target bytes, the second
                // being the run's byte at EofOffset; the run then resumes after it.
                Literal(start, start + 1); // starts one byte earlier, two bytes long
                ++start;
                continue;
            }
            const qint64 size = std::min(end - start, MaxRecordSize);
            AppendBigEndian(m_out, start, 3);
            // A size of 0 marks an RLE record: the 2-byte count and the single byte follow.
            AppendBigEndian(m_out, 0, 2);
            AppendBigEndian(m_out, size, 2);
            m_out.append(byte);
            start += size;
        }
    }

    // Target's bytes [start, end), long runs of one byte as RLE records.
    void Changed(qint64 start, qint64 end)
    {
        qint64 literalFrom = start;
        // Each long run ForEachLongRun reports goes as RLE records, and the bytes between runs as
        // literal records.
        ForEachLongRun(m_target, start, end, kRunWorthARecord, [&](qint64 at, qint64 runEnd) {
            Literal(literalFrom, at);
            Run(at, runEnd - at);
            literalFrom = runEnd;
        });
        Literal(literalFrom, end);
    }

    QByteArray Finish(qint64 truncateTo)
    {
        m_out.append(kEndMarker);
        // A negative truncateTo writes no length after the marker, so the patch never shortens the
        // file.
        if (truncateTo >= 0)
            AppendBigEndian(m_out, truncateTo, 3);
        return m_out;
    }

private:
    const QByteArray &m_target;
    QByteArray m_out;
};

[[noreturn]] void BeyondReach(qint64 offset, const char *what)
{
    throw PatchError(PatchError::Reason::BeyondIpsReach,
                     QStringLiteral("IPS cannot %1 at %2: its offsets end at 0xFFFFFF. Make a BPS patch instead")
                         .arg(QLatin1String(what), HexText(offset)));
}

class Reader
{
public:
    explicit Reader(const QByteArray &patch) : m_patch(patch) {}

    bool Has(qint64 count) const { return m_at + count <= m_patch.size(); }
    qint64 Left() const { return m_patch.size() - m_at; }

    qint64 BigEndian(int bytes, const char *inside)
    {
        Need(bytes, inside);
        qint64 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = (value << 8) | At(m_patch, m_at++);
        return value;
    }

    const char *Take(qint64 count, const char *inside)
    {
        Need(count, inside);
        const char *data = m_patch.constData() + m_at;
        m_at += count;
        return data;
    }

    bool AtEndMarker() const
    {
        // Checked at each record boundary: a record whose offset bytes read "EOF" would end the
        // patch here, which is why Writer never starts one at EofOffset.
        return Has(3) && QByteArrayView(m_patch).sliced(static_cast<qsizetype>(m_at), 3) == kEndMarker;
    }
    void Skip(qint64 count) { m_at += count; }

private:
    void Need(qint64 count, const char *inside) const
    {
        if (!Has(count))
            throw PatchError(PatchError::Reason::Truncated,
                             QStringLiteral("The IPS patch is truncated: it ends inside %1, at byte %2, "
                                            "before its \"EOF\" marker")
                                 .arg(QLatin1String(inside), QString::number(m_patch.size())));
    }

    const QByteArray &m_patch;
    // Reading starts past the signature, which Apply checks before creating the Reader.
    qint64 m_at = kSignature.size();
};

// Makes out at least end bytes long, the new bytes zero.
void Reach(QByteArray &out, qint64 end)
{
    if (end > out.size())
        out.resize(static_cast<qsizetype>(end), '\0');
}

} // namespace

QByteArray Make(const QByteArray &original, const QByteArray &modified, const std::vector<Span> &alwaysWritten)
{
    const qint64 common = std::min(original.size(), modified.size());
    // Positions past the shorter file count as changed, so bytes that lengthen the file are always
    // written; alwaysWritten spans are searched one by one.
    auto changed = [&](qint64 at) {
        if (at >= common || original[static_cast<qsizetype>(at)] != modified[static_cast<qsizetype>(at)])
            return true;
        return std::any_of(alwaysWritten.begin(), alwaysWritten.end(),
                           [at](const Span &span) { return at >= span.start && at < span.end; });
    };

    Writer writer(modified);
    for (qint64 at = 0; at < modified.size();) {
        if (!changed(at)) {
            ++at;
            continue;
        }
        // A stretch of changes, taking in gaps too short to pay for a new record.
        qint64 end = at + 1;
        // Takes in up to kGapWorthARecord - 1 unchanged bytes between changes: with changes at 10
        // and 15, bytes 11 to 14 join the stretch and end becomes 16; with the next change at 16,
        // gap reaches 5 first and the stretch ends at 11.
        for (qint64 gap = 0; end + gap < modified.size() && gap < kGapWorthARecord;) {
            if (changed(end + gap)) {
                end += gap + 1;
                gap = 0;
            } else {
                ++gap;
            }
        }
        // A stretch's last byte is always a changed one, so the search below stops by end - 1 at
        // the latest and reports the first changed byte past MaxOffset.
        if (end - 1 > MaxOffset) {
            qint64 first = std::max(at, MaxOffset + 1);
            while (!changed(first))
                ++first;
            BeyondReach(first, "change a byte");
        }
        writer.Changed(at, end);
        at = end;
    }
    qint64 truncateTo = -1;
    // A length only needs writing when the file shrinks, and it must fit in three bytes.
    if (modified.size() < original.size()) {
        if (modified.size() > MaxOffset)
            BeyondReach(modified.size(), "cut a file");
        truncateTo = modified.size();
    }
    return writer.Finish(truncateTo);
}

QByteArray Apply(const QByteArray &source, const QByteArray &patch)
{
    // A patch that is a beginning of "PATCH" (an empty one too) is reported as truncated rather
    // than as a wrong format.
    if (!patch.startsWith(kSignature)) {
        if (kSignature.startsWith(patch))
            throw PatchError(PatchError::Reason::Truncated,
                             QStringLiteral("The IPS patch is truncated: it is only %1 bytes long").arg(patch.size()));
        throw PatchError(PatchError::Reason::BadSignature,
                         QStringLiteral("Not an IPS patch: it does not start with \"PATCH\""));
    }
    QByteArray out = source;
    Reader reader(patch);
    while (!reader.AtEndMarker()) {
        const qint64 offset = reader.BigEndian(3, "a record's offset");
        const qint64 size = reader.BigEndian(2, "a record's size");
        if (size > 0) {
            const char *data = reader.Take(size, "a record's data");
            // Grows the result with zeros to the record's end; an offset past the end leaves zeros
            // before the written bytes.
            Reach(out, offset + size);
            std::copy(data, data + size, out.begin() + offset);
        } else {
            const qint64 count = reader.BigEndian(2, "a run-length record");
            const char byte = *reader.Take(1, "a run-length record");
            // A run-length record repeating 0 bytes is refused.
            if (count == 0)
                throw PatchError(PatchError::Reason::Malformed,
                                 QStringLiteral("The IPS patch is malformed: its run-length record at %1 repeats its "
                                                "byte 0 times")
                                     .arg(HexText(offset)));
            Reach(out, offset + count);
            std::fill(out.begin() + offset, out.begin() + offset + count, byte);
        }
    }
    // AtEndMarker has already found all three marker bytes.
    reader.Skip(3);
    if (reader.Left() == 0)
        return out;
    // One or two bytes after "EOF" cannot be a length.
    if (reader.Left() < 3)
        throw PatchError(PatchError::Reason::Truncated,
                         QStringLiteral("The IPS patch is truncated: it ends inside the length after \"EOF\""));
    const qint64 truncateTo = reader.BigEndian(3, "the length after \"EOF\"");
    if (reader.Left() != 0)
        throw PatchError(PatchError::Reason::Malformed,
                         QStringLiteral("The IPS patch is malformed: %1 unknown bytes follow its end")
                             .arg(reader.Left()));
    // A length only shortens: one at or past the result's size leaves it as it is.
    if (truncateTo < out.size())
        out.truncate(static_cast<qsizetype>(truncateTo));
    return out;
}

} // namespace Ips
