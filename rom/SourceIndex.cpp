#include "rom/SourceIndex.h"

#include "rom/CommonLength.h"
#include "rom/PatchError.h"

#include <QtEndian>

#include <divsufsort.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

// Bits of filter for each 8-byte string of the file, two bits set for each, both in
// one 64-bit word so that a lookup reads memory once: about one in six strings the
// file lacks still goes on to the bisection.
constexpr qint64 kFilterBitsPerString = 4;
constexpr int kLargestFilterBits = 24; // 2 MiB
constexpr int kSmallestFilterBits = 10;
// Buckets of suffixes with the same first two bytes at least this large are split by
// the third byte as well: at most 1 KiB of tables for each 4,096 bytes of file.
constexpr qint64 kLargeBucket = 4096;
// Every this many suffixes in sorted order, one has its leading bytes kept in m_samples,
// which take a thirty-second of the suffix array's memory.
constexpr qint64 kSampleStep = 64;

} // namespace

SourceIndex::SourceIndex(const QByteArray &file)
    : m_file(reinterpret_cast<const std::uint8_t *>(file.constData())), m_size(file.size())
{
    if (m_size > Largest)
        throw PatchError(PatchError::Reason::TooLarge,
                         QStringLiteral("The file is too large to be searched for copies (more than %1 bytes)")
                             .arg(QString::number(Largest)));
    if (m_size < Shortest)
        return;
    m_suffixes.resize(static_cast<std::size_t>(m_size));
    // The arguments are valid, so a failure is libdivsufsort's memory running out, and
    // is reported as any allocation's is.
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

    // Large buckets get the same by their third byte: fewer steps of bisection, each a
    // read from far away in the array and in the file.
    m_thirdTable.assign(65536, -1);
    for (std::size_t pair = 0; pair < 65536; ++pair) {
        const qint64 first = m_firstOf[pair];
        const qint64 end = m_firstOf[pair + 1];
        if (end - first < kLargeBucket)
            continue;
        m_thirdTable[pair] = static_cast<std::int32_t>(m_thirdOf.size());
        // Where each third byte's suffixes start; a suffix of the two bytes alone sorts first.
        std::array<std::int32_t, 257> starts{};
        qint64 index = first;
        for (int third = 0; third < 256; ++third) {
            while (index < end) {
                const qint64 at = m_suffixes[static_cast<std::size_t>(index)];
                if (at + 2 < m_size && m_file[at + 2] >= third)
                    break;
                ++index;
            }
            starts[static_cast<std::size_t>(third)] = static_cast<std::int32_t>(index);
        }
        starts[256] = static_cast<std::int32_t>(end);
        m_thirdOf.insert(m_thirdOf.end(), starts.begin(), starts.end());
    }

    m_samples.resize(static_cast<std::size_t>((m_size + kSampleStep - 1) / kSampleStep));
    for (std::size_t sample = 0; sample < m_samples.size(); ++sample)
        m_samples[sample] = SortKey(m_suffixes[sample * kSampleStep]);

    int bits = kSmallestFilterBits;
    while (bits < kLargestFilterBits && (qint64{1} << bits) < m_size * kFilterBitsPerString)
        ++bits;
    m_filterShift = 64 - (bits - 6);
    m_filter.assign(std::size_t{1} << (bits - 6), 0);
    for (qint64 at = 0; at + Shortest <= m_size; ++at) {
        const std::uint64_t key = Key(m_file + at);
        m_filter[key >> m_filterShift] |= FilterBits(key);
    }
}

std::uint64_t SourceIndex::Key(const std::uint8_t *bytes)
{
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, 8);
    return word * 0x9E3779B97F4A7C15u;
}

std::uint64_t SourceIndex::SortKey(qint64 at) const
{
    std::uint8_t bytes[8] = {};
    std::memcpy(bytes, m_file + at, static_cast<std::size_t>(std::min<qint64>(8, m_size - at)));
    return qFromBigEndian<quint64>(bytes);
}

std::uint64_t SourceIndex::FilterBits(std::uint64_t key)
{
    // The key's high bits pick the word; these, from the bits below them mixed again,
    // the two bits in it.
    const std::uint64_t mixed = (key ^ key >> 29) * 0xBF58476D1CE4E5B9u;
    return std::uint64_t{1} << (mixed >> 58) | std::uint64_t{1} << (mixed >> 52 & 63);
}

