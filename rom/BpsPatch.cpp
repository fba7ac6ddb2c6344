#include "rom/BpsPatch.h"

#include "platform/HexText.h"
#include "rom/BpsEncoding.h"
#include "rom/ByteRuns.h"
#include "rom/Crc32.h"
#include "rom/PatchError.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace Bps {

namespace {

const QByteArray kSignature("BPS1");
constexpr qint64 kFooterSize = 12;
// The signature, three one-byte sizes and the footer: no patch is shorter.
constexpr qint64 kShortestPatch = 4 + 3 + kFooterSize;
// A run of one byte this long is written once and copied from itself.
constexpr qint64 kRunWorthACopy = 8;
// Unchanged bytes this few are cheaper sent along than skipped with an action.
constexpr qint64 kEqualWorthARead = 3;

std::uint8_t At(const QByteArray &bytes, qint64 at)
{
    return static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(at)]);
}

class Writer
{
public:
    Writer(const QByteArray &source, const QByteArray &target) : m_source(source), m_target(target)
    {
        m_out = Header(source.size(), target.size());
    }

    bool Same(qint64 at) const
    {
        return at < m_source.size() && m_source[static_cast<qsizetype>(at)] == m_target[static_cast<qsizetype>(at)];
    }

    qint64 SameRun(qint64 at) const
    {
        qint64 end = at;
        while (end < m_target.size() && Same(end))
            ++end;
        return end - at;
    }

    void Build()
    {
        for (qint64 at = 0; at < m_target.size();) {
            const qint64 same = SameRun(at);
            if (same > 0) {
                AppendAction(m_out, SourceRead, same);
                at += same;
                continue;
            }
            qint64 end = at + 1;
            while (end < m_target.size() && SameRun(end) < kEqualWorthARead)
                ++end;
            Changed(at, end);
            at = end;
        }
        AppendFooter(m_out, m_source, m_target);
    }

    QByteArray Result() const { return m_out; }

private:
    // Target's bytes [start, end) from the patch, long runs of one byte copied from
    // their own first byte.
    void Changed(qint64 start, qint64 end)
    {
        qint64 literalFrom = start;
        ForEachLongRun(m_target, start, end, kRunWorthACopy, [&](qint64 at, qint64 runEnd) {
            AppendTargetRead(m_out, m_target, literalFrom, at + 1);
            AppendAction(m_out, TargetCopy, runEnd - at - 1);
            AppendOffset(m_out, at - m_targetRelative);
            m_targetRelative = runEnd - 1;
            literalFrom = runEnd;
        });
        AppendTargetRead(m_out, m_target, literalFrom, end);
    }

    const QByteArray &m_source;
    const QByteArray &m_target;
    QByteArray m_out;
    qint64 m_targetRelative = 0;
};

struct Action
{
    Command command;
    qint64 length;
    qint64 argument; // TargetRead: where its bytes start in the patch; the copies: the offset change
};

[[noreturn]] void Fail(PatchError::Reason reason, const QString &message)
{
    throw PatchError(reason, message);
}

// The patch between the signature and the footer, read without applying anything.
// Reading past the footer throws RanOut; the caller knows what was being read.
class Reader
{
public:
    struct RanOut
    {
    };

    explicit Reader(const QByteArray &patch) : m_patch(patch), m_end(patch.size() - kFooterSize) {}

    qint64 Number()
    {
        std::uint64_t value = 0;
        std::uint64_t shift = 1;
        for (;;) {
            const std::uint8_t byte = Byte();
            value += (byte & 0x7Fu) * shift;
            if (byte & 0x80)
                break;
            if (shift > (std::uint64_t{1} << 55))
                Fail(PatchError::Reason::Malformed,
                     QStringLiteral("The BPS patch is malformed: a number is too large"));
            shift <<= 7;
            value += shift;
        }
        if (value > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max() / 4))
            Fail(PatchError::Reason::Malformed, QStringLiteral("The BPS patch is malformed: a number is too large"));
        return static_cast<qint64>(value);
    }

    qint64 SignedNumber()
    {
        const qint64 value = Number();
        return (value & 1) ? -(value >> 1) : (value >> 1);
    }

    qint64 Skip(qint64 count)
    {
        if (count > m_end - m_at)
            throw RanOut{};
        const qint64 start = m_at;
        m_at += count;
        return start;
    }

    bool AtEnd() const { return m_at == m_end; }

