#include "rom/BpsDelta.h"

#include "rom/BpsEncoding.h"
#include "rom/BpsPatch.h"
#include "rom/CommonLength.h"
#include "rom/SourceIndex.h"
#include "rom/TargetRepeats.h"

#include <algorithm>

namespace Bps {

namespace {

// An action must save this many bytes over carrying its bytes to be worth writing:
// it also splits the run of carried bytes around it, which costs a TargetRead more.
constexpr qint64 kWorthWriting = 2;
// A copy from where the last one left off this long is taken without searching the
// indexes for a longer one: a search there could only save a few bytes.
constexpr qint64 kLongEnough = 64;
// Deep in a run of new bytes, copies are looked for at every kStride-th byte only, and
// the copy found is then stretched back over the bytes skipped: four times fewer
// searches of the indexes where they find nothing, the same patch where they do.
constexpr qint64 kSearchEveryByte = 64;
constexpr qint64 kStride = 4;

class DeltaWriter
{
public:
    DeltaWriter(const QByteArray &source, const QByteArray &target)
        : m_sourceBytes(source), m_targetBytes(target),
          m_source(reinterpret_cast<const std::uint8_t *>(source.constData())),
          m_target(reinterpret_cast<const std::uint8_t *>(target.constData())), m_sourceSize(source.size()),
          m_targetSize(target.size()), m_sourceIndex(source), m_repeats(target)
    {
    }

    QByteArray Write(const WorkProgress &progress)
    {
        progress.Begin(WorkProgress::Stage::Comparing, m_targetSize);
        m_out = Header(m_sourceSize, m_targetSize);
        qint64 carriedFrom = 0;
        for (qint64 at = 0; at < m_targetSize;) {
            progress.Reached(at);
            const qint64 carried = at - carriedFrom;
            Step step;
            if (carried < kSearchEveryByte || carried % kStride == 0)
                step = BestAt(at);
            if (step.length - step.cost < kWorthWriting) {
                m_repeats.Add(at);
                ++at;
                continue;
            }
            const qint64 back = Before(step, at, carriedFrom);
            at -= back;
            step.from -= back;
            step.length += back;
            AppendTargetRead(m_out, m_targetBytes, carriedFrom, at);
            Append(step, at);
            at += step.length;
            carriedFrom = at;
        }
        AppendTargetRead(m_out, m_targetBytes, carriedFrom, m_targetSize);
        AppendFooter(m_out, m_sourceBytes, m_targetBytes);
        return m_out;
    }

private:
    struct Step
    {
        Command command = TargetRead;
        qint64 from = 0; // where a copy reads: in the source, or in the target for TargetCopy
        qint64 length = 0;
        qint64 cost = 0; // bytes of patch
    };

    // The cheapest way to write bytes from `at` on, by the bytes it saves: reading the
    // source where it lines up, going on from where the last copy from it left off,
    // or the longest copy the indexes find.
    Step BestAt(qint64 at) const
    {
        const qint64 left = m_targetSize - at;
        Step best;
        auto consider = [&best](const Step &step) {
            if (step.length - step.cost > best.length - best.cost)
                best = step;
        };
        auto inLine = [&](qint64 from) {
            return FromSource(from, CommonLength(m_source + from, m_target + at, std::min(left, m_sourceSize - from)), at);
        };
        if (at < m_sourceSize)
            consider(inLine(at));
        const qint64 lined = at + m_diagonal;
        if (m_diagonal != 0 && lined >= 0 && lined < m_sourceSize)
            consider(inLine(lined));
        if (best.length >= kLongEnough)
            return best;
        const SourceIndex::Match found = m_sourceIndex.Longest(m_target + at, left);
        if (found.length > 0)
            consider(FromSource(found.at, found.length, at));
        const TargetRepeats::Match repeat = m_repeats.Longest(at);
        if (repeat.length > 0)
            consider({TargetCopy, repeat.at, repeat.length,
                      ActionSize(repeat.length) + OffsetSize(repeat.at - m_targetRelative)});
        return best;
    }

    Step FromSource(qint64 from, qint64 length, qint64 at) const
    {
        if (length == 0)
            return {};
        if (from == at)
            return {SourceRead, from, length, ActionSize(length)};
        return {SourceCopy, from, length, ActionSize(length) + OffsetSize(from - m_sourceRelative)};
    }

    // How many of the carried bytes just before `at`, no further back than
    // carriedFrom, the copy step also matches.
    qint64 Before(const Step &step, qint64 at, qint64 carriedFrom) const
    {
        const std::uint8_t *from = (step.command == TargetCopy ? m_target : m_source) + step.from;
        const qint64 most = std::min(at - carriedFrom, step.from);
        qint64 back = 0;
        while (back < most && from[-back - 1] == m_target[at - back - 1])
            ++back;
        return back;
    }

    void Append(const Step &step, qint64 at)
    {
        AppendAction(m_out, step.command, step.length);
        switch (step.command) {
        case SourceRead:
            m_diagonal = 0;
            break;
        case SourceCopy:
            AppendOffset(m_out, step.from - m_sourceRelative);
            m_sourceRelative = step.from + step.length;
            m_diagonal = step.from - at;
            break;
        case TargetCopy:
            AppendOffset(m_out, step.from - m_targetRelative);
            m_targetRelative = step.from + step.length;
            break;
        case TargetRead:
            break;
        }
    }

    const QByteArray &m_sourceBytes;
    const QByteArray &m_targetBytes;
    const std::uint8_t *m_source;
    const std::uint8_t *m_target;
    qint64 m_sourceSize;
    qint64 m_targetSize;
    SourceIndex m_sourceIndex;
    TargetRepeats m_repeats;
    QByteArray m_out;
    qint64 m_sourceRelative = 0;
    qint64 m_targetRelative = 0;
    // Where the last read from the source lay against the target: source position minus
    // target position. Bytes changed in place keep it; the copy after them goes on along it.
    qint64 m_diagonal = 0;
};

} // namespace

QByteArray MakeDelta(const QByteArray &source, const QByteArray &target, const WorkProgress &progress)
{
    if (source.size() > SourceIndex::Largest || target.size() > SourceIndex::Largest)
        return Make(source, target);
    progress.Begin(WorkProgress::Stage::Indexing);
    return DeltaWriter(source, target).Write(progress);
}

} // namespace Bps
