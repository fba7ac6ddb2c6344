#include "rom/BpsMethod.h"

#include "rom/BpsDelta.h"
#include "rom/BpsPatch.h"

namespace Bps {

namespace {

// A linear patch of files of one length is kept while it is no larger than this
// share of the target: changes in place, which the delta patch could seldom make smaller.
constexpr qint64 kLinearShare = 256;

} // namespace

QByteArray MakeBy(BpsMethod method, const QByteArray &source, const QByteArray &target, const WorkProgress &progress)
{
    switch (method) {
    case BpsMethod::Linear:
        return Make(source, target);
    case BpsMethod::Delta:
        return MakeDelta(source, target, progress);
    case BpsMethod::Chosen:
        break;
    }
    // Files of one length may have changed in place only, where the linear patch is as
    // small as any and made in a tenth of the time: it is made first and kept when small.
    // Not kept through the delta's work, whose memory is most of the peak.
    // A quick count first spares making a large linear patch only to drop it, whose
    // memory the delta writer's work after it may not get back.
    const qint64 limit = target.size() / kLinearShare;
    if (source.size() == target.size() && LinearCarriesAtLeast(source, target, limit + 1) <= limit) {
        const QByteArray linear = Make(source, target);
        if (linear.size() <= limit)
            return linear;
    }
    QByteArray delta = ParseDelta(source, target, DeltaSearchFor(target.size()), progress);
    if (LinearCarriesAtLeast(source, target, delta.size()) >= delta.size())
        return delta;
    QByteArray linear = Make(source, target);
    return delta.size() < linear.size() ? delta : linear;
}

} // namespace Bps
