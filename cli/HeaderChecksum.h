#pragma once

#include <QByteArray>

#include <cstdint>

// The console's header checksum: the big-endian word at 0x18E holds the sum, modulo
// 65536, of the big-endian words from 0x200 to the end of the file. An odd last byte
// counts as a word whose low byte is zero.
namespace HeaderChecksum {

constexpr qint64 StoredAt = 0x18E;
constexpr qint64 SummedFrom = 0x200;

// Both need a ROM of at least SummedFrom bytes.
std::uint16_t Stored(const QByteArray &rom);
std::uint16_t Computed(const QByteArray &rom);

} // namespace HeaderChecksum
