#pragma once

#include "rom/WorkProgress.h"

#include <QByteArray>

// The BPS patch for data that moves: the target built from copies of any part of the
// source (SourceCopy) or of the new bytes it has already written (TargetCopy), read
// positions moved by relative offsets, and only bytes found nowhere carried in the
// patch. An insertion costs the inserted bytes and a few more, where Bps::Make, which
// compares bytes at the same positions only, carries everything after it again.
// Slower than Bps::Make: it sorts the suffixes of the whole source first.
namespace Bps {

// A patch that turns source into target, applied by Bps::Apply. Sources too large
// for the suffix array (2 GiB) get Bps::Make's patch, and so do targets as large.
// progress hears of the target's bytes as they are written, once the source is sorted.
QByteArray MakeDelta(const QByteArray &source, const QByteArray &target, const WorkProgress &progress = {});

} // namespace Bps
