#pragma once

#include <QByteArray>
#include <QString>

// How a ROM image file stores the game's bytes. Dumps come in three common
// shapes; a file that is none of them is read and patched as a plain image.
enum class RomLayout {
    Raw,         // .bin/.gen/.md: file position = game offset ("SEGA" at 0x100)
    Smd,         // a 512-byte header (block count at 0, 0xAA 0xBB at 8), then 16 KiB
                 // blocks, odd bytes in the first half; bytes after the last whole
                 // block are kept as they are
    ByteSwapped, // each 16-bit word's two bytes exchanged ("ESAG" at 0x100)
    Unknown,     // no console header found: treated as Raw
};

namespace RomLayouts {

constexpr qint64 SmdHeaderSize = 512;
constexpr qint64 SmdBlockSize = 16 * 1024;
constexpr qint64 SmdHalfBlock = SmdBlockSize / 2;

// What the layout is called in reports: "raw", "SMD interleaved", "byte-swapped",
// "unknown, read as raw". Key: "raw", "smd", "byte-swapped", "unknown".
QString Name(RomLayout layout);
QString Key(RomLayout layout);

// What the user is told when a file of unknown layout is patched: it is taken as raw.
//   "game.bin" shows no console header in any known layout (...), so it is taken as raw
QString UnknownLayoutWarning(const QString &shownPath);

// Tells the layout from the first bytes of a file (at least SmdHeaderSize +
// SmdBlockSize of them when the file has that many) and the whole file's size.
RomLayout Detect(const QByteArray &start, qint64 fileSize);
// How many of the file's first bytes Detect wants to see.
constexpr qint64 DetectionReach = SmdHeaderSize + SmdBlockSize;

// The file position that holds the game's byte at gameOffset (gameOffset >= 0).
// Positions past the end of the file are returned as they are: the caller
// decides whether that byte exists.
qint64 FilePosition(RomLayout layout, qint64 gameOffset);

// How many game bytes a file of fileSize bytes holds in this layout: for an SMD file,
// those of its whole blocks.
qint64 GameSize(RomLayout layout, qint64 fileSize);

} // namespace RomLayouts
