/*
 * Reads a ROM from a file, a device or bytes in memory, and hands out its game bytes in game order
 * whatever the file's layout. Each constructor that is given a device detects the size and layout
 * once, from the first bytes. ReadGame maps game offsets to file positions and fetches them
 * through ReadFile. ReadFile uses positioned system reads for an open file and seek-and-read for
 * other devices. Header and ComputedChecksum both read through ReadGame.
 */
#include "rom/RomImage.h"

#include "platform/ExistingFile.h"
#include "platform/FileKind.h"
#include "rom/HeaderChecksum.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>

namespace {

// Raw and byte-swapped files are read this much at a time; SMD files a block at a time.
constexpr qint64 kPiece = 256 * 1024;

// Only trailing spaces and NUL bytes go; leading ones stay, and the bytes are taken as Latin-1.
QString Trimmed(const QByteArray &field)
{
    qsizetype end = field.size();
    while (end > 0 && (field.at(end - 1) == ' ' || field.at(end - 1) == '\0'))
        --end;
    return QString::fromLatin1(field.left(end));
}

} // namespace

void RequireRegularFile(const QString &path)
{
    // A missing path passes here, so that opening it reports the system's reason.
    switch (KindOfFile(path)) {
    case FileKind::Folder:
        throw RomError(QStringLiteral("it is a directory"));
    case FileKind::Other:
        throw RomError(QStringLiteral("it is not a regular file"));
    case FileKind::Missing:
    case FileKind::Regular:
        break;
    }
}

RomImage RomImage::Open(const QString &path)
{
    RequireRegularFile(path);
    std::unique_ptr<QFile> file;
    try {
        file = OpenExistingFile(path, FileCalls::Access::Read);
    } catch (const SystemError &error) {
        // Only the error number is carried over into the RomError.
        throw RomError(error.Code());
    }
    // The raw pointer is taken before ownership moves, and the object lives on in m_owned.
    QIODevice *device = file.get();
    return RomImage(std::move(file), device);
}

RomImage::RomImage(QIODevice &device) : RomImage(nullptr, &device) {}

// The delegated constructor skips detection for a null device, so it is done here once the buffer
// is in place.
RomImage::RomImage(const QByteArray &bytes) : RomImage(nullptr, nullptr)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    m_device = buffer.get();
    m_owned = std::move(buffer);
    DetectLayout();
}

RomImage::RomImage(std::unique_ptr<QIODevice> owned, QIODevice *device) : m_owned(std::move(owned)), m_device(device)
{
    if (m_device)
        DetectLayout();
}

RomImage::RomImage(RomImage &&) noexcept = default;
RomImage::~RomImage() = default;

void RomImage::DetectLayout()
{
    m_fileSize = m_device->size();
    // Only the first DetectionReach bytes are read for detection, or the whole file when it is
    // shorter.
    m_layout = RomLayouts::Detect(ReadFile(0, std::min(m_fileSize, RomLayouts::DetectionReach)), m_fileSize);
}

QByteArray RomImage::ReadFile(qint64 position, qint64 count) const
{
    // An open file is read at absolute positions, which leaves the device's own position as it
    // was.
    const auto *file = qobject_cast<const QFileDevice *>(m_device);
    if (file && file->handle() >= 0)
        return ReadOpenFile(*file, position, count);
    if (!m_device->seek(position))
        throw RomError(m_device->errorString());
    // Bytes in memory: the only way to fail is to be shorter than asked.
    const QByteArray bytes = m_device->read(count);
    if (bytes.size() != count)
        throw RomError(QStringLiteral("the file ended early"));
    return bytes;
}

QByteArray RomImage::ReadOpenFile(const QFileDevice &file, qint64 position, qint64 count)
{
    QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
    if (const int error = FileCalls::ReadAt(file.handle(), bytes.data(), count, position)) {
        // A file cut short while it was read leaves the system without a reason of its own.
        if (error == EIO && file.size() < position + count)
            throw RomError(QStringLiteral("the file ended early"));
        throw RomError(error);
    }
    return bytes;
}

