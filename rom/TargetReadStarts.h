#pragma once

#include <QtGlobal>

#include <array>
#include <vector>

// Where a TargetRead that ends at a given place costs least to start, for a writer that
// weighs every way of spelling a file: among the places it may start from, the one
// whose cost to reach, plus the bytes read and the action's number, is lowest. The
// number grows by a byte at lengths of 33, 4,129, 528,417 and 67,637,281 bytes, so the
// places are kept in one queue for each size of number, moving on to the next as the
// end moves away from them; a place reached for more than a later one in the same
// queue is dropped, since the later one costs less for every end from then on. Each
// place is handled a few times at most, whatever the lengths.
class TargetReadStarts
{
public:
    struct Start
    {
        qint64 at = 0;   // where the TargetRead starts
        qint64 cost = 0; // the cost to reach `at`, plus the TargetRead to the end asked for
    };

    // Forgets every place.
    void Clear();
    // A TargetRead may start at `at`, reached for `cost`. Places come in increasing order.
    void Add(qint64 at, qint64 cost);
    // The cheapest start of a TargetRead that ends at `end`, after every place added;
    // ends come in increasing order, and at least one place must have been added.
    Start Cheapest(qint64 end);

private:
    struct Place
    {
        qint64 at;
        qint64 base; // cost - at: what reading to `end` from here costs, less `end` and the action
    };
    // A queue of places by increasing `at` and increasing `base`, `first` its front.
    struct Queue
    {
        std::vector<Place> places;
        std::size_t first = 0;
    };
    static void Push(Queue &queue, const Place &place);

    static constexpr int kSizes = 5;
    std::array<Queue, kSizes> m_queues; // by the size of the action's number, less one
};
