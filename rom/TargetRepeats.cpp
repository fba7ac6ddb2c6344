#include "rom/TargetRepeats.h"

#include "rom/CommonLength.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kKeyBits = 17;
// An entry's link holds how many entries back the previous one with its key is in its
// low bits, and a hash of the four bytes after the key in the bits above: a walk
// compares the bytes of a place only where they may go on beyond the key.
constexpr int kBackBits = 20;
constexpr std::uint32_t kBackMask = (std::uint32_t{1} << kBackBits) - 1;
static_assert(TargetRepeats::Window < (qint64{1} << kBackBits));
// Positions between the steps of Expect.
constexpr qint64 kExpectStep = 4;

} // namespace

TargetRepeats::TargetRepeats(const QByteArray &target)
    : m_target(reinterpret_cast<const std::uint8_t *>(target.constData())),
      m_size(target.size()),
      m_newest(std::size_t{1} << kKeyBits, -1)
{
    // Room for the whole window at once: growing by steps would hold the old entries
    // and the new ones together, more than the window, at the peak of the writer's memory.
    m_entries.reserve(static_cast<std::size_t>(std::min(m_size, Window)));
}

std::uint32_t TargetRepeats::Key(qint64 at) const
{
    std::uint32_t word = 0;
    std::memcpy(&word, m_target + at, 4);
    return (word * 0x9E3779B1u) >> (32 - kKeyBits);
}

std::uint32_t TargetRepeats::Check(qint64 at) const
{
    if (at + 8 > m_size)
        return 0;
    std::uint32_t word = 0;
    std::memcpy(&word, m_target + at + 4, 4);
    return (word * 0x85EBCA6Bu) >> kBackBits << kBackBits;
}

void TargetRepeats::Expect(qint64 at) const
{
    // In three steps, each reading what the one before fetched a few positions earlier:
    // the newest entry of the key, that entry, and the bytes at its place.
    if (at + 3 * kExpectStep + Shortest <= m_size)
        __builtin_prefetch(&m_newest[Key(at + 2 * kExpectStep)]);
    const qint64 entry = m_newest[Key(at + kExpectStep)];
    if (entry >= 0 && m_added - entry <= Window)
        __builtin_prefetch(&m_entries[static_cast<std::size_t>(entry % Window)]);
    const qint64 first = m_newest[Key(at)];
    if (first >= 0 && m_added - first <= Window)
        __builtin_prefetch(m_target + m_entries[static_cast<std::size_t>(first % Window)].place);
}

void TargetRepeats::Add(qint64 at)
{
    if (at + Shortest > m_size)
        return;
    const std::uint32_t key = Key(at);
    const qint64 previous = m_newest[key];
    const qint64 back = previous >= 0 && m_added - previous < Window ? m_added - previous : 0;
    const auto slot = static_cast<std::size_t>(m_added % Window);
    const Entry entry{static_cast<std::int32_t>(at), Check(at) | static_cast<std::uint32_t>(back)};
    if (slot == m_entries.size())
        m_entries.push_back(entry);
    else
        m_entries[slot] = entry;
    m_newest[key] = static_cast<std::int32_t>(m_added++);
}

void TargetRepeats::Matches(qint64 at, int walk, int longWalk, std::vector<Match> &found) const
{
    if (at + Shortest > m_size)
        return;
    qint64 longest = Shortest - 1;
    const std::uint32_t check = Check(at);
    qint64 entry = m_newest[Key(at)];
    for (int walked = 0; entry >= 0 && m_added - entry <= Window && walked < (longest >= Long ? longWalk : walk);
         ++walked) {
        const Entry &place = m_entries[static_cast<std::size_t>(entry % Window)];
        const qint64 from = place.place;
        // Places added at or after `at` hold bytes not written yet when it is. Once a
        // repeat of 8 bytes is found, places whose next four bytes differ repeat fewer.
        if (from < at && (longest < 8 || (place.link & ~kBackMask) == check)) {
            const qint64 length = CommonLength(m_target + from, m_target + at, m_size - at);
            if (length > longest) {
                found.push_back({from, length});
                longest = length;
            }
        }
        const std::uint32_t back = place.link & kBackMask;
        if (back == 0)
            break;
        entry -= back;
    }
}