private:
    std::uint8_t Byte()
    {
        if (m_at >= m_end)
            throw RanOut{};
        return At(m_patch, m_at++);
    }

    const QByteArray &m_patch;
    qint64 m_end;
    qint64 m_at = kSignature.size();
};

// What the patch's header promises.
struct Sizes
{
    qint64 sourceSize = 0;
    qint64 targetSize = 0;
};

// Reads the header and walks every action, handing each to visit, checking that they
// build exactly the promised result and fill the patch to its footer. Nothing is
// kept: however many actions a patch holds, walking it takes no memory. Only a patch
// whose own CRC-32 matches is walked: nothing was cut off it or changed in it, so a
// structure running past its end was written that way.
template <typename Visit>
Sizes Walk(const QByteArray &patch, Visit &&visit)
{
    Reader reader(patch);
    Sizes sizes;
    qint64 built = 0;
    enum class Reading { Sizes, Metadata, ActionBytes, Actions } reading = Reading::Sizes;
    try {
        sizes.sourceSize = reader.Number();
        sizes.targetSize = reader.Number();
        // Refused before any action is read: a patch promising terabytes is no ROM patch.
        if (sizes.targetSize > MaxTargetSize)
            Fail(PatchError::Reason::TooLarge,
                 QStringLiteral("The BPS patch makes a file of %1 bytes, more than the %2 bytes this program handles")
                     .arg(QString::number(sizes.targetSize), QString::number(MaxTargetSize)));
        const qint64 metadataSize = reader.Number();
        reading = Reading::Metadata;
        reader.Skip(metadataSize); // metadata, which nothing here uses
        while (built < sizes.targetSize) {
            reading = Reading::Actions;
            const qint64 data = reader.Number();
            Action action{static_cast<Command>(data & 3), (data >> 2) + 1, 0};
            if (action.length > sizes.targetSize - built)
                Fail(PatchError::Reason::Malformed,
                     QStringLiteral("The BPS patch is malformed: its actions build more than the %1 bytes it promises")
                         .arg(sizes.targetSize));
            if (action.command == TargetRead) {
                reading = Reading::ActionBytes;
                action.argument = reader.Skip(action.length);
            } else if (action.command != SourceRead) {
                action.argument = reader.SignedNumber();
            }
            visit(action, built);
            built += action.length;
        }
    } catch (const Reader::RanOut &) {
        QString what;
        switch (reading) {
        case Reading::Sizes:
            what = QStringLiteral("its sizes run past the end of the patch");
            break;
        case Reading::Metadata:
            what = QStringLiteral("its metadata runs past the end of the patch");
            break;
        case Reading::ActionBytes:
            what = QStringLiteral("an action's bytes run past the end of the patch");
            break;
        case Reading::Actions:
            what = QStringLiteral("its actions stop after %1 of the %2 bytes it promises")
                       .arg(QString::number(built), QString::number(sizes.targetSize));
            break;
        }
        Fail(PatchError::Reason::Malformed, QStringLiteral("The BPS patch is malformed: ") + what);
    }
    if (!reader.AtEnd())
        Fail(PatchError::Reason::Malformed,
             QStringLiteral("The BPS patch is malformed: there are bytes after its last action"));
    return sizes;
}

Sizes Check(const QByteArray &patch)
{
    return Walk(patch, [](const Action &, qint64) {});
}

[[noreturn]] void OutOfRange(const char *what)
{
    Fail(PatchError::Reason::Malformed,
         QStringLiteral("The BPS patch is malformed: %1 reaches outside the file").arg(QLatin1String(what)));
}

// The result, built by walking the patch once more; its size is the one the walk
// before has proved the actions build.
QByteArray Build(const QByteArray &source, const QByteArray &patch, qint64 targetSize)
{
    QByteArray target(static_cast<qsizetype>(targetSize), '\0');
    char *out = target.data();
    qint64 sourceRelative = 0;
    qint64 targetRelative = 0;
    Walk(patch, [&](const Action &action, qint64 at) {
        switch (action.command) {
        case SourceRead:
            if (at + action.length > source.size())
                OutOfRange("a source read");
            std::copy_n(source.constData() + at, action.length, out + at);
            break;
        case TargetRead:
            std::copy_n(patch.constData() + action.argument, action.length, out + at);
            break;
        case SourceCopy:
            sourceRelative += action.argument;
            if (sourceRelative < 0 || sourceRelative > source.size() - action.length)
                OutOfRange("a source copy");
            std::copy_n(source.constData() + sourceRelative, action.length, out + at);
            sourceRelative += action.length;
            break;
        case TargetCopy:
            targetRelative += action.argument;
            if (targetRelative < 0 || targetRelative >= at)
                OutOfRange("a target copy");
            // Byte by byte on purpose: a copy overlapping what it writes repeats a pattern.
            for (qint64 i = 0; i < action.length; ++i)
                out[at + i] = out[targetRelative + i];
            targetRelative += action.length;
            break;
        }
    });
    return target;
}

} // namespace

