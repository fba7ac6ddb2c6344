#include "rom/RomLayout.h"

#include <cstdint>

namespace RomLayouts {

namespace {

constexpr qint64 kConsoleNameAt = 0x100;

bool HasAt(const QByteArray &bytes, qint64 at, const char (&text)[5])
{
    return bytes.size() >= at + 4 && bytes.mid(at, 4) == QByteArray(text, 4);
}

// The game bytes 0x100-0x103 as an SMD file's first block holds them.
QByteArray SmdConsoleName(const QByteArray &start)
{
    QByteArray name;
    for (qint64 g = kConsoleNameAt; g < kConsoleNameAt + 4; ++g)
        name += start.at(FilePosition(RomLayout::Smd, g));
    return name;
}

// An SMD file's own 512-byte header: the number of 16 KiB blocks in byte 0 (its low
// byte, for files of 256 blocks and more) and 0xAA 0xBB in bytes 8-9.
bool HasSmdHeader(const QByteArray &start, qint64 blocks)
{
    return start.size() >= 10 && static_cast<std::uint8_t>(start.at(0)) == (blocks & 0xFF)
        && static_cast<std::uint8_t>(start.at(8)) == 0xAA && static_cast<std::uint8_t>(start.at(9)) == 0xBB;
}

} // namespace

QString Name(RomLayout layout)
{
    switch (layout) {
    case RomLayout::Raw:
        return QStringLiteral("raw");
    case RomLayout::Smd:
        return QStringLiteral("SMD interleaved");
    case RomLayout::ByteSwapped:
        return QStringLiteral("byte-swapped");
    case RomLayout::Unknown:
        break;
    }
    return QStringLiteral("unknown, read as raw");
}

QString Key(RomLayout layout)
{
    switch (layout) {
    case RomLayout::Raw:
        return QStringLiteral("raw");
    case RomLayout::Smd:
        return QStringLiteral("smd");
    case RomLayout::ByteSwapped:
        return QStringLiteral("byte-swapped");
    case RomLayout::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString UnknownLayoutWarning(const QString &shownPath)
{
    return QStringLiteral("\"%1\" shows no console header in any known layout (raw, SMD interleaved, "
                          "byte-swapped), so it is taken as raw")
        .arg(shownPath);
}

RomLayout Detect(const QByteArray &start, qint64 fileSize)
{
    if (HasAt(start, kConsoleNameAt, "SEGA"))
        return RomLayout::Raw;
    if (fileSize >= DetectionReach && start.size() >= DetectionReach) {
        const qint64 wholeBlocks = (fileSize - SmdHeaderSize) / SmdBlockSize;
        const bool smdSized = (fileSize - SmdHeaderSize) % SmdBlockSize == 0;
        const bool consoleName = SmdConsoleName(start) == "SEGA";
        // An SMD dump is its header plus whole blocks. Either the console name, once put
        // back together, confirms it, or the file's own header does: not every dump has
        // 0xAA 0xBB in its header, nor does every game's console name start with "SEGA".
        if (smdSized && (consoleName || HasSmdHeader(start, wholeBlocks)))
            return RomLayout::Smd;
        // Bytes after the last whole block (stray bytes, or a last block cut short): an
        // SMD dump all the same when the console name is where that layout keeps it.
        if (!smdSized && consoleName)
            return RomLayout::Smd;
    }
    if (HasAt(start, kConsoleNameAt, "ESAG"))
        return RomLayout::ByteSwapped;
    return RomLayout::Unknown;
}

qint64 FilePosition(RomLayout layout, qint64 gameOffset)
{
    switch (layout) {
    case RomLayout::Smd: {
        // In each block the game's even bytes fill the second half, its odd bytes the first.
        const qint64 block = gameOffset / SmdBlockSize;
        const qint64 within = gameOffset % SmdBlockSize;
        const qint64 half = within % 2 == 0 ? SmdHalfBlock : 0;
        return SmdHeaderSize + block * SmdBlockSize + half + within / 2;
    }
    case RomLayout::ByteSwapped:
        return gameOffset ^ 1;
    case RomLayout::Raw:
    case RomLayout::Unknown:
        break;
    }
    return gameOffset;
}

qint64 GameSize(RomLayout layout, qint64 fileSize)
{
    switch (layout) {
    case RomLayout::Smd:
        // Whole blocks only: bytes after the last are no part of the game.
        return fileSize < SmdHeaderSize ? 0 : (fileSize - SmdHeaderSize) / SmdBlockSize * SmdBlockSize;
    case RomLayout::ByteSwapped:
        // A lone last byte is half of a word and holds no game byte of its own.
        return fileSize - fileSize % 2;
    case RomLayout::Raw:
    case RomLayout::Unknown:
        break;
    }
    return fileSize;
}

} // namespace RomLayouts
