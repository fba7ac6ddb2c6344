#pragma once

#include "rom/RomError.h"
#include "rom/RomHeader.h"
#include "rom/RomLayout.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>

class QFileDevice;
class QIODevice;

// Refuses a folder, FIFO or device by path, before any open: opening a FIFO would
// wait for a writer. A missing file passes; open() words that reason itself.
void RequireRegularFile(const QString &path);

// A ROM image as the game sees it, whatever the file's layout: reads the game's
// bytes by their offsets, the console header and the checksum, in pieces, so that
// even a huge file needs little memory. Reading never changes the file.
// Every read failure throws RomError.
class RomImage
{
public:
    // A file opened read-only. A folder, FIFO or device is refused before any open,
    // since opening a FIFO would wait for a writer.
    static RomImage Open(const QString &path);

    // An open, random-access device (a file the caller holds open for update, say);
    // it must outlive the image.
    explicit RomImage(QIODevice &device);
    // Bytes in memory, as a patch maker has them.
    explicit RomImage(const QByteArray &bytes);

    RomImage(RomImage &&) noexcept;
    ~RomImage();

    RomLayout Layout() const { return m_layout; }
    qint64 FileSize() const { return m_fileSize; }
    qint64 GameSize() const { return RomLayouts::GameSize(m_layout, m_fileSize); }
    qint64 FilePosition(qint64 gameOffset) const { return RomLayouts::FilePosition(m_layout, gameOffset); }

    // The game's bytes from offset on, as many of count as the file holds.
    QByteArray ReadGame(qint64 offset, qint64 count) const;

    // The sum of the words from 0x200 to the end of the game's bytes.
    std::uint16_t ComputedChecksum() const;

    // The header with its computed checksum; present is false for a file too short.
    RomHeader Header() const;

private:
    RomImage(std::unique_ptr<QIODevice> owned, QIODevice *device);
    void DetectLayout();
    QByteArray ReadFile(qint64 position, qint64 count) const;
    static QByteArray ReadOpenFile(const QFileDevice &file, qint64 position, qint64 count);

    std::unique_ptr<QIODevice> m_owned;
    QIODevice *m_device = nullptr;
    qint64 m_fileSize = 0;
    RomLayout m_layout = RomLayout::Unknown;
};
