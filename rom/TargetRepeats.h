#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Finds where bytes of a file being written repeat bytes written before them that
// were new: the places the patch carries, looked up by their first four bytes (hash
// chains, as deflate does). Bytes copied from the original need no second lookup:
// the original still holds them. It keeps the last Window new bytes: memory grows with
// the new bytes up to that and no further.
class TargetRepeats
{
public:
    static constexpr qint64 Shortest = 4;
    static constexpr qint64 Window = qint64{1} << 19;

    struct Match
    {
        qint64 at = 0;     // where the earlier copy starts
        qint64 length = 0; // 0 when none of at least Shortest bytes was found
    };

    // target must stay alive and unchanged while this is used.
    explicit TargetRepeats(const QByteArray &target);

    // Remembers that the byte at `at` is new, carried by the patch. In increasing order;
    // at most 2 GiB.
    void Add(qint64 at);

    // The longest run from `at` on that repeats one starting at an earlier new byte.
    // The two may overlap: a copy made byte by byte repeats a pattern.
    Match Longest(qint64 at) const;

private:
    std::uint32_t Key(qint64 at) const;

    const std::uint8_t *m_target;
    qint64 m_size;
    // Entries are numbered as they are added; entry n lies at n % Window.
    std::vector<std::int32_t> m_newest;   // by key: the last entry added with it, or -1
    std::vector<std::int32_t> m_places;   // where in the target
    std::vector<std::int32_t> m_previous; // how many entries back the one before it with the same key is, or 0
    qint64 m_added = 0;
};
