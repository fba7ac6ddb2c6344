#include "rom/RomPatcher.h"

#include "platform/ExistingFile.h"
#include "platform/FileCalls.h"
#include "platform/FileLock.h"
#include "rom/HeaderChecksum.h"
#include "rom/RomImage.h"

#include <QFile>

#include <algorithm>

namespace {

// Changed bytes this close together go in one write, the unchanged ones between them
// written back as they are: an SMD file keeps a record's even and odd bytes 8 KiB
// apart, and one write leaves no moment with half of them written.
constexpr qint64 kBridge = 16 * 1024;
// Zeros that lengthen a file go in pieces of this size, not one buffer of the whole gap.
constexpr qint64 kZeroPiece = qint64{1} << 20;

[[noreturn]] void Fail(int error)
{
    throw RomError(error);
}

void Check(int error)
{
    if (error != 0)
        Fail(error);
}

QByteArray ReadAt(int fd, qint64 position, qint64 count)
{
    QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
    // EIO when the file got shorter under the lock: someone ignores it.
    Check(FileCalls::ReadAt(fd, bytes.data(), count, position));
    return bytes;
}

// The patch as the file gets it: each step one or a few writes, made durable before
// the next step starts, and the old bytes of every write inside the old length, so a
// failure can put every byte back.
class OrderedWrites
{
public:
    OrderedWrites(int fd, qint64 sizeBefore) : m_fd(fd), m_sizeBefore(sizeBefore) {}

    // changes (sorted, apart) as few writes as the bridge allows; a run that starts past
    // the old end first writes its own bytes where they belong, then fills the way there
    // with zeros, so that from its first write on the file reads as patched.
    void Step(const std::vector<ByteChange> &changes)
    {
        std::vector<ByteChange> merged;
        for (const ByteChange &change : changes) {
            if (!merged.empty()) {
                ByteChange &last = merged.back();
                const qint64 lastEnd = last.position + last.bytes.size();
                const qint64 gap = change.position - lastEnd;
                if (gap <= kBridge && change.position + change.bytes.size() <= m_sizeBefore) {
                    last.bytes += ReadAt(m_fd, lastEnd, gap) + change.bytes;
                    continue;
                }
            }
            merged.push_back(change);
        }
        for (const ByteChange &write : merged)
            Write(write);
        Check(FileCalls::Sync(m_fd));
    }

    // Every byte as it was before the first step, the old length included.
    void RollBack() noexcept
    {
        for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo)
            FileCalls::WriteAt(m_fd, undo->bytes.constData(), undo->bytes.size(), undo->position);
        if (m_lengthened)
            FileCalls::Resize(m_fd, m_sizeBefore);
        if (!m_undo.empty() || m_lengthened)
            FileCalls::Sync(m_fd);
    }

private:
    void Write(const ByteChange &write)
    {
        qint64 position = write.position;
        QByteArray bytes = write.bytes;
        // Zeros at the head of a run past the end are the lengthening, not the patch.
        if (position >= m_sizeBefore) {
            // An all-zero record still gets its last byte first: the file then has its new length.
            const qsizetype zeros =
                std::min<qsizetype>(std::find_if(bytes.cbegin(), bytes.cend(), [](char c) { return c != 0; })
                                        - bytes.cbegin(),
                                    bytes.size() - 1);
            const qint64 fillFrom = position;
            position += zeros;
            bytes.remove(0, zeros);
            m_lengthened = true;
            Check(FileCalls::WriteAt(m_fd, bytes.constData(), bytes.size(), position));
            Fill(fillFrom, zeros);
            return;
        }
        const qint64 inside = std::min<qint64>(bytes.size(), m_sizeBefore - position);
        m_undo.push_back({position, ReadAt(m_fd, position, inside)});
        m_lengthened = m_lengthened || inside < bytes.size();
        Check(FileCalls::WriteAt(m_fd, bytes.constData(), bytes.size(), position));
    }

    // Real zeros, not a hole the file system would fill in later.
    void Fill(qint64 from, qint64 count)
    {
        m_lengthened = true;
        const QByteArray zeros(static_cast<qsizetype>(std::min(count, kZeroPiece)), '\0');
        for (qint64 done = 0; done < count; done += zeros.size())
            Check(
                FileCalls::WriteAt(m_fd, zeros.constData(), std::min<qint64>(zeros.size(), count - done), from + done));
    }

    int m_fd;
    qint64 m_sizeBefore;
    std::vector<ByteChange> m_undo;
    bool m_lengthened = false;
};

// The plan in the order a kill leaves the fewest states: the record (with any
// lengthening) on the storage device first, then the header checksum. A kill between
// the two leaves the record with the old checksum, which a checksum fix repairs.
void WriteInOrder(int fd, const RomImage &image, qint64 sizeBefore, const std::vector<ByteChange> &changes)
{
    const qint64 checksumFirst = image.FilePosition(HeaderChecksum::StoredAt);
    const qint64 checksumSecond = image.FilePosition(HeaderChecksum::StoredAt + 1);
    std::vector<ByteChange> record;
    std::vector<ByteChange> checksum;
    for (const ByteChange &change : changes) {
        const qint64 end = change.position + change.bytes.size();
        const bool holdsChecksum = (checksumFirst >= change.position && checksumFirst < end)
            || (checksumSecond >= change.position && checksumSecond < end);
        // A run that holds the checksum and more (a file too short for a header) is one step.
        const bool checksumOnly = holdsChecksum && change.bytes.size() <= 2;
        (checksumOnly ? checksum : record).push_back(change);
    }
    OrderedWrites writes(fd, sizeBefore);
    try {
        if (!record.empty())
            writes.Step(record);
        if (!checksum.empty())
            writes.Step(checksum);
    } catch (...) {
        writes.RollBack();
        throw;
    }
}

} // namespace

InPlacePatch PatchFileInPlace(const QString &path, const std::function<std::vector<ByteChange>(const RomImage &)> &plan)
{
    RequireRegularFile(path);
    // A ROM is patched, never made: a missing file is refused, and every byte that is
    // not changed stays. Unbuffered: the image reads what is on disk.
    std::unique_ptr<QFile> opened;
    try {
        opened = OpenExistingFile(path, FileCalls::Access::ReadWrite);
    } catch (const SystemError &error) {
        Fail(error.Code());
    }
    QFile &file = *opened;
    if (file.isSequential())
        throw RomError(QStringLiteral("it is not a regular file"));
    LockExclusively(file);

    InPlacePatch done;
    done.sizeBefore = file.size();
    const RomImage image(file);
    done.layout = image.Layout();
    done.changes = plan(image);
    // A failed write puts every byte back: the file is as it was, its length included.
    WriteInOrder(file.handle(), image, done.sizeBefore, done.changes);
    done.sizeAfter = file.size();
    file.close();
    // close() reports its own failure only through error().
    if (file.error() != QFileDevice::NoError)
        throw RomError(file.errorString());
    return done;
}

InPlacePatch WritePaletteInPlace(const QString &path, const RomSlot &slot, const std::array<TColor, 3> &colors,
                                 bool fixChecksum)
{
    return PatchFileInPlace(path,
                            [&](const RomImage &rom) { return PlannedPaletteChanges(rom, slot, colors, fixChecksum); });
}

ChecksumFix FixChecksumInPlace(const QString &path)
{
    ChecksumFix fix;
    fix.patch = PatchFileInPlace(path, [&fix](const RomImage &rom) { return PlannedChecksumFix(rom, &fix.header); });
    return fix;
}
