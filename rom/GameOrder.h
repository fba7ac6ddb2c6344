#pragma once

#include "rom/RomLayout.h"

#include <QByteArray>

// Whole ROM files in the game's own byte order and back. Patch files are shared for
// raw ROMs, so they are made and applied in this order whatever a file's layout:
// a patch made from an SMD or byte-swapped dump applies to the raw ROM, and one made
// for the raw ROM applies to such a dump.
namespace GameOrder {

// The game's bytes of file, read in layout (raw and unknown files are their own).
QByteArray FromFile(const QByteArray &file, RomLayout layout);

// The game's bytes laid out as a file of layout, keeping what original (the file
// they were read from) holds besides them: an SMD file's header, with its block
// count brought up to date, or the lone last byte of a byte-swapped file that keeps
// its length. Throws PatchError (Reason::NotInLayout) when game cannot take the
// layout: an SMD file holds whole 16 KiB blocks, a byte-swapped one whole words.
QByteArray ToFile(const QByteArray &game, RomLayout layout, const QByteArray &original);

} // namespace GameOrder
