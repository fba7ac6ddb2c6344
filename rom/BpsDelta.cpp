/*
 * Sets how widely the delta writer searches and picks the patch to return: the delta writer's, or
 * the linear one where a quick lower-bound count leaves room for it to be smaller; data beyond the
 * suffix index's largest size goes straight to the linear patch.
 */
#include "rom/BpsDelta.h"

#include "rom/BpsPatch.h"
#include "rom/DeltaWriter.h"
#include "rom/SourceIndex.h"

#include <algorithm>

namespace Bps {

DeltaSearch DeltaSearchFor(qint64 targetSize)
{
    constexpr qint64 kFull = qint64{4} << 20;
    constexpr qint64 kMostWider = 64;
    // For a 1 MiB target, wider is 4, so targetWalk 8 becomes 32, targetWalkLong 256, followFound
    // 64 and longEnough 1024; any target of 64 KiB or less, an empty one included, gets 64.
    const qint64 wider = std::clamp<qint64>(kFull / std::max<qint64>(targetSize, 1), 1, kMostWider);
    DeltaSearch search;
    search.targetWalk = static_cast<int>(search.targetWalk * wider);
    // The caps of 4096 bind only at wide searches: at 64 times, longEnough's 256 would be 16384.
    search.targetWalkLong = static_cast<int>(std::min<qint64>(search.targetWalkLong * wider, 4096));
    search.followFound = std::min<qint64>(search.followFound * wider, 4096);
    search.longEnough = std::min<qint64>(search.longEnough * wider, 4096);
    return search;
}

qint64 LinearCarriesAtLeast(const QByteArray &source, const QByteArray &target, qint64 enough)
{
    qint64 carried = 0;
    // Counting stops at enough, so comparing with a patch's size reads no further than needed.
    for (qsizetype at = 0; at < target.size() && carried < enough; ++at) {
        // A run of equal new bytes counts once, so "AAAA" over "BBBB" counts 1.
        if ((at >= source.size() || source[at] != target[at]) && (at == 0 || target[at] != target[at - 1]))
            ++carried;
    }
    return carried;
}

QByteArray ParseDelta(const QByteArray &source, const QByteArray &target, const DeltaSearch &search,
                      const WorkProgress &progress)
{
    // Too large for the suffix index: the linear patch is the only one made.
    if (source.size() > SourceIndex::Largest || target.size() > SourceIndex::Largest)
        return Make(source, target);
    progress.Begin(WorkProgress::Stage::Indexing);
    return DeltaWriter(source, target, search).Write(progress);
}

QByteArray MakeDelta(const QByteArray &source, const QByteArray &target, const WorkProgress &progress)
{
    if (source.size() > SourceIndex::Largest || target.size() > SourceIndex::Largest)
        return Make(source, target);
    QByteArray delta = ParseDelta(source, target, DeltaSearchFor(target.size()), progress);
    // Made once the writer's indexes are gone, and only where it could be the smaller.
    if (LinearCarriesAtLeast(source, target, delta.size()) >= delta.size())
        return delta;
    QByteArray linear = Make(source, target);
    // A tie keeps the delta patch.
    return linear.size() < delta.size() ? linear : delta;
}

} // namespace Bps
