#pragma once

#include <QByteArray>

#include <cstdint>

// The console's header checksum: the big-endian word at 0x18E holds the sum, modulo
// 65536, of the big-endian words from 0x200 to the end of the ROM data. An odd last
// byte counts as a word whose low byte is zero.
namespace HeaderChecksum {

constexpr qint64 StoredAt = 0x18E;
constexpr qint64 SummedFrom = 0x200;

// The running sum over the game's bytes from SummedFrom on, fed in pieces of any
// size (odd ones too), so that no ROM has to be in memory whole.
class WordSum
{
public:
    void Add(const QByteArray &bytes);
    // The sum so far, a pending odd byte counted as a high byte.
    std::uint16_t Value() const;

private:
    std::uint16_t m_sum = 0;
    int m_pendingHigh = -1; // the high byte of a word whose low byte has not come yet
};

} // namespace HeaderChecksum
