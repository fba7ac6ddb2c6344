#include "rom/TargetRepeats.h"

#include "rom/CommonLength.h"

#include <cstring>

namespace {

constexpr int kKeyBits = 18;
// How far back along one key's places a lookup goes: enough for repeated blocks,
// bounded for files that repeat one short pattern all over.
constexpr int kLongestWalk = 8;

} // namespace

TargetRepeats::TargetRepeats(const QByteArray &target)
    : m_target(reinterpret_cast<const std::uint8_t *>(target.constData())), m_size(target.size()),
      m_newest(std::size_t{1} << kKeyBits, -1)
{
}

std::uint32_t TargetRepeats::Key(qint64 at) const
{
    std::uint32_t word = 0;
    std::memcpy(&word, m_target + at, 4);
    return (word * 0x9E3779B1u) >> (32 - kKeyBits);
}

void TargetRepeats::Add(qint64 at)
{
    if (at + Shortest > m_size)
        return;
    const std::uint32_t key = Key(at);
    const qint64 previous = m_newest[key];
    const qint64 back = previous >= 0 && m_added - previous < Window ? m_added - previous : 0;
    const auto slot = static_cast<std::size_t>(m_added % Window);
    if (slot == m_places.size()) {
        m_places.push_back(0);
        m_previous.push_back(0);
    }
    m_places[slot] = static_cast<std::int32_t>(at);
    m_previous[slot] = static_cast<std::int32_t>(back);
    m_newest[key] = static_cast<std::int32_t>(m_added++);
}

TargetRepeats::Match TargetRepeats::Longest(qint64 at) const
{
    if (at + Shortest > m_size)
        return {};
    Match best;
    qint64 entry = m_newest[Key(at)];
    for (int walked = 0; entry >= 0 && m_added - entry <= Window && walked < kLongestWalk; ++walked) {
        const auto slot = static_cast<std::size_t>(entry % Window);
        const qint64 from = m_places[slot];
        const qint64 length = CommonLength(m_target + from, m_target + at, m_size - at);
        if (length > best.length)
            best = {from, length};
        if (m_previous[slot] == 0)
            break;
        entry -= m_previous[slot];
    }
    return best.length >= Shortest ? best : Match{};
}
