#include "rom/DeltaWriter.h"

#include "rom/CommonLength.h"

#include <algorithm>
#include <array>
#include <limits>

using namespace Bps;

namespace {

constexpr qint64 kUnreached = std::numeric_limits<qint64>::max() / 4;
// Copies found by searches followed at once: more than a few lines of copy seldom
// overlap, and each costs time at every position it passes.
constexpr std::size_t kMostFollowed = 16;
// What a patch holds besides the target's bytes, when it carries them all: the header,
// the actions and the footer.
constexpr qint64 kPatchSlack = 4096;
// Past this the patch grows as it is written: files that large are no ROMs.
constexpr qint64 kMostReserved = qint64{32} << 20;
// How many positions ahead of the one weighed the memory the searches read is asked for.
constexpr qint64 kAhead = 8;

} // namespace

DeltaWriter::DeltaWriter(const QByteArray &source, const QByteArray &target, const DeltaSearch &search)
    : m_sourceBytes(source),
      m_targetBytes(target),
      m_source(reinterpret_cast<const std::uint8_t *>(source.constData())),
      m_target(reinterpret_cast<const std::uint8_t *>(target.constData())),
      m_sourceSize(source.size()),
      m_targetSize(target.size()),
      m_search(search),
      m_sourceIndex(source),
      m_repeats(target)
{
    m_search.stretch = std::max<qint64>(m_search.stretch, 1);
    m_search.longEnough = std::max<qint64>(m_search.longEnough, 1);
    m_nodes.resize(static_cast<std::size_t>(std::min(m_search.stretch, m_targetSize) + 1));
    m_positionsAt.resize(m_nodes.size());
}

QByteArray DeltaWriter::Write(const WorkProgress &progress)
{
    progress.Begin(WorkProgress::Stage::Comparing, m_targetSize);
    m_out = Header(m_sourceSize, m_targetSize);
    // Room for the patch at once, whose pages are used only as it is written: grown step
    // by step, the steps left behind would still take memory at the peak.
    m_out.reserve(static_cast<qsizetype>(std::min(m_targetSize + kPatchSlack, kMostReserved)));
    for (qint64 at = 0; at < m_targetSize;) {
        progress.Reached(at);
        at = ParseFrom(at);
    }
    AppendTargetRead(m_out, m_targetBytes, m_carriedFrom, m_targetSize);
    AppendFooter(m_out, m_sourceBytes, m_targetBytes);
    return m_out;
}

qint64 DeltaWriter::ParseFrom(qint64 start)
{
    const qint64 count = std::min(m_search.stretch, m_targetSize - start);
    m_prepared = 0;
    Prepare(0);
    m_nodes[0] = {0, {}};
    m_positionsAt[0] = m_positions;
    // The bytes carried from before the stretch go on in the same TargetRead: its
    // action so far, and the bytes, are counted before the stretch.
    const qint64 carried = start - m_carriedFrom;
    m_followed.clear();
    m_followedMask = 0;
    m_readStarts.Clear();
    m_readStarts.Add(m_carriedFrom, -(carried > 0 ? ActionSize(carried) : 0) - carried);

    for (qint64 index = 0;; ++index) {
        const qint64 at = start + index;
        Prepare(index);
        if (index > 0) {
            Node &node = m_nodes[static_cast<std::size_t>(index)];
            const TargetReadStarts::Start read = m_readStarts.Cheapest(at);
            Positions &positions = m_positionsAt[static_cast<std::size_t>(index)];
            if (read.cost < node.cost) {
                node = {read.cost, {TargetRead, read.at, at - read.at}};
                positions = m_positionsAt[static_cast<std::size_t>(std::max<qint64>(read.at - start, 0))];
            } else {
                m_readStarts.Add(at, node.cost);
                const qint64 before = index - node.reached.length;
                positions = After(m_positionsAt[static_cast<std::size_t>(before)], node.reached, start + before);
            }
        }
        if (index == count)
            break;
        // What the searches a few positions on read first, fetched while this one is weighed.
        if (at + kAhead + SourceIndex::Shortest <= m_targetSize) {
            m_sourceIndex.Expect(m_target + at + kAhead);
            m_repeats.Expect(at + kAhead);
        }
        if (at >= m_repeatsUntil) {
            m_repeats.Add(at);
            m_repeatsUntil = at + 1;
        }
        const qint64 longest = Gather(index, start);
        if (longest >= m_search.longEnough) {
            // Taken at once, whole: the cheapest of the longest.
            const Candidate *taken = nullptr;
            for (const Candidate &candidate : m_candidates) {
                if (candidate.action.length == longest && (!taken || candidate.offsetCost < taken->offsetCost))
                    taken = &candidate;
            }
            const Action action = taken->action;
            ReachAlongFollowed(index, start);
            Commit(index, start);
            Emit(action, at);
            return at + longest;
        }
        if (longest > 0)
            Relax(index, std::min(longest, count - index));
    }

    // The stretch's last action may go on past it, longer or otherwise: the next stretch
    // weighs it again from its start, unless it is a TargetRead, which goes on anyway,
    // or it starts the stretch.
    const Action &last = m_nodes[static_cast<std::size_t>(count)].reached;
    const qint64 lastStart = start + count - last.length;
    if (start + count == m_targetSize || last.command == TargetRead || lastStart <= start) {
        Commit(count, start);
        return start + count;
    }
    Commit(lastStart - start, start);
    return lastStart;
}

