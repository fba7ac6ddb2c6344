#include "rom/PaletteWriter.h"

#include "platform/Messages.h"
#include "platform/ShownPath.h"
#include "rom/PaletteRecord.h"
#include "rom/RomImage.h"
#include "rom/RomPatcher.h"

#include <QCoreApplication>

namespace {

bool Refuse()
{
    ShowMessage(QStringLiteral("Unable to save changes"));
    return false;
}

} // namespace

bool WritePalette(const QString &fileName, const RomSlot &slot, const std::array<TColor, 3> &colors, bool fixChecksum)
{
    const bool valid = slot.kind == RomSlot::Kind::Standard ? StandardSlot::IsValid(slot.index)
                                                            : ExtendedSlot::IsValid(slot.index);
    if (!valid)
        return Refuse();
    try {
        const InPlacePatch done = WritePaletteInPlace(fileName, slot, colors, fixChecksum);
        // The success message stays the same; standard error tells the file may not be a ROM.
        if (done.layout == RomLayout::Unknown)
            qWarning("%s: warning: %s", qUtf8Printable(QCoreApplication::applicationName()),
                     qUtf8Printable(RomLayouts::UnknownLayoutWarning(ShownPath(fileName))));
        return true;
    } catch (...) {
        // Whatever failed (the file, the disk, memory for the zero fill), the patch
        // failed like any other, and the user hears of it in the same words.
        return Refuse();
    }
}

bool WriteStandardPalette(const QString &fileName, int slot, TColor color1, TColor color2, TColor color3)
{
    return WritePalette(fileName, {RomSlot::Kind::Standard, slot}, {color1, color2, color3}, false);
}

bool WriteExtendedPalette(const QString &fileName, int slot, TColor color1, TColor color2, TColor color3)
{
    return WritePalette(fileName, {RomSlot::Kind::Extended, slot}, {color1, color2, color3}, false);
}
