/*
 * Add puts each place in the queue for one-byte numbers, and only Cheapest moves places on, to the
 * queue a byte longer, once the end passes their reach; Push keeps bases rising, so each queue's
 * front is its cheapest.
 */
#include "rom/TargetReadStarts.h"

#include "rom/BpsEncoding.h"

#include <limits>

void TargetReadStarts::Clear()
{
    for (Queue &queue : m_queues) {
        queue.places.clear();
        queue.first = 0;
    }
}

void TargetReadStarts::Push(Queue &queue, const Place &place)
{
    // Popping stops at first: places before it have already left this queue.
    while (queue.places.size() > queue.first && queue.places.back().base >= place.base)
        queue.places.pop_back();
    queue.places.push_back(place);
}

void TargetReadStarts::Add(qint64 at, qint64 cost)
{
    Push(m_queues[0], {at, cost - at});
}

namespace {

// The longest TargetRead of each queue's size of number, worked out once.
constexpr std::array<qint64, 5> kLongest{Bps::LongestAction(1), Bps::LongestAction(2), Bps::LongestAction(3),
                                         Bps::LongestAction(4), std::numeric_limits<qint64>::max()};

} // namespace

TargetReadStarts::Start TargetReadStarts::Cheapest(qint64 end)
{
    static_assert(kLongest.size() == kSizes);
    Start best{0, std::numeric_limits<qint64>::max()};
    for (int size = 0; size < kSizes; ++size) {
        Queue &queue = m_queues[static_cast<std::size_t>(size)];
        const qint64 longest = kLongest[static_cast<std::size_t>(size)];
        // The oldest places first: those now too far away for a number of this size.
        while (queue.first < queue.places.size() && end - queue.places[queue.first].at > longest) {
            // The last queue reaches as far as any qint64 can, so no place leaves it and size + 1
            // stays in range.
            Push(m_queues[static_cast<std::size_t>(size + 1)], queue.places[queue.first]);
            ++queue.first;
        }
        if (queue.first == queue.places.size())
            continue;
        const Place &front = queue.places[queue.first];
        // A place at 10 reached for 100 has base 90; ending at 20 in the first queue, it costs 90
        // + 20 + 0 + 1 = 111: the 100, the 10 bytes read and a one-byte number.
        const qint64 cost = front.base + end + size + 1;
        if (cost < best.cost)
            best = {front.at, cost};
    }
    // Cheapest needs at least one place added, or best keeps its sentinel cost.
    Q_ASSERT(best.cost != std::numeric_limits<qint64>::max());
    return best;
}
