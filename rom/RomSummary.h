#pragma once

#include "rom/RomHeader.h"
#include "rom/RomLayout.h"
#include "rom/RomPalettes.h"

#include <QString>

#include <vector>

// Everything the editor shows about a ROM before the user takes colours from it:
// its layout, its header and the 32 palettes (8 standard, then 24 extended).
struct RomSummary
{
    RomLayout layout = RomLayout::Unknown;
    qint64 fileSize = 0;
    RomHeader header;
    std::vector<SlotRecord> records;

    // "Layout: raw · Title: KAVAZOR · Checksum: correct (0x9E98)", in one line.
    QString Line() const;
};

// Reads the file at path; throws RomError with the reason when it cannot.
RomSummary ReadRomSummary(const QString &path);
