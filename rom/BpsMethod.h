#pragma once

#include "rom/WorkProgress.h"

#include <QByteArray>

// How a BPS patch is written.
enum class BpsMethod {
    Linear, // Bps::Make: fast, for files changed in place
    Delta,  // Bps::MakeDelta: small whatever moved, slower
    Chosen, // the linear patch, unless the files differ in length or it comes out large
};

namespace Bps {

// A patch that turns source into target, written the way method says; progress hears
// of the delta patch's work (the linear one takes a single pass).
QByteArray MakeBy(BpsMethod method, const QByteArray &source, const QByteArray &target,
                  const WorkProgress &progress = {});

} // namespace Bps
