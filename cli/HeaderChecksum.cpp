/*
 * Reads the checksum word stored in a ROM's header and recomputes it from the bytes after the
 * header, both as big-endian words, so the two can be compared.
 */
#include "cli/HeaderChecksum.h"

namespace HeaderChecksum {

namespace {

std::uint8_t ByteAt(const QByteArray &rom, qsizetype at)
{
    return static_cast<std::uint8_t>(rom.at(at));
}

} // namespace

std::uint16_t Stored(const QByteArray &rom)
{
    return static_cast<std::uint16_t>((ByteAt(rom, StoredAt) << 8) | ByteAt(rom, StoredAt + 1));
}

std::uint16_t Computed(const QByteArray &rom)
{
    // Unsigned arithmetic wraps: the sum is kept modulo 65536 as it goes.
    std::uint16_t sum = 0;
    qsizetype at = SummedFrom;
    for (; at + 1 < rom.size(); at += 2)
        sum = static_cast<std::uint16_t>(sum + ((ByteAt(rom, at) << 8) | ByteAt(rom, at + 1)));
    // With 0x203 bytes the loop stops at 0x202, and byte 0x202 is added as a high byte.
    if (at < rom.size())
        sum = static_cast<std::uint16_t>(sum + (ByteAt(rom, at) << 8));
    return sum;
}

} // namespace HeaderChecksum