void SourceIndex::Expect(const std::uint8_t *bytes) const
{
    if (!m_filter.empty())
        __builtin_prefetch(&m_filter[Key(bytes) >> m_filterShift]);
}

bool SourceIndex::MayHold(const std::uint8_t *bytes) const
{
    if (m_filter.empty())
        return false;
    const std::uint64_t key = Key(bytes);
    const std::uint64_t bits = FilterBits(key);
    return (m_filter[key >> m_filterShift] & bits) == bits;
}

void SourceIndex::Matches(const std::uint8_t *bytes, qint64 size, int neighbours, std::vector<Match> &found) const
{
    if (size < Shortest || !MayHold(bytes))
        return;
    // Bisection over the sorted suffixes for where bytes would sort. Every suffix between
    // the two bounds shares with bytes at least the smaller of the bounds' common
    // lengths, so each comparison starts there. The longest matches lie next to where
    // bytes would sort, and shorter ones further away on either side.
    const std::size_t pair = std::size_t{bytes[0]} << 8 | bytes[1];
    const qint64 first = m_firstOf[pair];
    const qint64 end = m_firstOf[pair + 1];
    qint64 below = first - 1;
    qint64 above = end;
    const std::int32_t table = m_thirdTable[pair];
    if (table >= 0 && size > 2) {
        const std::int32_t *third = &m_thirdOf[static_cast<std::size_t>(table) + bytes[2]];
        below = third[0] - 1;
        above = third[1];
    }
    // The samples between the bounds narrow them first, by their first eight bytes alone:
    // a sample less than bytes there sorts before it, and one greater after it (one
    // shorter than eight bytes is padded with zeros, which never makes it greater).
    // Samples equal to bytes there are left to the bisection in the array.
    if (above - below > kSampleStep) {
        const std::uint64_t key = qFromBigEndian<quint64>(bytes);
        const auto firstSample = m_samples.cbegin() + (below + kSampleStep) / kSampleStep;
        const auto endSample = m_samples.cbegin() + (above - 1) / kSampleStep + 1;
        const auto notBelow = std::lower_bound(firstSample, endSample, key);
        if (notBelow != firstSample)
            below = (notBelow - m_samples.cbegin() - 1) * kSampleStep;
        const auto afterBytes = std::upper_bound(notBelow, endSample, key);
        if (afterBytes != endSample)
            above = (afterBytes - m_samples.cbegin()) * kSampleStep;
    }
    qint64 belowCommon = 0;
    qint64 aboveCommon = 0;
    while (above - below > 1) {
        const qint64 middle = below + (above - below) / 2;
        const qint64 at = m_suffixes[static_cast<std::size_t>(middle)];
        const qint64 known = std::min(belowCommon, aboveCommon);
        const qint64 limit = std::min(m_size - at, size);
        const qint64 common = known + CommonLength(m_file + at + known, bytes + known, limit - known);
        if (common == size) {
            // All of bytes: the suffixes on both sides of this one share up to all of it too.
            found.push_back({at, common});
            Walk(bytes, size, middle - 1, -1, first - 1, neighbours, found);
            Walk(bytes, size, middle + 1, 1, end, neighbours, found);
            return;
        }
        if (common == m_size - at || m_file[at + common] < bytes[common]) {
            below = middle;
            belowCommon = common;
        } else {
            above = middle;
            aboveCommon = common;
        }
    }
    Walk(bytes, size, below, -1, first - 1, neighbours, found);
    Walk(bytes, size, above, 1, end, neighbours, found);
}

void SourceIndex::Walk(const std::uint8_t *bytes, qint64 size, qint64 from, qint64 step, qint64 stop, int most,
                       std::vector<Match> &found) const
{
    // Away from where bytes would sort, each suffix shares no more with it than the one before.
    qint64 common = size;
    for (qint64 index = from; index != stop && most > 0; index += step, --most) {
        const qint64 at = m_suffixes[static_cast<std::size_t>(index)];
        common = CommonLength(m_file + at, bytes, std::min(m_size - at, common));
        if (common < Shortest)
            return;
        found.push_back({at, common});
    }
}
