#pragma once

#include "platform/TColor.h"
#include "rom/RomHeader.h"
#include "rom/RomSlot.h"

#include <QByteArray>

#include <array>
#include <vector>

class RomImage;

// What a palette patch does to a ROM file, worked out before anything is written.
// The in-place writer carries out exactly this plan, and patch files (IPS, BPS) are
// made from it, so the two can never disagree.
//
// A plan is a list of runs of new bytes at file positions, sorted by position; runs
// never overlap or touch. Positions are the file's, not the game's: in an SMD or
// byte-swapped file the record's six bytes land where that layout keeps them, so
// the file keeps its layout. In a raw (or unknown) file too short for the record,
// the plan starts with the zero bytes from the file's end up to the record, as the
// writer lengthens such a file; applying the runs in order never leaves a gap.

struct ByteChange
{
    qint64 position = 0; // file position of bytes[0]
    QByteArray bytes;    // the new bytes

    friend bool operator==(const ByteChange &, const ByteChange &) = default;
};

// True when slot's record lies past the end of rom and rom's layout cannot be
// lengthened (SMD, byte-swapped): no palette patch is made for it.
bool CannotHold(const RomImage &rom, const RomSlot &slot);

// The changes that writing colours 1-3 into slot makes to rom, whose layout and size
// are read from rom itself. With fixChecksum the plan also puts the header checksum
// of the patched ROM at 0x18E (the sum over the whole patched game, so rom is read to
// its end, in pieces). Throws RomError when rom cannot be read, or when the record
// lies past the end of an SMD or byte-swapped file (such a file cannot be lengthened).
std::vector<ByteChange> PlannedPaletteChanges(const RomImage &rom, const RomSlot &slot,
                                              const std::array<TColor, 3> &colors, bool fixChecksum = false);
// The same for a ROM file's bytes in memory.
std::vector<ByteChange> PlannedPaletteChanges(const QByteArray &rom, const RomSlot &slot,
                                              const std::array<TColor, 3> &colors, bool fixChecksum = false);

// The changes that put the header checksum the ROM's words add up to at 0x18E
// (nothing when it is already there); found, when given, gets the header they were
// worked out from. Throws RomError for a file too short for a header, or one that
// cannot be read.
std::vector<ByteChange> PlannedChecksumFix(const RomImage &rom, RomHeader *found = nullptr);

// rom with the changes made, lengthened where they reach past its end: what the file
// reads after an in-place patch.
QByteArray WithChanges(QByteArray rom, const std::vector<ByteChange> &changes);
