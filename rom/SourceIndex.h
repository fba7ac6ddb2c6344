#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Finds where a file holds runs of bytes equal to the start of some other bytes, the
// longest and those next to it in sorted order: a suffix array of the file
// (libdivsufsort), searched by bisection within the suffixes that start with the same
// two bytes (three, where many do), first over the leading bytes of every 64th suffix,
// kept together, and then in the array. A bit filter of the file's 8-byte strings
// answers most searches for bytes the file does not hold without touching the array.
class SourceIndex
{
public:
    // Shorter runs are not looked for: copying them from far away saves nothing.
    static constexpr qint64 Shortest = 8;
    // The largest file the suffix array's 32-bit positions can index.
    static constexpr qint64 Largest = 0x7FFFFFFE;

    struct Match
    {
        qint64 at = 0;     // where in the file
        qint64 length = 0; // 0 when nothing of at least Shortest bytes matched
    };

    // file must stay alive and unchanged while the index is used; at most Largest bytes,
    // else PatchError TooLarge is thrown.
    explicit SourceIndex(const QByteArray &file);

    // Appends to `found` the places where the file holds a start of bytes[0, size) at
    // least Shortest long: the longest, and up to `neighbours` on each side of where
    // bytes would sort among the file's suffixes, each side in the order of their
    // sorting away from it, so that each is no longer than the one before it. Shorter
    // ones lie elsewhere in the file than the longest, maybe where they cost less to
    // reach. Nothing when the file holds no such start.
    void Matches(const std::uint8_t *bytes, qint64 size, int neighbours, std::vector<Match> &found) const;

    // Asks the processor to fetch what a search for bytes (at least 8 of them) reads
    // first, so that it is at hand when the search comes: a writer that searches at
    // positions one after another calls this some way ahead.
    void Expect(const std::uint8_t *bytes) const;

private:
    // Walks the sorted suffixes from the one numbered `from` one way (step -1 or +1), up
    // to `stop` and no more than `most` of them, while they share at least Shortest
    // bytes with bytes.
    void Walk(const std::uint8_t *bytes, qint64 size, qint64 from, qint64 step, qint64 stop, int most,
              std::vector<Match> &found) const;
    bool MayHold(const std::uint8_t *bytes) const;
    // The first eight bytes from `at` as a number that sorts as they do, zeros past the end.
    std::uint64_t SortKey(qint64 at) const;
    static std::uint64_t Key(const std::uint8_t *bytes);
    static std::uint64_t FilterBits(std::uint64_t key);

    const std::uint8_t *m_file;
    qint64 m_size;
    std::vector<std::int32_t> m_suffixes;
    // By the first two bytes, high one first: where their suffixes start in m_suffixes.
    std::vector<std::int32_t> m_firstOf;
    // By the first two bytes: where that bucket's table by the third byte starts in
    // m_thirdOf (257 starts, as m_firstOf's), or -1 for buckets not split.
    std::vector<std::int32_t> m_thirdTable;
    std::vector<std::int32_t> m_thirdOf;
    // SortKey of every 64th suffix in sorted order: most of a bisection's steps read only
    // these, one small array, and not the suffix array and the file, far apart.
    std::vector<std::uint64_t> m_samples;
    std::vector<std::uint64_t> m_filter;
    int m_filterShift = 64; // the key's bits above this pick the filter's word
};