qint64 DeltaWriter::Gather(qint64 index, qint64 start)
{
    const qint64 at = start + index;

    // Copies already found go on along their lines to where they end.
    if (std::erase_if(m_followed, [at](const FollowedCopy &copy) { return copy.end <= at; }) > 0)
        MaskFollowed();
    // Along the lines of the way here: the source where it lines up, and each file from
    // where its last copy left off or on along that copy's line; the target also along
    // the lines of its copies before that.
    const Positions &positions = m_positionsAt[static_cast<std::size_t>(index)];
    FollowFromSource(at, at);
    if (positions.sourceLine != 0)
        FollowFromSource(at + positions.sourceLine, at);
    FollowFromSource(positions.sourceRelative, at);
    FollowFromTarget(at + positions.targetLine, at);
    for (const qint64 line : positions.earlierTargetLines) {
        if (line != 0)
            FollowFromTarget(at + line, at);
    }
    FollowFromTarget(positions.targetRelative, at);
    // While a copy still reaches far, searching again would mostly find it again.
    const bool search = std::none_of(m_followed.cbegin(), m_followed.cend(), [&](const FollowedCopy &copy) {
        return copy.end - at >= std::min(m_search.followFound, m_search.longEnough);
    });
    if (search) {
        m_targetMatches.clear();
        m_repeats.Matches(at, m_search.targetWalk, m_search.targetWalkLong, m_targetMatches);
        for (const TargetRepeats::Match &match : m_targetMatches)
            Follow(TargetCopy, match.at, match.length, at);
        m_sourceMatches.clear();
        m_sourceIndex.Matches(m_target + at, m_targetSize - at, m_search.sourceNeighbours, m_sourceMatches);
        for (const SourceIndex::Match &match : m_sourceMatches)
            Follow(SourceCopy, match.at, match.length, at);
    }

    m_candidates.clear();
    qint64 longest = 0;
    for (const FollowedCopy &copy : m_followed) {
        const Action action{copy.command, at + copy.line, copy.end - at};
        const qint64 offsetCost = copy.command == SourceRead
            ? 0
            : OffsetSize(action.from
                         - (copy.command == SourceCopy ? positions.sourceRelative : positions.targetRelative));
        m_candidates.push_back({action, offsetCost});
        longest = std::max(longest, action.length);
    }
    return longest;
}

void DeltaWriter::FollowFromSource(qint64 from, qint64 at)
{
    // Most lines tried do not go on here: their first bytes differ, which costs less to
    // see than whether the copy is followed already.
    if (from < 0 || from >= m_sourceSize || m_source[from] != m_target[at]
        || Followed(from == at ? SourceRead : SourceCopy, from - at))
        return;
    const qint64 length = CommonLength(m_source + from, m_target + at,
                                       std::min(m_targetSize - at, m_sourceSize - from));
    if (length > 0)
        Follow(from == at ? SourceRead : SourceCopy, from, length, at);
}

void DeltaWriter::FollowFromTarget(qint64 from, qint64 at)
{
    if (from < 0 || from >= at || m_target[from] != m_target[at] || Followed(TargetCopy, from - at))
        return;
    // A copy overlapping what it writes reads bytes it has written itself: the target's
    // own bytes, which is what is compared.
    const qint64 length = CommonLength(m_target + from, m_target + at, m_targetSize - at);
    if (length > 0)
        Follow(TargetCopy, from, length, at);
}

void DeltaWriter::ReachAlongFollowed(qint64 index, qint64 start)
{
    const qint64 at = start + index;
    Node &node = m_nodes[static_cast<std::size_t>(index)];
    for (const FollowedCopy &copy : m_followed) {
        if (copy.start >= at)
            continue;
        const qint64 from = copy.start - start;
        const Positions &positions = m_positionsAt[static_cast<std::size_t>(from)];
        const Action action{copy.command, copy.start + copy.line, at - copy.start};
        const qint64 offsetCost = copy.command == SourceRead
            ? 0
            : OffsetSize(action.from
                         - (copy.command == SourceCopy ? positions.sourceRelative : positions.targetRelative));
        const qint64 cost = m_nodes[static_cast<std::size_t>(from)].cost + ActionSize(action.length) + offsetCost;
        if (cost < node.cost)
            node = {cost, action};
    }
}

std::uint64_t DeltaWriter::MaskBit(Command command, qint64 line)
{
    const auto key = static_cast<std::uint64_t>(line) * 4 + command;
    return std::uint64_t{1} << ((key * 0x9E3779B97F4A7C15u) >> 58);
}

void DeltaWriter::MaskFollowed()
{
    m_followedMask = 0;
    for (const FollowedCopy &copy : m_followed)
        m_followedMask |= MaskBit(copy.command, copy.line);
}