QByteArray RomImage::ReadGame(qint64 offset, qint64 count) const
{
    // The count is clipped to the game's end. With GameSize 0x200, offset 0x1FF and count 2, one
    // byte is read; an offset at or past the end gives nothing.
    count = std::min(count, GameSize() - offset);
    if (offset < 0 || count <= 0)
        return {};
    if (m_layout == RomLayout::Raw || m_layout == RomLayout::Unknown)
        return ReadFile(offset, count);

    // Piece by piece, so that each piece's file positions lie in one span that a
    // single read covers: a run of word pairs, or one whole SMD block.
    QByteArray out(static_cast<qsizetype>(count), '\0');
    char *const target = out.data();
    if (m_layout == RomLayout::ByteSwapped) {
        for (qint64 g = offset; g < offset + count;) {
            // Pieces end on multiples of kPiece, so no single read grows beyond one piece.
            const qint64 end = std::min(offset + count, (g / kPiece + 1) * kPiece);
            // Game byte h sits at file byte h^1, so the span is widened to whole word pairs. With
            // g=3 and end=6, the read covers file bytes 2-5, and game bytes 3, 4 and 5 come from
            // file bytes 2, 5 and 4.
            const qint64 first = g & ~qint64(1);
            const QByteArray span = ReadFile(first, ((end - 1) | 1) - first + 1);
            for (qint64 h = g; h < end; ++h)
                target[h - offset] = span.at(static_cast<qsizetype>((h ^ 1) - first));
            g = end;
        }
        return out;
    }
    for (qint64 g = offset; g < offset + count;) {
        const qint64 block = g / RomLayouts::SmdBlockSize;
        const qint64 blockStart = block * RomLayouts::SmdBlockSize;
        const qint64 end = std::min(offset + count, blockStart + RomLayouts::SmdBlockSize);
        // The whole block is read, because its odd and even halves lie apart. The file's SMD
        // header comes before the first block.
        const QByteArray span = ReadFile(RomLayouts::SmdHeaderSize + blockStart, RomLayouts::SmdBlockSize);
        const char *const odd = span.constData();                             // game bytes 1, 3, 5, ...
        const char *const even = span.constData() + RomLayouts::SmdHalfBlock; // game bytes 0, 2, 4, ...
        for (qint64 h = g; h < end; ++h) {
            // For example, within 5 takes odd[2] and within 4 takes even[2].
            const qint64 within = h - blockStart;
            target[h - offset] = (within % 2 == 0 ? even : odd)[within / 2];
        }
        g = end;
    }
    return out;
}

std::uint16_t RomImage::ComputedChecksum() const
{
    HeaderChecksum::WordSum sum;
    // The sum runs from SummedFrom in kPiece steps, and ReadGame clips the last piece at the
    // game's end.
    for (qint64 g = HeaderChecksum::SummedFrom; g < GameSize(); g += kPiece)
        sum.Add(ReadGame(g, kPiece));
    return sum.Value();
}

RomHeader RomImage::Header() const
{
    RomHeader header;
    // Too short for a header: present stays false and every field keeps its default.
    if (GameSize() < RomHeader::End)
        return header;
    const QByteArray bytes = ReadGame(0, RomHeader::End);
    header.present = true;
    header.consoleName = Trimmed(bytes.mid(RomHeader::ConsoleNameAt, RomHeader::ConsoleNameSize));
    header.domesticTitle = Trimmed(bytes.mid(RomHeader::DomesticTitleAt, RomHeader::TitleSize));
    header.overseasTitle = Trimmed(bytes.mid(RomHeader::OverseasTitleAt, RomHeader::TitleSize));
    header.storedChecksum = qFromBigEndian<quint16>(bytes.constData() + HeaderChecksum::StoredAt);
    header.romEnd = qFromBigEndian<quint32>(bytes.constData() + RomHeader::RomEndAt);
    // This reads the whole game, so it is the costly step of Header.
    header.computedChecksum = ComputedChecksum();
    return header;
}
