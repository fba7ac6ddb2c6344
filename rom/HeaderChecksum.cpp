/*
 * Keeps the header checksum's sum as pieces arrive; a byte that ends a piece at an odd place waits
 * in m_pendingHigh as the high byte of the next word.
 */
#include "rom/HeaderChecksum.h"

namespace HeaderChecksum {

namespace {

std::uint8_t ByteAt(const QByteArray &rom, qsizetype at)
{
    return static_cast<std::uint8_t>(rom.at(at));
}

} // namespace

void WordSum::Add(const QByteArray &bytes)
{
    // Unsigned arithmetic wraps: the sum is kept modulo 65536 as it goes.
    qsizetype at = 0;
    if (m_pendingHigh >= 0 && !bytes.isEmpty()) {
        // A byte left from the previous piece pairs with this one's first: pieces {0x12} then
        // {0x34, ...} add 0x1234.
        m_sum = static_cast<std::uint16_t>(m_sum + ((m_pendingHigh << 8) | ByteAt(bytes, 0)));
        m_pendingHigh = -1;
        at = 1;
    }
    for (; at + 1 < bytes.size(); at += 2)
        m_sum = static_cast<std::uint16_t>(m_sum + ((ByteAt(bytes, at) << 8) | ByteAt(bytes, at + 1)));
    if (at < bytes.size())
        m_pendingHigh = ByteAt(bytes, at);
}

std::uint16_t WordSum::Value() const
{
    // Leaves the pending byte pending, so Add may still follow.
    return m_pendingHigh < 0 ? m_sum : static_cast<std::uint16_t>(m_sum + (m_pendingHigh << 8));
}

} // namespace HeaderChecksum
