#include "rom/SourceIndex.h"

#include "rom/CommonLength.h"

#include <divsufsort.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Bits of filter for each 8-byte string of the file, two bits set for each: about
// one in seven strings the file lacks still goes on to the bisection.
constexpr qint64 kFilterBitsPerString = 8;
constexpr int kLargestFilterBits = 24; // 2 MiB
constexpr int kSmallestFilterBits = 10;

} // namespace

SourceIndex::SourceIndex(const QByteArray &file)
    : m_file(reinterpret_cast<const std::uint8_t *>(file.constData())), m_size(file.size())
{
    if (m_size > Largest)
        throw std::length_error("the file is too large for a suffix array of 32-bit positions");
    if (m_size < Shortest)
        return;
    m_suffixes.resize(static_cast<std::size_t>(m_size));
    if (divsufsort(m_file, m_suffixes.data(), static_cast<saidx_t>(m_size)) != 0)
        throw std::bad_alloc();

    // Suffixes sort by their first two bytes first; the last one, a single byte, sorts
    // before every other that starts with that byte.
    m_firstOf.assign(65537, 0);
    for (qint64 at = 0; at + 1 < m_size; ++at)
        ++m_firstOf[(std::size_t{m_file[at]} << 8 | m_file[at + 1]) + 1];
    ++m_firstOf[(std::size_t{m_file[m_size - 1]} << 8) + 1];
    for (std::size_t pair = 1; pair < m_firstOf.size(); ++pair)
        m_firstOf[pair] += m_firstOf[pair - 1];

    int bits = kSmallestFilterBits;
    while (bits < kLargestFilterBits && (qint64{1} << bits) < m_size * kFilterBitsPerString)
        ++bits;
    m_filterShift = 64 - bits;
    m_filter.assign(std::size_t{1} << (bits - 6), 0);
    for (qint64 at = 0; at + Shortest <= m_size; ++at) {
        const std::uint64_t key = Key(m_file + at);
        const std::uint64_t first = key >> m_filterShift;
        const std::uint64_t second = (key << 32) >> m_filterShift;
        m_filter[first >> 6] |= std::uint64_t{1} << (first & 63);
        m_filter[second >> 6] |= std::uint64_t{1} << (second & 63);
    }
}

std::uint64_t SourceIndex::Key(const std::uint8_t *bytes) const
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, 8);
    return word * 0x9E3779B97F4A7C15u;
}

bool SourceIndex::MayHold(const std::uint8_t *bytes) const
{
    if (m_filter.empty())
        return false;
    const std::uint64_t key = Key(bytes);
    const std::uint64_t first = key >> m_filterShift;
    const std::uint64_t second = (key << 32) >> m_filterShift;
    return (m_filter[first >> 6] >> (first & 63) & 1) && (m_filter[second >> 6] >> (second & 63) & 1);
}

SourceIndex::Match SourceIndex::Longest(const std::uint8_t *bytes, qint64 size) const
{
    if (size < Shortest || !MayHold(bytes))
        return {};
    // Bisection over the sorted suffixes for where bytes would sort. Every suffix between
    // the two bounds shares with bytes at least the smaller of the bounds' common
    // lengths, so each comparison starts there. The longest match is next to where
    // bytes would sort, and both neighbours are compared on the way.
    const std::size_t pair = std::size_t{bytes[0]} << 8 | bytes[1];
    qint64 below = m_firstOf[pair] - 1;
    qint64 above = m_firstOf[pair + 1];
    qint64 belowCommon = 0;
    qint64 aboveCommon = 0;
    Match best;
    while (above - below > 1) {
        const qint64 middle = below + (above - below) / 2;
        const qint64 at = m_suffixes[static_cast<std::size_t>(middle)];
        const qint64 known = std::min(belowCommon, aboveCommon);
        const qint64 limit = std::min(m_size - at, size);
        const qint64 common = known + CommonLength(m_file + at + known, bytes + known, limit - known);
        if (common > best.length)
            best = {at, common};
        if (common == size)
            break;
        if (common == m_size - at || m_file[at + common] < bytes[common]) {
            below = middle;
            belowCommon = common;
        } else {
            above = middle;
            aboveCommon = common;
        }
    }
    return best.length >= Shortest ? best : Match{};
}