bool DeltaWriter::Followed(Command command, qint64 line) const
{
    if ((m_followedMask & MaskBit(command, line)) == 0)
        return false;
    return std::any_of(m_followed.cbegin(), m_followed.cend(),
                       [&](const FollowedCopy &copy) { return copy.command == command && copy.line == line; });
}

void DeltaWriter::Follow(Command command, qint64 from, qint64 length, qint64 at)
{
    // A copy of the source onto the same place is a SourceRead.
    if (command == SourceCopy && from == at)
        command = SourceRead;
    const qint64 line = from - at;
    if (Followed(command, line))
        return; // the same copy, found again
    const FollowedCopy copy{command, line, at, at + length};
    if (m_followed.size() < kMostFollowed) {
        m_followed.push_back(copy);
        m_followedMask |= MaskBit(command, line);
        return;
    }
    // The one that ends first makes room.
    const auto first = std::min_element(m_followed.begin(), m_followed.end(),
                                        [](const FollowedCopy &a, const FollowedCopy &b) { return a.end < b.end; });
    if (first->end < copy.end) {
        *first = copy;
        MaskFollowed();
    }
}

void DeltaWriter::Relax(qint64 index, qint64 reach)
{
    // Of the candidates whose offsets cost the same, only the longest can be cheapest.
    std::array<const Candidate *, 8> longestOf{};
    for (const Candidate &candidate : m_candidates) {
        const Candidate *&longest = longestOf[static_cast<std::size_t>(candidate.offsetCost)];
        if (!longest || longest->action.length < candidate.action.length)
            longest = &candidate;
    }
    // Cheapest first, each is the cheapest for the lengths beyond those a cheaper one
    // reaches. Of those only the longest of each size of action number is offered: a
    // way that stops a copy short and goes on with another action costs no less than
    // one that takes the copy as far as it costs the same and goes on with the rest of
    // that action, which is shorter, from the same place, and is followed there (as LZ
    // parsers that weigh only the longest edge of each cost find).
    const Node &from = m_nodes[static_cast<std::size_t>(index)];
    auto offer = [&](const Candidate &candidate, qint64 length) {
        const qint64 cost = from.cost + ActionSize(length) + candidate.offsetCost;
        Node &to = m_nodes[static_cast<std::size_t>(index + length)];
        if (cost < to.cost)
            to = {cost, {candidate.action.command, candidate.action.from, length}};
    };
    Prepare(index + reach);
    qint64 reachedCheaper = 0;
    for (const Candidate *candidate : longestOf) {
        if (!candidate)
            continue;
        const qint64 top = std::min(candidate->action.length, reach);
        if (top <= reachedCheaper)
            continue;
        offer(*candidate, top);
        for (int size = 1; size < 5 && LongestAction(size) < top; ++size) {
            if (LongestAction(size) > reachedCheaper)
                offer(*candidate, LongestAction(size));
        }
        reachedCheaper = top;
    }
}

void DeltaWriter::Commit(qint64 index, qint64 start)
{
    m_way.clear();
    for (qint64 at = index; at > 0;) {
        const Action &action = m_nodes[static_cast<std::size_t>(at)].reached;
        m_way.push_back(action);
        at -= action.length;
    }
    qint64 at = start;
    for (auto action = m_way.crbegin(); action != m_way.crend(); ++action) {
        // A TargetRead is written with the action after it; the first may have started
        // before the stretch.
        if (action->command == TargetRead) {
            at = action->from + action->length;
        } else {
            Emit(*action, at);
            at += action->length;
        }
    }
}

void DeltaWriter::Emit(const Action &action, qint64 at)
{
    // The bytes carried up to here go first, in one TargetRead.
    AppendTargetRead(m_out, m_targetBytes, m_carriedFrom, at);
    AppendAction(m_out, action.command, action.length);
    if (action.command == SourceCopy)
        AppendOffset(m_out, action.from - m_positions.sourceRelative);
    else if (action.command == TargetCopy)
        AppendOffset(m_out, action.from - m_positions.targetRelative);
    m_positions = After(m_positions, action, at);
    m_carriedFrom = at + action.length;
}

DeltaWriter::Positions DeltaWriter::After(Positions positions, const Action &action, qint64 at)
{
    if (action.command == SourceCopy) {
        positions.sourceRelative = action.from + action.length;
        positions.sourceLine = action.from - at;
    } else if (action.command == TargetCopy) {
        positions.targetRelative = action.from + action.length;
        const qint64 line = action.from - at;
        if (line != positions.targetLine) {
            // The line taken moves to the front; the one it was before moves out.
            auto &earlier = positions.earlierTargetLines;
            auto last = std::find(earlier.begin(), earlier.end(), line);
            if (last == earlier.end())
                last = earlier.end() - 1;
            std::move_backward(earlier.begin(), last, last + 1);
            earlier[0] = positions.targetLine;
            positions.targetLine = line;
        }
    }
    return positions;
}

void DeltaWriter::Prepare(qint64 index)
{
    for (; m_prepared <= index; ++m_prepared)
        m_nodes[static_cast<std::size_t>(m_prepared)].cost = kUnreached;
}
