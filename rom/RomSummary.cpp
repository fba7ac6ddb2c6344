/*
 * Builds the editor's summary of a ROM from one read-only open: layout, size, header and every
 * slot record. Line turns the layout, title and checksum state into one display line.
 */
#include "rom/RomSummary.h"

#include "model/ConsoleWords.h"
#include "platform/HexText.h"
#include "rom/RomImage.h"

namespace {

QString ChecksumState(const RomHeader &header)
{
    // Both checksums are shown as four hex digits; a match shows only the stored one.
    if (header.ChecksumMatches())
        return QStringLiteral("correct (%1)").arg(HexText(header.storedChecksum, 4));
    return QStringLiteral("wrong (stored %1, computed %2)")
        .arg(HexText(header.storedChecksum, 4), HexText(header.computedChecksum, 4));
}

} // namespace

QString RomSummary::Line() const
{
    const QString layoutPart = QStringLiteral("Layout: %1").arg(RomLayouts::Name(layout));
    // Without a header there is no title or checksum to show, so only the layout is given.
    if (!header.present)
        return layoutPart + QStringLiteral(" \u00B7 No console header (the file is too short)");
    // The overseas title is the one most dumps are known by; some leave it blank.
    const QString title = header.overseasTitle.isEmpty() ? header.domesticTitle : header.overseasTitle;
    return layoutPart + QStringLiteral(" \u00B7 Title: %1 \u00B7 Checksum: %2").arg(title, ChecksumState(header));
}

RomSummary ReadRomSummary(const QString &path)
{
    // The image opens the file read-only, so gathering a summary never changes it.
    const RomImage rom = RomImage::Open(path);
    RomSummary summary;
    summary.layout = rom.Layout();
    summary.fileSize = rom.FileSize();
    summary.header = rom.Header();
    summary.records = ReadAllSlotRecords(rom);
    return summary;
}
