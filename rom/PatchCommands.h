#pragma once

#include "platform/TColor.h"
#include "rom/StandardPatchCommand.h"

#include <QString>

#include <array>

class FileDialog;

// A standard patch command: asks for the ROM file in romDialog, writes colours 1-3 at
// the slot and confirms with the slot's message. Cancel writes and shows nothing.
// fixChecksum: also rewrite the header checksum, in the same write.
// True when the palette was written; a failed write has told the user itself.
bool RunStandardPatchCommand(FileDialog &romDialog, const std::array<TColor, 3> &colors, int slot,
                             bool fixChecksum = false);

// Writes colours 1-3 at the extended slot of the file romDialog last chose, without
// opening the dialog. The caller confirms success with ExtendedPatchMessage.
bool PatchExtendedPalette(const FileDialog &romDialog, const std::array<TColor, 3> &colors, int slot,
                          bool fixChecksum = false);

// "Hack by Qe_ palette N patched!", N being the slot as the user counts it (1-24).
QString ExtendedPatchMessage(int slot);
