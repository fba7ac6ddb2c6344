/*
 * Builds a small ROM image in memory for tests and converts it between the raw, SMD-interleaved
 * and byte-swapped layouts. Make starts from the ScratchFiles::Pattern fill, writes the header
 * text fields, the ROM end and whichever six-byte records fit, and writes the checksum last so
 * that the sum covers those records. ToLayout and FromLayout undo each other, so a test can put a
 * ROM into a layout, let the program patch it, and compare the game bytes with those it expects.
 */
#include "support/SyntheticRom.h"

#include "support/ScratchFiles.h"

#include <QtEndian>

namespace SyntheticRom {

namespace {

// 16 KiB is the SMD block. Each block holds 8 KiB of odd bytes, then 8 KiB of even bytes, so SMD
// sizes must be multiples of this.
constexpr qsizetype kBlock = 16 * 1024;
constexpr qsizetype kHalf = kBlock / 2;
constexpr qsizetype kSmdHeader = 512;

void PutText(QByteArray &raw, qsizetype at, qsizetype size, const QByteArray &text)
{
    // Pads the text with spaces to exactly size bytes, so the array keeps its length when the text
    // fits.
    raw.replace(at, size, text.leftJustified(size, ' '));
}

} // namespace

void Put(QByteArray &raw, qint64 offset, const char *hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    // Overwrites as many bytes as the hex decodes to, starting at offset. Two hex digits make one
    // byte, so "0C86" writes 0x0C and 0x86.
    raw.replace(static_cast<qsizetype>(offset), bytes.size(), bytes);
}

std::uint16_t Checksum(const QByteArray &raw)
{
    std::uint32_t sum = 0;
    // Sums big-endian 16-bit words from 0x200 to the end, leaving out the header area where the
    // checksum itself is stored.
    for (qsizetype i = 0x200; i < raw.size(); i += 2) {
        const auto high = static_cast<std::uint8_t>(raw.at(i));
        // For an odd length, the last byte counts as a high byte with a zero low byte.
        const auto low = i + 1 < raw.size() ? static_cast<std::uint8_t>(raw.at(i + 1)) : 0;
        sum += static_cast<std::uint32_t>((high << 8) | low);
    }
    // Keeps only the low 16 bits. For example, words 0x0102 and 0xFFFF sum to 0x10101, which gives
    // 0x0101.
    return static_cast<std::uint16_t>(sum);
}

QByteArray Make(qint64 size, int storedChecksum)
{
    QByteArray raw = ScratchFiles::Pattern(size);
    PutText(raw, 0x100, 16, "SEGA MEGA DRIVE");
    PutText(raw, 0x120, 48, "KAVAZOR TEST");
    PutText(raw, 0x150, 48, "KAVAZOR OVERSEAS");
    // Stores the last byte's offset big-endian, so the default size 0x110000 stores 0x0010FFFF.
    qToBigEndian<quint32>(static_cast<quint32>(size - 1), raw.data() + 0x1A4);
    // Only the records a ROM of this size has room for.
    const auto putInside = [&raw](qint64 offset, const char *hex) {
        // A record is written only if all six of its bytes lie inside the ROM. At 0x40000 bytes,
        // the record at 0x10F012 is skipped.
        if (offset + 6 <= raw.size())
            Put(raw, offset, hex);
    };
    putInside(0x6778, "0C860EEE0000");
    putInside(0x67D8, "00CE006A0028");
    putInside(0x6798, "FFFFFFFFFFFF");
    putInside(0x10F012, "0EEE02220444");
    // The checksum is computed after all the records are written. It is stored at 0x18E, below
    // 0x200, so storing it leaves the sum unchanged. Any storedChecksum of zero or more replaces
    // the correct value.
    const int checksum = storedChecksum >= 0 ? storedChecksum : Checksum(raw);
    qToBigEndian<quint16>(static_cast<quint16>(checksum), raw.data() + 0x18E);
    return raw;
}

QByteArray ToLayout(const QByteArray &raw, RomLayout layout)
{
    QByteArray file;
    switch (layout) {
    case RomLayout::Smd:
        // A 512-byte header (0xAA 0xBB at 8-9), then per 16 KiB block the odd bytes,
        // then the even ones.
        file = QByteArray(kSmdHeader, '\0');
        file[8] = char(0xAA);
        file[9] = char(0xBB);
        // Expects raw to be a whole number of 16 KiB blocks. If block offsets 0..3 hold A B C D,
        // the output gets out[0]=B, out[1]=D, out[8192]=A and out[8193]=C.
        for (qsizetype block = 0; block < raw.size(); block += kBlock) {
            QByteArray out(kBlock, '\0');
            for (qsizetype i = 0; i < kHalf; ++i) {
                out[i] = raw.at(block + 2 * i + 1);
                out[kHalf + i] = raw.at(block + 2 * i);
            }
            file += out;
        }
        return file;
    case RomLayout::ByteSwapped:
        file = raw;
        // Swaps each pair of bytes. A final odd byte stays where it is.
        for (qsizetype i = 0; i + 1 < file.size(); i += 2)
            std::swap(file[i], file[i + 1]);
        return file;
    case RomLayout::Raw:
    case RomLayout::Unknown:
        break;
    }
    return raw;
}

QByteArray FromLayout(const QByteArray &file, RomLayout layout)
{
    // Swapping the bytes of each pair twice gives the original back, so the same conversion undoes
    // itself.
    if (layout == RomLayout::ByteSwapped)
        return ToLayout(file, layout);
    if (layout != RomLayout::Smd)
        return file;
    QByteArray raw;
    // Skips the 512-byte header. From each block it puts the first half back at the odd offsets
    // and the second half at the even ones, which reverses ToLayout.
    for (qsizetype block = kSmdHeader; block < file.size(); block += kBlock) {
        QByteArray out(kBlock, '\0');
        for (qsizetype i = 0; i < kHalf; ++i) {
            out[2 * i + 1] = file.at(block + i);
            out[2 * i] = file.at(block + kHalf + i);
        }
        raw += out;
    }
    return raw;
}

} // namespace SyntheticRom
