#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Finds where a file holds the longest run of bytes equal to the start of some other
// bytes: a suffix array of the file (libdivsufsort), searched by bisection within the
// suffixes that start with the same two bytes. A bit filter of the file's 8-byte
// strings answers most searches for bytes the file does not hold without touching
// the array.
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

    // file must stay alive and unchanged while the index is used; at most Largest bytes.
    explicit SourceIndex(const QByteArray &file);

    // The longest start of bytes[0, size) found in the file, if at least Shortest long.
    Match Longest(const std::uint8_t *bytes, qint64 size) const;

private:
    bool MayHold(const std::uint8_t *bytes) const;
    std::uint64_t Key(const std::uint8_t *bytes) const;

    const std::uint8_t *m_file;
    qint64 m_size;
    std::vector<std::int32_t> m_suffixes;
    // By the first two bytes, high one first: where their suffixes start in m_suffixes.
    std::vector<std::int32_t> m_firstOf;
    std::vector<std::uint64_t> m_filter;
    int m_filterShift = 64;
};
