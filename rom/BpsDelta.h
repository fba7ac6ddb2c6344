#pragma once

#include "rom/WorkProgress.h"

#include <QByteArray>

// The BPS patch for data that moves: the target built from copies of any part of the
// source (SourceCopy) or of bytes it has already written (TargetCopy), read positions
// moved by relative offsets, and only bytes found nowhere carried in the patch. An
// insertion costs the inserted bytes and a few more, where Bps::Make, which compares
// bytes at the same positions only, carries everything after it again. The actions are
// chosen by what they cost in the patch: of the ways to spell the target with the
// copies found, the one of the fewest bytes. Slower than Bps::Make: it sorts the
// suffixes of the whole source first.
namespace Bps {

// How widely the delta writer looks for copies, and how far ahead it weighs them. The
// defaults are Bps::MakeDelta's for a target of 4 MiB or more; the benchmarks compare
// wider searches with them.
struct DeltaSearch
{
    // Copies from the source weighed at each position: those next to the longest one
    // in the source's sorted suffixes, on each side of it.
    int sourceNeighbours = 4;
    // Earlier places of the target with the same first four bytes looked at for copies
    // of the target, nearest first.
    int targetWalk = 8;
    // As many once a copy of TargetRepeats::Long bytes is found: where copies are long,
    // a longer one is worth looking further for.
    int targetWalkLong = 64;
    // The copies a search finds are followed on, a byte shorter for each byte on,
    // without searching again while one of them reaches this far.
    qint64 followFound = 16;
    // A copy this long is taken where it is found, without weighing other actions for
    // the bytes it covers: they could save only a few bytes.
    qint64 longEnough = 256;
    // Positions weighed together before their cheapest actions are written.
    qint64 stretch = 4096;
};

// The search Bps::MakeDelta makes for a target of this size: the defaults for 4 MiB and
// more, and for smaller targets as much wider as they are smaller (up to 64 times), so
// that the writer takes about as long on any file and finds more where that costs little.
DeltaSearch DeltaSearchFor(qint64 targetSize);

// A patch that turns source into target, applied by Bps::Apply: the delta writer's
// patch, or Bps::Make's where that is smaller, so never larger than Bps::Make's.
// Sources too large for the suffix array (2 GiB) get Bps::Make's patch, and so do
// targets as large. progress hears of the sorting (no steps to tell) and then of the
// target's bytes as they are weighed; Cancel is honoured once the sort is done and
// every stretch of the target after it.
QByteArray MakeDelta(const QByteArray &source, const QByteArray &target, const WorkProgress &progress = {});

// A lower bound on the size of Bps::Make's patch, counted no further than `enough`: it
// carries every byte of target that differs from source's at its place, or lies past
// source's end, and does not repeat the byte before it.
qint64 LinearCarriesAtLeast(const QByteArray &source, const QByteArray &target, qint64 enough);

// The delta writer's patch alone, its copies looked for as search says (Bps::Make's
// for files too large for it, as above), telling progress as MakeDelta does.
QByteArray ParseDelta(const QByteArray &source, const QByteArray &target, const DeltaSearch &search,
                      const WorkProgress &progress = {});

} // namespace Bps
