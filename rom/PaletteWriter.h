#pragma once

#include "platform/TColor.h"

#include <QString>

// Store colours 1, 2 and 3 as the palette record of a slot in an existing ROM file
// (StandardSlot 0-7, ExtendedSlot 0-23). Only those six bytes change, except that a
// file too short for the record is first lengthened with zero bytes.
// True once the record is written and on the storage device. On any failure the user
// is told "Unable to save changes" and the result is false; nothing is thrown.
bool WriteStandardPalette(const QString &fileName, int slot, TColor color1, TColor color2, TColor color3);
bool WriteExtendedPalette(const QString &fileName, int slot, TColor color1, TColor color2, TColor color3);
