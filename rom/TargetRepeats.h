#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Finds where bytes of a file being written repeat bytes written before them, looked up
// by their first four bytes (hash chains, as deflate does). Only the places added are
// looked at: a writer adds those it weighs copies at, and skips those inside long
// copies, whose bytes the original holds too. It keeps the last Window places added:
// memory grows with them up to that and no further.
class TargetRepeats
{
public:
    static constexpr qint64 Shortest = 4;
    static constexpr qint64 Window = qint64{1} << 18;

    struct Match
    {
        qint64 at = 0;     // where the earlier copy starts
        qint64 length = 0; // 0 when none of at least Shortest bytes was found
    };

    // target must stay alive and unchanged while this is used.
    explicit TargetRepeats(const QByteArray &target);

    // Remembers the place `at` for later lookups. In increasing order; at most 2 GiB.
    void Add(qint64 at);

    // A repeat this long makes a lookup walk further back for a longer one.
    static constexpr qint64 Long = 32;

    // Appends to `found` the places before `at` whose bytes the run from `at` on repeats
    // for at least Shortest bytes: of the last `walk` places added with the same first
    // four bytes (`longWalk` once a repeat of Long bytes is found), nearest first, each
    // that repeats more than every nearer one. A run and the one it repeats may
    // overlap: a copy made byte by byte repeats a pattern.
    void Matches(qint64 at, int walk, int longWalk, std::vector<Match> &found) const;

    // Asks the processor to fetch what Add and Matches read at `at` and a few positions
    // after it, so that it is at hand when they come: a writer that goes through the
    // target calls this some way ahead, at every position. `at` plus 8 at most the size.
    void Expect(qint64 at) const;

private:
    std::uint32_t Key(qint64 at) const;
    std::uint32_t Check(qint64 at) const;

    const std::uint8_t *m_target;
    qint64 m_size;
    struct Entry
    {
        std::int32_t place; // where in the target
        // How many entries back the one before it with the same key is (0: none), and a
        // hash of the four bytes after the key.
        std::uint32_t link;
    };
    // Entries are numbered as they are added; entry n lies at n % Window.
    std::vector<std::int32_t> m_newest; // by key: the last entry added with it, or -1
    std::vector<Entry> m_entries;
    qint64 m_added = 0;
};
