#include "rom/BpsMethod.h"

#include "rom/BpsDelta.h"
#include "rom/BpsPatch.h"

namespace Bps {

namespace {

// A linear patch of files of one length is kept while it is no larger than this
// share of the target: changes in place, which the delta patch could not make smaller.
constexpr qint64 kLinearShare = 256;

bool LinearFits(const QByteArray &source, const QByteArray &target, const QByteArray &linear)
{
    return source.size() == target.size() && linear.size() <= target.size() / kLinearShare;
}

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
    QByteArray linear = Make(source, target);
    if (LinearFits(source, target, linear))
        return linear;
    // Not kept through the delta's work, whose memory is most of the peak; made again
    // in the rare case that it was the smaller.
    const qsizetype linearSize = linear.size();
    linear = QByteArray();
    QByteArray delta = MakeDelta(source, target, progress);
    return delta.size() < linearSize ? delta : Make(source, target);
}

} // namespace Bps