qint64 SourceSizeOf(const QByteArray &patch)
{
    try {
        Reader reader(patch);
        return reader.Number();
    } catch (const Reader::RanOut &) {
        return -1;
    } catch (const PatchError &) {
        return -1;
    }
}

std::uint32_t SourceCrcOf(const QByteArray &patch)
{
    return qFromLittleEndian<quint32>(patch.constData() + patch.size() - kFooterSize);
}

QByteArray Make(const QByteArray &source, const QByteArray &target)
{
    Writer writer(source, target);
    writer.Build();
    return writer.Result();
}

QByteArray Apply(const QByteArray &source, const QByteArray &patch)
{
    if (!patch.startsWith(kSignature)) {
        if (kSignature.startsWith(patch))
            Fail(PatchError::Reason::Truncated,
                 QStringLiteral("The BPS patch is truncated: it is only %1 bytes long").arg(patch.size()));
        Fail(PatchError::Reason::BadSignature, QStringLiteral("Not a BPS patch: it does not start with \"BPS1\""));
    }
    if (patch.size() < kShortestPatch)
        Fail(PatchError::Reason::Truncated,
             QStringLiteral("The BPS patch is truncated: it is only %1 bytes long").arg(patch.size()));

    const qint64 footer = patch.size() - kFooterSize;
    const std::uint32_t storedPatchCrc = qFromLittleEndian<quint32>(patch.constData() + footer + 8);
    const std::uint32_t patchCrc = Crc32(QByteArrayView(patch).first(static_cast<qsizetype>(footer + 8)));
    // The patch's own CRC-32 first: nothing a damaged patch claims is believed (a size
    // of gigabytes included), and nothing is allocated for it. A patch cut short fails it
    // too: its last bytes are no CRC.
    if (patchCrc != storedPatchCrc)
        Fail(PatchError::Reason::PatchCrc,
             QStringLiteral("The BPS patch is damaged: its contents have CRC-32 %1, not the %2 it stores")
                 .arg(HexText(patchCrc, 8), HexText(storedPatchCrc, 8)));
    const Sizes sizes = Check(patch);

    const std::uint32_t expectedSourceCrc = SourceCrcOf(patch);
    if (sizes.sourceSize != source.size())
        Fail(PatchError::Reason::SourceSize,
             QStringLiteral("The BPS patch was made for a file of %1 bytes, and this one has %2 bytes: "
                            "it is not the file the patch is for, whose CRC-32 is %3 (this one's is %4)")
                 .arg(QString::number(sizes.sourceSize), QString::number(source.size()), HexText(expectedSourceCrc, 8),
                      HexText(Crc32(source), 8)));
    const std::uint32_t sourceCrc = Crc32(source);
    if (sourceCrc != expectedSourceCrc)
        Fail(PatchError::Reason::SourceCrc,
             QStringLiteral("The BPS patch was made for a file with CRC-32 %1, and this one's is %2: "
                            "it is not the file the patch is for")
                 .arg(HexText(expectedSourceCrc, 8), HexText(sourceCrc, 8)));

    QByteArray target = Build(source, patch, sizes.targetSize);
    const std::uint32_t targetCrc = Crc32(target);
    const std::uint32_t expectedTargetCrc = qFromLittleEndian<quint32>(patch.constData() + footer + 4);
    if (targetCrc != expectedTargetCrc)
        Fail(PatchError::Reason::TargetCrc,
             QStringLiteral("The BPS patch gives a result with CRC-32 %1 instead of %2: the patch is faulty")
                 .arg(HexText(targetCrc, 8), HexText(expectedTargetCrc, 8)));
    return target;
}

} // namespace Bps
