#pragma once

#include "platform/TColor.h"
#include "rom/RomSlot.h"

#include <QString>

#include <array>

// Store colours 1, 2 and 3 as the palette record of a slot in an existing ROM file
// (StandardSlot 0-7, ExtendedSlot 0-23). Only those six bytes change, at the places
// the file's layout keeps them (raw, SMD interleaved or byte-swapped), except that a
// raw file too short for the record is first lengthened with zero bytes.
// True once everything is written and on the storage device. On any failure the user
// is told "Unable to save changes" and the result is false; nothing is thrown.
// A file of no known layout is patched as raw, and a warning says so on standard error.
bool WriteStandardPalette(const QString &fileName, int slot, TColor color1, TColor color2, TColor color3);
bool WriteExtendedPalette(const QString &fileName, int slot, TColor color1, TColor color2, TColor color3);

// The same for either kind of slot; with fixChecksum the header checksum at 0x18E
// is rewritten for the patched ROM in the same write.
bool WritePalette(const QString &fileName, const RomSlot &slot, const std::array<TColor, 3> &colors, bool fixChecksum);
