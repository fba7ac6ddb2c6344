#pragma once

#include "rom/BpsDelta.h"
#include "rom/BpsEncoding.h"
#include "rom/SourceIndex.h"
#include "rom/TargetReadStarts.h"
#include "rom/TargetRepeats.h"
#include "rom/WorkProgress.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

// Writes the delta BPS patch by the cost of its actions, as LZ compressors that parse by
// cost do. It weighs the target's positions in stretches. At each position it gathers
// the copies that could start there: the source where it lines up, each file from where
// its last copy left off or on along that copy's line, the copies found at earlier
// positions followed on, and from the indexes several copies of the source next to the
// longest in its sorted suffixes and copies of the target from its hash chains (a
// nearer, shorter copy may cost less). From the cheapest way found to the position it
// offers each copy to the positions after it, at the lengths where it could be the
// cheapest, with the action's number and offset as BPS writes them; a TargetRead to each
// position is weighed from every place it could start. A stretch weighed so is written
// along its cheapest way. One way is kept to each position, with the read positions it
// leaves, and the copies from there are priced from those: the way written is the
// cheapest of those offered, not of every spelling of the file.
class DeltaWriter
{
public:
    // Both files must stay alive and unchanged while the writer is used; the source at
    // most SourceIndex::Largest bytes. Sorts the source's suffixes.
    DeltaWriter(const QByteArray &source, const QByteArray &target, const Bps::DeltaSearch &search);

    // progress hears of the target's bytes weighed, a stretch at a time, and may stop
    // the work there (WorkCancelled).
    QByteArray Write(const WorkProgress &progress = {});

private:
    // Where the copies read from next: what the next copy's offset is counted from, and
    // the line of the last copy of each file (where it read less where it wrote), along
    // which bytes changed in place are followed by the same copy again.
    struct Positions
    {
        qint64 sourceRelative = 0;
        qint64 targetRelative = 0;
        qint64 sourceLine = 0; // 0 before any SourceCopy: the line of SourceRead
        qint64 targetLine = 0; // 0 before any TargetCopy: no copy lies on it
        // The lines of the TargetCopies before the last, newest first (0: none): data
        // made of rows or records copies the same distance back again and again.
        std::array<qint64, 4> earlierTargetLines{};
    };
    struct Action
    {
        Bps::Command command = Bps::TargetRead;
        qint64 from = 0; // where it reads: in the source, or in the target for TargetRead and TargetCopy
        qint64 length = 0;
    };
    // A position of the stretch being weighed: the cheapest way found to it so far.
    struct Node
    {
        qint64 cost = 0; // bytes of patch from the stretch's start
        Action reached;  // the last action of that way, ending here
    };
    struct Candidate
    {
        Action action;     // at its longest
        qint64 offsetCost; // bytes of its offset: 0 for SourceRead
    };

    // Weighs the positions from `start`, writes the cheapest actions for them, and
    // returns where the next stretch starts.
    qint64 ParseFrom(qint64 start);
    // A copy followed on from where it was found: at each position `at` before `end` it
    // reads from at + line.
    struct FollowedCopy
    {
        Bps::Command command;
        qint64 line;
        qint64 start; // where it was first offered
        qint64 end;
    };

    // The copies that could start at `at`, reached as node says, into m_candidates;
    // returns the longest.
    qint64 Gather(qint64 index, qint64 start);
    // Follows the copy from `from` as far as the files agree, if any and not followed yet.
    void FollowFromSource(qint64 from, qint64 at);
    void FollowFromTarget(qint64 from, qint64 at);
    bool Followed(Bps::Command command, qint64 line) const;
    // One bit for each copy followed, by its command and line: most lookups of copies
    // not followed end there.
    static std::uint64_t MaskBit(Bps::Command command, qint64 line);
    void MaskFollowed();
    void Follow(Bps::Command command, qint64 from, qint64 length, qint64 at);
    // Makes the node at index the cheapest way to it along a followed copy, where that is
    // cheaper: copies are offered only at some of their lengths.
    void ReachAlongFollowed(qint64 index, qint64 start);
    // Offers the candidates, at the lengths up to `reach` that could be cheapest, from
    // the node at index to those after it.
    void Relax(qint64 index, qint64 reach);
    // Writes the cheapest way to the node at index, from the stretch's start.
    void Commit(qint64 index, qint64 start);
    void Emit(const Action &action, qint64 at);
    static Positions After(Positions positions, const Action &action, qint64 at);
    // Makes the nodes up to `index` ready for this stretch.
    void Prepare(qint64 index);

    const QByteArray &m_sourceBytes;
    const QByteArray &m_targetBytes;
    const std::uint8_t *m_source;
    const std::uint8_t *m_target;
    qint64 m_sourceSize;
    qint64 m_targetSize;
    Bps::DeltaSearch m_search;
    SourceIndex m_sourceIndex;
    TargetRepeats m_repeats;
    qint64 m_repeatsUntil = 0; // the places before this have been added to m_repeats

    std::vector<Node> m_nodes;
    std::vector<Positions> m_positionsAt; // after the cheapest way to each node, once weighed
    qint64 m_prepared = 0;                // nodes [0, m_prepared) are ready for the stretch
    TargetReadStarts m_readStarts;
    std::vector<Candidate> m_candidates;
    std::vector<SourceIndex::Match> m_sourceMatches;
    std::vector<TargetRepeats::Match> m_targetMatches;
    std::vector<FollowedCopy> m_followed;
    std::uint64_t m_followedMask = 0; // MaskBit of each followed copy
    std::vector<Action> m_way;

    QByteArray m_out;
    Positions m_positions;    // after the actions written
    qint64 m_carriedFrom = 0; // where the bytes not yet written, carried by the next TargetRead, start
};
