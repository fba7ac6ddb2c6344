#include "rom/BpsDelta.h"

#include "rom/BpsPatch.h"
#include "rom/DeltaWriter.h"
#include "rom/SourceIndex.h"

namespace Bps {

QByteArray ParseDelta(const QByteArray &source, const QByteArray &target, const DeltaSearch &search)
{
    if (source.size() > SourceIndex::Largest || target.size() > SourceIndex::Largest)
        return Make(source, target);
    return DeltaWriter(source, target, search).Write();
}

QByteArray MakeDelta(const QByteArray &source, const QByteArray &target)
{
    if (source.size() > SourceIndex::Largest || target.size() > SourceIndex::Largest)
        return Make(source, target);
    QByteArray delta = ParseDelta(source, target);
    // Made once the writer's indexes are gone, so the two patches are the only memory
    // besides the files.
    QByteArray linear = Make(source, target);
    return linear.size() < delta.size() ? linear : delta;
}

} // namespace Bps
